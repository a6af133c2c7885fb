#include "models/BrakkProcessor.h"

#include "ModelTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"

#include "core/DspTestSeams.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using Knobs = std::array<float, 7>;
const Knobs kDefaultKnobs{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

using vtest::LibraryAllocationCounter;
using vtest::runBlocks;
} // namespace

TEST(BrakkModel, AnswersItsNameKnobsAndFactor)
{
    BrakkProcessor amp;
    EXPECT_EQ(amp.getName(), "Brakk");
    EXPECT_EQ(amp.getNumKnobs(), 7);
    EXPECT_EQ(amp.oversamplingFactor(48000.0, true), 12);
    EXPECT_EQ(amp.oversamplingFactor(192000.0, false), 1);
}

TEST(BrakkModel, PrepareRunsHalfASecondOfSilence)
{
    // 48 kHz in blocks of 512: trunc(24000 / 512) = 46 silent blocks. The same blocks run by hand
    // after a prepare without warm-up give the same bits.
    vtest::ModelWork work(512);
    BrakkProcessor prepared, byHand;
    prepared.prepare(48000.0, 512, true, kDefaultKnobs.data(), work.get());
    byHand.prepare(48000.0, 0, true, kDefaultKnobs.data(), work.get());
    std::vector<float> silence(46 * 512, 0.0f);
    runBlocks(byHand, silence, 512, 48000.0, kDefaultKnobs, work);

    auto a = vtest::whiteNoise(2048, 0.5f, 7);
    auto b = a;
    runBlocks(prepared, a, 512, 48000.0, kDefaultKnobs, work);
    runBlocks(byHand, b, 512, 48000.0, kDefaultKnobs, work);
    EXPECT_EQ(a, b);
}

TEST(BrakkModel, SilenceAfterPrepareStaysAtRest)
{
    // The valve stages rest at constants that the coupling high-passes remove; the high-passes
    // start at rest on them, so silence gives only the double-precision residue of those
    // constants (measured: a steady 2.2e-11).
    const double rate = 48000.0;
    vtest::ModelWork work(480);
    BrakkProcessor amp;
    amp.prepare(rate, 480, true, kDefaultKnobs.data(), work.get());
    std::vector<float> block(480);
    std::array<float, 6> peakPerSecond{}; // [0]: the first 10 ms
    float atOne = 0.0f, atFive = 0.0f;    // the 10 ms blocks ending at 1 s and at 5 s
    for (int i = 1; i <= 500; ++i)        // 5 s in 10 ms blocks
    {
        std::fill(block.begin(), block.end(), 0.0f);
        amp.process(block.data(), rate, 480, true, kDefaultKnobs.data(), work.get());
        ASSERT_TRUE(vtest::allFinite(block)) << "block " << i;
        const float peak = vtest::peakOf(block.data(), 480);
        float& slot = peakPerSecond[i == 1 ? 0 : (i + 99) / 100];
        slot = std::fmax(slot, peak);
        if (i == 100) atOne = peak;
        if (i == 500) atFive = peak;
    }
    for (size_t s = 0; s < peakPerSecond.size(); ++s)
        std::printf("silence after prepare, %s %zu: peak %.3g\n", s ? "second" : "first block", s,
                    peakPerSecond[s]);
    std::printf("silence after prepare: peak %.3g at 1 s, %.3g at 5 s\n", atOne, atFive);
    RecordProperty("peakAt1s", std::to_string(atOne));
    RecordProperty("peakAt5s", std::to_string(atFive));
    EXPECT_LT(peakPerSecond[0], 1e-2f);
    for (size_t s = 2; s < peakPerSecond.size(); ++s)
    {
        EXPECT_LT(peakPerSecond[s], 1e-6f) << "second " << s; // -120 dBFS
        EXPECT_LT(peakPerSecond[s], 1e-4f) << "second " << s;
    }
}

TEST(BrakkModel, FullScaleNoiseStaysFiniteAtEveryKnobExtremeAndRate)
{
    const float settings[] = {0.0f, 1.0f, -0.5f, 1.5f};
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        for (const float v : settings)
        {
            vtest::ModelWork work(256);
            BrakkProcessor amp;
            Knobs knobs;
            knobs.fill(v);
            amp.prepare(rate, 256, true, knobs.data(), work.get());
            auto x = vtest::whiteNoise(static_cast<int>(rate / 10), 1.0f, 3);
            runBlocks(amp, x, 256, rate, knobs, work);
            // Every knob moved from the extreme to the middle: four fades at once.
            runBlocks(amp, x, 256, rate, kDefaultKnobs, work);
            EXPECT_TRUE(vtest::allFinite(x)) << rate << " knobs " << v;
        }
    }
}

TEST(BrakkModel, EmptyBlocksChangeNothing)
{
    vtest::ModelWork work(256);
    BrakkProcessor a, b;
    a.prepare(44100.0, 256, true, kDefaultKnobs.data(), work.get());
    b.prepare(44100.0, 256, true, kDefaultKnobs.data(), work.get());
    Knobs moved = kDefaultKnobs;
    moved[0] = 0.9f;
    moved[6] = 0.1f;
    auto x = vtest::whiteNoise(256, 0.5f, 9);
    const auto before = x;
    for (const int n : {0, -5})
        a.process(x.data(), 96000.0, n, true, moved.data(), work.get()); // new rate and knobs
    EXPECT_EQ(x, before);

    auto y = x;
    runBlocks(a, x, 256, 44100.0, kDefaultKnobs, work);
    runBlocks(b, y, 256, 44100.0, kDefaultKnobs, work);
    EXPECT_EQ(x, y);
}

