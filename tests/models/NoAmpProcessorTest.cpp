/*
 * Tests that the level-only model answers its name, one knob and a factor of 1 at any rate, and
 * scales every sample by four times a taper of the level clamped to 0..1. When the level changes,
 * the gain ramps linearly from the old value to the new one across a single block.
 */
#include "models/NoAmpProcessor.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(NoAmpModel, AnswersItsNameKnobsAndFactor)
{
    NoAmpProcessor amp;
    EXPECT_EQ(amp.getName(), "NoAmp");
    EXPECT_EQ(amp.getNumKnobs(), 1);
    for (const double rate : {44100.0, 192000.0, 0.0})
        EXPECT_EQ(amp.oversamplingFactor(rate, true), 1);
}

TEST(NoAmpModel, ScalesByFourTimesTheTaper)
{
    const struct
    {
        float level, gain;
    } cases[] = {{1.0f, 4.0f}, {0.5f, 0.879f}, {0.0f, 0.0f}, {1.5f, 4.0f}, {-0.5f, 0.0f}};
    vtest::ModelWork work(8);
    for (const auto& c : cases)
    {
        // A fresh model per case, prepared with its level, starts at that gain, so the whole block
        // is flat.
        NoAmpProcessor amp;
        const std::array<float, 7> knobs{c.level};
        amp.prepare(48000.0, 8, true, knobs.data(), work.get());
        std::vector<float> x(8, 1.0f);
        amp.process(x.data(), 48000.0, 8, true, knobs.data(), work.get());
        for (float v : x) EXPECT_NEAR(v, c.gain, 1e-6) << c.level;
    }
}

TEST(NoAmpModel, LevelChangeRampsAcrossOneBlock)
{
    NoAmpProcessor amp;
    vtest::ModelWork work(4);
    std::array<float, 7> knobs{0.5f};
    amp.prepare(44100.0, 4, true, knobs.data(), work.get());

    knobs[0] = 1.0f;
    std::vector<float> x(4, 1.0f);
    // Empty blocks change nothing: the ramp below still starts from 0.5.
    amp.process(x.data(), 44100.0, 0, true, knobs.data(), work.get());
    // A negative count is treated like an empty block.
    amp.process(x.data(), 44100.0, -1, true, knobs.data(), work.get());
    EXPECT_EQ(x, std::vector<float>(4, 1.0f));

    amp.process(x.data(), 44100.0, 4, true, knobs.data(), work.get());
    // Sample i gets 4 × (0.21975 + i × (1 − 0.21975) / 4); for example, i = 1 gives 4 × 0.4148125
    // = 1.65925.
    const float expected[4] = {0.879f, 1.65925f, 2.4395f, 3.21975f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], expected[i], 2e-6) << i;
    x.assign(4, 1.0f);
    // The ramp ended with the previous block, so every sample now gets the full gain of 4.
    amp.process(x.data(), 44100.0, 4, true, knobs.data(), work.get());
    EXPECT_EQ(x, std::vector<float>(4, 4.0f));
}
