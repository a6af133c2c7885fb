// Maxima, minima, in-place addition and means at every code level, against scalar oracles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ExtraTestSupport.h"
#include "core/DspLevelExport.h"
#include "support/CodeLevels.h"

// Kernels imported once per code level; DSP_LEVEL_COPY picks one level's copy. They return no
// status, so every call below passes valid arguments.
DSP_LEVEL_IMPORT(DspMaxDoubleKernel, void(const double* src, int64_t count, double* max));
DSP_LEVEL_IMPORT(DspMinDoubleKernel, void(const double* src, int64_t count, double* min));
DSP_LEVEL_IMPORT(DspMax16sKernel, void(const int16_t* src, int64_t count, int16_t* max));
DSP_LEVEL_IMPORT(DspMin16sKernel, void(const int16_t* src, int64_t count, int16_t* min));
DSP_LEVEL_IMPORT(DspSum16sKernel, void(const int16_t* src, double* sum, int32_t len));
DSP_LEVEL_IMPORT(DspSum16scKernel, void(const int16_t* src, double* sum, int64_t count));
DSP_LEVEL_IMPORT(DspSumComplexFloatHint1Kernel, void(const float* src, int64_t count, double* sum));
DSP_LEVEL_IMPORT(DspSumComplexFloatKernel, void(const float* src, int64_t count, double* sum));
DSP_LEVEL_IMPORT(DspSumComplexDoubleKernel, void(const double* src, int64_t count, double* sum));
DSP_LEVEL_IMPORT(DspSumFloatHint1Kernel, void(const float* src, int64_t count, double* sum));
DSP_LEVEL_IMPORT(DspSumFloatKernel, void(const float* src, int64_t count, double* sum));
DSP_LEVEL_IMPORT(DspSumDoubleKernel, void(const double* src, int64_t count, double* sum));
DSP_LEVEL_IMPORT(DspDoubleTo32sScaledOne, int32_t(const double* src, int32_t scale));
DSP_LEVEL_IMPORT(DspDoubleTo32sScaledPair, void(const double* src, int32_t* dst, int32_t scale));

