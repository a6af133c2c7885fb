#include "models/TovelDesigns.h"

#include "AnalogueOracle.h"
#include "RecordingFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(TovelDesigns, WorkedMagnitudesAtHalfTravel)
{
    struct Case
    {
        double hz, tone, volume;
    };
    const AnalogueFilter<5> tone = tovel::toneStack(0.5f, 0.5f, 0.5f);
    const AnalogueFilter<4> volume = tovel::volume(0.5f);
    for (const Case& c : {Case{100, 0.168900, 0.197029}, Case{1000, 0.165107, 0.200994},
                          Case{5000, 0.437819, 0.178010}})
    {
        EXPECT_NEAR(vtest::analogueMagnitude(tone.b, tone.a, c.hz), c.tone, 6e-7) << c.hz;
        EXPECT_NEAR(vtest::analogueMagnitude(volume.b, volume.a, c.hz), c.volume, 6e-7) << c.hz;
    }
}

TEST(TovelDesigns, TapersAndPotEnds)
{
    EXPECT_EQ(tovel::bassTaper(0.0f), 0.0f);
    EXPECT_NEAR(tovel::bassTaper(1.0f), 1.0f, 2e-7f);

    // Volume at 0: no numerator at all.
    vtest::RecordingFilter silent(3);
    designTovelVolume(silent, 576000.0, 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(silent.taps[k], 0.0) << k;

    // Bass at 0: the s^4 terms vanish and the stack is third order.
    const AnalogueFilter<5> noBass = tovel::toneStack(0.0f, 0.3f, 0.7f);
    EXPECT_EQ(noBass.b[4], 0.0);
    EXPECT_EQ(noBass.a[4], 0.0);
    EXPECT_EQ(noBass.b[0], 0.0);
    EXPECT_EQ(noBass.b[1], 0.0);

    // Bass and volume clamp to 0..1; middle and treble are used as given.
    const AnalogueFilter<5> over = tovel::toneStack(1.5f, 0.5f, 0.5f);
    const AnalogueFilter<5> full = tovel::toneStack(1.0f, 0.5f, 0.5f);
    EXPECT_EQ(over.b, full.b);
    EXPECT_EQ(over.a, full.a);
    EXPECT_EQ(tovel::volume(-0.5f).a, tovel::volume(0.0f).a);
    EXPECT_NE(tovel::toneStack(0.5f, 1.5f, 0.5f).a, tovel::toneStack(0.5f, 1.0f, 0.5f).a);
}

// Recovering s-domain coefficients from taps at 12 times the audio rate loses about 1e-7 of the
// largest coefficient to the taps' own rounding.
constexpr double kImageTolerance = 1e-6;

// Taps recovered into the s domain at two rates give the circuit's polynomials, up to one factor.
template <std::size_t M>
void expectBilinearImage(const char* name, const std::array<double, 2 * M>& taps44,
                         const std::array<double, 2 * M>& taps576, double rate44, double rate576,
                         const std::array<double, M>& b, const std::array<double, M>& a)
{
    constexpr int order = static_cast<int>(M) - 1;
    EXPECT_LT(
        vtest::commonFactorMismatch(vtest::analogueFromTaps(taps44.data(), order, rate44), b, a),
        kImageTolerance)
        << name << " at " << rate44;
    EXPECT_LT(
        vtest::commonFactorMismatch(vtest::analogueFromTaps(taps576.data(), order, rate576), b, a),
        kImageTolerance)
        << name << " at " << rate576;
}

template <std::size_t M>
void expectFixedSection(const char* name, const AnalogueFilter<M>& h, bool hostRate,
                        const std::array<double, M>& b, const std::array<double, M>& a)
{
    const double r1 = hostRate ? 44100.0 : 529200.0;
    const double r2 = hostRate ? 192000.0 : 576000.0;
    expectBilinearImage<M>(name, bilinearTaps(h, r1), bilinearTaps(h, r2), r1, r2, b, a);
}

TEST(TovelDesigns, BilinearDesignsAreImagesOfTheCircuit)
{
    // The circuit's coefficients, written out independently of the model's tables.
    expectFixedSection<2>("inFilter1", tovel::kInFilter1, true, {0, 0.0301462}, {1, 0.061});
    expectFixedSection<4>("inFilter2", tovel::kInFilter2, true, {0, 0.03333, 4.052928e-10, 0},
                          {1, 0.03300767344, 2.53223608282e-07, 8.82816e-19});
    expectFixedSection<4>("outFilter1", tovel::kOutFilter1, true,
                          {0, 1.15329258e20, 5.35941846e17, 5.228259696e14},
                          {6.0015654e21, 1.173297798e20, 6.565018248e16, 5.228259696e14});
    expectFixedSection<2>("outFilter2", tovel::kOutFilter2, true, {1, 7.35e-05}, {1, 1.5e-05});
    expectFixedSection<3>("stageFilter1", tovel::kStageFilter1, false,
                          {0, 1.496 + 0.0068 * 2200, 7.0312e-10 * 2200},
                          {220, 1.496 + 1.034e-07 * 2200, 7.0312e-10 * 2200});
    expectFixedSection<3>("stageFilter2", tovel::kStageFilter2, false,
                          {137867.647, 45.95588235, 0.625}, {109971.7826, 281.1530345, 0.625});
    expectFixedSection<3>("stageFilter4", tovel::kStageFilter4, false,
                          {-0.053200854 * 15000, -6.4692238464e-10 * 15000, 0},
                          {1800, 2.1888e-05 + 3.0348e-07 * 15000, 1.028736e-15 * 15000});
    expectFixedSection<4>("stageFilter5", tovel::kStageFilter5, false,
                          {0, 0.0698445, 8.4930912e-10, 0},
                          {1, 0.07260672376, 4.88144982202e-07, 8.82816e-21});
    expectFixedSection<2>("stageFilter6", tovel::kStageFilter6, false, {0, 0.0285022}, {1, 0.0068});

    // The knob-driven pairs, through the design calls that feed the filters.
    for (float v : {0.0f, 0.3f, 1.0f})
    {
        vtest::RecordingFilter t1(4), t2(4), v1(3), v2(3);
        designTovelToneStack(t1, 529200.0, v, 1.0f - v, 0.5f);
        designTovelToneStack(t2, 576000.0, v, 1.0f - v, 0.5f);
        const AnalogueFilter<5> tone = tovel::toneStack(v, 1.0f - v, 0.5f);
        std::array<double, 10> a1, a2;
        std::copy(t1.taps.begin(), t1.taps.end(), a1.begin());
        std::copy(t2.taps.begin(), t2.taps.end(), a2.begin());
        expectBilinearImage<5>("toneStack", a1, a2, 529200.0, 576000.0, tone.b, tone.a);
        if (v == 0.0f) continue; // the volume's numerator is empty at 0
        designTovelVolume(v1, 529200.0, v);
        designTovelVolume(v2, 576000.0, v);
        const AnalogueFilter<4> vol = tovel::volume(v);
        std::array<double, 8> b1, b2;
        std::copy(v1.taps.begin(), v1.taps.end(), b1.begin());
        std::copy(v2.taps.begin(), v2.taps.end(), b2.begin());
        expectBilinearImage<4>("volume", b1, b2, 529200.0, 576000.0, vol.b, vol.a);
    }
}

TEST(TovelDesigns, RawTapStageKeepsItsOwnSecondTaps)
{
    // The z^-1 taps carry T^2 terms p of their own instead of twice the z^0 taps' T^2 terms q,
    // which about halves the s^0 terms against the section the z^0 taps suggest: recovered into s,
    // b0/b1 and a0/a1 come out (2q + p) / (2r), r being the z^0 taps' T terms.
    for (double rate : {529200.0, 576000.0})
    {
        const std::array<double, 6> t = tovel::stageFilter3Taps(rate);
        EXPECT_EQ(t[3], 1.0);
        const auto h = vtest::analogueFromTaps(t.data(), 2, rate);
        const double num = (2 * 3921568.626 + 831.372548712) / (4 * 53450.9804);
        const double den = (2 * 983307.9459 + 208.461284552) / (4 * 19168.30293);
        EXPECT_NEAR(h.b[0] / h.b[1] / 2.0, num, 1e-6 * num) << rate;
        EXPECT_NEAR(h.a[0] / h.a[1] / 2.0, den, 1e-6 * den) << rate;
    }
}
} // namespace
