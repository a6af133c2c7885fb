// The complex one-sample steps at every code level: bit for bit against a scalar model of their
// order of operations, for every sample type, structure and output, under two rounding modes;
// exact rotations and pass-throughs; a cascade against its sections run in turn; and the scaled,
// saturated or rounded conversion of every part, through the steps and the feedback passes.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "IirComplexTestSupport.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

namespace
{
using namespace complextest;

enum class Step
{
    Direct,
    DirectWithDouble,
    Biquad
};

// The step of a sample type; outDouble only for DirectWithDouble, scale only for integers. False
// where the type has no such step (complex double has no WithDouble form).
template <class Part>
bool runStep(int level, Step step, const Part* in, Part* out, double* outDouble, DspIirState* s,
             int scale)
{
    if constexpr (std::is_same_v<Part, double>)
    {
        if (step == Step::DirectWithDouble) return false;
        if (step == Step::Direct)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexDouble, level)(in, out, s);
        else
            DSP_LEVEL_COPY(DspIirBiquadOneSampleComplexDouble, level)(in, out, s);
    }
    else if constexpr (std::is_same_v<Part, float>)
    {
        if (step == Step::Direct)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexFloat, level)(in, out, s);
        else if (step == Step::DirectWithDouble)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexFloatWithDouble, level)
        (in, out, outDouble, s);
        else DSP_LEVEL_COPY(DspIirBiquadOneSampleComplexFloat, level)(in, out, s);
    }
    else if constexpr (std::is_same_v<Part, int32_t>)
    {
        if (step == Step::Direct)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexInt32, level)(in, out, s, scale);
        else if (step == Step::DirectWithDouble)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexInt32WithDouble, level)
        (in, out, outDouble, s, scale);
        else DSP_LEVEL_COPY(DspIirBiquadOneSampleComplexInt32, level)(in, out, s, scale);
    }
    else
    {
        if (step == Step::Direct)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexInt16, level)(in, out, s, scale);
        else if (step == Step::DirectWithDouble)
            DSP_LEVEL_COPY(DspIirDirectOneSampleComplexInt16WithDouble, level)
        (in, out, outDouble, s, scale);
        else DSP_LEVEL_COPY(DspIirBiquadOneSampleComplexInt16, level)(in, out, s, scale);
    }
    return true;
}

constexpr Step kSteps[] = {Step::Direct, Step::DirectWithDouble, Step::Biquad};

// The output of a part type for a result y, as the steps must write it.
template <class Part> Part outputPart(double y, int scale)
{
    if constexpr (std::is_same_v<Part, double>)
        return y;
    else if constexpr (std::is_same_v<Part, float>)
        return static_cast<float>(y);
    else
        return scaledPart<Part>(y, scale);
}

// ---- the scalar model
// ----------------------------------------------------------------------------

struct Cx
{
    double re, im;
};

// t z from the two rounded products of each part: (zr tr - zi ti, zr ti + zi tr).
Cx times(Cd t, Cx z)
{
    const double rr = z.re * t.real(), ri = z.re * t.imag();
    const double ir = z.im * t.imag(), ii = z.im * t.real();
    return {rr - ir, ri + ii};
}

Cx plus(Cx a, Cx b)
{
    return {a.re + b.re, a.im + b.im};
}

// Direct form: y = d[0] + B_0 x; d[k] = d[k + 1] + (B_(k+1) x + A_(k+1) y), inner sum first.
class DirectModel
{
public:
    explicit DirectModel(const ComplexDirect& f) : f_(f), d_(f.order() + 1, Cx{0, 0}) {}
    Cx step(Cx x)
    {
        const Cx b0x = times(f_.b[0], x);
        if (f_.order() == 0) return b0x;
        const Cx y = plus(d_[0], b0x);
        for (int k = 0; k < f_.order(); ++k)
            d_[k] = plus(d_[k + 1], plus(times(f_.b[k + 1], x), times(f_.a[k], y)));
        return y;
    }
    const std::vector<Cx>& delay() const { return d_; }

private:
    ComplexDirect f_;
    std::vector<Cx> d_;
};

