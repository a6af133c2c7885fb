// The power-of-two FFT tables at every code level: the sine tables against extended-precision
// sines, the bit-reverse tables and the narrow and wide twiddle layouts against their stated
// formats (block sequence, group order, quadrant rule, extent, returned pointer), and the
// bit-for-bit agreements between the levels that build the same table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "fft/FftTables.h"
#include "primitives/fft/FftTestTables.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;

using TableBuilder = void* (*)(int32_t order, void* table);
using TwiddleBuilder = void* (*)(int32_t order, const float* sineTable, int32_t sineOrder,
                                 void* table);

// Twiddle layouts: the SSE4.2 level's own (groups of 4 along its own plan), narrow (groups of 8)
// and wide (groups of 16, the first block in a slot of 32 floats).
enum class Layout
{
    Level0,
    Narrow,
    Wide,
};

struct LevelBuilders
{
    TableBuilder sine;
    TableBuilder bitReverse;
    TwiddleBuilder twiddles; // DspFftMakeRadixTwiddles of the level
    Layout layout;           // the layout it builds
    TwiddleBuilder narrow;   // the narrow builder, where the level has one
    const char* narrowName;  // its name at the level
};

const LevelBuilders kLevelBuilders[vtest::kCodeLevels] = {
    {dsp::sse42::DspFftMakeSineTable_Sse42, dsp::sse42::DspFftMakeBitReverseTable_Sse42,
     dsp::sse42::DspFftMakeRadixTwiddles_Sse42, Layout::Level0, nullptr, nullptr},
    {dsp::avx2::DspFftMakeSineTable_Avx2, dsp::avx2::DspFftMakeBitReverseTable_Avx2,
     dsp::avx2::DspFftMakeRadixTwiddles_Avx2, Layout::Narrow, nullptr, nullptr},
    {dsp::avx512::DspFftMakeSineTable_Avx512, dsp::avx512::DspFftMakeBitReverseTable_Avx512,
     dsp::avx512::DspFftMakeRadixTwiddles_Avx512, Layout::Wide,
     dsp::avx512::DspFftMakeRadixTwiddlesNarrow_Avx512, "DspFftMakeRadixTwiddlesNarrow_Avx512"},
    {dsp::apx::DspFftMakeSineTable_Apx, dsp::apx::DspFftMakeBitReverseTable_Apx,
     dsp::apx::DspFftMakeRadixTwiddles_Apx, Layout::Wide,
     dsp::apx::DspFftMakeRadixTwiddlesLarge_Apx, "DspFftMakeRadixTwiddlesLarge_Apx"},
};

// The twiddle builders of one level with the layout each builds.
struct TwiddleCase
{
    const char* name;
    TwiddleBuilder build;
    Layout layout;
};
std::vector<TwiddleCase> twiddleCasesOf(int level)
{
    const LevelBuilders& b = kLevelBuilders[level];
    std::vector<TwiddleCase> cases = {{"DspFftMakeRadixTwiddles", b.twiddles, b.layout}};
    if (b.narrow) cases.push_back({b.narrowName, b.narrow, Layout::Narrow});
    return cases;
}

// ---- the stated formats -------------------------------------------------------------------------

// The blocks of the narrow and wide layouts at the orders they serve, as the stages the passes
// reach from stage 2 (4 is the first block; a step of 2 is radix 4, of 3 radix 8), closed by 0.
struct BlockSequence
{
    int order;
    int stages[9];
};
// clang-format off
const BlockSequence kNarrowBlocks[] = {
    {7, {4, 7}},
    {8, {4, 6, 8}},
    {9, {4, 7, 9}},
    {10, {4, 7, 10}},
    {11, {4, 7, 9, 11}},
    {12, {4, 6, 8, 10, 12}},
    {13, {4, 7, 9, 11, 13}},
    {14, {4, 6, 8, 10, 12, 14}},
    {15, {4, 7, 9, 11, 13, 15}},
    {16, {4, 6, 8, 10, 12, 14, 16}},
    {17, {4, 7, 9, 11, 13, 15, 17}},
    {18, {4, 6, 8, 10, 12, 14, 16, 18}},
};
const BlockSequence kWideBlocks[] = {
    {8, {4, 6, 8}},
    {9, {4, 7, 9}},
    {10, {4, 7, 10}},
    {11, {4, 7, 9, 11}},
    {12, {4, 7, 10, 12}},
    {13, {4, 7, 10, 13}},
    {14, {4, 7, 10, 12, 14}},
    {15, {4, 7, 10, 13, 15}},
    {16, {4, 7, 10, 13, 16}},
};
// clang-format on

