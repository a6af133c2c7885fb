/*
 * Checks the Murgo filter designs by running each design call into a RecordingFilter and reading
 * back the taps it was given. Bilinear designs are turned back into s-domain coefficients with
 * analogueFromTaps and compared with the circuit's own numbers through commonFactorMismatch, at
 * host rates for the input and output sections and at oversampled rates for the rest. Knob-driven
 * designs are also checked through worked magnitudes, pot ends and tapers. The raw-tap stage and
 * the output peak filter have no analogue image, so their DC and Nyquist gains are checked from
 * tap sums instead.
 */
#include "models/MurgoDesigns.h"

#include "AnalogueOracle.h"
#include "RecordingFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Recovering s-domain coefficients from taps at 12 times the audio rate loses about 1e-7 of the
// largest coefficient to the taps' own rounding.
constexpr double kImageTolerance = 1e-6;

// A RecordingFilter of order M-1 holds M numerator taps followed by M denominator taps. For
// example, a fourth-order filter has numerator taps 0..4 and denominator taps 5..9. This copies
// them into a fixed array so expectImage can take them.
template <std::size_t M> std::array<double, 2 * M> tapsOf(const vtest::RecordingFilter& f)
{
    std::array<double, 2 * M> t{};
    std::copy(f.taps.begin(), f.taps.end(), t.begin());
    return t;
}

template <std::size_t M>
void expectImage(const char* name, const std::array<double, 2 * M>& taps, double rate,
                 const std::array<double, M>& b, const std::array<double, M>& a)
{
    // Taps recorded at `rate` are mapped back to an analogue filter of order M-1 before comparison
    // with b and a. Rounding in the taps limits agreement to about kImageTolerance.
    const auto h = vtest::analogueFromTaps(taps.data(), static_cast<int>(M) - 1, rate);
    EXPECT_LT(vtest::commonFactorMismatch(h, b, a), kImageTolerance) << name << " at " << rate;
}

TEST(MurgoDesigns, WorkedMagnitudes)
{
    struct Case
    {
        double hz, gain, tone;
    };
    // Both filters are taken at mid knob. The table gives their analogue magnitudes at 100, 1000
    // and 5000 Hz.
    const AnalogueFilter<5> gain = murgo::gain(0.5f);
    const AnalogueFilter<5> tone = murgo::toneStack(0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    for (const Case& c : {Case{100, 0.0703647, 0.0354574}, Case{1000, 0.267167, 0.016219},
                          Case{5000, 0.228886, 0.0241965}})
    {
        EXPECT_NEAR(vtest::analogueMagnitude(gain.b, gain.a, c.hz), c.gain, 6e-7) << c.hz;
        EXPECT_NEAR(vtest::analogueMagnitude(tone.b, tone.a, c.hz), c.tone, 6e-7) << c.hz;
    }
}

TEST(MurgoDesigns, TapersAndPotEnds)
{
    EXPECT_EQ(murgo::gainTaper(0.0f), 0.0);
    EXPECT_NEAR(murgo::gainTaper(1.0f), 1.0, 1e-15);
    EXPECT_EQ(murgo::bassTaper(0.0f), 0.0);
    EXPECT_NEAR(murgo::bassTaper(1.0f), 1.0, 1e-7); // the cubic term is a float

    // Gain at 0: every numerator tap is 0. Gain at 1: P2 is 0 up to the taper's rounding, and
    // the filter is third order.
    vtest::RecordingFilter g0(4);
    // 576000 is 12 × 48000, the oversampled rate. At gain 0 the numerator must be exactly zero,
    // not merely small.
    designMurgoGain(g0, 576000.0, 0.0f);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g0.taps[k], 0.0) << k;
    const AnalogueFilter<5> full = murgo::gain(1.0f);
    // At full gain the fourth-order denominator term and the third-order numerator term fall below
    // 1e-12 of the term beneath them.
    EXPECT_LT(full.a[4], 1e-12 * full.a[3]);
    EXPECT_LT(full.b[3], 1e-12 * full.b[2]);

    // Master at 0: the tone stack is silent.
    vtest::RecordingFilter t0(4);
    designMurgoToneStack(t0, 576000.0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t0.taps[k], 0.0) << k;

    // Presence at 0 keeps its 22 k; bass at 0 removes every term in Rb.
    const AnalogueFilter<5> noBass = murgo::toneStack(1.0f, 0.0f, 0.5f, 0.5f, 0.0f);
    for (int k = 0; k < 5; ++k) EXPECT_GT(noBass.a[k], 0.0) << k;
    // With bass at 0, the constant denominator term is exactly 1000000 + 12500 + 12500 + 125000 =
    // 1150000.
    EXPECT_EQ(noBass.a[0], 1000000.0 + 12500.0 + 12500.0 + 125000.0);
}