// Cascade, per section: y = ((ur b0r + d0r) - ui b0i, (ur b0i + d0i) + ui b0r), the delay added
// before the cross term; d0 = A_1 y + (d1 + B_1 u); d1 = A_2 y + B_2 u.
class CascadeModel
{
public:
    explicit CascadeModel(const std::vector<Cd>& taps)
        : taps_(taps), d_(2 * (taps.size() / 5), Cx{0, 0})
    {
    }
    Cx step(Cx u)
    {
        for (size_t s = 0; s < taps_.size() / 5; ++s)
        {
            const Cd* t = &taps_[5 * s];
            Cx& d0 = d_[2 * s];
            Cx& d1 = d_[2 * s + 1];
            const Cx y = {(u.re * t[0].real() + d0.re) - u.im * t[0].imag(),
                          (u.re * t[0].imag() + d0.im) + u.im * t[0].real()};
            const Cx oldD1 = d1;
            d0 = plus(times(t[3], y), plus(oldD1, times(t[1], u)));
            d1 = plus(times(t[4], y), times(t[2], u));
            u = y;
        }
        return u;
    }
    const std::vector<Cx>& delay() const { return d_; }

private:
    std::vector<Cd> taps_;
    std::vector<Cx> d_;
};

bool sameDelay(const ComplexState& s, const std::vector<Cx>& model)
{
    const std::vector<double> bits = s.delayBits();
    return bits.size() == 2 * model.size() &&
           std::memcmp(bits.data(), model.data(), bits.size() * sizeof(double)) == 0;
}

// Random complex samples of a part type as complex doubles: doubles and floats in [-1, 1],
// 32-bit parts up to 2^24, 16-bit parts over their range.
template <class Part> Cd randomSample(std::mt19937& rng)
{
    if constexpr (std::is_floating_point_v<Part>)
    {
        // Drawn in the part's own precision: gcc 12 drops a double-float-double round trip of
        // two neighbouring values.
        std::uniform_real_distribution<Part> u(-1, 1);
        const Part re = u(rng);
        return {re, u(rng)};
    }
    else
    {
        const int64_t limit = std::is_same_v<Part, int32_t> ? (1 << 24) : 32767;
        std::uniform_int_distribution<int64_t> u(-limit, limit);
        const double re = static_cast<double>(u(rng));
        return {re, static_cast<double>(u(rng))};
    }
}

// A direct form with small feedback taps, or a cascade of mildly resonant sections.
ComplexDirect randomDirect(int order, std::mt19937& rng)
{
    ComplexDirect f;
    for (int k = 0; k <= order; ++k) f.b.push_back(randomComplex(rng));
    for (int k = 1; k <= order; ++k) f.a.push_back(randomComplex(rng, 0.6 / order));
    return f;
}

std::vector<Cd> randomCascade(int sections, std::mt19937& rng)
{
    std::vector<Cd> taps;
    for (int s = 0; s < sections; ++s)
        for (int k = 0; k < 5; ++k) taps.push_back(randomComplex(rng, k < 3 ? 1.0 : 0.35));
    return taps;
}

template <class Part> int scaleOf()
{
    return std::is_same_v<Part, int32_t> ? 3 : 0;
}