template <std::size_t kOrders>
std::vector<int> stagesIn(const BlockSequence (&sequences)[kOrders], int order)
{
    std::vector<int> stages;
    for (const BlockSequence& s : sequences)
        for (int i = 0; s.order == order && s.stages[i] != 0; ++i) stages.push_back(s.stages[i]);
    return stages;
}

// The stages of a layout's blocks at an order it serves; empty at any other order.
std::vector<int> stagesOf(Layout layout, int order)
{
    if (layout == Layout::Narrow) return stagesIn(kNarrowBlocks, order);
    if (layout == Layout::Wide) return stagesIn(kWideBlocks, order);
    std::vector<int> stages;
    for (const ffttest::PlanPass& pass : ffttest::passPlan(order))
        stages.push_back(static_cast<int>(std::log2(static_cast<double>(pass.span))));
    return stages;
}

int groupOf(Layout layout)
{
    return layout == Layout::Level0 ? 4 : layout == Layout::Narrow ? 8 : 16;
}

// The floats the wide layout leaves unwritten after its 24-float first block.
int firstBlockGapOf(Layout layout)
{
    return layout == Layout::Wide ? 8 : 0;
}

// cos and -sin of 2 pi p / 2^sineOrder from the quarter wave S by the stated quadrant rule: an
// entry of S, negated where the value is negative.
float ruleCos(const float* s, int64_t q, int64_t p)
{
    if (p <= q) return s[q - p];
    if (p <= 2 * q) return -s[p - q];
    if (p < 3 * q) return -s[3 * q - p];
    return s[p - 3 * q];
}
float ruleNegSin(const float* s, int64_t q, int64_t p)
{
    if (p < q) return -s[p];
    if (p < 2 * q) return -s[2 * q - p];
    if (p < 3 * q) return s[p - 2 * q];
    return s[4 * q - p];
}

// The distance of x from the exact value in units of the last place of a float of its size; 0 or
// infinity for an exact zero.
long double ulpsFrom(float x, long double exact)
{
    if (exact == 0.0L) return x == 0.0f ? 0.0L : INFINITY;
    const long double ulp = std::ldexp(1.0L, std::ilogb(exact) - 23);
    return std::fabs(static_cast<long double>(x) - exact) / ulp;
}

// Walks a twiddle table as its layout states it and checks every float: bit for bit the quadrant
// rule's entry of the sine table, and within maxUlps of cos / -sin in extended precision. Returns
// the number of floats the layout covers.
int64_t checkTwiddles(const float* table, Layout layout, int order, const float* sine,
                      int sineOrder, long double maxUlps)
{
    const int64_t q = (int64_t{1} << sineOrder) / 4;
    const int group = groupOf(layout);
    int64_t at = 0;
    int c = 2;
    for (int stage : stagesOf(layout, order))
    {
        const int radix = 1 << (stage - c);
        const bool first = c == 2 && stage == 4;
        const int64_t span = int64_t{1} << stage, columns = span / radix;
        const int64_t width = first ? 4 : group;
        EXPECT_EQ(columns % width, 0)
            << "order " << order << ": a partial group at stage " << stage;
        for (int64_t j0 = 0; j0 < columns; j0 += width)
            for (int k = 1; k < radix; ++k, at += 2 * width)
                for (int64_t lane = 0; lane < width; ++lane)
                {
                    const int64_t t = k * (j0 + lane), p = t << (sineOrder - stage);
                    const float re = table[at + lane], im = table[at + width + lane];
                    const auto where = [&]
                    {
                        return ::testing::Message() << "order " << order << ", stage " << stage
                                                    << ", k " << k << ", j " << j0 + lane;
                    };
                    if (bitsOf(re) != bitsOf(ruleCos(sine, q, p)) ||
                        bitsOf(im) != bitsOf(ruleNegSin(sine, q, p)))
                    {
                        ADD_FAILURE() << where() << ": not the sine table's entries";
                        return at;
                    }
                    if (ulpsFrom(re, ffttest::exactCos(t, span)) > maxUlps ||
                        ulpsFrom(im, -ffttest::exactSin(t, span)) > maxUlps)
                    {
                        ADD_FAILURE() << where() << ": " << re << ", " << im << " off cos, -sin";
                        return at;
                    }
                }
        if (first) at += firstBlockGapOf(layout);
        c = stage;
    }
    return at;
}

