/*
 * Checks the circuit frame's numeric helpers against values worked out here: the oversampling
 * factor table, bilinear taps against the analogue polynomial on the warped frequency axis, the
 * oversampling filter's DC gain and nulls, the output level taper and ramp, the tube stage
 * formula, and the cross-fade of a FilterPair. Frequency responses come from the vtest oracles.
 * The FilterPair tests drive runFilterPairBlock through a small pair whose filters mute and pass,
 * so on a constant 1 the output is the fade weight itself.
 */
#include "models/CircuitFrame.h"
#include "models/Bilinear.h"
#include "models/FilterPair.h"

#include "ResponseOracle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using vtest::Complex;

TEST(OversamplingFactor, FollowsSixHundredKilohertzWithinOneToTwelve)
{
    struct Case
    {
        double rate;
        bool highQuality;
        int factor;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The high-quality rows match 600,000 / rate rounded down and held within 1..12: 48,000 Hz
    // gives 12.5, so 12, and 8,000 Hz gives 75, held at 12. The normal rows are half of that and
    // never below 1, so 176,400 Hz gives 3 high and 1 normal.
    const Case cases[] = {
        {44100, true, 12},
        {44100, false, 6},
        {48000, true, 12},
        {48000, false, 6},
        {88200, true, 6},
        {88200, false, 3},
        {96000, true, 6},
        {96000, false, 3},
        {176400, true, 3},
        {176400, false, 1},
        {192000, true, 3},
        {192000, false, 1},
        {8000, true, 12},
        {700000, true, 1},
        // A quotient that is not a number or leaves the int range gives 1, not 12.
        {0.0, true, 1},
        {-48000, true, 1},
        {1e-9, true, 1},
        {nan, true, 1},
        {inf, true, 1}, // 0 -> 1
    };
    // The message prints the rate and mode, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(circuitOversamplingFactor(c.rate, c.highQuality), c.factor)
            << c.rate << (c.highQuality ? " high" : " normal");
}

TEST(Bilinear, DigitalResponseIsTheAnalogueOneOnTheWarpedAxis)
{
    // The seed is fixed, so every run draws the same coefficients.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> dist(0.1, 2.0);
    const double rate = 48000.0, T = 1.0 / rate;
    // The lambda takes its arrays by value, so each call fills its own copies. b and a have equal
    // length, which makes the order size - 1.
    const auto check = [&](auto b, auto a)
    {
        // Coefficients scaled like a real network with its corners near 2 kHz, where the taps of
        // a high order are well conditioned.
        double scale = 1.0;
        // Coefficient k multiplies s^k, so dividing the scale by 2π·2000 per index keeps every
        // term about the same size near 2 kHz. Index 1, for example, is scaled by about 8e-5.
        for (size_t k = 0; k < b.size(); ++k, scale /= 2.0 * M_PI * 2000.0)
        {
            b[k] = dist(rng) * scale;
            a[k] = dist(rng) * scale;
        }
        const auto taps = bilinearTaps(b, a, T);
        for (const double w : {0.0, 0.01, 0.3, 1.0, 2.5, 3.1})
        {
            // The bilinear transform maps a digital frequency w, in radians per sample, to the
            // analogue s = j(2/T)tan(w/2), so both responses must agree there. At w = 3.1, near
            // Nyquist, tan(1.55) is about 48.
            const Complex s(0.0, 2.0 / T * std::tan(w / 2.0));
            const Complex analogue =
                vtest::polyAt(b.data(), b.size(), s) / vtest::polyAt(a.data(), a.size(), s);
            const Complex digital = vtest::digitalResponse(taps, w);
            // The tolerance is relative at 1e-8, plus an absolute 1e-12 where the response is
            // tiny.
            EXPECT_NEAR(std::abs(digital - analogue), 0.0, 1e-8 * std::abs(analogue) + 1e-12)
                << "order " << b.size() - 1 << " w " << w;
        }
    };
    // These five calls cover orders 1 through 5.
    check(std::array<double, 2>{}, std::array<double, 2>{});
    check(std::array<double, 3>{}, std::array<double, 3>{});
    check(std::array<double, 4>{}, std::array<double, 4>{});
    check(std::array<double, 5>{}, std::array<double, 5>{});
    check(std::array<double, 6>{}, std::array<double, 6>{});
}

TEST(Bilinear, FirstOrderTapsAreTheClosedForm)
{
    const double T = 1.0 / 44100.0;
    // Worked by hand: substituting s = (2/T)(1 - z^-1)/(1 + z^-1) and multiplying through by T(1 +
    // z^-1) gives b0·T + 2·b1 and b0·T - 2·b1, so 3T + 10 and 3T - 10. The denominator gives 7T ±
    // 22 the same way. The taps are not divided by a0.
    const auto taps = bilinearTaps(std::array<double, 2>{3.0, 5.0}, {7.0, 11.0}, T);
    EXPECT_DOUBLE_EQ(taps[0], 3.0 * T + 10.0);
    EXPECT_DOUBLE_EQ(taps[1], 3.0 * T - 10.0);
    EXPECT_DOUBLE_EQ(taps[2], 7.0 * T + 22.0);
    EXPECT_DOUBLE_EQ(taps[3], 7.0 * T - 22.0);
}

TEST(OversamplingFilter, UnityOrGainAtDcAndEachNullOnTheWarpedZero)
{
    // Each section's analogue zero: wz^2 = 4/W, that is f = 1/(pi sqrt(W)), near 17,075 Hz,
    // 19,292 Hz, 27,067 Hz and 73,425 Hz.
    const double w4[4] = {3.4750708e-10, 2.7222524e-10, 1.3830164e-10, 1.8793936e-11};
    const double nominal[4] = {17075, 19292, 27067, 73425};
    double zeroHz[4];
    for (int k = 0; k < 4; ++k)
    {
        // Worked for section 0: √3.4750708e-10 ≈ 1.8641e-5, and 1 / (π · 1.8641e-5) ≈ 17,075 Hz.
        zeroHz[k] = 1.0 / (M_PI * std::sqrt(w4[k]));
        EXPECT_NEAR(zeroHz[k], nominal[k], 1.0);
    }
    // 529,200 and 576,000 are 44,100 and 48,000 times 12. At 192,000 the warping moves the nulls
    // most.
    for (const double rate : {529200.0, 576000.0, 192000.0})
    {
        for (const double gain : {1.0, 12.0})
        {
            const auto taps = oversamplingFilterTaps(rate, gain);
            // The DC gain is the product of the four sections at w = 0 and must equal the gain
            // argument.
            EXPECT_NEAR(std::abs(vtest::cascadeResponse(taps, 0.0)), gain, 1e-9 * gain) << rate;
            for (int k = 0; k < 4; ++k)
            {
                // Section k is taps 6k to 6k + 5, one biquad.
                const std::vector<double> section(&taps[6 * k], &taps[6 * k] + 6);
                // Where the analogue zero lands: (rate/pi) atan(pi f / rate).
                const double warped = rate / M_PI * std::atan(M_PI * zeroHz[k] / rate);
                const double w = 2.0 * M_PI * warped / rate;
                const double atNull = std::abs(vtest::digitalResponse(section, w));
                EXPECT_LT(atNull, 1e-8) << rate << " section " << k;
                // 5 % off the null the section passes far more.
                EXPECT_GT(std::abs(vtest::digitalResponse(section, w * 1.05)), 1e4 * atNull);
            }
        }
    }
}

TEST(OutputLevel, TaperHitsItsWorkedValues)
{
    EXPECT_EQ(levelTaper(0.0f), 0.0f);
    EXPECT_EQ(levelTaper(1.0f), 1.0f);
    EXPECT_NEAR(levelTaper(0.25f), 0.0907563f, 1e-7);
    EXPECT_NEAR(levelTaper(0.5f), 0.21975f, 1e-7);
    EXPECT_NEAR(levelTaper(0.75f), 0.488869f, 1e-6);
    EXPECT_EQ(clampKnob(-0.5f), 0.0f);
    EXPECT_EQ(clampKnob(1.5f), 1.0f);
    // clampKnob passes NaN through rather than clamping it.
    EXPECT_TRUE(std::isnan(clampKnob(std::numeric_limits<float>::quiet_NaN())));
}

TEST(OutputLevel, ChangedLevelRampsOneStepShortAndStoresTheRawValue)
{
    std::array<float, 4> samples{1, 1, 1, 1}, ramp{};
    float stored = 0.5f;
    // Worked: the old gain is 4·taper(0.5) = 0.879 and the new one 4·taper(1) = 4, so the step is
    // (4 - 0.879)/4 = 0.78025. The first sample gets the old gain and the last gets 0.879 +
    // 3·0.78025 = 3.21975, one step short of 4.
    applyOutputLevel(samples.data(), 4, 1.0f, stored, 4.0f, ramp.data());
    const float expected[4] = {0.879f, 1.65925f, 2.4395f, 3.21975f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(samples[i], expected[i], 2e-6) << i;
    EXPECT_EQ(stored, 1.0f);

    samples = {1, 1, 1, 1};
    // The stored value now equals the level, so there is no ramp and every sample gets 4.
    applyOutputLevel(samples.data(), 4, 1.0f, stored, 4.0f, ramp.data());
    EXPECT_EQ(samples, (std::array<float, 4>{4, 4, 4, 4}));

    // Above full travel the gain is full, but the raw value is what the next block compares.
    samples = {1, 1, 1, 1};
    // A level of 1.5 tapers as 1, so the gain stays 4 with no step.
    applyOutputLevel(samples.data(), 4, 1.5f, stored, 4.0f, ramp.data());
    EXPECT_EQ(samples, (std::array<float, 4>{4, 4, 4, 4}));
    EXPECT_EQ(stored, 1.5f);
}

TEST(TubeStage, FollowsTheFormulaAndRestsAtItsConstant)
{
    const TubeConstants k{2.376826f, 4.273034f, -0.8403984f, 4.244705f, 1.924518f, -5.284036f};
    std::vector<float> x{0.0f, 0.1f, -0.3f, 1.0f, -2.0f, 30.0f, -30.0f, 1e6f, -1e6f};
    const auto input = x;
    std::vector<float> t1(x.size()), t2(x.size());
    // t1 and t2 are scratch buffers of the input length.
    applyTubeStage(x.data(), t1.data(), t2.data(), static_cast<int>(x.size()), k);
    // At 0 both exponentials are 1, so y = (k1 + k3)/(1 + k5) + k6 = 1.536428/2.924518 - 5.284036
    // ≈ -4.758675, the stage's resting output.
    EXPECT_NEAR(x[0], -4.758675f, 1e-6);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The reference clamps each exponent to ±70, so inputs of ±1e6 stay finite instead of
        // overflowing exp.
        const auto c = [](double v) { return std::fmax(-70.0, std::fmin(70.0, v)); };
        const double v = input[i];
        const double y =
            (k.k1 * std::exp(c(k.k2 * v)) + k.k3) / (std::exp(c(k.k4 * v)) + k.k5) + k.k6;
        EXPECT_TRUE(std::isfinite(x[i]));
        // The tolerance is relative once |y| passes 1 and absolute at 1e-5 below that.
        EXPECT_NEAR(x[i], y, 1e-5 * std::fmax(1.0, std::fabs(y))) << input[i];
    }
}

namespace
{
// A pair whose filter 0 mutes and whose filter 1 passes: on a constant 1 its output is the weight
// of the new path.
struct MuteToPassPair
{
    FilterPair pair;
    PairFade fade;
    // These count the design and commit callbacks of runFilterPairBlock.
    int designs = 0, commits = 0;

    MuteToPassPair()
    {
        // The taps are {b0, b1, a0, a1}: mute gives y = 0 and pass gives y = x.
        const std::array<double, 4> mute{0, 0, 1, 0}, pass{1, 0, 1, 0};
        makeIirFilter(pair[0], 1, false);
        makeIirFilter(pair[1], 1, false);
        pair[0]->setCoefficients(mute.data());
        pair[1]->setCoefficients(pass.data());
    }

    // Each call feeds n ones. unchanged tells the block that the knob is back at the value the
    // active filter was designed for.
    std::vector<float> run(int n, bool unchanged, std::vector<std::vector<float>>& work)
    {
        std::vector<float> x(n, 1.0f);
        float* w[5] = {work[0].data(), work[1].data(), work[2].data(), work[3].data(),
                       work[4].data()};
        runFilterPairBlock(
            std::array<FilterPair*, 1>{&pair}, fade, unchanged, x.data(), n, w,
            [&](int) { ++designs; }, [&] { ++commits; });
        return x;
    }
};

std::vector<std::vector<float>> workFor(int n)
{
    // This makes five buffers of n floats, one for each work pointer that run hands on.
    return std::vector<std::vector<float>>(5, std::vector<float>(n));
}
} // namespace

TEST(FilterPair, FadeTakesTenThousandSamplesForAnyBlockSize)
{
    for (const int block : {1, 37, 512, 4096})
    {
        MuteToPassPair p;
        auto work = workFor(block);
        std::vector<float> heard;
        // The loop stops once the fade ends or 12,000 samples are heard, so a fade that never ends
        // cannot loop forever.
        while (heard.size() < 12000)
        {
            const auto y = p.run(block, false, work);
            heard.insert(heard.end(), y.begin(), y.end());
            if (!p.fade.fading) break;
        }
        ASSERT_GE(heard.size(), 10000u) << block;
        EXPECT_EQ(p.designs, 1) << block;
        EXPECT_EQ(p.commits, 1) << block;
        // After the fade, the passing filter is the active one.
        EXPECT_EQ(p.fade.active, 1) << block;
        // The count is in whole blocks: 37-sample blocks need 271 blocks, 10,027 samples, to cover
        // 10,000.
        EXPECT_EQ(heard.size(), static_cast<size_t>((10000 + block - 1) / block * block)) << block;
        for (int i = 0; i < 10000; ++i)
            ASSERT_NEAR(heard[i], i / 10000.0, 1e-5) << "block " << block << " sample " << i;
        EXPECT_LT(heard[9999], 1.0f);
        for (size_t i = 10000; i < heard.size(); ++i) ASSERT_EQ(heard[i], 1.0f) << block;
    }
}

TEST(FilterPair, KnobBackAtItsValueFreezesTheFadeWhichResumesLater)
{
    MuteToPassPair p;
    auto work = workFor(100);
    p.run(100, false, work);
    EXPECT_EQ(p.fade.position, 100);
    // Back at the designed-for value: only the active (muting) filter is heard, nothing moves.
    EXPECT_EQ(p.run(100, true, work), std::vector<float>(100, 0.0f));
    EXPECT_EQ(p.fade.position, 100);
    EXPECT_TRUE(p.fade.fading);
    // Moved away again: the same fade resumes at sample 100, with no new design.
    const auto y = p.run(100, false, work);
    // 100 / 10,000 = 0.01: the weight resumes at the stored position.
    EXPECT_NEAR(y[0], 0.01, 1e-6);
    EXPECT_EQ(p.designs, 1);
}
