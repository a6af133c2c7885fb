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
// Level-0 reference steps that take and give doubles. The tests below run them on a second state
// built from the same taps.
void DspIirDirectOneSampleDouble_Sse42(const double* in, double* out, DspIirState* state);
void DspIirBiquadOneSampleDouble_Sse42(const double* in, double* out, DspIirState* state);
} // namespace dsp::sse42

// Each import is called below through DSP_LEVEL_COPY(name, level), which gives that routine for
// one code level.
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
// Feed-forward passes from integer samples. The double pass DspIirBlockFir is the reference they
// must match bit for bit.
DSP_LEVEL_IMPORT(DspIirBlockFirFromInt32, void(const int32_t* src, double* dst, int64_t count,
                                               const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFirFromInt16, void(const int16_t* src, double* dst, int32_t count,
                                               const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFir, void(const double* src, double* dst, int64_t count,
                                      const double* ffPairs, int32_t order));
// Feedback pass: y starts with order history values, and count outputs are written after them from
// w and the matrix.
DSP_LEVEL_IMPORT(DspIirBlockIir, void(const double* w, double* y, int64_t count,
                                      const double* fbMatrix, int32_t order));
// The same pass, which also writes each output converted to an integer with the scale, at the same
// index as in y.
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
    // Written as !(z <= upper) so that a NaN, for which every comparison is false, is also set to
    // the upper bound.
    if (!(z <= upper)) z = upper;
    if (z < lower) z = lower;
    // Clamping before the cast keeps the conversion in range. nearbyint follows the current
    // rounding mode, so 2.5 gives 2 under round-to-nearest and 3 under upward rounding.
    return static_cast<Int>(std::nearbyint(z));
}

bool sameBits(double a, double b)
{
    // Compares representations, so -0.0 and +0.0 differ and a NaN can equal a NaN, which == cannot
    // do.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A direct form or cascade initialised through the float family's init at the current level.
// The init refuses order 0, which the one-sample steps accept: such a state is laid out here,
// with the fields the steps read (normalised b_0, a delay line of one zero).
struct DirectState
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;
    // Hand-built order-0 state whose other fields are value-initialised, so its delayLength is 0.
    DspIirState orderZero{};
    alignas(16) double orderZeroTaps[2] = {0, 0};
    DirectState(const std::vector<double>& taps, int order)
    {
        if (order == 0)
        {
            // b_0 / a_0, from taps given as {b_0, a_0}. The second double is the single delay slot
            // and stays zero.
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
        // N + 1 values: the direct form's delay line plus its extra slot.
        return {state->delayLine, state->delayLine + state->delayLength + 1};
    }
};

struct BiquadState
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;
    explicit BiquadState(const std::vector<double>& taps)
    {
        // Six taps per section.
        const int sections = static_cast<int>(taps.size() / 6);
        buffer = StateBuffer::biquad(sections);
        EXPECT_EQ(DspIirInitBiquad(&state, taps.data(), sections, nullptr, buffer->data()), 0);
    }
    std::vector<double> delay() const
    {
        // The cascade's two slots per section, with no extra slot.
        return {state->delayLine, state->delayLine + state->delayLength};
    }
};

// Random taps b_0..b_N, a_0..a_N of a stable-enough direct form.
std::vector<double> randomDirectTaps(int order, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> taps(2 * (order + 1));
    for (int i = 0; i <= order; ++i) taps[i] = u(rng);
    // a_0 = 1.25 and feedback taps of total magnitude at most 0.8, which is at most 0.64 after
    // normalisation, keeping the outputs bounded.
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

// Five routes to an integer output. Each is arranged so that the routine's double result is
// exactly y for any y, infinities and NaN included.
template <class Int> int32_t runOnce(int level, Routine routine, double y, int scale)
{
    Int out[8];
    // Every slot starts at 77, so an output the routine did not write comes back as 77 and fails
    // the comparisons.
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
            // The kernel adds zero to y * 1, so the stored double is compared bit for bit with y +
            // 0.0.
            EXPECT_TRUE(sameBits(stored, y + 0.0));
        }
        return out[0];
    }
    case Routine::Biquad:
    {
        // b_0 = 1 on a zero input, the result set through the delay line: y = 1 * 0 + d0,
        // so that an infinite or NaN result needs no such tap.
        BiquadState s({1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
        // Set after the init, which cleared the delay line.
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
        // BlockOne checks the single output. BlockGroup checks the second of four, with y placed
        // in w[1].
        const int at = routine == Routine::BlockOne ? 1 : 2;
        alignas(16) double w[4] = {0, 0, 0, 0};
        w[at - 1] = y;
        // hist[0] is the order-1 history and the -1 entries are where the outputs land. out uses
        // the same indices, so out[at] pairs with hist[at].
        double hist[5] = {0, -1, -1, -1, -1};
        if constexpr (std::is_same_v<Int, int32_t>) DSP_LEVEL_COPY(DspIirBlockIirToInt32, level)
        (w, hist, count, s.state->fbMatrix, 1, out, scale);
        else DSP_LEVEL_COPY(DspIirBlockIirToInt16, level)(w, hist, count, s.state->fbMatrix, 1, out,
                                                          scale);
        // The double result is y itself, or a NaN when y is NaN.
        EXPECT_TRUE(sameBits(hist[at], y + 0.0) || (std::isnan(hist[at]) && std::isnan(y)));
        return out[at];
    }
    }
    return 0;
}

// expect32 and expect16 are the results under round-to-nearest.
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
    // The previous rounding mode is saved here and restored after the loop.
    const int before = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD})
    {
        // Under FE_UPWARD only the model comparison applies. The fixed expectations hold for
        // round-to-nearest only.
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
                // The mode must be the same after each call.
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
    // Scales from -20 to 20 cover both division and multiplication by powers of two.
    std::uniform_int_distribution<int> any16(-32768, 32767), scales(-20, 20);
    for (int order = 0; order <= 8; ++order)
        for (const bool wide : {true, false})
            for (const bool withDouble : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "order " << order << ", 32-bit " << wide
                                                << ", with double " << withDouble);
                const std::vector<double> taps = randomDirectTaps(order, rng);
                // Two states built from the same taps run side by side. ours goes through the
                // level's integer step, and reference goes through the level-0 double step on the
                // same sample as a double. After each step the delay lines must agree bit for bit.
                DirectState ours(taps, order), reference(taps, order);
                for (int n = 0; n < 40; ++n)
                {
                    const int scale = scales(rng);
                    // A 16-bit draw stays within int16, so the cast below keeps its value. Any
                    // int32 value is exact as a double.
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
                        else DSP_LEVEL_COPY(DspIirDirectOneSampleInt32, level())(&x, &got,
                                                                                 ours.state, scale);
                        // The integer output must be the model's conversion of the double step's
                        // result.
                        EXPECT_EQ(got, modelScaled<int32_t>(y, scale));
                    }
                    else
                    {
                        const int16_t x16 = static_cast<int16_t>(x);
                        int16_t got16;
                        if (withDouble)
                            DSP_LEVEL_COPY(DspIirDirectOneSampleInt16WithDouble, level())
                        (&x16, &got16, &stored, ours.state, scale);
                        else DSP_LEVEL_COPY(DspIirDirectOneSampleInt16, level())(&x16, &got16,
                                                                                 ours.state, scale);
                        EXPECT_EQ(got16, modelScaled<int16_t>(y, scale));
                    }
                    if (withDouble)
                    {
                        // The stored double is the unscaled result of the double step, bit for
                        // bit.
                        EXPECT_TRUE(sameBits(stored, y)) << stored << " " << y;
                    }
                    const std::vector<double> d = ours.delay(), dRef = reference.delay();
                    for (size_t k = 0; k < d.size(); ++k) ASSERT_TRUE(sameBits(d[k], dRef[k]));
                }
            }

    // Cascades of one to four sections, checked the same way against the level-0 double step.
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
        // Taps {0.75, 2} normalise to b_0 = 0.375, and scale -1 doubles 375 to 750.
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
        // Normalised by a_0 = 2, t = {1.5, 0.5, 0.25}. The output is round(1.5) = 2 and d[0] = 0.5
        // - 0.25 × 1.5 = 0.125, while the extra slot d[1] stays 0.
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
    // Worked: 3/2 = 1.5 → 2 and 5/2 = 2.5 → 2 (ties to even), 7/2 = 3.5 → 4, -3/2 → -2, 1000/8 =
    // 125, -5 × 4 = -20 and -32768 / 32768 = -1. 2147483647 passes unchanged.
    for (const Case c : {Case{3, 1, 2}, Case{5, 1, 2}, Case{7, 1, 4}, Case{-3, 1, -2},
                         Case{1000, 3, 125}, Case{1001, 0, 1001}, Case{-5, -2, -20},
                         Case{2147483647, 0, 2147483647}, Case{-32768, 15, -1}})
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", scale " << c.scale);
        // Two sections with b_0 = a_0 = 1 and all other taps zero, so each passes its input on.
        BiquadState s({1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
        int32_t out = 0;
        DSP_LEVEL_COPY(DspIirBiquadOneSampleInt32, level())(&c.x, &out, s.state, c.scale);
        EXPECT_EQ(out, c.expect);
    }
}

