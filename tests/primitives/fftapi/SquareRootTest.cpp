// The square roots of every code level: the double one the FFT records use and its float twin.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/CodeLevels.h"
#include "support/FloatBits.h"

DSP_LEVEL_IMPORT(DspSqrt, double(double x));
DSP_LEVEL_IMPORT(DspSqrtKernel, double(double x));
DSP_LEVEL_IMPORT(DspSqrtFloatKernel, float(float x));

namespace
{
using vtest::bitsOf;
using vtest::doubleOf;
using vtest::floatOf;

VTEST_LEVEL_COPY_SUITE(SquareRoot, DspSqrt);

TEST_P(SquareRoot, ValuesOfEveryKind)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        uint64_t want;
    };
    const Case cases[] = {
        {131072.0, bitsOf(362.03867196751236)},
        {4.0, bitsOf(2.0)},
        {2.0, bitsOf(1.4142135623730951)},
        {0.0, bitsOf(0.0)},
        {-0.0, bitsOf(-0.0)},
        {inf, bitsOf(inf)},
        {doubleOf(1), bitsOf(doubleOf(1)) == 1 ? bitsOf(std::sqrt(doubleOf(1))) : 0},
        {0x1p-1074 * 4, bitsOf(std::sqrt(0x1p-1074 * 4))},
        {0x1.fffffffffffffp+1023, bitsOf(std::sqrt(0x1.fffffffffffffp+1023))},
    };
    for (const Case& c : cases) EXPECT_EQ(bitsOf(copy(c.x)), c.want) << c.x;
    EXPECT_EQ(1.0 / copy(4.0), 0.5);
    // Every power of two an FFT passes, against the correctly rounded root of the library.
    for (int e = 0; e <= 29; ++e)
        EXPECT_EQ(bitsOf(copy(std::ldexp(1.0, e))), bitsOf(std::sqrt(std::ldexp(1.0, e)))) << e;
}

TEST_P(SquareRoot, NegativeArgumentsGiveTheDefaultNanAndRaiseInvalid)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {-1.0, -inf, -0x1p-1074, -1e300})
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        const double r = copy(x);
        EXPECT_TRUE(std::isnan(r)) << x;
        // The default NaN of this processor: negative sign, quiet, no payload.
        EXPECT_EQ(bitsOf(r), 0xFFF8000000000000u) << x;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x;
    }
}

TEST_P(SquareRoot, NanArgumentsComeBackQuietWithTheirPayload)
{
    const uint64_t nans[] = {0x7FF8000000000001u, 0x7FF0000000000001u /* signalling */,
                             0xFFF4000000000123u /* signalling, negative */, 0x7FFFFFFFFFFFFFFFu};
    for (uint64_t bits : nans)
        EXPECT_EQ(bitsOf(copy(doubleOf(bits))), bits | 0x0008000000000000u) << std::hex << bits;
}

VTEST_LEVEL_COPY_SUITE(SquareRootKernel, DspSqrtKernel);

TEST_P(SquareRootKernel, TheEntryReturnsTheKernelsResult)
{
    const auto entry = DSP_LEVEL_COPY(DspSqrt, level());
    for (double x : {0.25, 3.0, 1e-310, -2.0, -0.0})
        EXPECT_EQ(bitsOf(entry(x)), bitsOf(copy(x))) << x;
}

VTEST_LEVEL_COPY_SUITE(SquareRootFloat, DspSqrtFloatKernel);

std::vector<int> runnableLevels()
{
    std::vector<int> levels;
    for (int level = 0; level < vtest::kCodeLevels; ++level)
        if (vtest::codeLevelRunnable(level)) levels.push_back(level);
    return levels;
}

// The float root of x and whether it raised invalid; the flags are cleared first.
struct FloatRoot
{
    uint32_t bits;
    bool invalid;
};
FloatRoot rootOf(::dsp::exported::DspSqrtFloatKernel::Fn root, float x)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    const float r = root(x);
    return {vtest::bitsOf(r), std::fetestexcept(FE_INVALID) != 0};
}

