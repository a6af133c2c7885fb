/*
 * Drives PelmorAudioProcessor through processBlock with scripted models from vtest::ScriptedRig.
 * Those models record how they were prepared, the knobs and buttons they saw, how often they ran
 * and the control register they ran under. The fixture prepares a fresh processor at 48 kHz with
 * 64-sample blocks and feeds a known non-zero signal. The assertions rely on these gains: the
 * default model 1 scales by 3, model 2 by 4, a cabinet with its first button down by 2, and the
 * input level by three times its value.
 */
#include "ScriptedModels.h"
#include "core/DspTestSeams.h"
#include "plugin/PelmorAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A test signal that differs per channel and per sample and has no zeros.
float inputSample(int ch, int k)
{
    // Channel 0 starts at 0.01 and rises 0.003 per sample, so sample 63 is 0.199; channel 1 is
    // minus half of that, which keeps the channels apart and the magnitudes largest at the last
    // sample.
    return (0.01f + 0.003f * static_cast<float>(k)) * (ch == 0 ? 1.0f : -0.5f);
}

class AudioPath : public ::testing::Test
{
protected:
    // Runs after both members are built, so the rig's models are in place to be prepared.
    void SetUp() override { p->prepareToPlay(kRate, kBlock); }

    // Runs one block of the test signal (or of `fill` where given) and answers the output.
    juce::AudioBuffer<float> run(int n = kBlock, int channels = 2)
    {
        juce::AudioBuffer<float> buffer(channels, n);
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < n; ++k) buffer.setSample(ch, k, inputSample(ch, k));
        juce::MidiBuffer midi;
        p->processBlock(buffer, midi);
        return buffer;
    }

    // The output a model of gain g gives for the test signal at the default level (gain 1.5).
    static float through(float g, int ch, int k) { return g * (inputSample(ch, k) * 1.5f); }

    std::unique_ptr<PelmorAudioProcessor> p = std::make_unique<PelmorAudioProcessor>();
    // Declared after p, since members are built in declaration order and the rig needs a live
    // processor.
    vtest::ScriptedRig rig{*p};
};

TEST_F(AudioPath, PreparesEveryModelWithTheActiveChannelsValuesAndHandsItsFile)
{
    p->ampSliders[1][3] = 0.875f;
    p->cabSliders[1] = 0.25f;
    p->cabFileState.setCabFile(1, 0, "/irs/b.wav");
    p->setChannel(1);
    p->prepareToPlay(44100.0, 256);

    // Every model of every audio channel is prepared, not only the selected one, and each sees
    // channel 1's knob because setChannel(1) came before this prepare.
    for (int m = 0; m < kNumAmpModels; ++m)
        for (int i = 0; i < kNumAudioChannels; ++i)
        {
            const vtest::ScriptedAmp& amp = *rig.amps[m][i];
            // Two prepares: one from SetUp at 48 kHz and one here at 44.1 kHz.
            EXPECT_EQ(amp.prepares, 2);
            EXPECT_EQ(amp.preparedRate, 44100.0);
            EXPECT_EQ(amp.preparedBlock, 256);
            EXPECT_EQ(amp.lastKnobs[3], 0.875f);
        }
    for (const vtest::ScriptedCab* cab : rig.cabs)
    {
        EXPECT_EQ(cab->preparedBlock, 256);
        EXPECT_EQ(cab->lastKnob, 0.25f);
        EXPECT_EQ(cab->lastPath, "/irs/b.wav");
        EXPECT_EQ(cab->lastSlot, 0);
        // The file comes before the cabinet's prepare, which can then have it playing at once.
        EXPECT_EQ(cab->preparesBeforeLastLoad, cab->prepares - 1);
    }
    EXPECT_EQ(p->allocatedBlock, 256);
}

TEST_F(AudioPath, InputLevelIsConstantThenRampedOverOneBlock)
{
    const auto first = run();
    // At the default level 0.5 the input gain is 1.5 on every sample of the first block.
    for (int k = 0; k < kBlock; ++k) ASSERT_EQ(first.getSample(0, k), through(3.0f, 0, k)) << k;

    // 0.5 -> 1.0: the gain runs from 1.5 at sample 0 toward 3.0, exactly as DspRamp lays it out.
    p->inLevel = 1.0f;
    const auto ramped = run();
    std::vector<float> ramp(kBlock);
    // Start 1.5 and step 1.5 / 64 = 0.0234375, so sample 32 gets 2.25 and the last sample stops
    // one step short of 3.0.
    DspRamp(ramp.data(), kBlock, 1.5f, 1.5f / kBlock);
    for (int k = 0; k < kBlock; ++k)
    {
        ASSERT_EQ(ramped.getSample(0, k), 3.0f * (inputSample(0, k) * ramp[k])) << k;
        ASSERT_NEAR(ramp[k], 1.5f + 1.5f * k / kBlock, 1e-6f);
    }

    const auto after = run();
    for (int k = 0; k < kBlock; ++k)
        ASSERT_EQ(after.getSample(1, k), 3.0f * (inputSample(1, k) * 3.0f));
}

