// The exponential's tables against values computed independently here: long-double powers of two
// for every entry (good to far below a float's or double's last bit), and the published bit
// patterns of their first entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ExpTestSupport.h"
#include "vm/ExpTables.h"

namespace
{
using namespace dsp::exp_tables;

// 2^(j/n) to long-double precision (64 bits), and the float / double nearest to it.
long double exp2Of(int j, int n)
{
    return std::exp2l(static_cast<long double>(j) / n);
}

template <size_t N> void expectRelativePairs(const float (&hi)[N], const float (&lo)[N])
{
    for (size_t j = 0; j < N; ++j)
    {
        const long double exact = exp2Of(static_cast<int>(j), static_cast<int>(N));
        EXPECT_EQ(hi[j], static_cast<float>(exact)) << j;
        const long double rel = (exact - hi[j]) / hi[j];
        EXPECT_NEAR(lo[j], static_cast<double>(rel), 1e-14) << j;
        EXPECT_EQ(lo[j], static_cast<float>(rel)) << j;
    }
}

TEST(ExpTables, SixteenthsAndQuartersWithRelativeCorrections)
{
    expectRelativePairs(kSixteenths, kSixteenthsLo);
    expectRelativePairs(kQuarters, kQuartersLo);
    EXPECT_EQ(vtest::bitsOf(kSixteenths[1]), 0x3F85AAC3u);
    EXPECT_EQ(vtest::bitsOf(kSixteenths[2]), 0x3F8B95C2u);
    EXPECT_EQ(vtest::bitsOf(kSixteenths[3]), 0x3F91C3D3u);
    EXPECT_FLOAT_EQ(kSixteenthsLo[1], 4.62854715e-08f);
    EXPECT_FLOAT_EQ(kSixteenthsLo[2], -1.19921575e-08f);
    EXPECT_FLOAT_EQ(kSixteenthsLo[3], 4.72978243e-08f);
    EXPECT_FLOAT_EQ(kQuartersLo[1], 3.19341815e-08f);
    EXPECT_FLOAT_EQ(kQuartersLo[3], -1.47196051e-08f);
}

TEST(ExpTables, OneTwentyEighthsWithAbsoluteCorrections)
{
    for (int j = 0; j < 128; ++j)
    {
        const long double exact = exp2Of(j, 128);
        EXPECT_EQ(kOneTwentyEighths[j][0], static_cast<float>(exact)) << j;
        EXPECT_EQ(kOneTwentyEighths[j][1], static_cast<float>(exact - kOneTwentyEighths[j][0]))
            << j;
    }
    EXPECT_FLOAT_EQ(kOneTwentyEighths[1][0], 1.00542986f);
    EXPECT_FLOAT_EQ(kOneTwentyEighths[1][1], 3.71830531e-08f);
}

TEST(ExpTables, SixtyFourthsInDoubleWithRelativeCorrections)
{
    for (int j = 0; j < 64; ++j)
    {
        const long double exact = exp2Of(j, 64);
        const double hi = kSixtyFourthsDouble[j][0];
        EXPECT_EQ(hi, static_cast<double>(exact)) << j;
        // The correction is known to long double's 11 extra bits, about 2^-11 of itself.
        const double rel = static_cast<double>((exact - hi) / hi);
        EXPECT_NEAR(kSixtyFourthsDouble[j][1], rel, 1e-19) << j;
    }
    EXPECT_EQ(kSixtyFourthsDouble[1][0], 1.0108892860517005);
    EXPECT_EQ(kSixtyFourthsDouble[1][1], -1.507066976926039e-17);
}
} // namespace
