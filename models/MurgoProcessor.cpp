#include "models/MurgoProcessor.h"

#include "models/CircuitFrame.h"
#include "models/ModelSteps.h"
#include "models/MurgoDesigns.h"
#include "models/RestingState.h"

#include "dsp/Dsp.h"

namespace
{
// Valve stages V1 to V3 in signal order, V4 at the head of output path A and V5 at the end of
// both paths. At x = 0 V1 to V4 rest at 191.696212, 278.280634, 213.917761 and 283.841206; the
// filter after each removes that constant.
constexpr TubeConstants v1{14264.25f, -7.598702e-05f, -14582.49f, -1.056801f, 1.172508f, 338.1814f};
constexpr TubeConstants v2{2834.949f,   -1.124075e-05f, -3039.106f,
                           -0.9143377f, 0.7916137f,     392.2321f};
constexpr TubeConstants v3{-19952.65f, 5.87014e-06f, 19797.28f, -1.511446f, 0.6975189f, 305.4461f};
constexpr TubeConstants v4{-1.403246f, -0.09421528f, -241.9383f, -0.4563958f, 1.269067f, 391.0842f};
constexpr TubeConstants v5{0.1402114f,  0.03275178f, -0.7357754f,
                           0.07749889f, 0.9325232f,  0.7805208f};

// Double-exponential shapers: S1 in the preamp (rests at 387.7373), S2 in output path B (rests
// at 274.482523).
struct ShaperConstants
{
    float a, b, c, d, e;
};
constexpr ShaperConstants s1{7.909217e-06f, -2.902916f, -0.03210391f, 0.0002005885f, -4586.832f};
constexpr ShaperConstants s2{-0.04771594f, -0.1185207f, -0.4302274f, 0.05270756f, 177.6271f};

// Bias added in both output paths before their common last stage: silence leaves both at
// V5(-38.02049) = 0.0745499, so their difference rests at 0.
constexpr float kOutputBias = -38.02049f;
constexpr float kModelGain = 5.0f;
} // namespace

void applyExpShaper(float* x, int n, float A, float B, float C, float D, float E)
{
    DspMulScalarInPlace(C, x, n);
    DspClipSymmetricInPlace(x, n, 70.0f);
    DspExpInPlace(x, n);
    DspMulScalarInPlace(B, x, n);
    DspClipSymmetricInPlace(x, n, 70.0f);
    DspExpInPlace(x, n);
    DspMulScalarInPlace(A, x, n);
    DspAddScalarInPlace(D, x, n);
    DspScalarDivInPlace(1.0f, x, n);
    DspAddScalarInPlace(E, x, n);
}

namespace
{
// What a shaper gives on silence, by its own vector operations (see tubeRestingOutput).
float shaperRestingOutput(const ShaperConstants& s)
{
    constexpr int n = 16; // a whole vector at every code level
    alignas(64) float x[n] = {};
    applyExpShaper(x, n, s.a, s.b, s.c, s.d, s.e);
    return x[0];
}
} // namespace

MurgoProcessor::MurgoProcessor()
{
    makeIirFilter(inFilter1, 5, false);
    for (auto& f : gainFilter) makeIirFilter(f, 4, false);
    makeIirFilter(stageFilter1, 3, false);
    makeIirFilter(stageFilter2, 2, false);
    makeIirFilter(stageFilter3, 3, false);
    makeIirFilter(stageFilter4, 2, false);
    makeIirFilter(stageFilter5, 1, false);
    for (auto& f : toneStack) makeIirFilter(f, 4, false);
    makeIirFilter(splitFilterA, 3, false);
    makeIirFilter(splitFilterB, 3, false);
    makeIirFilter(couplingA, 1, false);
    makeIirFilter(couplingB, 1, false);
    makeIirFilter(outFilter1, 4, false);
    makeIirFilter(dcBlocker1, 1, false);
    makeIirFilter(dcBlocker2, 1, false);
    makeIirFilter(outFilter2, 2, false);
}

void MurgoProcessor::designHostRateFilters(double sampleRate)
{
    designMurgoInFilter1(*inFilter1, sampleRate);
    designMurgoOutFilter1(*outFilter1, sampleRate);
    outFilter2->setCoefficients(murgo::outFilter2Taps(sampleRate).data());
}