// ---- caller memory ------------------------------------------------------------------------------

// A table area offsetBytes past a 64-byte boundary, filled with a pattern no builder writes (a
// NaN), with room for 64 more floats after the floats asked for.
class PatternedArea
{
public:
    static constexpr uint32_t kPattern = 0xFFC0DEADu;

    PatternedArea(int64_t floats, int offsetBytes)
        : storage_(static_cast<std::size_t>(floats + 96 + offsetBytes / 4), kPattern),
          size_(floats + 64)
    {
        const auto base = reinterpret_cast<uintptr_t>(storage_.data());
        begin_ = reinterpret_cast<float*>(((base + 63) & ~uintptr_t{63}) + offsetBytes);
    }
    float* data() { return begin_; }
    int64_t size() const { return size_; }
    bool untouched(int64_t i) const { return bitsOf(begin_[i]) == kPattern; }

private:
    std::vector<uint32_t> storage_;
    int64_t size_;
    float* begin_;
};

// The sine table that an order's tables read: the stored one up to order 10, else one built for
// the order by the level's own builder.
struct SineFor
{
    SineFor(int order, TableBuilder build)
        : built(order > 10 ? (std::size_t{1} << (order & 31)) / 4 + 1 : 1)
    {
        if (order <= 10) return;
        build(order, built.data());
        table = built.data();
        sineOrder = order;
    }
    GuardedBuffer<float> built;
    const float* table = dsp::DspFftSineTable1024;
    int sineOrder = 10;
};

// ---- at every level -----------------------------------------------------------------------------

class FftTables : public vtest::CodeLevelTest
{
protected:
    const LevelBuilders& builders() const { return kLevelBuilders[level()]; }
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(FftTables);

// Entry 0 is sin 0 = +0 and entry Ns/4 is cos 0 = 1 exactly; the others are the vector sine and
// cosine of float-rounded angles, within 2 units of the last place of the exact sine. The builder
// writes its Ns/4 + 1 floats and nothing else, and returns the boundary after them.
TEST_P(FftTables, SineTablesOfOrders11To22AreSinesWithinTwoUlps)
{
    for (int order = 11; order <= 22; ++order)
    {
        const int64_t quarter = (int64_t{1} << order) / 4;
        GuardedBuffer<float> table(quarter + 1);
        void* end = builders().sine(order, table.data());
        EXPECT_EQ(end, ffttest::boundaryAfter(table.data() + quarter + 1)) << "order " << order;
        EXPECT_TRUE(table.guardsIntact()) << "order " << order;
        EXPECT_EQ(bitsOf(table[0]), 0u) << "order " << order;
        EXPECT_EQ(bitsOf(table[quarter]), bitsOf(1.0f)) << "order " << order;
        long double worst = 0;
        int64_t worstAt = 0;
        for (int64_t i = 1; i < quarter; ++i)
        {
            const long double ulps = ulpsFrom(table[i], ffttest::exactSin(i, int64_t{1} << order));
            if (ulps > worst) worst = ulps, worstAt = i;
        }
        EXPECT_LE(worst, 2.0L) << "order " << order << ", entry " << worstAt;
    }
}

// One construction at every level: the level-0 table's bytes, its extent and its end.
TEST_P(FftTables, BitReverseTablesEqualTheFirstLevelsBytes)
{
    for (int order = 0; order <= 20; ++order)
    {
        const int64_t entries = order >= 2 ? (int64_t{1} << (order - 2)) + 1 : 0;
        GuardedBuffer<int32_t> mine(entries), level0(entries);
        void* end = builders().bitReverse(order, mine.data());
        dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, level0.data());
        EXPECT_EQ(end, order >= 2 ? ffttest::boundaryAfter(mine.data() + entries)
                                  : static_cast<void*>(mine.data()))
            << "order " << order;
        EXPECT_TRUE(mine.guardsIntact()) << "order " << order;
        EXPECT_EQ(std::memcmp(mine.data(), level0.data(), entries * sizeof(int32_t)), 0)
            << "order " << order;
    }
    // Order 9: 2 rev(i) over 7 bits, then a closing 0 at entry 128.
    GuardedBuffer<int32_t> table(129);
    builders().bitReverse(9, table.data());
    const int32_t head[] = {0, 128, 64, 192, 32, 160, 96, 224};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table[i], head[i]) << "entry " << i;
    EXPECT_EQ(table[127], 254);
    EXPECT_EQ(table[128], 0);
}