TEST(MurgoDesigns, MasterOnlyScalesTheToneStackNumerator)
{
    vtest::RecordingFilter quiet(4), loud(4);
    designMurgoToneStack(quiet, 529200.0, 0.3f, 0.2f, 0.7f, 0.4f, 0.9f);
    designMurgoToneStack(loud, 529200.0, 0.8f, 0.2f, 0.7f, 0.4f, 0.9f);
    // Master may change only a common factor. Every numerator tap must therefore be the same
    // multiple of its quiet twin, and the denominator taps (5..9) must match to the bit.
    const double ratio = loud.taps[1] / quiet.taps[1];
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(loud.taps[k], ratio * quiet.taps[k], 1e-13) << k;
    for (int k = 5; k < 10; ++k) EXPECT_EQ(loud.taps[k], quiet.taps[k]) << k;
}

TEST(MurgoDesigns, BilinearDesignsAreImagesOfTheCircuit)
{
    // Fixed sections: the circuit's coefficients written out independently of the model's
    // constants, checked at two host rates or two oversampled rates.
    struct Rates
    {
        double r1, r2;
    };
    // 529200 and 576000 are 12 × 44100 and 12 × 48000. The input and output sections run at host
    // rate, and the stage sections run at the oversampled rate.
    const Rates host{44100.0, 192000.0}, over{529200.0, 576000.0};
    for (double r : {host.r1, host.r2})
    {
        vtest::RecordingFilter in(5), out(4);
        designMurgoInFilter1(in, r);
        designMurgoOutFilter1(out, r);
        expectImage<6>("inFilter1", tapsOf<6>(in), r,
                       {354568.85574, 13263.1726453698, 38.5215345519621, 0.0314917023612933,
                        5.62841174147852e-06, 2.22230678630042e-10},
                       {476016, 18704.8012887712, 42.8902356612523, 0.0300165320554774,
                        5.56755505006768e-06, 2.65360832343111e-10});
        expectImage<5>("outFilter1", tapsOf<5>(out), r,
                       {0, -92736, -419.55648, -0.433090944, -5.415641088e-05},
                       {119320320, 1180494.3376, 771.03493128, 3.00415021467, 3.98468928e-05});
    }
    for (double r : {over.r1, over.r2})
    {
        vtest::RecordingFilter s3(3);
        designMurgoStageFilter3(s3, r);
        expectImage<4>("stageFilter3", tapsOf<4>(s3), r,
                       {6404237.9, 47515.8459351, 2.96521278035, 0},
                       {4697626, 45428.28458, 7.19889776353, 0.000212873718737});
        // These sections come straight from the model's constants through bilinearTaps, not
        // through a design call. The expected coefficients are written out by hand so that an
        // error in a constant shows up.
        expectImage<3>("stageFilter2", bilinearTaps(murgo::kStageFilter2, r), r,
                       {0, 2.2e-08 * 1e6, 0},
                       {1, 0.01034 + 2.201307051e-08 * 1e6, 1.351490734e-13 * 1e6});
        expectImage<3>("stageFilter4", bilinearTaps(murgo::kStageFilter4, r), r, {0, 0.00726, 0},
                       {1, 0.00738755038736, 4.630079061168e-07});
        // 1.470358 (220000 + 395.99321608 s) / (471111 + 513.700399591 s)
        expectImage<2>("stageFilter5", bilinearTaps(murgo::kStageFilter5, r), r,
                       {1.470358 * 220000, 1.470358 * 395.99321608}, {471111, 513.700399591});
        // Both split filters write out the resistor's value, 82 k here and 100 k below, as a
        // factor on each term that involves it.
        expectImage<4>("splitFilterA", bilinearTaps(murgo::kSplitFilterA, r), r,
                       {0, 6.62e-07 * 82000, 3.20408e-09 * 82000, 0},
                       {1, 0.02684 + 4.2364e-07 * 82000, 1.0648e-04 + 2.4640176e-09 * 82000,
                        1.746272e-13 * 82000});
        expectImage<4>("splitFilterB", bilinearTaps(murgo::kSplitFilterB, r), r,
                       {0, 4.5e-07 * 100000, 4.653e-09 * 100000, 0},
                       {1, 0.02534 + 3.4864e-07 * 100000, 1.551e-04 + 3.8485576e-09 * 100000,
                        2.54364e-13 * 100000});
        expectImage<2>("coupling", bilinearTaps(murgo::kCoupling, r), r, {0, 0.014476},
                       {1, 0.01034968});
        // The DC blocker is s / (1 + s): zero at DC and unity at high frequency.
        expectImage<2>("dcBlocker", bilinearTaps(murgo::kDcBlocker, r), r, {0, 1}, {1, 1});

        // The knob-driven pairs, through the design calls that feed the filters.
        for (float v : {0.25f, 0.5f, 1.0f})
        {
            vtest::RecordingFilter g(4), t(4);
            designMurgoGain(g, r, v);
            const AnalogueFilter<5> gain = murgo::gain(v);
            expectImage<5>("gain", tapsOf<5>(g), r, gain.b, gain.a);
            // Tone knobs move in opposite directions (v against 1 - v), so no single pot direction
            // is the only one tested.
            designMurgoToneStack(t, r, v, 1.0f - v, v, 0.5f, 1.0f - v);
            const AnalogueFilter<5> tone = murgo::toneStack(v, 1.0f - v, v, 0.5f, 1.0f - v);
            expectImage<5>("toneStack", tapsOf<5>(t), r, tone.b, tone.a);
        }
    }
}

