// The committed tables of the sine and cosine's large-argument path: the entries that can be
// checked by hand, and the two turn tables against each other and against double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "TrigTestSupport.h"
#include "vm/TrigTables.h"

namespace
{
using namespace dsp::trig_tables;

TEST(TrigTables, ReductionTableHoldsTheBitsOfOneOverPi)
{
    for (int e = 0; e <= 56; ++e)
        for (int w = 0; w < 3; ++w) EXPECT_EQ(kReduction[e][w], 0u) << "entry " << e;
    EXPECT_EQ(kReduction[57][2], 1u); // floor(4 / pi)
    EXPECT_EQ(kReduction[152][0], 0xA2F9836Eu);
    EXPECT_EQ(kReduction[152][1], 0x4E441529u);
    EXPECT_EQ(kReduction[152][2], 0xFC2757D1u);
    // Each entry is the one below shifted left by one bit with the next bit of 1/pi coming in.
    for (int e = 57; e < 255; ++e)
    {
        const uint32_t* lo = kReduction[e];
        const uint32_t* hi = kReduction[e + 1];
        EXPECT_EQ(hi[0], lo[0] << 1 | lo[1] >> 31) << e;
        EXPECT_EQ(hi[1], lo[1] << 1 | lo[2] >> 31) << e;
        EXPECT_EQ(hi[2] >> 1, lo[2] & 0x7FFFFFFFu) << e;
    }
}

TEST(TrigTables, TurnTablesHoldSinesAndCosinesOfTheTurn)
{
    const float entry0[4] = {0.0f, 0.0f, 0.0f, 1.0f}, entry64[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    // Fields: slope tail, value head, value tail, slope head.
    const char* const entry1[4] = {"-0.00030118131", "0.024541229", "-4.86716e-10", "1.0"};
    const char* const entry33[4] = {"0.18954055", "0.7242471", "-1.5017589e-08", "0.5"};
    for (int f = 0; f < 4; ++f)
    {
        EXPECT_EQ(kSinTurns[0][f], entry0[f]);
        EXPECT_EQ(kSinTurns[64][f], entry64[f]);
        EXPECT_TRUE(vtest::showsAs(kSinTurns[1][f], entry1[f])) << f << ": " << kSinTurns[1][f];
        EXPECT_TRUE(vtest::showsAs(kSinTurns[33][f], entry33[f])) << f << ": " << kSinTurns[33][f];
    }
    for (int j = 0; j < 256; ++j)
    {
        for (int f = 0; f < 4; ++f) EXPECT_EQ(kCosTurns[j][f], kSinTurns[(j + 64) % 256][f]) << j;
        const double a = 2.0 * M_PI * j / 256.0;
        const float* e = kSinTurns[j];
        EXPECT_NEAR(double(e[1]) + double(e[2]), std::sin(a), 1e-15) << j;
        EXPECT_NEAR(double(e[3]) + double(e[0]), std::cos(a), 3e-8) << j;
        // C is a signed power of two (or zero) within a factor sqrt(2) of cos a.
        if (e[3] != 0.0f)
        {
            int exponent = 0;
            EXPECT_EQ(std::fabs(std::frexp(e[3], &exponent)), 0.5f) << j;
            EXPECT_LE(std::fabs(std::log2(std::fabs(std::cos(a))) - std::log2(std::fabs(e[3]))),
                      0.5 + 1e-12)
                << j;
        }
    }
}
} // namespace