TEST_F(AudioPath, ModelSwitchPlaysOldOldBlendedNew)
{
    run();
    p->setSelectedAmp(0, 2); // Tovel (gain 3) to Brakk (gain 4)
    p->ampSliders[0][0] = 0.875f;

    for (int block = 0; block < 4; ++block)
    {
        SCOPED_TRACE(block);
        const auto out = run();
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < kBlock; ++k)
            {
                const float oldOut = through(3.0f, ch, k), newOut = through(4.0f, ch, k);
                const double t = static_cast<double>(k) / kBlock;
                // Blocks 0 and 1 are the old model alone, block 2 fades linearly with t = k / 64
                // (at k = 32 it is half of each), and block 3 is the new model alone.
                const double expected = block < 2    ? oldOut
                                        : block == 2 ? oldOut * (1.0 - t) + newOut * t
                                                     : newOut;
                // Whole blocks of one model are exact, and so is the blend's first sample.
                if (block != 2 || k == 0)
                    ASSERT_EQ(out.getSample(ch, k), static_cast<float>(expected)) << k;
                else
                    ASSERT_NEAR(out.getSample(ch, k), expected, 1e-6) << k;
            }
        // The incoming model hears the knobs as they are, the outgoing one as they were.
        EXPECT_EQ(rig.amps[2][0]->lastKnobs[0], 0.875f);
        if (block < 3)
        {
            EXPECT_EQ(rig.amps[1][0]->lastKnobs[0], 0.5f);
        }
    }
    EXPECT_EQ(rig.amps[1][0]->processes, 4); // one steady block and three fading
    EXPECT_EQ(rig.amps[2][0]->processes, 4); // three on the copy, one steady
    EXPECT_EQ(p->previousAmp.load(), 2);
    EXPECT_EQ(p->fadeBlocksLeft, 0);
}

TEST_F(AudioPath, SwitchingBackBeforeTheBlendEndsTheSwitchWithoutOne)
{
    run();
    p->setSelectedAmp(0, 2);
    run();
    p->setSelectedAmp(0, 1);
    for (int block = 0; block < 3; ++block)
    {
        const auto out = run();
        // Every block sounds like model 1 alone: the return cancels the switch before any blended
        // block is played.
        for (int k = 0; k < kBlock; ++k) ASSERT_EQ(out.getSample(0, k), through(3.0f, 0, k));
    }
    // Model 2 ran only in the one block between the two selections.
    EXPECT_EQ(rig.amps[2][0]->processes, 1);
    EXPECT_EQ(p->currentAmp.load(), 1);
    EXPECT_EQ(p->previousAmp.load(), 1);
}

TEST_F(AudioPath, MuteZeroesTheOutputWhileModelsAndInputPeaksRun)
{
    p->mute = true;
    const auto out = run();
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < kBlock; ++k) ASSERT_EQ(out.getSample(ch, k), 0.0f);
    // Muting silences the output only; the selected amp model and the cabinet still ran.
    EXPECT_EQ(rig.amps[1][0]->processes, 1);
    EXPECT_EQ(rig.cabs[1]->processes, 1);
    EXPECT_EQ(p->outPeak[0].load(), 0.0f);
    // Input peaks are magnitudes after the level gain, taken at the largest sample, the last:
    // 0.199 * 1.5 = 0.2985 on channel 0 and 0.14925 on channel 1, whose samples are negative.
    EXPECT_EQ(p->inPeak[0].load(), inputSample(0, kBlock - 1) * 1.5f);
    EXPECT_EQ(p->inPeak[1].load(), -inputSample(1, kBlock - 1) * 1.5f);
}

