/*
 * Runs the Brakk circuit on one or two channels through the chain that CircuitAmpProcessor
 * provides. The constructor creates every filter at the order its design yields. The base class
 * then designs them through designHostRateFilters and designOversampledFilters and calls
 * resetFades, which leaves each cross-fade idle. processBlock follows a fixed order: host-rate
 * input filters, upsampling, and valve stages V1 to V5, each followed by its coupling filter. The
 * preamp block sits after V1, and the tone stack, master and presence blocks sit after V3. Then
 * come the push-pull stage, downsampling, the output filters and the output level.
 */
#include "models/BrakkProcessor.h"

#include "models/BrakkDesigns.h"
#include "models/CircuitFrame.h"
#include "models/ModelSteps.h"
#include "models/RestingState.h"

#include "dsp/Dsp.h"

namespace
{
// Valve stages V1 to V5 in signal order, then the push-pull halves: V6 on the inverted copy and
// V7 on the signal. At x = 0 they rest at -4.758675, 1.422854, 1.324664, -2.590058, 1.233792,
// 0.830096 and 0.839235, so silence becomes a constant at every stage.
constexpr TubeConstants v1{2.376826f, 4.273034f, -0.8403984f, 4.244705f, 1.924518f, -5.284036f};
constexpr TubeConstants v2{1.654465f, 0.709048f, -4.856469f, 14.55219f, 0.2929398f, 3.899384f};
constexpr TubeConstants v3{0.1095588f, -0.8469065f, -0.5306475f, -26.61077f, 0.7730272f, 1.562161f};
constexpr TubeConstants v4{33.28498f, 6.842182f, 94.53419f, 6.822067f, 2.947297f, -34.9715f};
constexpr TubeConstants v5{-12.9033f, -0.076182f, 12.27605f, 1.354865f, 1.338391f, 1.502032f};
constexpr TubeConstants v6{0.1435153f, -4.739058f, 7.75624f, -4.808868f, 12.69545f, 0.25328f};
constexpr TubeConstants v7{0.01283232f, 0.062583f, -0.0517003f, 4.781229f, 0.08215695f, 0.875152f};

// Applied after the push-pull stage; the minus sign flips the signal's polarity as well as scaling
// it.
constexpr float kOutputStageGain = -1.8f;
constexpr float kModelGain = 3.0f;
} // namespace

BrakkProcessor::BrakkProcessor()
{
    createFilters();
}

void BrakkProcessor::createFilters()
{
    // Each order must match the taps its design returns, 2 × (order + 1): order 1 takes the 4 taps
    // of inFilter1, order 4 the preamp's 10.
    makeIirFilter(inFilter1, 1, false);
    makeIirFilter(inFilter2, 3, false);
    // Looping over each FilterPair gives both of its filters the same order.
    for (auto& f : preampFilter) makeIirFilter(f, 4, false);
    makeIirFilter(stageFilter2, 3, false);
    for (auto& f : toneStack) makeIirFilter(f, 3, false);
    for (auto& f : masterFilter) makeIirFilter(f, 2, false);
    for (auto& f : presenceFilter1) makeIirFilter(f, 2, false);
    for (auto& f : presenceFilter2) makeIirFilter(f, 2, false);
    for (auto& f : presenceFilter3) makeIirFilter(f, 1, false);
    makeIirFilter(stageFilter4, 1, false);
    makeIirFilter(stageFilter5, 1, false);
    makeIirFilter(stageFilter6, 1, false);
    makeIirFilter(outFilter1, 3, false);
    makeIirFilter(outFilter2, 1, false);
    makeIirFilter(stageFilter1, 1, false);
    makeIirFilter(stageFilter3, 1, false);
}

void BrakkProcessor::designHostRateFilters(double sampleRate)
{
    // None of these filters depends on a knob, so the sample rate alone designs them; outFilter1
    // goes through its wrapper and the others load their taps directly, and both paths end in
    // setCoefficients.
    inFilter1->setCoefficients(brakkInFilter1Taps(sampleRate).data());
    inFilter2->setCoefficients(brakkInFilter2Taps(sampleRate).data());
    designBrakkOutFilter1(*outFilter1, sampleRate);
    outFilter2->setCoefficients(brakkOutFilter2Taps(sampleRate).data());
}