// 48 samples through one step of a level and through the model: every output, double output and
// delay line bit for bit.
template <class Part> void checkAgainstModel(int level)
{
    for (const Step step : kSteps)
        for (int size = step == Step::Biquad ? 1 : 0; size <= (step == Step::Biquad ? 4 : 8);
             ++size)
        {
            SCOPED_TRACE(testing::Message()
                         << "step " << static_cast<int>(step) << ", size " << size);
            std::mt19937 rng(1000 + 10 * size + static_cast<int>(step));
            const ComplexDirect direct = randomDirect(size, rng);
            const std::vector<Cd> cascade = randomCascade(size, rng);
            auto state = step == Step::Biquad ? ComplexState::cascade(cascade)
                                              : ComplexState::direct(direct);
            DirectModel directModel(direct);
            CascadeModel cascadeModel(cascade);
            for (int i = 0; i < 48; ++i)
            {
                const Cd sample = randomSample<Part>(rng);
                const Part in[2] = {static_cast<Part>(sample.real()),
                                    static_cast<Part>(sample.imag())};
                Part out[2];
                double outDouble[2] = {-1, -1};
                if (!runStep(level, step, in, out, outDouble, state->state(), scaleOf<Part>()))
                    return;
                const Cx x{sample.real(), sample.imag()};
                const Cx y = step == Step::Biquad ? cascadeModel.step(x) : directModel.step(x);
                const Part want[2] = {outputPart<Part>(y.re, scaleOf<Part>()),
                                      outputPart<Part>(y.im, scaleOf<Part>())};
                ASSERT_TRUE(sameBits(out, want, sizeof out)) << "sample " << i;
                if (step == Step::DirectWithDouble)
                {
                    ASSERT_TRUE(sameBits(outDouble, &y, sizeof outDouble)) << "sample " << i;
                }
            }
            EXPECT_TRUE(sameDelay(*state, step == Step::Biquad ? cascadeModel.delay()
                                                               : directModel.delay()));
            EXPECT_TRUE(state->guardsIntact());
        }
}

class ComplexOneSample : public vtest::CodeLevelTest
{
};

TEST_P(ComplexOneSample, StepsFollowTheModelBitForBit)
{
    const int before = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD})
    {
        SCOPED_TRACE(mode == FE_UPWARD ? "rounding upward" : "rounding to nearest");
        ASSERT_EQ(std::fesetround(mode), 0);
        checkAgainstModel<double>(level());
        checkAgainstModel<float>(level());
        checkAgainstModel<int32_t>(level());
        checkAgainstModel<int16_t>(level());
    }
    std::fesetround(before);
}

// b0 = i turns (3, 4) into (-4, 3) in every step, the double outputs included; the other taps
// are zero.
template <class Part> void checkRotation(int level)
{
    for (const Step step : kSteps)
    {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(step));
        ComplexDirect f{{Cd(0, 1), Cd(0), Cd(0)}, {Cd(0), Cd(0)}};
        auto state = step == Step::Biquad
                         ? ComplexState::cascade({Cd(0, 1), Cd(0), Cd(0), Cd(0), Cd(0)})
                         : ComplexState::direct(f);
        const Part in[2] = {3, 4};
        Part out[2] = {0, 0};
        double outDouble[2] = {0, 0};
        if (!runStep(level, step, in, out, outDouble, state->state(), 0)) continue;
        EXPECT_EQ(out[0], Part(-4));
        EXPECT_EQ(out[1], Part(3));
        if (step == Step::DirectWithDouble)
        {
            EXPECT_EQ(Cd(outDouble[0], outDouble[1]), Cd(-4, 3));
        }
    }
}

TEST_P(ComplexOneSample, ImaginaryTapRotatesEverySampleType)
{
    checkRotation<double>(level());
    checkRotation<float>(level());
    checkRotation<int32_t>(level());
    checkRotation<int16_t>(level());
}

// A one-section cascade with b0 = 1 passes its input, the extreme parts included.
template <class Part> void checkPassThrough(int level, const std::vector<Cd>& samples)
{
    auto state = ComplexState::cascade({Cd(1), Cd(0), Cd(0), Cd(0), Cd(0)});
    for (const Cd& v : samples)
    {
        const Part in[2] = {static_cast<Part>(v.real()), static_cast<Part>(v.imag())};
        Part out[2];
        runStep(level, Step::Biquad, in, out, nullptr, state->state(), 0);
        EXPECT_TRUE(sameBits(in, out, sizeof in)) << v;
    }
}

