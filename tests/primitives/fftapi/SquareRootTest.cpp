// The square root of every code level.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/CodeLevels.h"
#include "support/FloatBits.h"

DSP_LEVEL_IMPORT(DspSqrt, double(double x));
DSP_LEVEL_IMPORT(DspSqrtKernel, double(double x));

namespace
{
using vtest::bitsOf;
using vtest::doubleOf;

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
} // namespace
