#include "models/TovelProcessor.h"

#include "models/CircuitFrame.h"
#include "models/ModelSteps.h"
#include "models/RestingState.h"
#include "models/TovelDesigns.h"

#include "dsp/Dsp.h"

namespace
{
// Valve stages V1 to V3 in signal order, then the push-pull halves: V4 on the signal and V5 on
// the inverted copy. At x = 0 they rest at 1.256566, 1.242295, 1.241975, 1.002931 and 1.033015;
// the filter after each stage removes that constant.
constexpr TubeConstants v1{-0.3919642f, 0.021666f, -1.89828e-05f, -2.470355f, 0.2986692f, 1.5584f};
constexpr TubeConstants v2{-1.424112f, 0.011617f, 1.018676f, -18.75889f, 0.3023978f, 1.553595f};
constexpr TubeConstants v3{0.128085f, -0.071956f, -0.532154f, -6.158541f, 0.3309047f, 1.54558f};
constexpr TubeConstants v4{0.1236393f, -0.33369f, -0.3006323f, -4.098952f, 0.4324837f, 1.126488f};
constexpr TubeConstants v5{0.1385152f, -0.332994f, -0.3502589f, -4.009726f, 0.4789634f, 1.176185f};

// V1 and V2 lie on the rising branch of their curve (K1 < 0 < K2): past the span a plate can
// swing, K1 e^(K2 x) / K5 grows on without bound, to -1e31 at the exponent clamp. The coupling
// filter after V2 holds such a charge in its 2.2 Hz pole for seconds, and in the pole just inside
// z = -1 that the bilinear transform makes of its terahertz one for minutes (a Nyquist-frequency
// ring that keeps V3 on its rails). Their outputs stay within this span, which signals of the
// working range (a model input up to 30) never come near: those keep V1 above -0.3 and V2 above
// -0.2.
constexpr float kPlateSwing = 100.0f;

constexpr float kOutputStageGain = 0.82f;
constexpr float kModelGain = 3.0f;
} // namespace

TovelProcessor::TovelProcessor()
{
    makeIirFilter(inFilter1, 1, false);
    makeIirFilter(inFilter2, 3, false);
    makeIirFilter(stageFilter1, 2, false);
    for (auto& f : toneStack) makeIirFilter(f, 4, false);
    for (auto& f : volumeFilter) makeIirFilter(f, 3, false);
    makeIirFilter(stageFilter2, 2, false);
    makeIirFilter(stageFilter3, 2, false);
    makeIirFilter(stageFilter4, 2, false);
    makeIirFilter(stageFilter5, 3, false);
    makeIirFilter(stageFilter6, 1, false);
    makeIirFilter(outFilter1, 3, false);
    makeIirFilter(outFilter2, 1, false);
}

void TovelProcessor::designHostRateFilters(double sampleRate)
{
    designAnalogue(*inFilter1, tovel::kInFilter1, sampleRate);
    designAnalogue(*inFilter2, tovel::kInFilter2, sampleRate);
    designAnalogue(*outFilter1, tovel::kOutFilter1, sampleRate);
    designAnalogue(*outFilter2, tovel::kOutFilter2, sampleRate);
}

void TovelProcessor::designOversampledFilters(const float* k, double rate)
{
    const float volume = k[0], bass = k[1], middle = k[2], treble = k[3];
    // The filter after each of V1 to V3 starts at rest on that stage's idle output.
    designAtRest(*stageFilter1, bilinearTaps(tovel::kStageFilter1, rate), tubeRestingOutput(v1));
    designBoth(toneStack,
               [&](DvIIRFilter& f) { designTovelToneStack(f, rate, bass, middle, treble); });
    designBoth(volumeFilter, [&](DvIIRFilter& f) { designTovelVolume(f, rate, volume); });
    designAnalogue(*stageFilter2, tovel::kStageFilter2, rate);
    stageFilter3->setCoefficients(tovel::stageFilter3Taps(rate).data());
    designAnalogue(*stageFilter4, tovel::kStageFilter4, rate);
    designAtRest(*stageFilter5, bilinearTaps(tovel::kStageFilter5, rate), tubeRestingOutput(v2));
    designAtRest(*stageFilter6, bilinearTaps(tovel::kStageFilter6, rate), tubeRestingOutput(v3));
}

void TovelProcessor::resetFades()
{
    toneFade = volumeFade = PairFade{};
}

void TovelProcessor::processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks,
                                  int count, int n, int f, int bigN, double rate,
                                  const float* knobValues)
{
    using M = TovelProcessor;
    const Chain<M> chain{ModelChannels<M>(models, blocks, count), n, f, bigN};
    // A valve stage, clipped to the plate's swing where clip says so.
    const auto tube = [&](const TubeConstants& k, bool clip)
    {
        chain.tube(k);
        if (!clip) return;
        chain.channels.each([&](M&, const ChannelBlock& b)
                            { DspClipSymmetricInPlace(b.work[1], bigN, kPlateSwing); });
    };

    chain.hostFilter(&M::inFilter1);
    chain.hostFilter(&M::inFilter2);
    chain.upsample();

    tube(v1, true);
    chain.overFilter(&M::stageFilter1);

    // The tone stack comes before the volume control.
    const auto tone = [](M& m) { return knobBlock<1>({&m.toneStack}, m.toneFade, m.targetKnobs); };
    chain.knobBlocks(1, 3, knobValues, tone,
                     [&](M& m, int i) {
                         designTovelToneStack(*m.toneStack[i], rate, knobValues[1], knobValues[2],
                                              knobValues[3]);
                     });
    const auto volume = [](M& m)
    { return knobBlock<1>({&m.volumeFilter}, m.volumeFade, m.targetKnobs); };
    chain.knobBlocks(0, 0, knobValues, volume,
                     [&](M& m, int i)
                     { designTovelVolume(*m.volumeFilter[i], rate, knobValues[0]); });

    chain.overFilter(&M::stageFilter2);
    chain.overFilter(&M::stageFilter3);
    chain.overFilter(&M::stageFilter4);
    tube(v2, true);
    chain.overFilter(&M::stageFilter5);
    tube(v3, false);
    chain.overFilter(&M::stageFilter6);

    chain.pushPull(v5, v4, kOutputStageGain);
    chain.downsample();
    chain.hostFilter(&M::outFilter1);
    chain.hostFilter(&M::outFilter2);

    chain.outputLevel(knobValues, 4, kModelGain);
}
