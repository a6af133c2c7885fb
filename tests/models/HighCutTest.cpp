// The cabinet's high-cut: its table of analogue prototypes, their bilinear design, and the
// cross-fade between the two filters of the pair when the knob moves.
#include "CabinetRig.h"

#include "models/DvIIRFilter.h"
#include "models/HighCut.h"
#include "models/IRCabProcessor.h"
#include "support/CodeLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using cabtest::CabRig;

constexpr int kFade = IRCabProcessor::kHighCutFadeLength;

TEST(HighCut, EachRowIsThePreviousOneAThirtiethHigher)
{
    const double ratio = 30.0 / 31.0;
    for (int r = 1; r < kHighCutRows; ++r)
    {
        SCOPED_TRACE(r);
        const HighCutPrototype& a = highCutPrototypes[static_cast<std::size_t>(r - 1)];
        const HighCutPrototype& b = highCutPrototypes[static_cast<std::size_t>(r)];
        const std::pair<double, double> squared[] = {
            {a.z1, b.z1}, {a.z2, b.z2}, {a.p1, b.p1}, {a.p2, b.p2}};
        for (const auto& [before, after] : squared)
            EXPECT_NEAR(after / (before * ratio * ratio), 1.0, 1.5e-6);
        EXPECT_NEAR(b.q1 / (a.q1 * ratio), 1.0, 1.5e-6);
        EXPECT_NEAR(b.q2 / (a.q2 * ratio), 1.0, 1.5e-6);
    }
}

