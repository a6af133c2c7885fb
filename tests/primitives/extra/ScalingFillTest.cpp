// Double scaling and the pattern fills at every code level, and the init stubs of the table-only
// rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "ExtraTestSupport.h"
#include "core/DspLevelExport.h"
#include "core/DspTestSeams.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"
#include "support/ScriptedCpu.h"

DSP_LEVEL_IMPORT(DspMulScalarDoubleInPlace, DspStatus(double value, double* srcDst, int32_t len));
DSP_LEVEL_IMPORT(DspSetDoubleKernel, void(uint64_t value, double* dst, int32_t len));
DSP_LEVEL_IMPORT(DspSet16Kernel, void(uint16_t value, void* dst, int32_t count));

namespace dsp::sse42
{
// Level-0 bodies declared directly; the test expects each to return the dst pointer it was given.
void* DspSet64Kernel_Sse42(const uint64_t* value, void* dst, int32_t count);
void* DspSet128Kernel_Sse42(const void* value, void* dst, int32_t count);
} // namespace dsp::sse42

namespace
{
using namespace xtest;

using ScaleFn = DspStatus (*)(double, double*, int32_t);
// Bodies indexed by level(), used where the test calls one level's implementation straight rather
// than through DSP_LEVEL_COPY.
const ScaleFn kDiv[4] = VTEST_LEVEL_BODIES(DspDivScalarDoubleInPlace);
// The double fill shares ScaleFn's shape: the value, then the destination and its length.
const ScaleFn kSet[4] = VTEST_LEVEL_BODIES(DspSetDouble);

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Values that keep their bits under a scaling by 1: NaN with payload, infinities, signed zeros.
std::vector<double> specialValues()
{
    // Mixes a NaN with payload, both infinities, both zeros, a value near the top of the range, an
    // ordinary negative and the smallest subnormal.
    return {fromBits<double>(0x7FF8000000000123ull), kInf, -kInf, 0.0, -0.0, 1e308, -3.25, 5e-324};
}

class ScalingFill : public vtest::CodeLevelTest
{
protected:
    ScaleFn mul() const { return DSP_LEVEL_COPY(DspMulScalarDoubleInPlace, level()); }
};

TEST_P(ScalingFill, ScalingTestsItsArgumentsInOrder)
{
    std::vector<double> x = {1.0, 2.0};
    for (ScaleFn fn : {mul(), kDiv[level()], kSet[level()]})
    {
        // A null pointer with length 0 reports the null pointer, so the pointer is tested before
        // the length.
        EXPECT_EQ(fn(2.0, nullptr, 0), DspErrNullPointer);
        EXPECT_EQ(fn(2.0, x.data(), 0), DspErrSize);
        EXPECT_EQ(fn(2.0, x.data(), -3), DspErrSize);
    }
    // A zero divisor with a null pointer reports the pointer, and with length 0 reports the size.
    // The divisor is tested last.
    EXPECT_EQ(kDiv[level()](0.0, nullptr, 2), DspErrNullPointer);
    EXPECT_EQ(kDiv[level()](0.0, x.data(), 0), DspErrSize);
    EXPECT_EQ(kDiv[level()](0.0, x.data(), 2), DspErrZeroDivisor);
    // Negative zero is a zero divisor too.
    EXPECT_EQ(kDiv[level()](-0.0, x.data(), 2), DspErrZeroDivisor);
    // None of the rejected calls may have touched the data.
    EXPECT_EQ(x, (std::vector<double>{1.0, 2.0}));
}

TEST_P(ScalingFill, MultiplicationIsOneProductPerElementAtEveryOffset)
{
    // Lengths 1 to 70 at byte offsets 0, 4, 8 and 12. Each result must carry the bits of one
    // scalar multiplication of that element.
    for (std::size_t n = 1; n <= 70; ++n)
        for (std::size_t offset = 0; offset < 16; offset += 4)
        {
            const std::vector<double> v = mixedValues<double>(n, static_cast<uint32_t>(n));
            OffsetArray<double> a(v, offset);
            ASSERT_EQ(mul()(-1.7, a.data(), static_cast<int32_t>(n)), DspOk);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(bitsOf(elementAt(a.data(), i)), bitsOf(v[i] * -1.7)) << n;
        }
    // Long enough for level 0 to prefetch past the cache.
    const std::vector<double> v = mixedValues<double>(200003, 9);
    OffsetArray<double> a(v, 8);
    ASSERT_EQ(mul()(0.3, a.data(), 200003), DspOk);
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(bitsOf(elementAt(a.data(), i)), bitsOf(v[i] * 0.3)) << i;
    // An overflowing product becomes +inf and is still reported as DspOk.
    std::vector<double> big = {1e308, 2.0};
    ASSERT_EQ(mul()(2.0, big.data(), 2), DspOk);
    EXPECT_EQ(big[0], kInf);
}

TEST_P(ScalingFill, ScalingByOneKeepsBitsAndByZeroGivesPositiveZero)
{
    const std::vector<double> special = specialValues();
    std::vector<double> x = special;
    ASSERT_EQ(mul()(1.0, x.data(), static_cast<int32_t>(x.size())), DspOk);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(bitsOf(x[i]), bitsOf(special[i])) << i;
    // A zero factor of either sign must write +0.0 everywhere. That includes infinities and NaN,
    // where plain IEEE multiplication gives NaN, and negative inputs, where it gives -0.0.
    for (double zero : {0.0, -0.0})
    {
        x = special;
        ASSERT_EQ(mul()(zero, x.data(), static_cast<int32_t>(x.size())), DspOk);
        for (double e : x) EXPECT_EQ(bitsOf(e), 0u);
    }
    // Division by an infinity multiplies by +0 or -0: every element becomes +0.0.
    for (double divisor : {kInf, -kInf})
    {
        x = special;
        ASSERT_EQ(kDiv[level()](divisor, x.data(), static_cast<int32_t>(x.size())), DspOk);
        for (double e : x) EXPECT_EQ(bitsOf(e), 0u);
    }
}

TEST_P(ScalingFill, DivisionMultipliesByTheReciprocalWhileItIsNormal)
{
    struct Case
    {
        double divisor;
        bool multiplies;
    };
    // The flag says whether the result must match a multiply by the reciprocal. 1 / 3, 1 /
    // 0x1p1022 and 1 / 1e-300 are normal. 1 / 1e-310 and 1 / -5e-324 overflow to infinity. 1 /
    // 0x1.8p1022 and 1 / 1.7e308 are subnormal. The last four must be true divisions.
    const Case cases[] = {
        {3.0, true},     {-7.0, true},     {0x1p1022, true},    {1e-300, true},
        {1e-310, false}, {-5e-324, false}, {0x1.8p1022, false}, {1.7e308, false},
    };
    for (const Case& c : cases)
    {
        const std::vector<double> v = {1.0, 2.0, 3.0, 1e-310, 1e308, -0.7, 123456.789};
        std::vector<double> x = v;
        ASSERT_EQ(kDiv[level()](c.divisor, x.data(), static_cast<int32_t>(x.size())), DspOk);
        // The same reciprocal is computed here so multiplying cases can be matched bit for bit.
        const double r = 1.0 / c.divisor;
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(bitsOf(x[i]), bitsOf(c.multiplies ? v[i] * r : v[i] / c.divisor))
                << c.divisor << " " << v[i];
    }
    std::vector<double> tiny = {1e-310};
    // 1e-310 takes the division path, so dividing it by itself gives exactly 1.
    ASSERT_EQ(kDiv[level()](1e-310, tiny.data(), 1), DspOk);
    EXPECT_EQ(tiny[0], 1.0);
    std::vector<double> x = {1.0, -2.0};
    // A NaN divisor is not rejected and turns every element into NaN.
    ASSERT_EQ(kDiv[level()](kNan, x.data(), 2), DspOk);
    EXPECT_TRUE(std::isnan(x[0]) && std::isnan(x[1]));
}

// Lengths 1 to 70 and around the level-0 and level-1 streaming thresholds.
std::vector<std::size_t> fillLengths()
{
    std::vector<std::size_t> n;
    for (std::size_t k = 1; k <= 70; ++k) n.push_back(k);
    // Each threshold is tested one below, at and one above it.
    for (std::size_t t : {131072u, 262145u}) n.insert(n.end(), {t - 1, t, t + 1});
    return n;
}

// Fills count W-byte elements at each byte offset 0 to 15 and checks every element and guard.
template <int W, class Fill> void expectPatternFills(const unsigned char (&pattern)[W], Fill fill)
{
    for (std::size_t n : fillLengths())
        for (std::size_t offset = 0; offset < 16; ++offset)
        {
            // Lengths above 70 run only at offsets 0, 4, 8 and 12.
            if (n > 70 && offset % 4 != 0) continue;
            // The buffer holds exactly n * W bytes at the given offset, so a store past the end
            // lands on a guard.
            vtest::GuardedBuffer<unsigned char> buffer(n * W, offset);
            fill(buffer.data(), static_cast<int32_t>(n));
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(std::memcmp(buffer.data() + W * i, pattern, W), 0)
                    << "width " << W << " length " << n << " offset " << offset << " element " << i;
            ASSERT_TRUE(buffer.guardsIntact())
                << "width " << W << " length " << n << " @" << offset;
        }
}

TEST_P(ScalingFill, DoubleFillsStoreTheExactPatternAtEveryOffset)
{
    for (uint64_t bits : {0x7FF0000000000ABCull, 0x8000000000000000ull, 0x0123456789ABCDEFull})
    {
        unsigned char pattern[8];
        std::memcpy(pattern, &bits, 8);
        // The double goes to the fill as a value built from the bits, and the stored bytes must
        // equal those bits exactly.
        expectPatternFills<8>(
            pattern,
            [&](unsigned char* d, int32_t n) {
                ASSERT_EQ(kSet[level()](fromBits<double>(bits), reinterpret_cast<double*>(d), n),
                          DspOk);
            });
    }
}

TEST_P(ScalingFill, SixteenBitFillsStoreThePatternAtEveryOffset)
{
    // These bytes are 0x9234 in little-endian order, so the comparison assumes a little-endian
    // host.
    const unsigned char pattern[2] = {0x34, 0x92};
    expectPatternFills<2>(pattern,
                          [&](unsigned char* d, int32_t n)
                          {
                              DSP_LEVEL_COPY(DspSet16Kernel, level())
                              (0x9234, d, n);
                          });
}

TEST(PatternFillLevel0, SixteenByteAndEightByteKernelsStoreThePatternAtEveryOffset)
{
    // The last byte differs from the rest, so a fill that misplaces the halves of the 16-byte
    // pattern shows up.
    const unsigned char wide[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xF0};
    expectPatternFills<16>(wide, [&](unsigned char* d, int32_t n)
                           { EXPECT_EQ(dsp::sse42::DspSet128Kernel_Sse42(wide, d, n), d); });
    const uint64_t bits = 0xFFF8000000000001ull;
    unsigned char pattern[8];
    std::memcpy(pattern, &bits, 8);
    expectPatternFills<8>(pattern, [&](unsigned char* d, int32_t n)
                          { EXPECT_EQ(dsp::sse42::DspSet64Kernel_Sse42(&bits, d, n), d); });
}

// A preferred-vendor processor whose leaf 2 names one 1 MiB cache (descriptor 0x44).
void scriptOneMiBCache(vtest::ScriptedCpu& cpu)
{
    // The preferred-vendor name, with 2 as setVendor's second argument.
    cpu.setVendor("GenuineIntel", 2);
    // Places the cache descriptor named above into leaf 2's eax.
    cpu.at(2).eax = 0x00004401u;
}

TEST_P(ScalingFill, LargeFillsAskForTheCacheOnlyWhereTheLevelsThresholdIsPassed)
{
    vtest::ScriptedCpu cpu;
    scriptOneMiBCache(cpu);
    constexpr int32_t kCount = 200000;
    std::vector<double> dst(kCount, 1.0);
    // Clearing the counts drops queries made while scripting, so only the fill's own queries are
    // counted.
    cpu.clearCounts();
    DSP_LEVEL_COPY(DspSetDoubleKernel, level())(0x4000000000000000ull, dst.data(), kCount);
    // At level 0, the 200000-element fill must query leaf 2. Every other level must make no cpuid
    // query at all.
    if (level() == 0)
        EXPECT_GT(cpu.cpuidQueries(2), 0);
    else
        EXPECT_EQ(cpu.cpuidQueries(), 0);
    for (double e : dst) ASSERT_EQ(e, 2.0);
}

TEST_P(ScalingFill, FillOfTwoGiBOfDoublesReachesTheLastElement)
{
    // 2^28 doubles: the count fits in int32_t, but the byte size of 2^31 does not, so byte offsets
    // must not be computed in 32 bits. The extra element is a sentinel past the end.
    constexpr std::size_t kCount = std::size_t{1} << 28;
    std::unique_ptr<double[]> block(new (std::nothrow) double[kCount + 1]);
    // The test is skipped, not failed, when the 2 GiB block can't be allocated.
    if (!block) GTEST_SKIP() << "could not allocate a 2 GiB block";
    block[kCount] = 7.0;
    ASSERT_EQ(kSet[level()](-0.0, block.get(), static_cast<int32_t>(kCount)), DspOk);
    std::size_t wrong = 0;
    // Mismatches are counted rather than asserted one by one, so a failure gives a single
    // expectation instead of up to 2^28.
    for (std::size_t i = 0; i < kCount; ++i) wrong += bitsOf(block[i]) != 0x8000000000000000ull;
    EXPECT_EQ(wrong, 0u);
    // The sentinel must be untouched, so nothing was stored past the last element.
    EXPECT_EQ(block[kCount], 7.0);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ScalingFill);

// The init stub of each row: it runs DspInit, then the body of the level chosen.
template <class Fn> Fn stubOf(int row)
{
    // Slot 0 of a dispatch row is the row's init stub, cast to the caller's function type.
    return reinterpret_cast<Fn>(const_cast<void*>(dsp::test::dispatchTableSlot(row, 0)));
}

TEST(TableOnlyRows, StubsRunDspInitAndReturnWhatTheChosenBodyReturns)
{
    const std::vector<float> f = {3.0f, -7.0f, 5.0f, 1.0f};
    const std::vector<double> d = {1.0, 2.0, 3.0, 6.0};
    auto freshStart = []
    {
        // Resetting core state before each stub call makes every call start with no level chosen,
        // which dispatchIndex reports as -1.
        dsp::test::resetCoreState();
        EXPECT_EQ(dsp::test::dispatchIndex(), -1);
    };
    float r = 0;
    freshStart();
    // Row 3 with {3, -7, 5} yields 5, the largest of the three. After the call a level has been
    // chosen.
    EXPECT_EQ(stubOf<DspStatus (*)(const float*, int32_t, float*)>(3)(f.data(), 3, &r), DspOk);
    EXPECT_EQ(r, 5.0f);
    EXPECT_NE(dsp::test::dispatchIndex(), -1);
    freshStart();
    // Row 9 on the same three floats yields -7, the smallest.
    EXPECT_EQ(stubOf<DspStatus (*)(const float*, int32_t, float*)>(9)(f.data(), 3, &r), DspOk);
    EXPECT_EQ(r, -7.0f);
    freshStart();
    // Row 21 on all four floats, with a last argument of 1, yields 0.5.
    EXPECT_EQ(stubOf<DspStatus (*)(const float*, int32_t, float*, int32_t)>(21)(f.data(), 4, &r, 1),
              DspOk);
    EXPECT_EQ(r, 0.5f);
    freshStart();
    std::vector<float> acc = {1.0f, 1.0f};
    // Row 20 adds two source floats into acc: {1 + 3, 1 - 7}.
    EXPECT_EQ(stubOf<DspStatus (*)(const float*, float*, int32_t)>(20)(f.data(), acc.data(), 2),
              DspOk);
    EXPECT_EQ(acc, (std::vector<float>{4.0f, -6.0f}));
    double m = 0;
    freshStart();
    // Row 25 on {1, 2, 3, 6} yields 3, the mean.
    EXPECT_EQ(stubOf<DspStatus (*)(const double*, int32_t, double*)>(25)(d.data(), 4, &m), DspOk);
    EXPECT_EQ(m, 3.0);
    std::vector<double> x = d;
    freshStart();
    // Row 24 divides in place by 2, so it also rejects a zero divisor. Row 28 sets every element
    // to -2.5.
    EXPECT_EQ(stubOf<ScaleFn>(24)(2.0, x.data(), 4), DspOk);
    EXPECT_EQ(x, (std::vector<double>{0.5, 1.0, 1.5, 3.0}));
    freshStart();
    EXPECT_EQ(stubOf<ScaleFn>(24)(0.0, x.data(), 4), DspErrZeroDivisor);
    freshStart();
    EXPECT_EQ(stubOf<ScaleFn>(28)(-2.5, x.data(), 4), DspOk);
    EXPECT_EQ(x, (std::vector<double>(4, -2.5)));
    freshStart();
    // The null check reaches the caller through the stub just as the chosen body's result does.
    EXPECT_EQ(stubOf<DspStatus (*)(const float*, int32_t, float*)>(3)(nullptr, 3, &r),
              DspErrNullPointer);
    // Leaves the core state reset for whatever runs after this test.
    dsp::test::resetCoreState();
}
} // namespace
