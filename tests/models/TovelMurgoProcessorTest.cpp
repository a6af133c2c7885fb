#include "models/MurgoProcessor.h"
#include "models/TovelProcessor.h"

#include "ModelTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using Knobs = vtest::ModelKnobs;
constexpr Knobs kHalfTravel{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

struct ModelCase
{
    const char* name;
    std::function<std::unique_ptr<AmpProcessor>()> make;
    int numKnobs; // the last is the output level
    float modelGain;
};

const ModelCase kModels[] = {
    {"Tovel", [] { return std::make_unique<TovelProcessor>(); }, 5, 3.0f},
    {"Murgo", [] { return std::make_unique<MurgoProcessor>(); }, 7, 5.0f},
};

// Runs input through a model in blocks of blockSize; returns the output.
std::vector<float> run(AmpProcessor& amp, std::vector<float> x, double rate, int blockSize,
                       const Knobs& knobs, vtest::ModelWork& work)
{
    vtest::runBlocks(amp, x, blockSize, rate, knobs, work);
    return x;
}

class CircuitModels : public ::testing::TestWithParam<int>
{
protected:
    const ModelCase& model() const { return kModels[GetParam()]; }
};

std::string modelName(const ::testing::TestParamInfo<int>& info)
{
    return kModels[info.param].name;
}

TEST_P(CircuitModels, AnswersNameKnobsAndFactor)
{
    auto amp = model().make();
    EXPECT_EQ(amp->getName(), model().name);
    EXPECT_EQ(amp->getNumKnobs(), model().numKnobs);
    EXPECT_EQ(amp->oversamplingFactor(48000.0, true), 12);
    EXPECT_EQ(amp->oversamplingFactor(192000.0, false), 1);
}

TEST_P(CircuitModels, EmptyBlockTouchesNothing)
{
    auto amp = model().make();
    vtest::ModelWork work(64);
    amp->prepare(48000.0, 64, true, kHalfTravel.data(), work.get());
    const std::vector<float> noise = vtest::whiteNoise(64, 0.5f, 3);

    // A model fed an empty block and a twin that was not must go on identically.
    auto twin = model().make();
    vtest::ModelWork twinWork(64);
    twin->prepare(48000.0, 64, true, kHalfTravel.data(), twinWork.get());
    std::vector<float> x = noise;
    Knobs moved{0.1f, 0.9f, 0.2f, 0.8f, 0.3f, 0.7f, 0.9f};
    amp->process(x.data(), 96000.0, 0, true, moved.data(), work.get()); // new rate and knobs
    amp->process(x.data(), 96000.0, -5, true, moved.data(), work.get());
    EXPECT_EQ(x, noise);
    EXPECT_EQ(run(*amp, noise, 48000.0, 64, kHalfTravel, work),
              run(*twin, noise, 48000.0, 64, kHalfTravel, twinWork));
}

// Silence after prepare decays toward 0; the levels after 1 s and 5 s are printed for the record.
TEST_P(CircuitModels, SilenceDecaysTowardZero)
{
    const double rate = 48000.0;
    const int block = 512;
    auto amp = model().make();
    vtest::ModelWork work(block);
    amp->prepare(rate, block, true, kHalfTravel.data(), work.get());
    std::vector<float> x(block);
    float peakAt1s = 0.0f, peakAt5s = 0.0f;
    const int blocksPerSecond = static_cast<int>(rate) / block;
    for (int b = 1; b <= 5 * blocksPerSecond; ++b)
    {
        std::fill(x.begin(), x.end(), 0.0f);
        amp->process(x.data(), rate, block, true, kHalfTravel.data(), work.get());
        ASSERT_TRUE(vtest::allFinite(x));
        if (b == blocksPerSecond) peakAt1s = vtest::peakOf(x.data(), block);
        if (b == 5 * blocksPerSecond) peakAt5s = vtest::peakOf(x.data(), block);
    }
    std::printf("%s silence peak after 1 s: %g, after 5 s: %g\n", model().name, peakAt1s, peakAt5s);
    EXPECT_LT(peakAt1s, 1e-3f);
    // At rest from the start: what is left is a steady residue far below -120 dBFS, not a decay.
    EXPECT_LE(peakAt5s, std::max(peakAt1s, 1e-6f));
}

// Full-scale noise with every knob at 0, at 1 or outside 0..1 stays finite at every host rate, and
// so does the fade of every knob block back to the middle.
TEST_P(CircuitModels, FullScaleNoiseStaysFinite)
{
    const std::vector<float> noise = vtest::whiteNoise(4096, 1.0f, 7);
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const float v : {0.0f, 1.0f, -0.5f, 1.5f})
        {
            Knobs knobs;
            knobs.fill(v);
            auto amp = model().make();
            vtest::ModelWork work(256);
            amp->prepare(rate, 256, true, knobs.data(), work.get());
            EXPECT_TRUE(vtest::allFinite(run(*amp, noise, rate, 256, knobs, work)))
                << rate << " knobs " << v;
            EXPECT_TRUE(vtest::allFinite(run(*amp, noise, rate, 256, kHalfTravel, work)))
                << rate << " knobs " << v << " back to the middle";
        }
}