TEST_P(SquareRootFloat, SpecialValuesAndTheInvalidFlag)
{
    const float inf = std::numeric_limits<float>::infinity();
    constexpr uint32_t kDefaultNan = 0xFFC00000u;
    struct Case
    {
        uint32_t x;
        uint32_t want;
        bool invalid;
    };
    const Case cases[] = {
        {0x00000000u, 0x00000000u, false},                             // +0
        {0x80000000u, 0x80000000u, false},                             // -0
        {bitsOf(inf), bitsOf(inf), false},                             // +inf
        {bitsOf(-inf), kDefaultNan, true},                             // -inf
        {bitsOf(-1.0f), kDefaultNan, true},                            // -1
        {0x80000001u, kDefaultNan, true},                              // smallest negative denormal
        {0x7FC00123u, 0x7FC00123u, false},                             // quiet NaN, payload
        {0xFFC00456u, 0xFFC00456u, false},                             // negative quiet NaN
        {0x7F800001u, 0x7FC00001u, true},                              // signalling NaN quieted
        {0xFFA00007u, 0xFFE00007u, true},                              // negative signalling NaN
        {0x7F7FFFFFu, bitsOf(std::sqrt(floatOf(0x7F7FFFFFu))), false}, // largest finite
        {0x00000001u, bitsOf(std::sqrt(floatOf(0x00000001u))), false}, // smallest denormal
        {bitsOf(4.0f), bitsOf(2.0f), false},
        {bitsOf(2.0f), bitsOf(1.41421354f), false},
    };
    for (const Case& c : cases)
    {
        const FloatRoot r = rootOf(copy, floatOf(c.x));
        EXPECT_EQ(r.bits, c.want) << std::hex << c.x;
        EXPECT_EQ(r.invalid, c.invalid) << std::hex << c.x;
    }
}

// A float root is exact as the double root of the widened argument rounded to float (53 >= 2 24 + 2
// bits), and a NaN keeps its payload through both conversions: so the float kernel falls in the
// same class as the double kernel for every pattern, special values included.
TEST_P(SquareRootFloat, AgreesWithTheDoubleKernelAndTheLibrary)
{
    const auto doubleRoot = DSP_LEVEL_COPY(DspSqrtKernel, level());
    std::mt19937 random(58155);
    for (int i = 0; i < 1000000; ++i)
    {
        const uint32_t bits = random();
        const float x = floatOf(bits);
        const uint32_t got = bitsOf(copy(x));
        const uint32_t viaDouble = bitsOf(static_cast<float>(doubleRoot(static_cast<double>(x))));
        ASSERT_EQ(got, viaDouble) << std::hex << bits;
        if (!(bits >> 31) && !std::isnan(x))
        {
            ASSERT_EQ(got, bitsOf(std::sqrt(x))) << std::hex << bits;
        }
    }
}

// The four levels compile one body: every pattern gives the same bits at every level this machine
// runs. Long: all 2^32 patterns.
TEST(SquareRootFloatLevels, DISABLED_EveryPatternGivesTheSameBitsAtEveryLevel)
{
    const auto levels = runnableLevels();
    for (uint64_t b = 0; b <= 0xFFFFFFFFu; ++b)
    {
        const float x = floatOf(static_cast<uint32_t>(b));
        const FloatRoot first = rootOf(DSP_LEVEL_COPY(DspSqrtFloatKernel, levels.front()), x);
        for (int level : levels)
        {
            const FloatRoot r = rootOf(DSP_LEVEL_COPY(DspSqrtFloatKernel, level), x);
            ASSERT_EQ(r.bits, first.bits) << std::hex << b << " level " << level;
            ASSERT_EQ(r.invalid, first.invalid) << std::hex << b << " level " << level;
        }
    }
}

TEST(SquareRootFloatLevels, RandomPatternsGiveTheSameBitsAtEveryLevel)
{
    const auto levels = runnableLevels();
    std::mt19937 random(1855);
    for (int i = 0; i < 200000; ++i)
    {
        const float x = floatOf(random());
        const uint32_t first = bitsOf(DSP_LEVEL_COPY(DspSqrtFloatKernel, levels.front())(x));
        for (int level : levels)
            ASSERT_EQ(bitsOf(DSP_LEVEL_COPY(DspSqrtFloatKernel, level)(x)), first) << level;
    }
}
} // namespace