TEST(MurgoDesigns, RawTapStageHasItsOwnDcGain)
{
    for (double rate : {529200.0, 576000.0})
    {
        vtest::RecordingFilter f(3);
        designMurgoStageFilter1(f, rate);
        const std::vector<double>& t = f.taps;
        // The leading denominator tap is normalised to 1.
        EXPECT_EQ(t[4], 1.0);
        // Evaluating at z = 1 means dividing the sum of numerator taps by the sum of denominator
        // taps. 1568548 / 3369592 ≈ 0.46550.
        const double dc = (t[0] + t[1] + t[2] + t[3]) / (t[4] + t[5] + t[6] + t[7]);
        // The z^0..z^-3 sums cancel all but the T^3 terms, so only about 8 digits survive.
        EXPECT_NEAR(dc, 1568548.0 / 3369592.0, 5e-8) << rate;
        EXPECT_NEAR(dc, 0.46550, 5e-6);
    }
}

TEST(MurgoDesigns, OutputPeakTaps)
{
    // Numerator taps are 0..2 and denominator taps are 3..5. Equal middle taps (t[1] == t[4]) are
    // what the checks below rely on.
    const std::array<double, 6> t = murgo::outFilter2Taps(48000.0);
    const double expected[6] = {1.13254, -1.55487, 0.601117, 1, -1.55487, 0.733658};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(t[k], expected[k], 6e-6 * std::fabs(expected[k])) << k;
    EXPECT_NEAR(t[1], t[4], 1e-15);

    // Unity at 0 Hz and at half the rate, for any host rate.
    for (double rate : {44100.0, 96000.0, 192000.0})
    {
        const std::array<double, 6> u = murgo::outFilter2Taps(rate);
        // The ratio of tap sums is the gain at z = 1, that is at 0 Hz.
        EXPECT_NEAR((u[0] + u[1] + u[2]) / (u[3] + u[4] + u[5]), 1.0, 1e-12) << rate;
        // The ratio of alternating sums is the gain at z = -1, that is at half the rate.
        EXPECT_NEAR((u[0] - u[1] + u[2]) / (u[3] - u[4] + u[5]), 1.0, 1e-12) << rate;
    }
}
} // namespace
