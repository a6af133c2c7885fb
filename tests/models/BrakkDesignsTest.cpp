/*
 * Tests that the Brakk design functions turn knob settings into bilinear taps whose analogue
 * prototypes match the network polynomials at two rates, that preamp and master at zero give exact
 * silence, that tapers and presence rows map knob values to the expected ends and steps, and that
 * the fixed filters have their worked gains. expectPrototype inverts a tap set back to s with
 * vtest::inverseBilinear and compares it coefficient by coefficient after normalising both sides
 * by a0. It treats taps as numerator then denominator, each of order + 1 entries.
 */
#include "models/BrakkDesigns.h"
#include "models/CircuitFrame.h"

#include "ResponseOracle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Expected prototype in ascending powers of s; b and a need at least as many entries as half the
// tap count.
struct Analogue
{
    std::vector<double> b, a; // coefficients of s^0 .. s^N
};

// Taps transformed back to s, compared with the analogue prototype up to one common factor (both
// normalised by a0). A coefficient's tolerance follows the size the taps give that power of s.
template <typename Taps> void expectPrototype(const Taps& taps, double rate, const Analogue& want)
{
    // Numerator and denominator halves: the six taps of a second-order section give m = 3.
    const size_t m = taps.size() / 2;
    const double T = 1.0 / rate;
    auto nb = vtest::inverseBilinear(&taps[0], m, T);
    auto na = vtest::inverseBilinear(&taps[m], m, T);
    // Total tap magnitude sets the scale of the absolute floor below.
    double tapSize = 0.0;
    for (double t : taps) tapSize += std::fabs(t);
    // Dividing each side by its own a0 cancels any common factor left by the inversion, so only
    // ratios are compared.
    const double norm = na[0];
    // Coefficient k of s^k comes back scaled by about (2/T)^k, so its floor shrinks by T/2 per
    // power: at 576 kHz T/2 is about 8.7e-7, making the s^2 floor about 7.5e-13 of the s^0 floor.
    double power = 1.0; // (T/2)^k
    for (size_t k = 0; k < m; ++k, power *= T / 2.0)
    {
        // The absolute floor lets expected zeros, such as b0 and a4 at preamp knob 1, pass when
        // the recovered value is only rounding residue.
        const double floor = 1e-9 * power * tapSize / std::fabs(norm);
        EXPECT_NEAR(nb[k] / norm, want.b[k] / want.a[0],
                    1e-7 * std::fabs(want.b[k] / want.a[0]) + floor)
            << "b" << k << " at " << rate;
        EXPECT_NEAR(na[k] / norm, want.a[k] / want.a[0],
                    1e-7 * std::fabs(want.a[k] / want.a[0]) + floor)
            << "a" << k << " at " << rate;
    }
}

// Both rates used for every design check: 44100 × 12 and 48000 × 12.
constexpr double kRates[] = {529200.0, 576000.0};

// Runs 256 samples of sin(0.05 n) through the filter in place and returns the largest output
// magnitude; only an output that is exactly zero at every sample gives 0.
float silenceOf(DvIIRFilter& f)
{
    std::vector<float> x(256);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.05f * i);
    f.processInPlace(x.data(), 256);
    float peak = 0.0f;
    for (float v : x) peak = std::fmax(peak, std::fabs(v));
    return peak;
}
} // namespace

TEST(BrakkDesigns, KnobDesignsAreTheirAnaloguePrototypesAtTwoRates)
{
    // Prototypes evaluated from the network polynomials (pot tapers in single precision).
    const struct
    {
        float knob;
        Analogue want;
    } preamp[] = {
        {1.0f, {{0, 1000, 0.2209, 0, 0}, {20000, 1975.418, 0.2762479, 3.3135e-07, 0}}},
        {0.5f,
         {{0, 219.75000202655792, 0.10512455519750893, 1.249891514674016e-05, 0},
          {12197.500020265579, 1769.0935101660805, 0.50032285869011162, 2.0156646576127618e-05,
           1.8748372720110241e-11}}},
        {0.2f,
         {{0, 72.806403040885925, 0.038359792568385925, 4.9209579623869176e-06, 0},
          {10728.064030408859, 1593.5418793906535, 0.43189034667589254, 8.6092891681648533e-06,
           7.381436943580376e-12}}},
    };
    const struct
    {
        float knob;
        Analogue want;
    } master[] = {
        {1.0f, {{0, 1254, 0}, {10680, 244.1096, 0.001496}}},
        {0.5f, {{0, 275.56650254130363, 0}, {10680, 255.94989387736916, 0.0041008646530212153}}},
    };
    const struct
    {
        float bass, middle, treble;
        Analogue want;
    } tone[] = {
        {1,
         1,
         1,
         {{0, 2352.137, 1.394209124, 0.000322862364},
          {227100, 3311.285337, 3.741863777124, 0.000329622910364}}},
        {0.5f,
         0.5f,
         0.5f,
         {{0, 286.73858014297485, 0.10482740654245758, 1.6995999104253996e-05},
          {123922.50022888184, 516.40025163375105, 0.31819465375499312, 2.9121294271786786e-05}}},
        {0,
         0,
         0,
         {{0, 49.387, 0.008108804, 1.2875368e-07},
          {102100, 214.217337, 0.059096401804, 4.01480953368e-06}}},
        {0.2f,
         0.7f,
         0.4f,
         {{0, 95.284321779280901, 0.026955610823022044, 1.8239855608853844e-06},
          {112562.72031962872, 280.95540967438484, 0.060051991894797735, 3.2865089087967051e-06}}},
    };
    // The same prototype is expected at both rates, so the knob-to-polynomial mapping must not
    // depend on rate while the taps do.
    for (const double rate : kRates)
    {
        for (const auto& c : preamp) expectPrototype(brakkPreampTaps(c.knob, rate), rate, c.want);
        for (const auto& c : master) expectPrototype(brakkMasterTaps(c.knob, rate), rate, c.want);
        for (const auto& c : tone)
            expectPrototype(brakkToneStackTaps(c.bass, c.middle, c.treble, rate), rate, c.want);
    }
}