TEST_F(AudioPath, CabinetGetsTheChannelsButtonsAndKnob)
{
    p->cabButtons[0][0] = true;
    p->cabSliders[0] = 0.125f;
    const auto out = run();
    // Channel 0's first cabinet button doubles the output: 2 * through(3, 0, 5).
    EXPECT_EQ(out.getSample(0, 5), 2.0f * through(3.0f, 0, 5));
    EXPECT_TRUE(rig.cabs[0]->lastButtons[0]);
    EXPECT_FALSE(rig.cabs[0]->lastButtons[1]);
    EXPECT_EQ(rig.cabs[0]->lastKnob, 0.125f);
    // The output peak is the magnitude of the last sample, the largest in the block.
    EXPECT_EQ(p->outPeak[0].load(), std::abs(out.getSample(0, kBlock - 1)));
}

TEST_F(AudioPath, PeaksRiseToTheLargestUntilTaken)
{
    run();
    const float first = p->inPeak[0].load();
    p->inLevel = 0.25f;
    run();
    run();
    EXPECT_EQ(p->inPeak[0].load(), first);
    EXPECT_EQ(p->inPeak[0].exchange(0.0f), first);
    run();
    // Level 0.25 gives a gain of 0.75, and by this third block the ramp is over, so the fresh peak
    // is 0.199 * 0.75.
    EXPECT_EQ(p->inPeak[0].load(), inputSample(0, kBlock - 1) * 0.75f);
}

TEST_F(AudioPath, MonoProcessesChannelZeroOnly)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    ASSERT_TRUE(p->setBusesLayout(mono));
    p->prepareToPlay(kRate, kBlock);
    const auto out = run(kBlock, 1);
    EXPECT_EQ(out.getSample(0, 3), through(3.0f, 0, 3));
    EXPECT_EQ(rig.amps[1][1]->processes, 0);
    EXPECT_EQ(p->inPeak[1].load(), 0.0f);
    EXPECT_EQ(p->outPeak[1].load(), 0.0f);
}

TEST_F(AudioPath, EmptyBlockChangesNothing)
{
    p->inLevel = 0.75f;
    p->setSelectedAmp(0, 3);
    const unsigned before = _mm_getcsr();
    // previousInLevel keeps 0.5 and currentAmp keeps 1: the pending level and selection wait for a
    // block with samples, and no model runs.
    run(0);
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_EQ(p->previousInLevel.load(), 0.5f);
    EXPECT_EQ(p->currentAmp.load(), 1);
    EXPECT_EQ(p->fadeBlocksLeft, 0);
    EXPECT_EQ(p->inPeak[0].load(), 0.0f);
    EXPECT_EQ(rig.amps[1][0]->processes, 0);
}

TEST_F(AudioPath, FlushesDenormalsInsideAndRestoresTheCallersControlRegister)
{
    const unsigned caller = _mm_getcsr();
    _mm_setcsr((caller & ~0x8040u) | 0x6000u); // no flushing, round toward zero
    const unsigned set = _mm_getcsr();
    run();
    const unsigned after = _mm_getcsr();
    _mm_setcsr(caller);
    // The caller's register, rounding mode included, is back after the block, while the model ran
    // with the caller's bits plus the 0x8040 flushing bits.
    EXPECT_EQ(after, set);
    EXPECT_EQ(rig.amps[1][0]->mxcsr, set | 0x8040u);
}

TEST_F(AudioPath, LongerBlockThanPreparedReallocatesAndRuns)
{
    const auto out = run(4 * kBlock);
    // A 256-sample block, four times the prepared size, grows the buffers to 256 rather than being
    // cut short.
    EXPECT_EQ(p->allocatedBlock, 4 * kBlock);
    EXPECT_EQ(out.getSample(1, 4 * kBlock - 1), through(3.0f, 1, 4 * kBlock - 1));
}

TEST_F(AudioPath, AllocatesNothingUpToThePreparedSize)
{
    // Static so the capture-less lambda below can count into it.
    static std::atomic<int> seamAllocations{0};
    dsp::test::setAllocator(
        [](std::size_t size)
        {
            ++seamAllocations;
            return std::malloc(size);
        },
        std::free);
    p->setSelectedAmp(0, 3); // a model switch and a level ramp in the blocks counted
    p->inLevel = 0.7f;
    std::vector<juce::AudioBuffer<float>> blocks;
    for (int n : {kBlock / 2, kBlock, kBlock, 1, kBlock}) blocks.emplace_back(2, n);
    for (auto& block : blocks) block.clear();
    juce::MidiBuffer midi;
    {
        const vtest::ScopedAllocationCounter counter;
        for (auto& block : blocks) p->processBlock(block, midi);
        // Only processBlock is counted, and the switch to model 3 and the ramp to level 0.7 happen
        // inside it.
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_EQ(counter.deallocations(), 0u);
    }
    EXPECT_EQ(seamAllocations.load(), 0);

    // prepareToPlay allocates all twelve buffers afresh, even at the same size: two sets of work
    // buffers (one per channel of a stereo block), the ramp and the scratch buffer.
    p->prepareToPlay(kRate, kBlock);
    dsp::test::setAllocator(nullptr, nullptr);
    EXPECT_EQ(seamAllocations.load(), 2 * PelmorAudioProcessor::kNumWorkBuffers + 2);
}