void MurgoProcessor::designOversampledFilters(const float* k, double rate)
{
    designBoth(gainFilter, [&](DvIIRFilter& f) { designMurgoGain(f, rate, k[0]); });
    designMurgoStageFilter1(*stageFilter1, rate);
    // The filter after each valve stage and shaper starts at rest on that stage's idle output.
    designAtRest(*stageFilter2, bilinearTaps(murgo::kStageFilter2, rate), tubeRestingOutput(v2));
    designMurgoStageFilter3(*stageFilter3, rate);
    designAtRest(*stageFilter4, bilinearTaps(murgo::kStageFilter4, rate), shaperRestingOutput(s1));
    designAnalogue(*stageFilter5, murgo::kStageFilter5, rate);
    designBoth(toneStack, [&](DvIIRFilter& f)
               { designMurgoToneStack(f, rate, k[1], k[2], k[3], k[4], k[5]); });
    designAnalogue(*splitFilterA, murgo::kSplitFilterA, rate);
    designAnalogue(*splitFilterB, murgo::kSplitFilterB, rate);
    const auto coupling = bilinearTaps(murgo::kCoupling, rate);
    designAtRest(*couplingA, coupling, tubeRestingOutput(v4));
    designAtRest(*couplingB, coupling, shaperRestingOutput(s2));
    const auto dcBlocker = bilinearTaps(murgo::kDcBlocker, rate);
    designAtRest(*dcBlocker1, dcBlocker, tubeRestingOutput(v1));
    designAtRest(*dcBlocker2, dcBlocker, tubeRestingOutput(v3));
}

void MurgoProcessor::resetFades()
{
    gainFade = toneFade = PairFade{};
}

void MurgoProcessor::processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks,
                                  int count, int n, int f, int bigN, double rate,
                                  const float* knobValues)
{
    using M = MurgoProcessor;
    const Chain<M> chain{ModelChannels<M>(models, blocks, count), n, f, bigN};
    const auto& channels = chain.channels;
    const auto shaper = [&](const ShaperConstants& s)
    {
        channels.each([&](M&, const ChannelBlock& b)
                      { applyExpShaper(b.work[1], bigN, s.a, s.b, s.c, s.d, s.e); });
    };

    chain.hostFilter(&M::inFilter1);
    chain.upsample();

    chain.tube(v1);
    chain.overFilter(&M::dcBlocker1);

    chain.knobBlocks(
        0, 0, knobValues,
        [](M& m) { return knobBlock<1>({&m.gainFilter}, m.gainFade, m.targetKnobs); },
        [&](M& m, int i) { designMurgoGain(*m.gainFilter[i], rate, knobValues[0]); });

    chain.overFilter(&M::stageFilter1);
    chain.tube(v2);
    chain.overFilter(&M::stageFilter2);
    chain.overFilter(&M::stageFilter3);
    shaper(s1);
    chain.overFilter(&M::stageFilter4);
    chain.overFilter(&M::stageFilter5);
    chain.tube(v3);
    chain.overFilter(&M::dcBlocker2);

    // Master volume and presence belong to the tone-stack network: one fade for all five knobs.
    chain.knobBlocks(
        1, 5, knobValues,
        [](M& m) { return knobBlock<1>({&m.toneStack}, m.toneFade, m.targetKnobs); },
        [&](M& m, int i)
        {
            designMurgoToneStack(*m.toneStack[i], rate, knobValues[1], knobValues[2], knobValues[3],
                                 knobValues[4], knobValues[5]);
        });

    // Output path A (work[4]) starts from a copy of the tone stack's output, before path B
    // changes it in place.
    const auto pathA = [](const ChannelBlock& b) { return b.work[4]; };
    channels.each([&](M&, const ChannelBlock& b) { DspCopy(b.work[1], pathA(b), bigN); });
    channels.filter(&M::splitFilterA, bigN, pathA);
    channels.each([&](M&, const ChannelBlock& b)
                  { applyTubeStage(pathA(b), b.work[2], b.work[3], bigN, v4); });
    channels.filter(&M::couplingA, bigN, pathA);
    channels.each(
        [&](M&, const ChannelBlock& b)
        {
            DspAddScalarInPlace(kOutputBias, pathA(b), bigN);
            applyTubeStage(pathA(b), b.work[2], b.work[3], bigN, v5);
        });

    chain.overFilter(&M::splitFilterB);
    shaper(s2);
    chain.overFilter(&M::couplingB);
    channels.each([&](M&, const ChannelBlock& b)
                  { DspAddScalarInPlace(kOutputBias, b.work[1], bigN); });
    chain.tube(v5);

    channels.each([&](M&, const ChannelBlock& b)
                  { DspSubInPlace(pathA(b), b.work[1], bigN); }); // path B minus path A
    chain.downsample();
    chain.hostFilter(&M::outFilter1);
    chain.hostFilter(&M::outFilter2);

    chain.outputLevel(knobValues, 6, kModelGain);
}