TEST(BrakkModel, OutputLevelAloneOnlyRampsTheGain)
{
    // Same input, one model's level moves from 0.5 to 1.0: no filter is redesigned, so its output
    // is the other's times ramp / (3 g(0.5)) in the changing block and times 1 / g(0.5) after.
    vtest::ModelWork work(128);
    BrakkProcessor steady, moved;
    steady.prepare(48000.0, 128, true, kDefaultKnobs.data(), work.get());
    moved.prepare(48000.0, 128, true, kDefaultKnobs.data(), work.get());
    Knobs louder = kDefaultKnobs;
    louder[6] = 1.0f;
    auto a = vtest::whiteNoise(256, 0.3f, 5);
    auto b = a;
    runBlocks(steady, a, 128, 48000.0, kDefaultKnobs, work);
    runBlocks(moved, b, 128, 48000.0, louder, work);
    const float g = 0.21975f;
    for (int i = 0; i < 256; ++i)
    {
        const float gain = i < 128 ? 3.0f * (g + i * (1.0f - g) / 128.0f) : 3.0f;
        EXPECT_NEAR(b[i], a[i] / (3.0f * g) * gain, 1e-5f + 1e-5f * std::fabs(b[i])) << i;
    }
}

TEST(BrakkModel, NoAllocationWhileProcessing)
{
    vtest::ModelWork work(512);
    BrakkProcessor amp;
    amp.prepare(48000.0, 512, true, kDefaultKnobs.data(), work.get());
    auto x = vtest::whiteNoise(512, 0.5f, 1);

    // Blocks that start fades of every knob block, change the factor, and keep running.
    Knobs moved{0.9f, 0.2f, 0.1f, 0.8f, 0.3f, 0.7f, 0.4f};
    LibraryAllocationCounter library;
    vtest::ScopedAllocationCounter heap;
    amp.process(x.data(), 48000.0, 512, true, moved.data(), work.get());
    amp.process(x.data(), 48000.0, 37, true, kDefaultKnobs.data(), work.get());
    amp.process(x.data(), 96000.0, 512, true, moved.data(), work.get());
    amp.process(x.data(), 192000.0, 512, false, kDefaultKnobs.data(), work.get());
    EXPECT_EQ(heap.allocations(), 0u);
    EXPECT_EQ(heap.deallocations(), 0u);
    EXPECT_EQ(LibraryAllocationCounter::calls, 0);
}

TEST(BrakkModel, FactorChangeWithoutPrepareKeepsRunning)
{
    // 48 kHz (factor 12) then 96 kHz (factor 6) and back, without a new prepare.
    vtest::ModelWork work(256);
    BrakkProcessor amp;
    amp.prepare(48000.0, 256, true, kDefaultKnobs.data(), work.get());
    for (const double rate : {96000.0, 48000.0, 192000.0, 44100.0})
    {
        auto x = vtest::whiteNoise(4096, 0.5f, 2);
        const auto input = x;
        runBlocks(amp, x, 256, rate, kDefaultKnobs, work);
        EXPECT_TRUE(vtest::allFinite(x)) << rate;
        EXPECT_NE(x, input) << rate;
        EXPECT_GT(vtest::peakOf(x.data(), 4096), 1e-3f) << rate;
    }
}

class BrakkAtCodeLevel : public vtest::CodeLevelTest
{
};

// The exponential and the division differ by a few ulp between levels; the valve stages and
// filters carry those differences along, so the outputs agree to a tolerance, not in bits.
TEST_P(BrakkAtCodeLevel, OutputMatchesLevelZero)
{
    const auto render = []()
    {
        vtest::ModelWork work(300);
        BrakkProcessor amp; // built at the forced level: state sizes differ between levels
        amp.prepare(44100.0, 300, true, kDefaultKnobs.data(), work.get());
        auto x = vtest::whiteNoise(9000, 0.8f, 4);
        Knobs moved{0.8f, 0.3f, 0.9f, 0.1f, 0.6f, 0.35f, 0.7f};
        for (int start = 0; start < 9000; start += 300)
            amp.process(x.data() + start, 44100.0, 300, true,
                        (start < 3000 ? kDefaultKnobs : moved).data(), work.get());
        return x;
    };
    const auto here = render();
    std::vector<float> reference;
    {
        vtest::ScopedCodeLevel baseline(0);
        reference = render();
    }
    const float peak = vtest::peakOf(reference.data(), static_cast<int>(reference.size()));
    float worst = 0.0f;
    for (size_t i = 0; i < here.size(); ++i)
        worst = std::fmax(worst, std::fabs(here[i] - reference[i]));
    std::printf("level %d: largest difference %.3g of peak %.3g\n", level(), worst, peak);
    EXPECT_LE(worst, 1e-4f * peak);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(BrakkAtCodeLevel);