TEST_F(AudioPath, FailingAllocationsGiveSilence)
{
    // Released first so this prepare must allocate from nothing, and every allocation then fails.
    p->releaseResources();
    dsp::test::setAllocator([](std::size_t) -> void* { return nullptr; }, std::free);
    p->prepareToPlay(kRate, kBlock);
    const auto out = run();
    dsp::test::setAllocator(nullptr, nullptr);
    // With no buffers, allocatedBlock stays 0 and the block comes out silent.
    EXPECT_EQ(p->allocatedBlock, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < kBlock; ++k) ASSERT_EQ(out.getSample(ch, k), 0.0f);

    // The next block can allocate again and plays.
    EXPECT_EQ(run().getSample(0, 1), through(3.0f, 0, 1));
}

TEST_F(AudioPath, GrowthThatFailsKeepsTheOldBuffersAndSilencesTheBlock)
{
    float* const before = p->workBuffers[1];
    dsp::test::setAllocator([](std::size_t) -> void* { return nullptr; }, std::free);
    const auto out = run(2 * kBlock);
    dsp::test::setAllocator(nullptr, nullptr);
    EXPECT_EQ(p->allocatedBlock, kBlock);
    // The failed growth keeps the 64-sample buffers, so the next 64-sample block plays through
    // them.
    EXPECT_EQ(p->workBuffers[1], before);
    EXPECT_EQ(out.getMagnitude(0, 2 * kBlock), 0.0f);
    EXPECT_EQ(run().getSample(0, 1), through(3.0f, 0, 1));
}

TEST(AudioPathRecovery, NonFiniteInputAndKnobsSilenceOneBlockAtMost)
{
    PelmorAudioProcessor p;
    vtest::ScriptedRig rig{p, 0.9f}; // one-pole stand-ins: a NaN inside would stay for good
    p.prepareToPlay(kRate, kBlock);
    p.cabButtons[0][0] = true;

    // 3.0e38 is finite, but 1.5 times it exceeds the float maximum of about 3.4e38, so it
    // overflows to infinity after the input gain.
    const float poisons[] = {kNaN, kInf, -kInf, 3.0e38f};
    for (float poison : poisons)
    {
        SCOPED_TRACE(poison);
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < kBlock; ++k) buffer.setSample(ch, k, inputSample(ch, k));
        // One poison mid-block on channel 0 and one at the very end of channel 1.
        buffer.setSample(0, 7, poison);
        buffer.setSample(1, kBlock - 1, poison);
        juce::MidiBuffer midi;
        p.processBlock(buffer, midi);

        for (int block = 0; block < 3; ++block)
        {
            juce::AudioBuffer<float> next(2, kBlock);
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < kBlock; ++k) next.setSample(ch, k, inputSample(ch, k));
            p.processBlock(next, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < kBlock; ++k) ASSERT_TRUE(std::isfinite(next.getSample(ch, k)));
            // A non-zero channel 0 shows the path plays again and is not merely kept silent.
            EXPECT_GT(next.getMagnitude(0, kBlock), 0.0f);
        }
    }

    // Knob values that are not numbers are ignored: the models keep the previous ones.
    p.ampSliders[0][2] = kNaN;
    p.cabSliders[0] = kInf;
    p.inLevel = kNaN;
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (int k = 0; k < kBlock; ++k) buffer.setSample(0, k, inputSample(0, k));
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    // 0.5 is the value the models saw before, kept despite the NaN and infinite knobs.
    EXPECT_EQ(rig.amps[1][0]->lastKnobs[2], 0.5f);
    EXPECT_EQ(rig.cabs[0]->lastKnob, 0.5f);
    EXPECT_EQ(p.previousInLevel.load(), 0.5f);
    for (int k = 0; k < kBlock; ++k) ASSERT_TRUE(std::isfinite(buffer.getSample(0, k)));
}

} // namespace