TEST_P(CircuitModels, OutputLevelAloneOnlyRampsTheGain)
{
    // One model's level moves from 0.5 to 1.0: nothing is redesigned, so its output is the
    // other's times ramp / (M g(0.5)) in the changing block and times 1 / g(0.5) after it.
    vtest::ModelWork work(128);
    auto steady = model().make();
    auto moved = model().make();
    steady->prepare(48000.0, 128, true, kHalfTravel.data(), work.get());
    moved->prepare(48000.0, 128, true, kHalfTravel.data(), work.get());
    Knobs louder = kHalfTravel;
    louder[static_cast<size_t>(model().numKnobs - 1)] = 1.0f;
    const std::vector<float> noise = vtest::whiteNoise(256, 0.3f, 5);
    const std::vector<float> a = run(*steady, noise, 48000.0, 128, kHalfTravel, work);
    const std::vector<float> b = run(*moved, noise, 48000.0, 128, louder, work);
    const float g = 0.21975f, m = model().modelGain;
    for (int i = 0; i < 256; ++i)
    {
        const float gain = i < 128 ? m * (g + i * (1.0f - g) / 128.0f) : m;
        EXPECT_NEAR(b[i], a[i] / (m * g) * gain, 1e-5f + 1e-5f * std::fabs(b[i])) << i;
    }
}

TEST_P(CircuitModels, FactorChangeWithoutPrepareKeepsRunning)
{
    // 48 kHz (factor 12), then 96 kHz (6), 192 kHz (3) and 44.1 kHz (12), without a new prepare:
    // the oversampled section is redesigned at once and the model goes on producing sound.
    auto amp = model().make();
    vtest::ModelWork work(256);
    amp->prepare(48000.0, 256, true, kHalfTravel.data(), work.get());
    const std::vector<float> noise = vtest::whiteNoise(4096, 0.5f, 2);
    for (const double rate : {96000.0, 192000.0, 44100.0})
    {
        const std::vector<float> y = run(*amp, noise, rate, 256, kHalfTravel, work);
        EXPECT_TRUE(vtest::allFinite(y)) << rate;
        EXPECT_GT(vtest::peakOf(y.data(), 4096), 1e-3f) << rate;
    }
}

