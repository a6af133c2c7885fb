// The plan of the SSE4.2 level's large-order transform: the combination twiddle tables it copies
// from the sine table (every value against the exact cosine and sine of its angle, the layout the
// combination passes read, the bytes each level reserves), checked on orders that split into 16
// rows (one radix 4 and the last radix 4) and 256 rows (two radix 8 and the last radix 4).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fft/FftCombinationPlan.h"
#include "fft/FftLargeOrder.h"
#include "fft/FftLargeOrderSplit.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftTestTables.h"
#include "support/GuardedBuffer.h"

namespace
{
// A plan of one order in guarded memory: its sine table and the table area, the area filled with
// a pattern so that the bytes a table leaves unwritten show.
struct Plan
{
    explicit Plan(int order)
        : order(order), sine((int64_t{1} << order) / 4 + 1 + 16),
          // The combination table's 4 2^n bytes, and room for the bit-reverse and leaf tables.
          area((int64_t{1} << order) + (int64_t{1} << 19))
    {
        dsp::sse42::DspFftMakeSineTable_Sse42(order, sine.data());
        std::memset(area.data(), 0xA5, area.size() * sizeof(float));
        std::memset(&record, 0, sizeof(record));
        end =
            dsp::sse42::DspFftInitLargeOrder_Sse42(&record, order, sine.data(), order, area.data());
    }
    int order;
    vtest::GuardedBuffer<float> sine;
    vtest::GuardedBuffer<float> area;
    dsp::DspFftLevel0Record record;
    void* end;
};

class CombinationTwiddles : public ::testing::TestWithParam<int>
{
};

TEST_P(CombinationTwiddles, AreTheCosinesAndSinesOfEachPositionsColumn)
{
    const int order = GetParam();
    const Plan plan(order);
    const dsp::FftLargeOrderSplit split = dsp::fftLargeOrderSplit(order);
    const int64_t rowPoints = int64_t{1} << (order - split.split);
    const auto* table = static_cast<const float*>(plan.record.combinationTwiddles[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table) % 64, 0u);
    // The table reserves 4 2^n bytes and ends the plan.
    EXPECT_EQ(static_cast<const char*>(plan.end) - reinterpret_cast<const char*>(table),
              int64_t{4} << order);

    const float* t = table;
    const dsp::FftCombinationPlan passes = dsp::fftCombinationPlan(split.split);
    const long double tolerance = 2.0L * std::ldexp(1.0L, -24);
    for (int64_t f = 0; f < rowPoints; f += 64)
        for (int32_t i = 0; i < passes.count; ++i)
        {
            const dsp::FftCombinationPass& pass = passes.passes[i];
            const int64_t length = pass.radix * rowPoints * pass.rowLength / 64;
            const int64_t positions = pass.last ? pass.rowLength / 2 : pass.rowLength;
            const int twiddles = pass.last ? 2 : pass.radix - 1;
            for (int64_t k0 = 0; k0 < positions; k0 += 4)
                for (int j = 1; j <= twiddles; ++j, t += 8)
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        const int64_t k = k0 + lane;
                        const int64_t column = f + k % 64 + rowPoints * (k / 64);
                        const int64_t u = j * column;
                        ASSERT_LE(std::fabs(t[lane] - ffttest::exactCos(u, length)), tolerance)
                            << "chunk " << f << " pass " << i << " k " << k << " j " << j;
                        ASSERT_LE(std::fabs(t[4 + lane] + ffttest::exactSin(u, length)), tolerance)
                            << "chunk " << f << " pass " << i << " k " << k << " j " << j;
                    }
        }
    // 3.5 2^n bytes used with 16 rows, 127/32 2^n with 256; the rest of the 4 2^n is not written.
    const int64_t used = reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(table);
    EXPECT_EQ(used, split.split == 4 ? (int64_t{7} << order) / 2 : (int64_t{127} << order) / 32);
    uint32_t pattern;
    std::memcpy(&pattern, t, 4);
    EXPECT_EQ(pattern, 0xA5A5A5A5u);
    // The first twiddle of every table is 1 and -0: the sine table's end and its zero, negated.
    EXPECT_EQ(table[0], 1.0f);
    EXPECT_TRUE(std::signbit(table[4]) && table[4] == 0.0f);
    EXPECT_TRUE(plan.sine.guardsIntact() && plan.area.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Orders, CombinationTwiddles, ::testing::Values(18, 19, 20, 21));

// The plan's other fields: the bit-reverse table at the area's start, the leaf twiddles behind it,
// the work size of the leaf raised to the bit reversal's two tiles from order 19 on.
TEST(LargeOrderPlan, PlacesItsTablesInAddressOrder)
{
    struct Case
    {
        int order;
        int32_t workSize;
    };
    for (const Case c : {Case{18, 1 << 17}, Case{19, 1 << 18}, Case{20, 65536}, Case{21, 65536},
                         Case{25, 1 << 20}})
    {
        const Plan plan(c.order);
        SCOPED_TRACE(c.order);
        EXPECT_EQ(static_cast<const void*>(plan.record.bitReverse), plan.area.data());
        EXPECT_GT(static_cast<const void*>(plan.record.twiddles),
                  static_cast<const void*>(plan.record.bitReverse));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(plan.record.twiddles) % 64, 0u);
        EXPECT_GT(plan.record.combinationTwiddles[0],
                  static_cast<const void*>(plan.record.twiddles));
        EXPECT_EQ(plan.record.combinationTwiddles[1], nullptr);
        EXPECT_EQ(plan.record.header.workSize, c.workSize);
    }
}
} // namespace
