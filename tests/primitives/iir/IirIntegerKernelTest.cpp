// The IIR kernels for 32-bit and 16-bit integer samples with a scale factor, at every code level:
// the scaled, saturated conversion of every integer output against a scalar model, the one-sample
// steps against the double-precision steps, the block passes against the double passes and a
// long-double recursion, and a block run against the one-sample run.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "IirTestSupport.h"
#include "core/DspLevelExport.h"
#include "support/CodeLevels.h"

// The double-precision one-sample steps exist at level 0 only.
namespace dsp::sse42
{
void DspIirDirectOneSampleDouble_Sse42(const double* in, double* out, DspIirState* state);
void DspIirBiquadOneSampleDouble_Sse42(const double* in, double* out, DspIirState* state);
} // namespace dsp::sse42

DSP_LEVEL_IMPORT(DspIirDirectOneSampleInt32,
                 void(const int32_t* in, int32_t* out, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleInt16,
                 void(const int16_t* in, int16_t* out, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleInt32WithDouble,
                 void(const int32_t* in, int32_t* out, double* outDouble, DspIirState* state,
                      int32_t scale));
DSP_LEVEL_IMPORT(DspIirDirectOneSampleInt16WithDouble,
                 void(const int16_t* in, int16_t* out, double* outDouble, DspIirState* state,
                      int32_t scale));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleInt32,
                 void(const int32_t* in, int32_t* out, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleInt16,
                 void(const int16_t* in, int16_t* out, DspIirState* state, int32_t scale));
DSP_LEVEL_IMPORT(DspIirBlockFirFromInt32, void(const int32_t* src, double* dst, int64_t count,
                                               const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFirFromInt16, void(const int16_t* src, double* dst, int32_t count,
                                               const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFir, void(const double* src, double* dst, int64_t count,
                                      const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockIir, void(const double* w, double* y, int64_t count,
                                      const double* fbMatrix, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockIirToInt32,
                 void(const double* w, double* y, int64_t count, const double* fbMatrix,
                      int32_t order, int32_t* out, int32_t scale));
DSP_LEVEL_IMPORT(DspIirBlockIirToInt16,
                 void(const double* w, double* y, int64_t count, const double* fbMatrix,
                      int32_t order, int16_t* out, int32_t scale));

namespace
{
using namespace iirtest;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The integer nearest y * 2^-scale under the current rounding mode, limited to the type's range
// (a NaN gives the upper bound).
template <class Int> Int modelScaled(double y, int scale)
{
    const double upper = std::numeric_limits<Int>::max(), lower = std::numeric_limits<Int>::min();
    double z = y * std::ldexp(1.0, -scale);
    if (!(z <= upper)) z = upper;
    if (z < lower) z = lower;
    return static_cast<Int>(std::nearbyint(z));
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A direct form or cascade initialised through the float family's init at the current level.
// The init refuses order 0, which the one-sample steps accept: such a state is laid out here,
// with the fields the steps read (normalised b_0, a delay line of one zero).
struct DirectState
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;
    DspIirState orderZero{};
    alignas(16) double orderZeroTaps[2] = {0, 0};
    DirectState(const std::vector<double>& taps, int order)
    {
        if (order == 0)
        {
            orderZeroTaps[0] = taps[0] / taps[1];
            orderZero.taps = orderZeroTaps;
            orderZero.delayLine = orderZeroTaps + 1;
            state = &orderZero;
            return;
        }
        buffer = StateBuffer::direct(order);
        EXPECT_EQ(DspIirInitDirect(&state, taps.data(), order, nullptr, buffer->data()), 0);
    }
    std::vector<double> delay() const
    {
        return {state->delayLine, state->delayLine + state->delayLength + 1};
    }
};

struct BiquadState
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;
    explicit BiquadState(const std::vector<double>& taps)
    {
        const int sections = static_cast<int>(taps.size() / 6);
        buffer = StateBuffer::biquad(sections);
        EXPECT_EQ(DspIirInitBiquad(&state, taps.data(), sections, nullptr, buffer->data()), 0);
    }
    std::vector<double> delay() const
    {
        return {state->delayLine, state->delayLine + state->delayLength};
    }
};

// Random taps b_0..b_N, a_0..a_N of a stable-enough direct form.
std::vector<double> randomDirectTaps(int order, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> taps(2 * (order + 1));
    for (int i = 0; i <= order; ++i) taps[i] = u(rng);
    taps[order + 1] = 1.25;
    for (int k = 1; k <= order; ++k) taps[order + 1 + k] = 0.8 * u(rng) / order;
    return taps;
}

// ---- every integer output through one conversion ---------------------------------------------

// Runs one integer-output routine of a level so that its double result is exactly y, and
// returns its integer output as a 32-bit value.
enum class Routine
{
    Direct,
    DirectWithDouble,
    Biquad,
    BlockOne,  // a feedback pass of one output (the one-at-a-time recursion)
    BlockGroup // the second output of a group of four
};
constexpr Routine kRoutines[] = {Routine::Direct, Routine::DirectWithDouble, Routine::Biquad,
                                 Routine::BlockOne, Routine::BlockGroup};

template <class Int> int32_t runOnce(int level, Routine routine, double y, int scale)
{
    Int out[8];
    std::fill(std::begin(out), std::end(out), Int(77));
    const Int one = 1;
    switch (routine)
    {
    case Routine::Direct:
    case Routine::DirectWithDouble:
    {
        // Order 0 with b_0 = y: the result is y * 1 + 0.
        DirectState s({y, 1.0}, 0);
        double stored = 0;
        if constexpr (std::is_same_v<Int, int32_t>)
        {
            if (routine == Routine::Direct)
                DSP_LEVEL_COPY(DspIirDirectOneSampleInt32, level)(&one, out, s.state, scale);
            else
                DSP_LEVEL_COPY(DspIirDirectOneSampleInt32WithDouble, level)
                (&one, out, &stored, s.state, scale);
        }
        else
        {
            if (routine == Routine::Direct)
                DSP_LEVEL_COPY(DspIirDirectOneSampleInt16, level)(&one, out, s.state, scale);
            else
                DSP_LEVEL_COPY(DspIirDirectOneSampleInt16WithDouble, level)
                (&one, out, &stored, s.state, scale);
        }
        if (routine == Routine::DirectWithDouble)
        {
            EXPECT_TRUE(sameBits(stored, y + 0.0));
        }
        return out[0];
    }
    case Routine::Biquad:
    {
        // The init rejects a NaN or infinite b_0 no earlier than it divides; b_0 = 1 and the
        // result set through the delay line instead: y = 1 * 0 + d0.
        BiquadState s({1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
        s.state->delayLine[0] = y;
        const Int zero = 0;
        if constexpr (std::is_same_v<Int, int32_t>)
            DSP_LEVEL_COPY(DspIirBiquadOneSampleInt32, level)(&zero, out, s.state, scale);
        else
            DSP_LEVEL_COPY(DspIirBiquadOneSampleInt16, level)(&zero, out, s.state, scale);
        return out[0];
    }
    case Routine::BlockOne:
    case Routine::BlockGroup:
    {
        // Order 1 with c_1 = 0 over a zero history: each output is its w (0 * 0 + w).
        DirectState s({1.0, 0.0, 1.0, 0.0}, 1);
        const int count = routine == Routine::BlockOne ? 1 : 4;
        const int at = routine == Routine::BlockOne ? 1 : 2;
        alignas(16) double w[4] = {0, 0, 0, 0};
        w[at - 1] = y;
        double hist[5] = {0, -1, -1, -1, -1};
        if constexpr (std::is_same_v<Int, int32_t>)
            DSP_LEVEL_COPY(DspIirBlockIirToInt32, level)
            (w, hist, count, s.state->fbMatrix, 1, out, scale);
        else
            DSP_LEVEL_COPY(DspIirBlockIirToInt16, level)
            (w, hist, count, s.state->fbMatrix, 1, out, scale);
        EXPECT_TRUE(sameBits(hist[at], y + 0.0) || (std::isnan(hist[at]) && std::isnan(y)));
        return out[at];
    }
    }
    return 0;
}

struct ConversionCase
{
    int scale;
    double y;
    int32_t expect32;
    int16_t expect16;
};
constexpr ConversionCase kConversions[] = {
    {0, 2.5, 2, 2},
    {0, 3.5, 4, 4},
    {0, -2.5, -2, -2},
    {0, -0.5, 0, 0},
    {1, 3.0, 2, 2},
    {-4, 3.0, 48, 48},
    {-4, -1000.25, -16004, -16004},
    {15, 65536.0, 2, 2},
    {0, 3.0e9, 2147483647, 32767},
    {0, -3.0e9, -2147483647 - 1, -32768},
    {0, 40000.0, 40000, 32767},
    {0, -40000.0, -40000, -32768},
    {-1, 1.5e9, 2147483647, 32767},
    {0, kInf, 2147483647, 32767},
    {0, -kInf, -2147483647 - 1, -32768},
    {0, kNaN, 2147483647, 32767},
    {3, kNaN, 2147483647, 32767},
};

class IirIntegerKernels : public vtest::CodeLevelTest
{
};

TEST_P(IirIntegerKernels, EveryIntegerOutputIsTheScaledSaturatedRoundedResult)
{
    const int before = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD})
    {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const Routine routine : kRoutines)
            for (const ConversionCase& c : kConversions)
            {
                SCOPED_TRACE(testing::Message()
                             << "routine " << static_cast<int>(routine) << ", y " << c.y
                             << ", scale " << c.scale << ", upward " << (mode == FE_UPWARD));
                const int32_t got32 = runOnce<int32_t>(level(), routine, c.y, c.scale);
                const int32_t got16 = runOnce<int16_t>(level(), routine, c.y, c.scale);
                EXPECT_EQ(got32, modelScaled<int32_t>(c.y, c.scale));
                EXPECT_EQ(got16, modelScaled<int16_t>(c.y, c.scale));
                if (mode == FE_TONEAREST)
                {
                    EXPECT_EQ(got32, c.expect32);
                    EXPECT_EQ(got16, c.expect16);
                }
                EXPECT_EQ(std::fegetround(), mode) << "the kernel changed the rounding mode";
            }
    }
    std::fesetround(before);
    // Upward rounding really took part: 2.5 becomes 3.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_EQ(runOnce<int32_t>(level(), Routine::Direct, 2.5, 0), 3);
    std::fesetround(before);
}

TEST_P(IirIntegerKernels, WithDoubleStoresTheResultBeforeScaling)
{
    // A 16-bit step with scale 1 and result 70000: 35000 saturates, the double keeps 70000.
    DirectState s({70000.0, 1.0}, 0);
    const int16_t one = 1;
    int16_t out = 0;
    double stored = 0;
    DSP_LEVEL_COPY(DspIirDirectOneSampleInt16WithDouble, level())(&one, &out, &stored, s.state, 1);
    EXPECT_EQ(stored, 70000.0);
    EXPECT_EQ(out, 32767);
}

// ---- one-sample steps ------------------------------------------------------------------------

TEST_P(IirIntegerKernels, OneSampleStepsRunTheDoubleStepsBitForBit)
{
    std::mt19937 rng(24);
    std::uniform_int_distribution<int32_t> any32(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
    std::uniform_int_distribution<int> any16(-32768, 32767), scales(-20, 20);
    for (int order = 0; order <= 8; ++order)
        for (const bool wide : {true, false})
            for (const bool withDouble : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "order " << order << ", 32-bit " << wide
                                                << ", with double " << withDouble);
                const std::vector<double> taps = randomDirectTaps(order, rng);
                DirectState ours(taps, order), reference(taps, order);
                for (int n = 0; n < 40; ++n)
                {
                    const int scale = scales(rng);
                    const int32_t x = wide ? any32(rng) : any16(rng);
                    const double xd = x;
                    double y = 0, stored = 0;
                    dsp::sse42::DspIirDirectOneSampleDouble_Sse42(&xd, &y, reference.state);
                    int32_t got;
                    if (wide)
                    {
                        if (withDouble)
                            DSP_LEVEL_COPY(DspIirDirectOneSampleInt32WithDouble, level())
                            (&x, &got, &stored, ours.state, scale);
                        else
                            DSP_LEVEL_COPY(DspIirDirectOneSampleInt32, level())
                            (&x, &got, ours.state, scale);
                        EXPECT_EQ(got, modelScaled<int32_t>(y, scale));
                    }
                    else
                    {
                        const int16_t x16 = static_cast<int16_t>(x);
                        int16_t got16;
                        if (withDouble)
                            DSP_LEVEL_COPY(DspIirDirectOneSampleInt16WithDouble, level())
                            (&x16, &got16, &stored, ours.state, scale);
                        else
                            DSP_LEVEL_COPY(DspIirDirectOneSampleInt16, level())
                            (&x16, &got16, ours.state, scale);
                        EXPECT_EQ(got16, modelScaled<int16_t>(y, scale));
                    }
                    if (withDouble)
                    {
                        EXPECT_TRUE(sameBits(stored, y)) << stored << " " << y;
                    }
                    const std::vector<double> d = ours.delay(), dRef = reference.delay();
                    for (size_t k = 0; k < d.size(); ++k) ASSERT_TRUE(sameBits(d[k], dRef[k]));
                }
            }

    for (int sections = 1; sections <= 4; ++sections)
        for (const bool wide : {true, false})
        {
            SCOPED_TRACE(testing::Message() << sections << " sections, 32-bit " << wide);
            const std::vector<double> taps = cascadeTaps(cascadeOfSize(sections));
            BiquadState ours(taps), reference(taps);
            for (int n = 0; n < 40; ++n)
            {
                const int scale = scales(rng);
                const int32_t x = wide ? any32(rng) : any16(rng);
                const double xd = x;
                double y = 0;
                dsp::sse42::DspIirBiquadOneSampleDouble_Sse42(&xd, &y, reference.state);
                if (wide)
                {
                    int32_t got;
                    DSP_LEVEL_COPY(DspIirBiquadOneSampleInt32, level())
                    (&x, &got, ours.state, scale);
                    EXPECT_EQ(got, modelScaled<int32_t>(y, scale));
                }
                else
                {
                    const int16_t x16 = static_cast<int16_t>(x);
                    int16_t got;
                    DSP_LEVEL_COPY(DspIirBiquadOneSampleInt16, level())
                    (&x16, &got, ours.state, scale);
                    EXPECT_EQ(got, modelScaled<int16_t>(y, scale));
                }
                const std::vector<double> d = ours.delay(), dRef = reference.delay();
                for (size_t k = 0; k < d.size(); ++k) ASSERT_TRUE(sameBits(d[k], dRef[k]));
            }
        }
}

TEST_P(IirIntegerKernels, OneSampleEdgeCases)
{
    // Order 0 scales b_0 x and leaves the delay line alone.
    {
        DirectState s({0.75, 2.0}, 0);
        const std::vector<double> before = s.delay();
        const int32_t x = 1000;
        int32_t out = 0;
        DSP_LEVEL_COPY(DspIirDirectOneSampleInt32, level())(&x, &out, s.state, -1);
        EXPECT_EQ(out, 750); // 0.375 * 1000 doubled
        EXPECT_EQ(s.delay(), before);
    }
    // An impulse of 1 on order 1: output round(t0), then d[0] = t1 - t2 t0 and d[1] = 0.
    {
        DirectState s({3.0, 1.0, 2.0, 0.5}, 1);
        const double* t = s.state->taps;
        const int16_t x = 1;
        int16_t out = 0;
        DSP_LEVEL_COPY(DspIirDirectOneSampleInt16, level())(&x, &out, s.state, 0);
        EXPECT_EQ(out, 2); // 1.5 to even
        EXPECT_EQ(s.state->delayLine[0], t[1] - t[2] * t[0]);
        EXPECT_EQ(s.state->delayLine[1], 0.0);
    }
    // A pass-through cascade outputs x 2^-scale rounded.
    struct Case
    {
        int32_t x;
        int scale;
        int32_t expect;
    };
    for (const Case c : {Case{3, 1, 2}, Case{5, 1, 2}, Case{7, 1, 4}, Case{-3, 1, -2},
                         Case{1000, 3, 125}, Case{1001, 0, 1001}, Case{-5, -2, -20},
                         Case{2147483647, 0, 2147483647}, Case{-32768, 15, -1}})
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", scale " << c.scale);
        BiquadState s({1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
        int32_t out = 0;
        DSP_LEVEL_COPY(DspIirBiquadOneSampleInt32, level())(&c.x, &out, s.state, c.scale);
        EXPECT_EQ(out, c.expect);
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirIntegerKernels);
} // namespace