namespace
{
using namespace xtest;

using ExtremumFn = DspStatus (*)(const float*, int32_t, float*);
// One body per code level, 0 to 3, indexed by level() in each test.
const ExtremumFn kMax[4] = VTEST_LEVEL_BODIES(DspMax);
const ExtremumFn kMin[4] = VTEST_LEVEL_BODIES(DspMin);
using AddFn = DspStatus (*)(const float*, float*, int32_t);
const AddFn kAdd[4] = VTEST_LEVEL_BODIES(DspAddInPlace);
using MeanFn = DspStatus (*)(const float*, int32_t, float*, int32_t);
const MeanFn kMean[4] = VTEST_LEVEL_BODIES(DspMean);
using MeanDoubleFn = DspStatus (*)(const double*, int32_t, double*);
const MeanDoubleFn kMeanDouble[4] = VTEST_LEVEL_BODIES(DspMeanDouble);

constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// The largest (smallest) element that is not a NaN; the first element when all are NaN.
template <bool kMax, class T> T referenceExtremum(const T* x, std::size_t n)
{
    // Leading NaNs are skipped; after that any comparison with a NaN is false, so no later NaN
    // replaces r. E.g. {NaN, 2, NaN, -1} starts at 2 and gives max 2 and min -1.
    std::size_t i = 0;
    while (i < n && std::isnan(x[i])) ++i;
    // Only NaNs: the first element is returned bit for bit, which the payload case in
    // ExtremaOfSpecialArrays relies on.
    if (i == n) return x[0];
    T r = x[i];
    for (; i < n; ++i)
        if (kMax ? x[i] > r : x[i] < r) r = x[i];
    return r;
}

// Float and double values with NaNs sprinkled in, as elements of type T.
template <class T> std::vector<T> valuesWithNans(std::size_t n, uint32_t seed)
{
    std::vector<T> v = mixedValues<T>(n, seed);
    // A NaN every 11 elements starting at seed % 7; an array shorter than that start has none.
    for (std::size_t i = seed % 7; i < n; i += 11) v[i] = std::numeric_limits<T>::quiet_NaN();
    return v;
}

// d + s as the addition instruction gives it with d as its first operand: a NaN d, quieted, wins.
float ieeeSum(float d, float s)
{
    // Setting bit 22 quiets a signalling NaN, leaves a quiet one unchanged and keeps the payload.
    if (std::isnan(d)) return fromBits<float>(static_cast<uint32_t>(bitsOf(d)) | 0x00400000u);
    return d + s;
}

class ExtraOps : public vtest::CodeLevelTest
{
};

TEST_P(ExtraOps, ArgumentsAreTestedInOrderAndNothingIsWrittenOnFailure)
{
    const float src[3] = {1.0f, 2.0f, 3.0f};
    float out = 42.0f;
    float dst[3] = {5.0f, 6.0f, 7.0f};
    for (auto fn : {kMax[level()], kMin[level()]})
    {
        EXPECT_EQ(fn(nullptr, 0, &out), DspErrNullPointer);
        EXPECT_EQ(fn(src, 3, nullptr), DspErrNullPointer);
        EXPECT_EQ(fn(src, 0, &out), DspErrSize);
        EXPECT_EQ(fn(src, -1, &out), DspErrSize);
    }
    // A null source with a negative count reports the pointer, so pointers are checked before the
    // size.
    EXPECT_EQ(kMean[level()](nullptr, -1, &out, 1), DspErrNullPointer);
    EXPECT_EQ(kMean[level()](src, 0, &out, 1), DspErrSize);
    // None of the failing calls above may have written to out.
    EXPECT_EQ(out, 42.0f);
    EXPECT_EQ(kAdd[level()](nullptr, dst, 0), DspErrNullPointer);
    EXPECT_EQ(kAdd[level()](src, nullptr, 3), DspErrNullPointer);
    EXPECT_EQ(kAdd[level()](src, dst, 0), DspErrSize);
    // Likewise the failed additions must leave dst untouched.
    EXPECT_EQ(dst[0], 5.0f);
    double dout = 42.0;
    const double dsrc[2] = {1.0, 2.0};
    EXPECT_EQ(kMeanDouble[level()](nullptr, 0, &dout), DspErrNullPointer);
    EXPECT_EQ(kMeanDouble[level()](dsrc, 2, nullptr), DspErrNullPointer);
    EXPECT_EQ(kMeanDouble[level()](dsrc, 0, &dout), DspErrSize);
    EXPECT_EQ(dout, 42.0);
}

TEST_P(ExtraOps, FloatMaxAndMinMatchTheScalarOracleAtEveryOffsetAndLength)
{
    std::vector<std::size_t> lengths;
    // Lengths 1 to 70 cover every tail length at each level's vector width; 1000 adds long runs of
    // full blocks.
    for (std::size_t n = 1; n <= 70; ++n) lengths.push_back(n);
    lengths.push_back(1000);
    // Offsets 0 to 31 bytes from a 64-byte boundary, including ones that are not multiples of the
    // element size.
    for (std::size_t n : lengths)
        for (std::size_t offset = 0; offset < 32; ++offset)
        {
            const std::vector<float> v =
                valuesWithNans<float>(n, static_cast<uint32_t>(n + offset));
            OffsetArray<float> a(v, offset);
            float mx = 0, mn = 0;
            ASSERT_EQ(kMax[level()](a.data(), static_cast<int32_t>(n), &mx), DspOk);
            ASSERT_EQ(kMin[level()](a.data(), static_cast<int32_t>(n), &mn), DspOk);
            // Compared as bits, so a NaN or a signed zero must match exactly.
            EXPECT_EQ(bitsOf(mx), bitsOf(referenceExtremum<true>(v.data(), n)))
                << n << " @" << offset;
            EXPECT_EQ(bitsOf(mn), bitsOf(referenceExtremum<false>(v.data(), n)))
                << n << " @" << offset;
        }
}

TEST_P(ExtraOps, DoubleMaxAndMinMatchTheScalarOracleAtEveryOffsetAndLength)
{
    const auto maxFn = DSP_LEVEL_COPY(DspMaxDoubleKernel, level());
    const auto minFn = DSP_LEVEL_COPY(DspMinDoubleKernel, level());
    for (std::size_t n = 1; n <= 70; ++n)
        for (std::size_t offset = 0; offset < 32; ++offset)
        {
            const std::vector<double> v =
                valuesWithNans<double>(n, static_cast<uint32_t>(3 * n + offset));
            OffsetArray<double> a(v, offset);
            double mx = 0, mn = 0;
            maxFn(a.data(), static_cast<int64_t>(n), &mx);
            minFn(a.data(), static_cast<int64_t>(n), &mn);
            EXPECT_EQ(bitsOf(mx), bitsOf(referenceExtremum<true>(v.data(), n)))
                << n << " @" << offset;
            EXPECT_EQ(bitsOf(mn), bitsOf(referenceExtremum<false>(v.data(), n)))
                << n << " @" << offset;
        }
}

TEST_P(ExtraOps, ExtremaReadNothingPastTheArray)
{
    // The values end right before an unreadable page; a kernel loading a whole vector past the
    // last element traps instead of passing.
    PageEndArray page;
    for (std::size_t n = 1; n <= 70; ++n)
    {
        const std::vector<float> v = mixedValues<float>(n, static_cast<uint32_t>(n));
        float mx = 0, mn = 0;
        const float* p = page.place(v);
        ASSERT_EQ(kMax[level()](p, static_cast<int32_t>(n), &mx), DspOk);
        ASSERT_EQ(kMin[level()](p, static_cast<int32_t>(n), &mn), DspOk);
        EXPECT_EQ(mx, referenceExtremum<true>(v.data(), n));
        EXPECT_EQ(mn, referenceExtremum<false>(v.data(), n));
        const std::vector<double> d = mixedValues<double>(n, static_cast<uint32_t>(n));
        double dmx = 0;
        // place reuses the same page, so the doubles overwrite the floats, which are no longer
        // read.
        DSP_LEVEL_COPY(DspMaxDoubleKernel, level())(page.place(d), static_cast<int64_t>(n), &dmx);
        EXPECT_EQ(dmx, referenceExtremum<true>(d.data(), n));
    }
}

TEST_P(ExtraOps, ExtremaOfSpecialArrays)
{
    struct Case
    {
        std::vector<float> values;
        float max, min;
    };
    // The int16 extremes as floats, forty minus infinities, NaNs that must be skipped, and a
    // single element.
    const Case cases[] = {
        {{3.0f, -7.0f, 5.0f}, 5.0f, -7.0f},
        {{-32768.0f, 32767.0f}, 32767.0f, -32768.0f},
        {std::vector<float>(40, -kInfF), -kInfF, -kInfF},
        {{kNanF, 2.0f, kNanF, -1.0f}, 2.0f, -1.0f},
        {{9.0f}, 9.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        float mx = 0, mn = 0;
        const auto n = static_cast<int32_t>(c.values.size());
        ASSERT_EQ(kMax[level()](c.values.data(), n, &mx), DspOk);
        ASSERT_EQ(kMin[level()](c.values.data(), n, &mn), DspOk);
        EXPECT_EQ(mx, c.max);
        EXPECT_EQ(mn, c.min);
    }
    const double d[2] = {-32768.0, 32767.0};
    double dmx = 0;
    DSP_LEVEL_COPY(DspMaxDoubleKernel, level())(d, 2, &dmx);
    EXPECT_EQ(dmx, 32767.0);
    // Only NaNs: the first element, payload and all.
    const std::vector<float> nans = {fromBits<float>(0x7FC00123u), kNanF,
                                     fromBits<float>(0xFFC00001u)};
    for (auto fn : {kMax[level()], kMin[level()]})
    {
        float r = 0;
        ASSERT_EQ(fn(nans.data(), 3, &r), DspOk);
        // The first NaN's payload, 0x7FC00123, must come back from both max and min; neither may
        // take a later NaN.
        EXPECT_EQ(bitsOf(r), 0x7FC00123u);
    }
}

// Deterministic 16-bit values over the whole range, both ends included.
std::vector<int16_t> int16Values(std::size_t n, uint32_t seed)
{
    std::vector<int16_t> v(n);
    // Xorshift state from the seed; taking x >> 16 spreads the values over the whole int16 range.
    uint32_t x = seed * 2654435761u + 7u;
    for (auto& e : v)
    {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        e = static_cast<int16_t>(x >> 16);
    }
    return v;
}

TEST_P(ExtraOps, Int16MaxAndMinMatchTheScalarOracleAtEveryOffsetAndLength)
{
    const auto maxFn = DSP_LEVEL_COPY(DspMax16sKernel, level());
    const auto minFn = DSP_LEVEL_COPY(DspMin16sKernel, level());
    for (std::size_t n = 1; n <= 70; ++n)
        for (std::size_t offset = 0; offset < 32; ++offset)
        {
            const std::vector<int16_t> v = int16Values(n, static_cast<uint32_t>(n * 32 + offset));
            OffsetArray<int16_t> a(v, offset);
            int16_t mx = 0, mn = 0;
            maxFn(a.data(), static_cast<int64_t>(n), &mx);
            minFn(a.data(), static_cast<int64_t>(n), &mn);
            EXPECT_EQ(mx, *std::max_element(v.begin(), v.end())) << n << " @" << offset;
            EXPECT_EQ(mn, *std::min_element(v.begin(), v.end())) << n << " @" << offset;
        }
    const int16_t ends[2] = {-32768, 32767};
    int16_t mx = 0, mn = 0;
    maxFn(ends, 2, &mx);
    minFn(ends, 2, &mn);
    EXPECT_EQ(mx, 32767);
    EXPECT_EQ(mn, -32768);
}

TEST_P(ExtraOps, Int16SumsAreExact)
{
    const std::vector<int16_t> lows(100000, -32768);
    double sum = 0;
    // -32768 · 100000 = -3276800000 lies below the int32 range, so the kernel must accumulate
    // wider than 32 bits to be exact.
    DSP_LEVEL_COPY(DspSum16sKernel, level())(lows.data(), &sum, 100000);
    EXPECT_EQ(sum, -3276800000.0);
    for (std::size_t n : {1u, 5u, 70u, 70001u})
        for (std::size_t offset = 0; offset < 8; ++offset)
        {
            const std::vector<int16_t> v = int16Values(2 * n, static_cast<uint32_t>(n + offset));
            OffsetArray<int16_t> a(v, offset);
            int64_t exact[2] = {0, 0};
            // Even positions go to exact[0] and odd to exact[1]: the real and imaginary totals for
            // the complex kernel, and together the plain kernel's total.
            for (std::size_t i = 0; i < 2 * n; ++i) exact[i % 2] += v[i];
            // The plain sum takes an element count, 2n; the complex sum below takes n pairs.
            DSP_LEVEL_COPY(DspSum16sKernel, level())(a.data(), &sum, static_cast<int32_t>(2 * n));
            EXPECT_EQ(sum, static_cast<double>(exact[0] + exact[1])) << n << " @" << offset;
            double complexSum[2] = {0, 0};
            DSP_LEVEL_COPY(DspSum16scKernel, level())
            (a.data(), complexSum, static_cast<int64_t>(n));
            EXPECT_EQ(complexSum[0], static_cast<double>(exact[0])) << n << " @" << offset;
            EXPECT_EQ(complexSum[1], static_cast<double>(exact[1])) << n << " @" << offset;
        }
}

TEST_P(ExtraOps, ComplexSumsGiveRealThenImaginaryAtEveryAlignment)
{
    for (std::size_t n : {1u, 2u, 3u, 9u, 33u, 1000u})
        for (std::size_t offset = 0; offset < 16; ++offset)
        {
            // Small integers: every partial sum is exact, so each kernel must give the exact sums.
            std::vector<float> f(2 * n);
            std::vector<double> d(2 * n);
            double re = 0, im = 0;
            for (std::size_t i = 0; i < n; ++i)
            {
                // Parts range over 0 to 16 and -100 to -104, so even at n = 1000 the totals stay
                // near 8000 and -102000, far below 2^24.
                f[2 * i] = static_cast<float>(i % 17);
                f[2 * i + 1] = -static_cast<float>(i % 5) - 100.0f;
                d[2 * i] = f[2 * i], d[2 * i + 1] = f[2 * i + 1];
                re += f[2 * i], im += f[2 * i + 1];
            }
            OffsetArray<float> fa(f, offset);
            OffsetArray<double> da(d, offset);
            double sum[2];
            DSP_LEVEL_COPY(DspSumComplexFloatHint1Kernel, level())
            (fa.data(), static_cast<int64_t>(n), sum);
            EXPECT_EQ(sum[0], re) << n << " @" << offset;
            EXPECT_EQ(sum[1], im) << n << " @" << offset;
            DSP_LEVEL_COPY(DspSumComplexFloatKernel, level())
            (fa.data(), static_cast<int64_t>(n), sum);
            EXPECT_EQ(sum[0], re);
            EXPECT_EQ(sum[1], im);
            DSP_LEVEL_COPY(DspSumComplexDoubleKernel, level())
            (da.data(), static_cast<int64_t>(n), sum);
            EXPECT_EQ(sum[0], re);
            EXPECT_EQ(sum[1], im);
        }
}

TEST_P(ExtraOps, AddInPlaceIsOneAdditionPerElementDestinationFirst)
{
    for (std::size_t n = 1; n <= 70; ++n)
        for (std::size_t offset = 0; offset < 32; offset += 3)
        {
            std::vector<float> s = mixedValues<float>(n, static_cast<uint32_t>(n));
            std::vector<float> d = mixedValues<float>(n, static_cast<uint32_t>(n + 99));
            // Two NaNs meet: the destination's payload survives.
            s[0] = fromBits<float>(0x7FC00005u);
            d[0] = fromBits<float>(0x7FC0000Au);
            // The destination offset (offset · 5) % 32 differs from the source's, e.g. 3 against
            // 15, so the two arrays are misaligned relative to each other.
            OffsetArray<float> sa(s, offset), da(d, (offset * 5) % 32);
            ASSERT_EQ(kAdd[level()](sa.data(), da.data(), static_cast<int32_t>(n)), DspOk);
            // Each result must equal one addition with d as the first operand, so when two NaNs
            // meet the destination's payload is kept.
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(bitsOf(elementAt(da.data(), i)), bitsOf(ieeeSum(d[i], s[i])))
                    << n << " " << i;
        }
    std::vector<float> x = mixedValues<float>(33, 5);
    const std::vector<float> twice = [&]
    {
        std::vector<float> t(x);
        for (float& e : t) e = e + e;
        return t;
    }();
    // Source and destination are the same array, so every element must become exactly e + e.
    ASSERT_EQ(kAdd[level()](x.data(), x.data(), 33), DspOk);
    EXPECT_EQ(x, twice);
}

TEST_P(ExtraOps, MeansOfExactSums)
{
    const std::vector<float> ones(100000, 1.0f);
    const std::vector<float> four = {1.0f, 2.0f, 3.0f, 4.0f};
    // Every hint, the negative one included, must give the same exact means.
    for (int32_t hint : {0, 1, 2, -5})
    {
        float mean = 0;
        ASSERT_EQ(kMean[level()](ones.data(), 100000, &mean, hint), DspOk);
        EXPECT_EQ(mean, 1.0f) << "hint " << hint;
        ASSERT_EQ(kMean[level()](four.data(), 4, &mean, hint), DspOk);
        EXPECT_EQ(mean, 2.5f) << "hint " << hint;
        // A single element from the middle of the array: its mean is the element itself, 3.
        ASSERT_EQ(kMean[level()](four.data() + 2, 1, &mean, hint), DspOk);
        EXPECT_EQ(mean, 3.0f);
    }
    const std::vector<double> dones(100000, 1.0), dfour = {1.0, 2.0, 3.0, 4.0};
    double dmean = 0;
    ASSERT_EQ(kMeanDouble[level()](dones.data(), 100000, &dmean), DspOk);
    EXPECT_EQ(dmean, 1.0);
    ASSERT_EQ(kMeanDouble[level()](dfour.data(), 4, &dmean), DspOk);
    EXPECT_EQ(dmean, 2.5);
}

// |sum - exact| <= n u sum|x|, with u the unit roundoff of the accumulation.
template <class T> void expectSumWithinBound(double sum, const T* x, std::size_t n, double u)
{
    // The oracle sums in long double; the bound is the usual n · u · Σ|x| for summing one element
    // after another.
    long double exact = 0, magnitude = 0;
    for (std::size_t i = 0; i < n; ++i)
        exact += x[i], magnitude += std::fabs(static_cast<long double>(x[i]));
    EXPECT_LE(std::fabs(static_cast<long double>(sum) - exact),
              static_cast<long double>(n) * u * magnitude)
        << n;
}

TEST_P(ExtraOps, SumsStayWithinTheirErrorBoundsAtEveryAlignment)
{
    const auto hint1 = DSP_LEVEL_COPY(DspSumFloatHint1Kernel, level());
    const auto accurate = DSP_LEVEL_COPY(DspSumFloatKernel, level());
    const auto doubles = DSP_LEVEL_COPY(DspSumDoubleKernel, level());
    for (std::size_t n : {1u, 2u, 7u, 31u, 70u, 1001u, 40000u})
        for (std::size_t offset = 0; offset < 16; offset += 5)
        {
            const std::vector<float> f = mixedValues<float>(n, static_cast<uint32_t>(n + offset));
            OffsetArray<float> fa(f, offset);
            double sum = 0;
            hint1(fa.data(), static_cast<int64_t>(n), &sum);
            // Hint 1 may accumulate in float, so its bound uses 2^-24; the other two kernels are
            // held to double's 2^-53.
            expectSumWithinBound(sum, f.data(), n, 0x1p-24);
            accurate(fa.data(), static_cast<int64_t>(n), &sum);
            expectSumWithinBound(sum, f.data(), n, 0x1p-53);
            const std::vector<double> d = mixedValues<double>(n, static_cast<uint32_t>(n + offset));
            OffsetArray<double> da(d, offset);
            doubles(da.data(), static_cast<int64_t>(n), &sum);
            expectSumWithinBound(sum, d.data(), n, 0x1p-53);
        }
}

// Levels 2 and 3 run the same sums at the same width: their results agree bit for bit.
TEST(SumLevels, TheTwoAvx512LevelsGiveTheSameBits)
{
    // A runnable level 3 is taken to mean that level 2 can run as well.
    if (!vtest::codeLevelRunnable(3)) GTEST_SKIP() << "this processor cannot run levels 2 and 3";
    // 50003 elements leave a partial tail at every vector width.
    const std::vector<float> f = mixedValues<float>(50003, 3);
    const std::vector<double> d = mixedValues<double>(50003, 4);
    for (std::size_t offset : {0u, 4u, 8u, 13u})
    {
        OffsetArray<float> fa(f, offset);
        OffsetArray<double> da(d, offset);
        double s[2][3];
        float mean[2];
        for (int level : {2, 3})
        {
            double* out = s[level - 2];
            DSP_LEVEL_COPY(DspSumFloatHint1Kernel, level)(fa.data(), 50003, &out[0]);
            DSP_LEVEL_COPY(DspSumFloatKernel, level)(fa.data(), 50003, &out[1]);
            DSP_LEVEL_COPY(DspSumDoubleKernel, level)(da.data(), 50003, &out[2]);
            // The mean at hint 1 must also agree bit for bit between the two levels.
            ASSERT_EQ(kMean[level](fa.data(), 50003, &mean[level - 2], 1), DspOk);
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(bitsOf(s[0][k]), bitsOf(s[1][k])) << k << " @" << offset;
        EXPECT_EQ(bitsOf(mean[0]), bitsOf(mean[1]));
    }
}

TEST_P(ExtraOps, ScaledConversionsLimitAndRound)
{
    const auto one = DSP_LEVEL_COPY(DspDoubleTo32sScaledOne, level());
    struct Case
    {
        double x;
        int32_t scale;
        int32_t expected;
    };
    // The result is x · 2^-scale rounded to nearest even and saturated to int32, with NaN giving
    // INT_MIN: 3.5 · 2^-1 = 1.75 gives 2, 2.5 gives 2, 3 · 2^2 gives 12, and 1e300 · 2^-1100 gives
    // 0.
    const Case cases[] = {
        {3.5, 1, 2},
        {2.5, 0, 2},
        {1e10, 0, 2147483647},
        {-1e10, 0, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0, -2147483647 - 1},
        {1e300, 1100, 0},
        {0.0, -2000, -2147483647 - 1}, // 0 times infinity is NaN
        {3.0, -2, 12},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(one(&c.x, c.scale), c.expected) << c.x << " scale " << c.scale;
        // The negated element is checked against the single conversion rather than against
        // -expected: saturation is not symmetric (1e10 gives 2147483647 but -1e10 gives
        // -2147483648), and NaN stays INT_MIN.
        const double pair[2] = {c.x, -c.x};
        int32_t out[2];
        DSP_LEVEL_COPY(DspDoubleTo32sScaledPair, level())(pair, out, c.scale);
        EXPECT_EQ(out[0], c.expected);
        EXPECT_EQ(out[1], one(&pair[1], c.scale));
    }
}

// Runs every ExtraOps test once for each code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ExtraOps);
} // namespace