// ---- block passes ----------------------------------------------------------------------------

constexpr double kSentinel = 1234.5;

// The feed-forward pair table of taps b_0..b_N: pair k holds b_k twice.
std::vector<double> ffPairsOf(const std::vector<double>& b)
{
    std::vector<double> pairs;
    for (double t : b) pairs.insert(pairs.end(), {t, t});
    return pairs;
}

TEST_P(IirIntegerKernels, FeedForwardFromIntegersIsTheDoublePassOnTheSameSamples)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> any32(std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
    std::uniform_int_distribution<int> any16(-32768, 32767);
    std::vector<int> counts;
    // Every count from 0 to 40 is tried one by one, plus a long run of 1001.
    for (int c = 0; c <= 40; ++c) counts.push_back(c);
    counts.push_back(1001);
    for (int order = 0; order <= 8; ++order)
    {
        std::vector<double> b(order + 1);
        for (double& t : b) t = u(rng);
        const std::vector<double> pairs = ffPairsOf(b);
        for (const int count : counts)
            for (int offset = 0; offset < 4; ++offset)
            {
                SCOPED_TRACE(testing::Message()
                             << "order " << order << ", count " << count << ", offset " << offset);
                // Output k reads the order + 1 samples from index k, as the worked example after
                // the loop shows, so count outputs need order + count samples past the offset.
                const size_t n = static_cast<size_t>(offset + order + count);
                std::vector<int32_t> src32(n);
                std::vector<int16_t> src16(n);
                std::vector<double> asDouble32(n), asDouble16(n);
                for (size_t i = 0; i < n; ++i)
                {
                    // Every int16 and int32 value is exact as a double, so the double pass sees
                    // the same samples.
                    src32[i] = any32(rng), src16[i] = static_cast<int16_t>(any16(rng));
                    asDouble32[i] = src32[i], asDouble16[i] = src16[i];
                }
                // One slot past count is preset to kSentinel on every side.
                std::vector<double> want32(count + 1, kSentinel), want16(count + 1, kSentinel);
                std::vector<double> got32(count + 1, kSentinel), got16(count + 1, kSentinel);
                DSP_LEVEL_COPY(DspIirBlockFir, level())
                (asDouble32.data() + offset, want32.data(), count, pairs.data(), order);
                DSP_LEVEL_COPY(DspIirBlockFir, level())
                (asDouble16.data() + offset, want16.data(), count, pairs.data(), order);
                DSP_LEVEL_COPY(DspIirBlockFirFromInt32, level())
                (src32.data() + offset, got32.data(), count, pairs.data(), order);
                DSP_LEVEL_COPY(DspIirBlockFirFromInt16, level())
                (src16.data() + offset, got16.data(), count, pairs.data(), order);
                for (int k = 0; k <= count; ++k)
                {
                    ASSERT_TRUE(sameBits(got32[k], want32[k])) << k;
                    ASSERT_TRUE(sameBits(got16[k], want16[k])) << k;
                }
            }
    }

    // Taps 0.25, 0.5, 0.25 over the extremes of 16 bits.
    const std::vector<double> pairs = ffPairsOf({0.25, 0.5, 0.25});
    const int16_t src[] = {-32768, 0, 32767, 100};
    double dst[3] = {kSentinel, kSentinel, kSentinel};
    // Order 2 with two outputs: dst[0] = 0.25(-32768) + 0.5(0) + 0.25(32767) = -0.25 and dst[1] =
    // 0.5(32767) + 0.25(100) = 16408.5, while dst[2] must keep kSentinel.
    DSP_LEVEL_COPY(DspIirBlockFirFromInt16, level())(src, dst, 2, pairs.data(), 2);
    EXPECT_EQ(dst[0], -0.25);
    EXPECT_EQ(dst[1], 16408.5);
    EXPECT_EQ(dst[2], kSentinel);
}