TEST_P(CircuitModels, ProcessAllocatesNothing)
{
    auto amp = model().make();
    vtest::ModelWork work(512);
    amp->prepare(48000.0, 512, true, kHalfTravel.data(), work.get());
    std::vector<float> x = vtest::whiteNoise(512, 0.5f, 5);
    const Knobs moved{0.2f, 0.7f, 0.3f, 0.9f, 0.1f, 0.6f, 0.8f};

    vtest::LibraryAllocationCounter library;
    vtest::ScopedAllocationCounter heap;
    // Steady blocks, blocks that start fades and ramp the level, and changes of factor.
    amp->process(x.data(), 48000.0, 512, true, kHalfTravel.data(), work.get());
    amp->process(x.data(), 48000.0, 512, true, moved.data(), work.get());
    amp->process(x.data(), 96000.0, 512, true, moved.data(), work.get());
    amp->process(x.data(), 192000.0, 512, false, kHalfTravel.data(), work.get());
    EXPECT_EQ(heap.allocations(), 0u);
    EXPECT_EQ(heap.deallocations(), 0u);
    EXPECT_EQ(vtest::LibraryAllocationCounter::calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, CircuitModels, ::testing::Range(0, 2), modelName);

// A model built after the code level is forced (the filter states differ between levels) gives
// the level-0 output within a tolerance: the exponential and the division differ by a few ulp
// between levels, which the valve stages' gain and the feedback of the filters spread.
class CircuitModelsAtLevel : public vtest::CodeLevelTest
{
};

std::vector<float> outputAtLevel(int model, int level, const std::vector<float>& input)
{
    vtest::ScopedCodeLevel forced(level);
    auto amp = kModels[model].make();
    vtest::ModelWork work(256);
    const Knobs knobs{0.6f, 0.4f, 0.7f, 0.3f, 0.8f, 0.5f, 0.9f};
    amp->prepare(48000.0, 256, true, knobs.data(), work.get());
    return run(*amp, input, 48000.0, 256, knobs, work);
}

TEST_P(CircuitModelsAtLevel, OutputFollowsLevelZero)
{
    const std::vector<float> input = vtest::whiteNoise(4096, 0.5f, 11);
    for (int m = 0; m < 2; ++m)
    {
        const std::vector<float> reference = outputAtLevel(m, 0, input);
        const std::vector<float> here = outputAtLevel(m, level(), input);
        const float peak = vtest::peakOf(reference.data(), static_cast<int>(reference.size()));
        ASSERT_GT(peak, 0.01f) << kModels[m].name;
        float worst = 0.0f;
        for (size_t i = 0; i < input.size(); ++i)
            worst = std::fmax(worst, std::fabs(here[i] - reference[i]));
        // Measured: below 3e-5 of the peak at every level.
        EXPECT_LT(worst, 2e-4f * peak) << kModels[m].name;
        // The last level's copies are built from the same source with the same instructions as
        // the one before it: the same bits.
        if (level() == 3)
        {
            EXPECT_EQ(here, outputAtLevel(m, 2, input)) << kModels[m].name;
        }
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(CircuitModelsAtLevel);

// Runs blocks of 100 noise samples at 48 kHz (factor 12: 1200 oversampled samples a block).
void runNoiseBlocks(AmpProcessor& amp, int blocks, const Knobs& knobs, vtest::ModelWork& work)
{
    std::vector<float> x = vtest::whiteNoise(100 * blocks, 0.1f, 13);
    vtest::runBlocks(amp, x, 100, 48000.0, knobs, work);
}

TEST(TovelModel, BassMiddleAndTrebleMovedTogetherStartOneFade)
{
    TovelProcessor amp;
    vtest::ModelWork work(100);
    amp.prepare(48000.0, 100, true, kHalfTravel.data(), work.get());
    Knobs knobs = kHalfTravel;
    knobs[1] = 0.2f;
    knobs[2] = 0.9f;
    knobs[3] = 0.7f;
    // 10,000 oversampled samples are 833 1/3 host samples: the fade ends in the ninth block of
    // 100, and the next block starts no other fade, because all three knobs were its targets.
    runNoiseBlocks(amp, 1, knobs, work);
    EXPECT_TRUE(amp.toneStackFade().fading);
    EXPECT_FALSE(amp.volumeBlockFade().fading);
    runNoiseBlocks(amp, 7, knobs, work);
    EXPECT_TRUE(amp.toneStackFade().fading);
    runNoiseBlocks(amp, 1, knobs, work);
    EXPECT_FALSE(amp.toneStackFade().fading);
    EXPECT_EQ(amp.toneStackFade().active, 1);
    runNoiseBlocks(amp, 1, knobs, work);
    EXPECT_FALSE(amp.toneStackFade().fading);
    EXPECT_EQ(amp.toneStackFade().active, 1);

    // Volume and output level do not touch the tone stack.
    knobs[0] = 0.1f;
    knobs[4] = 0.3f;
    runNoiseBlocks(amp, 1, knobs, work);
    EXPECT_FALSE(amp.toneStackFade().fading);
    EXPECT_TRUE(amp.volumeBlockFade().fading);
}

TEST(MurgoModel, EachToneKnobStartsOneToneStackFade)
{
    for (int knob = 1; knob <= 5; ++knob)
    {
        MurgoProcessor amp;
        vtest::ModelWork work(100);
        amp.prepare(48000.0, 100, true, kHalfTravel.data(), work.get());
        Knobs knobs = kHalfTravel;
        knobs[static_cast<size_t>(knob)] = 0.8f;
        runNoiseBlocks(amp, 1, knobs, work);
        EXPECT_TRUE(amp.toneStackFade().fading) << knob;
        EXPECT_FALSE(amp.gainBlockFade().fading) << knob;
        runNoiseBlocks(amp, 8, knobs, work);
        EXPECT_FALSE(amp.toneStackFade().fading) << knob;
        EXPECT_EQ(amp.toneStackFade().active, 1) << knob;
    }

    // All five at once: still one fade, and none after it.
    MurgoProcessor amp;
    vtest::ModelWork work(100);
    amp.prepare(48000.0, 100, true, kHalfTravel.data(), work.get());
    const Knobs knobs{0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.9f, 0.5f};
    runNoiseBlocks(amp, 9, knobs, work);
    EXPECT_FALSE(amp.toneStackFade().fading);
    runNoiseBlocks(amp, 1, knobs, work);
    EXPECT_FALSE(amp.toneStackFade().fading);
    EXPECT_EQ(amp.toneStackFade().active, 1);
}

// The master volume is part of the tone-stack network: moving it alone fades between two tone
// stacks and leaves the output gain steady.
TEST(MurgoModel, MasterAloneFadesAndDoesNotRampTheLevel)
{
    const std::vector<float> noise = vtest::whiteNoise(2000, 0.3f, 17);
    Knobs quiet = kHalfTravel;
    quiet[1] = 0.25f;
    MurgoProcessor a, b;
    vtest::ModelWork wa(100), wb(100);
    a.prepare(48000.0, 100, true, kHalfTravel.data(), wa.get());
    b.prepare(48000.0, 100, true, kHalfTravel.data(), wb.get());
    std::vector<float> xa(noise.begin(), noise.begin() + 100), xb = xa;
    a.process(xa.data(), 48000.0, 100, true, quiet.data(), wa.get());
    b.process(xb.data(), 48000.0, 100, true, kHalfTravel.data(), wb.get());
    EXPECT_TRUE(a.toneStackFade().fading);
    EXPECT_FALSE(a.gainBlockFade().fading);
    // In the first block the new path weighs at most 1200/10000, so the output has barely moved.
    float diff = 0.0f, peak = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        diff = std::fmax(diff, std::fabs(xa[i] - xb[i]));
        peak = std::fmax(peak, std::fabs(xb[i]));
    }
    EXPECT_GT(diff, 0.0f);
    EXPECT_LT(diff, 0.25f * peak);
}

TEST(MurgoShaper, StaysFiniteForEveryInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float maxF = std::numeric_limits<float>::max();
    std::vector<float> input{0.0f,  -0.0f, 1.0f,  -1.0f, 50.0f, -50.0f, 1e4f,
                             -1e4f, maxF,  -maxF, inf,   -inf,  1e-40f};
    struct Shaper
    {
        float a, b, c, d, e;
    };
    for (const Shaper& s :
         {Shaper{7.909217e-06f, -2.902916f, -0.03210391f, 0.0002005885f, -4586.832f},
          Shaper{-0.04771594f, -0.1185207f, -0.4302274f, 0.05270756f, 177.6271f}})
    {
        std::vector<float> x = input;
        applyExpShaper(x.data(), static_cast<int>(x.size()), s.a, s.b, s.c, s.d, s.e);
        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(x[i])) << input[i];
            const auto c = [](double v) { return std::fmax(-70.0, std::fmin(70.0, v)); };
            const double inner = std::exp(c(double(s.c) * input[i]));
            const double y = 1.0 / (s.a * std::exp(c(s.b * inner)) + s.d) + s.e;
            EXPECT_NEAR(x[i], y, 1e-4 * std::fmax(1.0, std::fabs(y))) << input[i];
        }
    }
    // The resting values of both shapers.
    std::vector<float> zero{0.0f};
    applyExpShaper(zero.data(), 1, 7.909217e-06f, -2.902916f, -0.03210391f, 0.0002005885f,
                   -4586.832f);
    EXPECT_NEAR(zero[0], 387.7373f, 1e-2f);
}
} // namespace