// Every twiddle is the quadrant rule's sine-table entry, within the sine table's rounding of the
// exact cos and -sin: the nearest float from the stored table up to order 10, 2 units of the last
// place from a built one. Built again from a sine table of order 20, of which only every
// 2^(20 - order)-th entry is read.
TEST_P(FftTables, TwiddlesFollowTheirLayoutsBlockSequence)
{
    GuardedBuffer<float> sine20((std::size_t{1} << 20) / 4 + 1);
    dsp::sse42::DspFftMakeSineTable_Sse42(20, sine20.data());
    for (const TwiddleCase& twiddles : twiddleCasesOf(level()))
        for (int order = 4; order <= 18; ++order)
        {
            if (stagesOf(twiddles.layout, order).empty()) continue;
            SCOPED_TRACE(twiddles.name);
            const SineFor sine(order, builders().sine);
            std::vector<float> table(std::size_t{2} << order);
            twiddles.build(order, sine.table, sine.sineOrder, table.data());
            checkTwiddles(table.data(), twiddles.layout, order, sine.table, sine.sineOrder,
                          order <= 10 ? 0.5L : 2.0L);
            twiddles.build(order, sine20.data(), 20, table.data());
            checkTwiddles(table.data(), twiddles.layout, order, sine20.data(), 20, 2.0L);
        }
}

// Each builder writes exactly the floats its layout covers (the narrow layout 2N - 8, the wide
// layout 2N less the 8 after its first block, the level-0 layout its plan's blocks), nothing
// beyond them, and returns the area's end raised to a 64-byte boundary; below 16 points it writes
// nothing and returns the area itself.
TEST_P(FftTables, TwiddleBuildersWriteExactlyTheirExtent)
{
    GuardedBuffer<float> sine18((std::size_t{1} << 18) / 4 + 1);
    dsp::sse42::DspFftMakeSineTable_Sse42(18, sine18.data());
    for (const TwiddleCase& twiddles : twiddleCasesOf(level()))
        for (int offsetBytes : {0, 4})
            for (int order = 0; order <= 18; ++order)
            {
                SCOPED_TRACE(::testing::Message()
                             << twiddles.name << ", order " << order << ", offset " << offsetBytes);
                const int64_t n = int64_t{1} << order;
                PatternedArea area(2 * n, offsetBytes);
                void* end = twiddles.build(order, sine18.data(), 18, area.data());
                if (order < 4)
                {
                    EXPECT_EQ(end, area.data());
                    for (int64_t i = 0; i < area.size(); ++i) ASSERT_TRUE(area.untouched(i));
                    continue;
                }
                EXPECT_EQ(end, ffttest::boundaryAfter(area.data() + 2 * n));
                const std::vector<int> stages = stagesOf(twiddles.layout, order);
                if (stages.empty())
                {
                    // An order the layout does not serve: still within its 8 N bytes.
                    for (int64_t i = 2 * n; i < area.size(); ++i) ASSERT_TRUE(area.untouched(i));
                    continue;
                }
                const int64_t covered =
                    checkTwiddles(area.data(), twiddles.layout, order, sine18.data(), 18, 2.0L);
                if (twiddles.layout != Layout::Level0)
                {
                    EXPECT_EQ(covered, twiddles.layout == Layout::Narrow ? 2 * n - 8 : 2 * n);
                }
                const int gap = firstBlockGapOf(twiddles.layout);
                for (int64_t i = 0; i < area.size(); ++i)
                {
                    const bool written = i < covered && !(i >= 24 && i < 24 + gap);
                    ASSERT_EQ(area.untouched(i), !written) << "float " << i;
                }
            }
}