TEST_P(IirIntegerKernels, FeedbackPassesWriteTheDoublePassAndItsConversion)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<int> counts;
    for (int c = 0; c <= 9; ++c) counts.push_back(c);
    counts.push_back(1003);
    constexpr int32_t kGuard32 = 0x5a5a5a5a;
    constexpr int16_t kGuard16 = 0x5a5a;
    for (int order = 1; order <= 8; ++order)
    {
        const std::vector<double> taps = randomDirectTaps(order, rng);
        const DirectState s(taps, order);
        for (const int count : counts)
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", count " << count);
            // Scale from -4 to 4.
            const int scale = static_cast<int>(rng() % 9) - 4;
            std::vector<double> w(count + 1);
            // Inputs reach 30000 in magnitude, so with a negative scale the outputs can pass the
            // 16-bit range and saturate.
            for (double& v : w) v = 30000.0 * u(rng);
            // order history values at the front and one sentinel slot past the count outputs.
            std::vector<double> y(order + count + 1, kSentinel);
            for (int k = 0; k < order; ++k) y[k] = 30000.0 * u(rng);

            // Each routine gets its own copy of the same history.
            std::vector<double> yRef = y, y32 = y, y16 = y, y32Level0 = y;
            std::vector<int32_t> out32(y.size(), kGuard32), out32Level0(y.size(), kGuard32);
            std::vector<int16_t> out16(y.size(), kGuard16);
            const double* fb = s.state->fbMatrix;
            DSP_LEVEL_COPY(DspIirBlockIir, level())(w.data(), yRef.data(), count, fb, order);
            DSP_LEVEL_COPY(DspIirBlockIirToInt32, level())
            (w.data(), y32.data(), count, fb, order, out32.data(), scale);
            DSP_LEVEL_COPY(DspIirBlockIirToInt16, level())
            (w.data(), y16.data(), count, fb, order, out16.data(), scale);
            // The level-0 converting pass is the reference for out32.
            DSP_LEVEL_COPY(DspIirBlockIirToInt32, 0)
            (w.data(), y32Level0.data(), count, fb, order, out32Level0.data(), scale);

            // The recursion in long double, from the same history.
            std::vector<long double> ref(y.begin(), y.begin() + order);
            for (int m = 0; m < count; ++m)
            {
                long double acc = w[m];
                for (int k = 1; k <= order; ++k)
                    acc -= (long double)(taps[order + 1 + k] / 1.25) * ref[order + m - k];
                ref.push_back(acc);
            }
            for (size_t i = 0; i < y.size(); ++i)
            {
                SCOPED_TRACE(testing::Message() << "position " << i);
                // Each converting pass must write y bit for bit as the plain pass does, at this
                // level and at level 0.
                ASSERT_TRUE(sameBits(y32[i], yRef[i]));
                ASSERT_TRUE(sameBits(y16[i], yRef[i]));
                ASSERT_TRUE(sameBits(y32Level0[i], yRef[i]));
                ASSERT_EQ(out32Level0[i], out32[i]);
                // Outputs occupy indices order through order + count - 1. The history in front and
                // the final slot must keep their guards.
                const bool written = i >= static_cast<size_t>(order) && i < y.size() - 1;
                if (i < ref.size())
                    EXPECT_NEAR(static_cast<double>(ref[i]), y32[i],
                                1e-9 * (1.0 + std::fabs(static_cast<double>(ref[i]))));
                else
                    EXPECT_EQ(y32[i], kSentinel);
                EXPECT_EQ(out32[i], written ? modelScaled<int32_t>(yRef[i], scale) : kGuard32);
                EXPECT_EQ(out16[i], written ? modelScaled<int16_t>(yRef[i], scale) : kGuard16);
            }
        }
    }

    // One pole at 0.5 from an impulse: 1, 0.5, 0.25, 0.125, 0.0625.
    const DirectState pole({1.0, 0.0, 1.0, -0.5}, 1);
    struct Case
    {
        int scale;
        int16_t expect[5];
    };
    for (const Case c : {Case{0, {1, 0, 0, 0, 0}}, Case{-4, {16, 8, 4, 2, 1}}})
    {
        alignas(16) const double w[5] = {1, 0, 0, 0, 0};
        // y[0] = 0 is the history, and out[0], its integer slot, must stay at the guard.
        double y[6] = {0, kSentinel, kSentinel, kSentinel, kSentinel, kSentinel};
        int16_t out[6] = {kGuard16, 0, 0, 0, 0, 0};
        DSP_LEVEL_COPY(DspIirBlockIirToInt16, level())
        (w, y, 5, pole.state->fbMatrix, 1, out, c.scale);
        // The doubles are exact powers of two, so they are compared exactly.
        EXPECT_EQ(std::vector<double>(y + 1, y + 6),
                  (std::vector<double>{1, 0.5, 0.25, 0.125, 0.0625}));
        EXPECT_EQ(out[0], kGuard16);
        EXPECT_EQ(std::vector<int16_t>(out + 1, out + 6),
                  std::vector<int16_t>(c.expect, c.expect + 5));
    }
}