// The bilinear transform uses T = 1 / rate, so equal knobs at different rates must still yield
// different taps.
TEST(BrakkDesigns, SameKnobAtTwoRatesGivesDifferentTaps)
{
    EXPECT_NE(brakkPreampTaps(0.5f, 529200.0), brakkPreampTaps(0.5f, 576000.0));
    EXPECT_NE(brakkToneStackTaps(0.5f, 0.5f, 0.5f, 529200.0),
              brakkToneStackTaps(0.5f, 0.5f, 0.5f, 576000.0));
}

// Knob 0 must silence the filter exactly, and the 0.01 preamp check shows the silence belongs to
// the end of the range rather than to the filter.
TEST(BrakkDesigns, PreampOrMasterAtZeroSilencesItsFilter)
{
    for (const double rate : kRates)
    {
        std::unique_ptr<DvIIRFilter> preamp, master;
        // Order 4 for the preamp and 2 for the master, matching the five- and three-coefficient
        // prototypes above.
        makeIirFilter(preamp, 4, false);
        makeIirFilter(master, 2, false);
        designBrakkPreamp(*preamp, rate, 0.0f);
        designBrakkMaster(*master, rate, 0.0f);
        EXPECT_EQ(silenceOf(*preamp), 0.0f);
        EXPECT_EQ(silenceOf(*master), 0.0f);
        designBrakkPreamp(*preamp, rate, 0.01f);
        EXPECT_GT(silenceOf(*preamp), 0.0f);
    }
}

TEST(BrakkDesigns, TapersReachTheirEnds)
{
    EXPECT_EQ(brakkBassTaper(0.0f), 0.0f);
    // Both taper ends must be exact; the middle value 0.093225 shows the taper is far from linear.
    EXPECT_EQ(brakkBassTaper(1.0f), 1.0f); // bass at 1: Lb = 100000 exactly
    EXPECT_NEAR(brakkBassTaper(0.5f), 0.093225f, 1e-7);
}