// ---- between levels -----------------------------------------------------------------------------

// The levels from AVX2 up build the same tables from the same operations; skipped, with a message,
// where the processor cannot run all of the levels compared.
bool runnable(std::initializer_list<int> levels)
{
    for (int level : levels)
        if (!vtest::codeLevelRunnable(level)) return false;
    return true;
}

// The AVX2 and AVX-512 vector sines and cosines agree bit for bit, and so do their tables.
TEST(FftTablesAcrossLevels, SineTablesOfTheUpperLevelsAreByteEqual)
{
    if (!runnable({1, 2, 3})) GTEST_SKIP() << "this processor cannot run the AVX-512 code level";
    for (int order = 11; order <= 22; ++order)
    {
        const std::size_t floats = (std::size_t{1} << order) / 4 + 1;
        std::vector<float> avx2(floats), avx512(floats), apx(floats);
        dsp::avx2::DspFftMakeSineTable_Avx2(order, avx2.data());
        dsp::avx512::DspFftMakeSineTable_Avx512(order, avx512.data());
        dsp::apx::DspFftMakeSineTable_Apx(order, apx.data());
        EXPECT_EQ(std::memcmp(avx2.data(), avx512.data(), floats * sizeof(float)), 0)
            << "order " << order;
        EXPECT_EQ(std::memcmp(avx512.data(), apx.data(), floats * sizeof(float)), 0)
            << "order " << order;
    }
}

// From one sine table: the AVX2 table and the AVX-512 and APX narrow tables are one table, and the
// AVX-512 and APX wide tables another.
TEST(FftTablesAcrossLevels, TwiddleTablesOfOneLayoutAreByteEqual)
{
    if (!runnable({1, 2, 3})) GTEST_SKIP() << "this processor cannot run the AVX-512 code level";
    for (int order = 7; order <= 18; ++order)
    {
        const SineFor sine(order, dsp::avx2::DspFftMakeSineTable_Avx2);
        const std::size_t floats = std::size_t{2} << order, bytes = floats * sizeof(float);
        const auto build = [&](TwiddleBuilder builder)
        {
            std::vector<float> table(floats, 0.0f);
            builder(order, sine.table, sine.sineOrder, table.data());
            return table;
        };
        const std::vector<float> narrow = build(dsp::avx2::DspFftMakeRadixTwiddles_Avx2);
        EXPECT_EQ(std::memcmp(narrow.data(),
                              build(dsp::avx512::DspFftMakeRadixTwiddlesNarrow_Avx512).data(),
                              bytes),
                  0)
            << "order " << order;
        EXPECT_EQ(std::memcmp(narrow.data(),
                              build(dsp::apx::DspFftMakeRadixTwiddlesLarge_Apx).data(), bytes),
                  0)
            << "order " << order;
        EXPECT_EQ(std::memcmp(build(dsp::avx512::DspFftMakeRadixTwiddles_Avx512).data(),
                              build(dsp::apx::DspFftMakeRadixTwiddles_Apx).data(), bytes),
                  0)
            << "order " << order;
    }
}
} // namespace