// The arrangement of the float filter's block path: the first N samples through the one-sample
// steps with their double results as the feedback pass's history, then the two passes.
TEST_P(IirIntegerKernels, BlockRunAgreesWithTheOneSampleRun)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> any16(-32768, 32767);
    constexpr int kCount = 67;
    constexpr int kScale = 1;
    for (int order = 1; order <= 8; ++order)
    {
        SCOPED_TRACE(testing::Message() << "order " << order);
        const std::vector<double> taps = randomDirectTaps(order, rng);
        DirectState oneByOne(taps, order), block(taps, order);
        std::vector<int16_t> x(kCount);
        for (int16_t& v : x) v = static_cast<int16_t>(any16(rng));

        std::vector<int16_t> want(kCount);
        std::vector<double> wantY(kCount);
        for (int i = 0; i < kCount; ++i)
            DSP_LEVEL_COPY(DspIirDirectOneSampleInt16WithDouble, level())
        (&x[i], &want[i], &wantY[i], oneByOne.state, kScale);

        std::vector<int16_t> got(kCount);
        // w has one entry per output after the first N. Entry k comes from x[k..k+N] and drives
        // output k + N.
        std::vector<double> y(kCount), w(kCount - order);
        DSP_LEVEL_COPY(DspIirBlockFirFromInt16, level())
        (x.data(), w.data(), kCount - order, block.state->ffPairs, order);
        // The first N samples go through the one-sample steps, writing y[0..N-1], which the
        // feedback pass then reads as its history.
        for (int i = 0; i < order; ++i)
            DSP_LEVEL_COPY(DspIirDirectOneSampleInt16WithDouble, level())
        (&x[i], &got[i], &y[i], block.state, kScale);
        DSP_LEVEL_COPY(DspIirBlockIirToInt16, level())
        (w.data(), y.data(), kCount - order, block.state->fbMatrix, order, got.data(), kScale);
        for (int i = 0; i < kCount; ++i)
        {
            // The two runs reach y by different sums, so the doubles are compared with a relative
            // tolerance, and the integers may differ by one where a result lies near a rounding
            // boundary.
            EXPECT_NEAR(y[i], wantY[i], 1e-9 * (1.0 + std::fabs(wantY[i]))) << i;
            EXPECT_LE(std::abs(got[i] - want[i]), 1) << i;
        }
    }
}

// Runs every TEST_P above once per code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirIntegerKernels);
} // namespace