TEST(HighCut, KnobSelectsRow)
{
    const std::pair<float, int> cases[] = {
        {0.95f, 19}, {0.99f, 19},
        {1.0f, 19},  {1.7f, 19},
        {0.5f, 10},  {0.25f, 5},
        {0.05f, 1},  {0.0f, 0},
        {-0.3f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [knob, row] : cases) EXPECT_EQ(highCutRow(knob), row) << knob;
}

// The digital filter is the analogue prototype seen through the bilinear transform: its response
// at ω equals the prototype's at (2/T)·tan(ωT/2), and its gain at DC is 1.
TEST(HighCut, TapsAreTheBilinearImageOfTheRow)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (float knob : {0.0f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, knob " << knob);
            const std::array<double, 12> taps = highCutTaps(rate, knob);
            const HighCutPrototype& row =
                highCutPrototypes[static_cast<std::size_t>(highCutRow(knob))];
            const double t = 1.0 / rate;
            for (double hz : {0.0, 100.0, 3000.0, 6000.0, 12000.0, 20000.0})
            {
                const std::complex<double> zInv = std::polar(1.0, -2.0 * M_PI * hz * t);
                const auto section = [&](const double* c) {
                    return (c[0] + c[1] * zInv + c[2] * zInv * zInv) /
                           (c[3] + c[4] * zInv + c[5] * zInv * zInv);
                };
                const std::complex<double> digital = section(&taps[0]) * section(&taps[6]);
                const std::complex<double> s(0.0, 2.0 / t * std::tan(M_PI * hz * t));
                const std::complex<double> analogue =
                    (row.z1 * s * s + 1.0) / (row.p1 * s * s + row.q1 * s + 1.0) *
                    (row.z2 * s * s + 1.0) / (row.p2 * s * s + row.q2 * s + 1.0);
                EXPECT_NEAR(std::abs(digital - analogue), 0.0, 1e-9 * std::abs(analogue) + 1e-12)
                    << hz << " Hz";
            }
        }
}

std::unique_ptr<DvIIRFilter> designedHighCut(double rate, float knob)
{
    std::unique_ptr<DvIIRFilter> filter;
    makeIirFilter(filter, 2, true);
    designHighCut(*filter, rate, knob);
    return filter;
}

// At every code level the heard filter is the double-precision cascade of its taps, within float
// rounding.
class HighCutLevels : public vtest::CodeLevelTest
{
};

TEST_P(HighCutLevels, FiltersLikeTheDoublePrecisionCascade)
{
    IRCabProcessor cab; // after the level is forced: state sizes differ between levels
    CabRig rig(512);
    rig.knob = 0.3f;
    rig.prepare(cab, 48000.0, 512);
    rig.buttons = {false, true};
    const std::array<double, 12> taps = highCutTaps(48000.0, 0.3f);

    const std::vector<float> input = vtest::whiteNoise(4096, 0.5f, 30);
    std::vector<float> output = input;
    for (int at = 0; at < 4096; at += 512) rig.run(cab, output.data() + at, 512);

    // Direct form I per section: the last two inputs and outputs of each.
    std::array<std::array<double, 4>, 2> past{}; // x[n-1], x[n-2], y[n-1], y[n-2]
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        double x = input[n];
        for (std::size_t s = 0; s < 2; ++s)
        {
            const double* c = &taps[6 * s];
            std::array<double, 4>& h = past[s];
            const double y =
                (c[0] * x + c[1] * h[0] + c[2] * h[1] - c[4] * h[2] - c[5] * h[3]) / c[3];
            h = {x, h[0], y, h[2]};
            x = y;
        }
        ASSERT_NEAR(output[n], x, 2e-6) << n;
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(HighCutLevels);

// A knob change cross-fades from the old filter to the new one over 20,000 samples: with
// 512-sample blocks the 40th block ramps its first 32 samples and then plays the new filter alone.
// Moving the knob while button 1 is off starts the fade on the first block with the button on.
TEST(HighCutFade, LastsFortyBlocksOf512)
{
    for (bool movedWhileOff : {false, true})
    {
        SCOPED_TRACE(movedWhileOff ? "knob moved while off" : "knob moved while on");
        IRCabProcessor cab;
        CabRig rig(512);
        rig.knob = 0.5f;
        rig.prepare(cab, 48000.0, 512);
        auto oldFilter = designedHighCut(48000.0, 0.5f);
        auto newFilter = designedHighCut(48000.0, 0.9f);

        rig.knob = 0.9f;
        if (movedWhileOff) rig.runSilence(cab, 3);
        rig.buttons = {false, true};
        for (int b = 0; b < 42; ++b)
        {
            const std::vector<float> input =
                vtest::whiteNoise(512, 0.5f, 40u + static_cast<unsigned>(b));
            std::vector<float> out = input, heardOld = input, heardNew = input;
            rig.run(cab, out.data(), 512);
            oldFilter->processInPlace(heardOld.data(), 512);
            newFilter->processInPlace(heardNew.data(), 512);
            for (int i = 0; i < 512; ++i)
            {
                const std::size_t k = static_cast<std::size_t>(i);
                const int position = 512 * b + i;
                if (position < kFade)
                {
                    const float r = static_cast<float>(position) / kFade;
                    ASSERT_NEAR(out[k], r * heardNew[k] + (1.0f - r) * heardOld[k], 1e-6f)
                        << "block " << b << " sample " << i;
                }
                else
                {
                    ASSERT_EQ(out[k], heardNew[k]) << "block " << b << " sample " << i;
                }
            }
        }
    }
}

// A knob back at the heard filter's value freezes the fade: only the old filter runs, and the new
// one waits with its state. Moving away again resumes the fade where it stopped.
TEST(HighCutFade, FreezesWhileTheKnobIsBack)
{
    IRCabProcessor cab;
    CabRig rig(512);
    rig.knob = 0.2f;
    rig.prepare(cab, 48000.0, 512);
    rig.buttons = {false, true};
    auto oldFilter = designedHighCut(48000.0, 0.2f);
    auto newFilter = designedHighCut(48000.0, 0.7f);

    int fadeBlocks = 0;
    for (int b = 0; b < 50; ++b)
    {
        const bool frozen = b >= 10 && b < 15;
        rig.knob = frozen ? 0.2f : 0.7f;
        const std::vector<float> input =
            vtest::whiteNoise(512, 0.5f, 60u + static_cast<unsigned>(b));
        std::vector<float> out = input, heardOld = input, heardNew = input;
        rig.run(cab, out.data(), 512);
        oldFilter->processInPlace(heardOld.data(), 512);
        if (frozen)
        {
            ASSERT_EQ(out, heardOld) << "block " << b;
            continue;
        }
        newFilter->processInPlace(heardNew.data(), 512);
        const bool fadeOver = 512 * (fadeBlocks + 1) > kFade;
        EXPECT_EQ(out.back() == heardNew.back(), fadeOver) << "block " << b;
        ++fadeBlocks;
    }
    EXPECT_EQ(fadeBlocks, 45);
}

// While button 1 is off the filters do not run and keep their state.
TEST(HighCutFade, ButtonOffKeepsTheFilterState)
{
    IRCabProcessor cab;
    CabRig rig(512);
    rig.knob = 0.6f;
    rig.prepare(cab, 48000.0, 512);
    auto reference = designedHighCut(48000.0, 0.6f);
    for (int b = 0; b < 9; ++b)
    {
        rig.buttons = {false, b < 3 || b >= 6};
        const std::vector<float> input =
            vtest::whiteNoise(512, 0.5f, 80u + static_cast<unsigned>(b));
        std::vector<float> out = input, expected = input;
        rig.run(cab, out.data(), 512);
        if (rig.buttons[1]) reference->processInPlace(expected.data(), 512);
        ASSERT_EQ(out, expected) << "block " << b;
    }
}
} // namespace