void BrakkProcessor::designOversampledFilters(const float* k, double rate)
{
    // k[6], the output level, designs no filter and is not read here.
    const float preamp = k[0], master = k[1], bass = k[2], middle = k[3], treble = k[4];
    const float presence = k[5];
    designBoth(preampFilter, [&](DvIIRFilter& f) { designBrakkPreamp(f, rate, preamp); });
    // The coupling filter after each of V1 to V5 starts at rest on that stage's idle output.
    designAtRest(*stageFilter2, brakkStageFilter2Taps(rate), tubeRestingOutput(v2));
    designBoth(toneStack,
               [&](DvIIRFilter& f) { designBrakkToneStack(f, rate, bass, middle, treble); });
    designBoth(masterFilter, [&](DvIIRFilter& f) { designBrakkMaster(f, rate, master); });
    designBoth(presenceFilter1, [&](DvIIRFilter& f) { designBrakkPresence1(f, rate, presence); });
    designBoth(presenceFilter2, [&](DvIIRFilter& f) { designBrakkPresence2(f, rate, presence); });
    designBoth(presenceFilter3, [&](DvIIRFilter& f) { designBrakkPresence3(f, rate, presence); });
    designAtRest(*stageFilter4, brakkStageFilter4Taps(rate), tubeRestingOutput(v4));
    designAtRest(*stageFilter5, brakkStageFilter5Taps(rate), tubeRestingOutput(v5));
    stageFilter6->setCoefficients(brakkStageFilter6Taps(rate).data());
    designAtRest(*stageFilter1, brakkStageFilter1Taps(rate), tubeRestingOutput(v1));
    // Same taps as stageFilter1, but it rests on V3's idle output, 1.324664, instead of V1's
    // −4.758675.
    designAtRest(*stageFilter3, brakkStageFilter1Taps(rate), tubeRestingOutput(v3));
}

void BrakkProcessor::resetFades()
{
    // One chained assignment returns every fade to its default, the idle state on filter 0 that
    // designOversampledFilters is paired with.
    preampFade = toneFade = masterFade = presenceFade = PairFade{};
}

void BrakkProcessor::processBlock(CircuitAmpProcessor* const* models, const ChannelBlock* blocks,
                                  int count, int n, int f, int bigN, double rate,
                                  const float* knobValues)
{
    using M = BrakkProcessor;
    // Built on each call from the channel list; n host samples become bigN = f × n oversampled
    // ones, for example 512 at factor 4 gives 2048.
    const Chain<M> chain{ModelChannels<M>(models, blocks, count), n, f, bigN};

    chain.hostFilter(&M::inFilter1);
    chain.hostFilter(&M::inFilter2);
    chain.upsample();

    chain.tube(v1);
    chain.overFilter(&M::stageFilter1);

    const auto preamp = [](M& m)
    { return knobBlock<1>({&m.preampFilter}, m.preampFade, m.targetKnobs); };
    // Knob 0 alone governs the preamp; when it has moved, the design lambda redesigns filter i of
    // the pair for the current value.
    chain.knobBlocks(0, 0, knobValues, preamp,
                     [&](M& m, int i)
                     { designBrakkPreamp(*m.preampFilter[i], rate, knobValues[0]); });

    chain.tube(v2);
    chain.overFilter(&M::stageFilter2);
    chain.tube(v3);
    chain.overFilter(&M::stageFilter3);

    const auto tone = [](M& m) { return knobBlock<1>({&m.toneStack}, m.toneFade, m.targetKnobs); };
    // Knobs 2 to 4 govern the tone stack together: a change in any one of them redesigns it with
    // all three current values.
    chain.knobBlocks(2, 4, knobValues, tone,
                     [&](M& m, int i) {
                         designBrakkToneStack(*m.toneStack[i], rate, knobValues[2], knobValues[3],
                                              knobValues[4]);
                     });
    const auto master = [](M& m)
    { return knobBlock<1>({&m.masterFilter}, m.masterFade, m.targetKnobs); };
    chain.knobBlocks(1, 1, knobValues, master,
                     [&](M& m, int i)
                     { designBrakkMaster(*m.masterFilter[i], rate, knobValues[1]); });
    const auto presence = [](M& m)
    {
        return knobBlock<3>({&m.presenceFilter1, &m.presenceFilter2, &m.presenceFilter3},
                            m.presenceFade, m.targetKnobs);
    };
    // The three presence pairs share presenceFade, so one change of knob 5 redesigns all three
    // sections of filter i together.
    chain.knobBlocks(5, 5, knobValues, presence,
                     [&](M& m, int i)
                     {
                         designBrakkPresence1(*m.presenceFilter1[i], rate, knobValues[5]);
                         designBrakkPresence2(*m.presenceFilter2[i], rate, knobValues[5]);
                         designBrakkPresence3(*m.presenceFilter3[i], rate, knobValues[5]);
                     });

    chain.tube(v4);
    chain.overFilter(&M::stageFilter4);
    chain.tube(v5);
    chain.overFilter(&M::stageFilter5);
    // stageFilter6 runs straight after stageFilter5, with no valve stage between them.
    chain.overFilter(&M::stageFilter6);

    chain.pushPull(v6, v7, kOutputStageGain);
    chain.downsample();
    chain.hostFilter(&M::outFilter1);
    chain.hostFilter(&M::outFilter2);

    // Knob 6 is compared here against its designed-for value in knobs[6]; targetKnobs covers only
    // knobs 0 to 5.
    chain.outputLevel(knobValues, 6, kModelGain);
}