// Ten rows with clamping at both ends and NaN sent to row 0; section two steps a little early, so
// 0.0999997 is row 0 for section one but row 1 for section two.
TEST(BrakkDesigns, PresenceMovesInTenStepsWithSectionTwoBiased)
{
    const struct
    {
        float knob;
        int row, row2;
    } cases[] = {
        {0.0f, 0, 0}, {0.3f, 3, 3}, {0.0999997f, 0, 1}, {0.1f, 1, 1}, {0.55f, 5, 5},
        {0.9f, 9, 9}, {1.0f, 9, 9}, {-0.2f, 0, 0},      {1.7f, 9, 9}, {std::nanf(""), 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(brakkPresenceRow(c.knob), c.row) << c.knob;
        EXPECT_EQ(brakkPresence2Row(c.knob), c.row2) << c.knob;
    }
}

TEST(BrakkDesigns, PresenceSectionsAreTheirStoredRows)
{
    // Section 1: (10s² + 735.2941175s + 2205882.352)/(10s² + (α/2)s + β); section 2:
    // (1e-05s² + 3.302544158s + 265169.9297)/(1e-05s² + (α/2)s + β) with γ its own middle tap;
    // section 3: (s + 66666.66667)/(s + α). Rows 0, 3 and 9.
    const struct
    {
        float knob;
        double a1, b1, g1, a2, b2, g2, a3;
    } rows[] = {
        {0.05f, 7633.25502, 2188769.586, 4377539.172, 8.565456696, 979558.9572, 1959117.914,
         26834.47335},
        {0.3f, 7631.392056, 2402388.626, 4804777.252, 8.316331284, 864288.9419, 1728577.884,
         28643.75828},
        {1.0f, 9598.597684, 2838721.546, 5677443.092, 7.273264068, 443639.6365, 887279.273,
         44419.46917},
    };
    for (const double rate : kRates)
    {
        const double T = 1.0 / rate;
        for (const auto& r : rows)
        {
            const auto s1 = brakkPresence1Taps(r.knob, rate);
            // Denominator tap 4 is replaced by 2βT² − 80, the bilinear middle term, so the
            // inversion recovers β; the stored γ value is checked separately below.
            expectPrototype(
                std::array<double, 6>{s1[0], s1[1], s1[2], s1[3], 2 * r.b1 * T * T - 80, s1[5]},
                rate, {{2205882.352, 735.2941175, 10}, {r.b1, r.a1 / 2, 10}});
            // Numerator middle tap: 2 × 2205882.352 T² − 8 × 10 = 4411764.704 T² − 80.
            EXPECT_DOUBLE_EQ(s1[1], 4411764.704 * T * T - 80.0);
            EXPECT_DOUBLE_EQ(s1[4], r.g1 * T * T - 80.0);

            const auto s2 = brakkPresence2Taps(r.knob, rate);
            // Same substitution for section two, whose leading coefficient gives 8 × 1e-05 =
            // 8e-05.
            expectPrototype(
                std::array<double, 6>{s2[0], s2[1], s2[2], s2[3], 2 * r.b2 * T * T - 8e-05, s2[5]},
                rate, {{265169.9297, 3.302544158, 1e-05}, {r.b2, r.a2 / 2, 1e-05}});
            EXPECT_DOUBLE_EQ(s2[4], r.g2 * T * T - 8e-05);

            // A first-order section has no middle tap, so its taps are compared whole.
            expectPrototype(brakkPresence3Taps(r.knob, rate), rate, {{66666.66667, 1}, {r.a3, 1}});
        }
    }
}

TEST(BrakkDesigns, FixedFiltersHaveTheirWorkedGains)
{
    const double rate = 48000.0;
    const auto at = [](const auto& taps, double w)
    { return std::abs(vtest::digitalResponse(taps, w)); };
    // Angles here are radians per sample, so π is Nyquist at any rate.
    const double nyquist = M_PI;
    const auto w = [rate](double hz) { return 2.0 * M_PI * hz / rate; };
    // High-passes: the bilinear transform maps s = infinity to Nyquist exactly.
    EXPECT_NEAR(at(brakkInFilter1Taps(rate), nyquist), 0.4942, 1e-4);
    // The corner at 2.61 Hz is where the gain falls by √2 from its high-frequency level.
    EXPECT_NEAR(at(brakkInFilter1Taps(rate), w(2.61)), 0.4942 / std::sqrt(2.0), 2e-3);
    EXPECT_NEAR(at(brakkInFilter1Taps(rate), 0.0), 0.0, 1e-12);
    const double oversampled = 576000.0;
    EXPECT_NEAR(at(brakkStageFilter5Taps(oversampled), nyquist), 6.498, 1e-3);
    EXPECT_NEAR(at(brakkStageFilter4Taps(oversampled), nyquist), 1.0, 1e-9);
    EXPECT_NEAR(at(brakkStageFilter1Taps(oversampled), nyquist), 1.0, 1e-9);
    // Low-pass at 30.6 kHz, DC gain 0.76389.
    EXPECT_NEAR(at(brakkStageFilter6Taps(oversampled), 0.0), 0.76389, 1e-5);
    // 30.6 kHz at 576 kHz is about 0.334 rad per sample.
    EXPECT_NEAR(at(brakkStageFilter6Taps(oversampled), 2.0 * M_PI * 30.6e3 / oversampled),
                0.76389 / std::sqrt(2.0), 3e-3);
    // Shelf from 1 to 4.9.
    EXPECT_NEAR(at(brakkOutFilter2Taps(rate), 0.0), 1.0, 1e-12);
    EXPECT_NEAR(at(brakkOutFilter2Taps(rate), w(20.0)), 1.0, 1e-3);
    // The shelf's upper level 4.9 sits at s = ∞, which the bilinear transform places exactly at
    // Nyquist.
    EXPECT_NEAR(at(brakkOutFilter2Taps(192000.0), nyquist), 4.9, 1e-9);
    // Band-shaping filters with a zero at DC.
    for (const auto& taps :
         {brakkInFilter2Taps(rate), brakkOutFilter1Taps(rate), brakkStageFilter2Taps(oversampled)})
        EXPECT_NEAR(at(taps, 0.0), 0.0, 1e-9);
}