TEST_P(ComplexOneSample, UnitCascadePassesItsInput)
{
    checkPassThrough<double>(level(), {{1e308, -5e-324}, {-0.1, 0.7}});
    checkPassThrough<float>(level(), {{FLT_MAX, -FLT_MAX}, {std::ldexp(1.0, -140), 0.3f}});
    checkPassThrough<int32_t>(level(), {{-2147483648.0, 2147483647}, {-7, 0}});
    checkPassThrough<int16_t>(level(), {{-32768, 32767}, {32767, -32768}});
}

// Order 0 neither reads nor writes the delay line, whatever it holds.
TEST_P(ComplexOneSample, OrderZeroIsTheProductAlone)
{
    const Cd b0(0.75, -1.5);
    auto state = ComplexState::direct({{b0}, {}});
    state->setDelay(0, Cd(5, 6));
    const double in[2] = {2, 0.5};
    double out[2];
    runStep(level(), Step::Direct, in, out, nullptr, state->state(), 0);
    EXPECT_EQ(Cd(out[0], out[1]), b0 * Cd(2, 0.5));
    EXPECT_EQ(state->delayAt(0), Cd(5, 6));

    const int32_t inInt[2] = {3, -2};
    int32_t outInt[2];
    double raw[2];
    runStep(level(), Step::DirectWithDouble, inInt, outInt, raw, state->state(), 1);
    EXPECT_EQ(Cd(raw[0], raw[1]), b0 * Cd(3, -2));
    EXPECT_EQ(outInt[0], scaledPart<int32_t>(raw[0], 1));
    EXPECT_EQ(outInt[1], scaledPart<int32_t>(raw[1], 1));
    EXPECT_EQ(state->delayAt(0), Cd(5, 6));
}

TEST_P(ComplexOneSample, CascadeEqualsItsSectionsInTurn)
{
    std::mt19937 rng(77);
    const std::vector<Cd> taps = randomCascade(3, rng);
    auto whole = ComplexState::cascade(taps);
    std::vector<std::unique_ptr<ComplexState>> sections;
    for (int s = 0; s < 3; ++s)
        sections.push_back(ComplexState::cascade({taps.begin() + 5 * s, taps.begin() + 5 * s + 5}));
    for (int i = 0; i < 40; ++i)
    {
        const Cd x = randomComplex(rng);
        double v[2] = {x.real(), x.imag()}, out[2];
        runStep(level(), Step::Biquad, v, out, nullptr, whole->state(), 0);
        for (auto& section : sections)
        {
            double next[2];
            runStep(level(), Step::Biquad, v, next, nullptr, section->state(), 0);
            std::memcpy(v, next, sizeof v);
        }
        ASSERT_TRUE(sameBits(out, v, sizeof out)) << "sample " << i;
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexOneSample);

// ---- conversions of every part
// -------------------------------------------------------------------

// A result y and what each output type makes of it; parts convert independently.
struct ConversionCase
{
    Cd y;
    int scale;
    int32_t int32Re, int32Im;
    int16_t int16Re, int16Im;
};
constexpr double kBig = 3.0e9;
const ConversionCase kConversions[] = {
    {{kBig, -5.0}, 0, 2147483647, -5, 32767, -5},
    {{kNaN, 7.0}, 0, 2147483647, 7, 32767, 7},
    {{-kBig, kNaN}, 0, -2147483647 - 1, 2147483647, -32768, 32767},
    {{2.5, -3.5}, 0, 2, -4, 2, -4},
    {{40000.0, -40000.0}, 0, 40000, -40000, 32767, -32768},
    {{3.0, 5.0}, 1, 2, 2, 2, 2},
    {{3.0, -2.5}, -1, 6, -5, 6, -5},
    {{kInf, -kInf}, 3, 2147483647, -2147483647 - 1, 32767, -32768},
};

// Runs y through a routine of one output type: the one-sample steps get y through the delay
// line (all taps zero, input zero: y = d0 + 0), the feedback pass as w over a zero history with
// zero taps (y = w + 0), alone (count 1) and as the second output of a pair. Returns the parts.
enum class Route
{
    Direct,
    DirectWithDouble,
    Biquad,
    BlockAlone,
    BlockPair
};
constexpr Route kRoutes[] = {Route::Direct, Route::DirectWithDouble, Route::Biquad,
                             Route::BlockAlone, Route::BlockPair};

template <class Part> void convert(int level, Route route, Cd y, int scale, Part* out)
{
    if (route == Route::BlockAlone || route == Route::BlockPair)
    {
        vtest::GuardedBuffer<DspIirComplexFeedbackRecord> table(1);
        fillFeedbackTable({Cd(0)}, table.data());
        const bool pair = route == Route::BlockPair;
        alignas(16) double w[4] = {0, 0, 0, 0};
        w[pair ? 2 : 0] = y.real();
        w[pair ? 3 : 1] = y.imag();
        alignas(16) double hist[6] = {0, 0, -1, -1, -1, -1};
        Part all[6];
        runIir(level, w, hist, pair ? 2 : 1, table.data(), 1, all, scale);
        std::memcpy(out, all + (pair ? 4 : 2), 2 * sizeof(Part));
        const Cd stored(hist[pair ? 4 : 2], hist[pair ? 5 : 3]);
        EXPECT_TRUE(sameBits(&stored, &y, sizeof y) ||
                    (std::isnan(y.real()) || std::isnan(y.imag())));
        return;
    }
    const Step step = route == Route::Direct             ? Step::Direct
                      : route == Route::DirectWithDouble ? Step::DirectWithDouble
                                                         : Step::Biquad;
    auto state = step == Step::Biquad ? ComplexState::cascade(std::vector<Cd>(5, Cd(0)))
                                      : ComplexState::direct({{Cd(0), Cd(0)}, {Cd(0)}});
    state->setDelay(0, y);
    const Part zero[2] = {0, 0};
    double raw[2] = {0, 0};
    runStep(level, step, zero, out, raw, state->state(), scale);
    if (step == Step::DirectWithDouble)
    {
        EXPECT_TRUE(sameBits(raw, &y, sizeof raw)) << "the double output is y unconverted";
    }
}

class ComplexConversion : public vtest::CodeLevelTest
{
};

TEST_P(ComplexConversion, IntegerPartsSaturateAndRoundIndependently)
{
    for (const Route route : kRoutes)
        for (const ConversionCase& c : kConversions)
        {
            SCOPED_TRACE(testing::Message() << "route " << static_cast<int>(route) << ", y " << c.y
                                            << ", scale " << c.scale);
            int32_t out32[2];
            convert(level(), route, c.y, c.scale, out32);
            EXPECT_EQ(out32[0], c.int32Re);
            EXPECT_EQ(out32[1], c.int32Im);
            int16_t out16[2];
            convert(level(), route, c.y, c.scale, out16);
            EXPECT_EQ(out16[0], c.int16Re);
            EXPECT_EQ(out16[1], c.int16Im);
        }
}

TEST_P(ComplexConversion, FloatPartsRoundAndOverflowToInfinity)
{
    const Cd cases[] = {{1e300, -1e300}, {3.5e38, -3.5e38}, {0.1, kNaN}, {-1e-50, 2.0}};
    for (const Route route : kRoutes)
        for (const Cd y : cases)
        {
            SCOPED_TRACE(testing::Message() << "route " << static_cast<int>(route) << ", y " << y);
            float out[2];
            convert(level(), route, y, 0, out);
            for (int part = 0; part < 2; ++part)
            {
                const double v = part == 0 ? y.real() : y.imag();
                if (std::isnan(v))
                    EXPECT_TRUE(std::isnan(out[part]));
                else
                    EXPECT_EQ(out[part], static_cast<float>(v));
            }
        }
    float out[2];
    convert(level(), Route::Direct, Cd(1e300, -1e300), 0, out);
    EXPECT_EQ(out[0], INFINITY);
    EXPECT_EQ(out[1], -INFINITY);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexConversion);
} // namespace
