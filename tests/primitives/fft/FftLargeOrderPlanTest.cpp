// The sizes and the plan of the large-order transforms at the AVX2, AVX-512 and APX levels: the
// sizes of every order against their recursion (one level to order 26, two at 27 and 28), the
// order-19 plan's layout and first values, the three levels' plans byte for byte from one sine
// table, a plan built into exactly its reported bytes writing nothing past them, and the APX
// routines' route of orders 9 to 18 to the plan of roots of unity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dft/DftTransformRecords.h"
#include "fft/FftLargeOrderWide.h"
#include "fft/FftRootPlan.h"
#include "fft/FftTables.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

DSP_LEVEL_IMPORT(DspFftGetLargeOrderSizes,
                 void(int32_t order, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes));
DSP_LEVEL_IMPORT(DspFftInitLargeOrder, void*(dsp::DspFftSpecInner* spec, int32_t order,
                                             const float* sine, int32_t sineOrder, void* tables));

namespace
{
VTEST_LEVEL_COPY_SUITE(WideLargeOrderPlan, DspFftGetLargeOrderSizes);

constexpr int kHeadBytes = 144;

struct SizeCase
{
    int order;
    int32_t spec, work;
};
// The plan's bytes and the work bytes of every order: spec = 8 2^leaf + 64 + 4 2^o per level +
// 4 2^(o - 12) + 4160, work = the largest of a leaf, a column chunk and two 64 x 64 tiles.
constexpr SizeCase kSizes[] = {
    {19, 2364032, 262144},    {20, 4723840, 524288},    {21, 9443456, 1048576},
    {22, 18882688, 2097152},  {23, 33828992, 262144},   {24, 67653760, 524288},
    {25, 135303296, 1048576}, {26, 270602368, 2097152}, {27, 539365504, 262144},
    {28, 1078726784, 524288},
};

int maxOrder(int level)
{
    return level == 1 ? 28 : 27;
}

TEST_P(WideLargeOrderPlan, SizesFollowTheRecursion)
{
    for (const SizeCase& c : kSizes)
    {
        if (c.order > maxOrder(level())) continue;
        int32_t spec = -1, init = -1, work = -1;
        copy(c.order, &spec, &init, &work);
        EXPECT_EQ(spec, c.spec) << "order " << c.order;
        EXPECT_EQ(init, 0) << "order " << c.order;
        EXPECT_EQ(work, c.work) << "order " << c.order;
    }
}

// The quarter-wave sine table of an order, built once at the AVX2 level (every level's plan then
// reads the same values).
const std::vector<float>& sineTable(int order)
{
    static std::vector<float> tables[32];
    std::vector<float>& t = tables[order];
    if (t.empty())
    {
        t.assign((std::size_t{1} << order) / 4 + 1 + 64, 0.0f);
        auto* aligned =
            reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(t.data()) + 63) & ~uintptr_t{63});
        const vtest::ScopedCodeLevel level(1);
        dsp::avx2::DspFftMakeSineTable_Avx2(order, aligned);
        std::vector<float> copied(aligned, aligned + (std::size_t{1} << order) / 4 + 1);
        t.swap(copied);
    }
    return t;
}

// A record head and its plan, built at a level into a guarded block of exactly the plan's
// reported bytes past the 144-byte head.
struct Plan
{
    vtest::GuardedBuffer<uint8_t> memory;
    dsp::DspFftSpecInner* spec;
    void* end;

    Plan(int level, int order, int32_t planBytes)
        : memory(kHeadBytes + static_cast<std::size_t>(planBytes))
    {
        spec = reinterpret_cast<dsp::DspFftSpecInner*>(memory.data());
        std::memset(spec, 0, kHeadBytes);
        uint8_t* tables = memory.data() + kHeadBytes;
        spec->bitReverse = tables;
        const std::vector<float>& sine = sineTable(order);
        end = DSP_LEVEL_COPY(DspFftInitLargeOrder, level)(spec, order, sine.data(), order, tables);
    }
    const uint8_t* tables() const { return memory.data() + kHeadBytes; }
};

TEST_P(WideLargeOrderPlan, OrderNineteenLaysOutItsTables)
{
    const Plan plan(level(), 19, kSizes[0].spec);
    const auto* tiles = static_cast<const int32_t*>(plan.spec->bitReverse);
    EXPECT_EQ(tiles[0], 0);
    EXPECT_EQ(tiles[1], 4096);
    EXPECT_EQ(tiles[2], 2048);
    EXPECT_EQ(tiles[3], 6144);
    EXPECT_EQ(tiles[127], 64 * 127);
    // The pair table follows the 128 tile entries at once; the leaf's twiddles (order 15) start
    // at the next 64-byte boundary, the column table 8 2^15 bytes later and 4 2^19 bytes long.
    EXPECT_EQ(tiles[128], 4 * 1);
    EXPECT_EQ(tiles[129], 4 * 512);
    const auto at = [&](const void* p)
    { return static_cast<const uint8_t*>(p) - plan.memory.data(); };
    const std::ptrdiff_t pairsEnd = kHeadBytes + 4 * (128 + 1025);
    EXPECT_EQ(at(plan.spec->twiddles), (pairsEnd + 63) / 64 * 64);
    EXPECT_EQ(at(plan.spec->levelTwiddles[0]), at(plan.spec->twiddles) + 262144);
    EXPECT_EQ(at(plan.end), at(plan.spec->levelTwiddles[0]) + 2097152);
    EXPECT_EQ(plan.spec->levelTwiddles[1], nullptr);
    EXPECT_EQ(plan.spec->header.workSize, 262144);
    // The first pass's twiddles depend on the column only: cos(2 pi j / 2^17), j = 0 .. 7.
    const auto* column = static_cast<const float*>(plan.spec->levelTwiddles[0]);
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(column[j], std::cos(2.0 * M_PI * j / 131072.0), 6e-8) << j;
    EXPECT_TRUE(plan.memory.guardsIntact());
}

// Every level builds the AVX2 level's bytes from the same sine table; nothing is written past
// the reported size. Orders 19 (16 rows) and 23 (256 rows).
TEST_P(WideLargeOrderPlan, EveryLevelWritesTheSameBytes)
{
    if (level() == 1) GTEST_SKIP() << "the AVX2 level is the reference";
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "no AVX2 level to compare with";
    for (int index : {0, 4})
    {
        const SizeCase& c = kSizes[index];
        SCOPED_TRACE(::testing::Message() << "order " << c.order);
        const Plan mine(level(), c.order, c.spec);
        const Plan reference(1, c.order, c.spec);
        const auto used = static_cast<const uint8_t*>(mine.end) - mine.tables();
        EXPECT_EQ(used, static_cast<const uint8_t*>(reference.end) - reference.tables());
        EXPECT_EQ(std::memcmp(mine.tables(), reference.tables(), static_cast<std::size_t>(used)),
                  0);
        EXPECT_EQ(mine.spec->header.workSize, reference.spec->header.workSize);
        EXPECT_TRUE(mine.memory.guardsIntact());
    }
}
// Orders 9 to 18 through the APX level's large-order routines: the sizes, the plan and the
// transforms of the root plan, bit for bit.
TEST(WideLargeOrderPlanApx, OrdersBelowNineteenTakeTheRootPlan)
{
    if (!vtest::codeLevelRunnable(3)) GTEST_SKIP() << "this processor cannot run APX code";
    const vtest::ScopedCodeLevel apx(3);
    constexpr int kSineOrder = 18;
    std::vector<float> sineStore((1 << kSineOrder) / 4 + 1 + 16);
    auto* sine = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(sineStore.data()) + 63) &
                                          ~uintptr_t{63});
    dsp::apx::DspFftMakeSineTable_Apx(kSineOrder, sine);
    for (int order : {9, 14})
    {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        int32_t spec[2] = {}, init[2] = {}, work[2] = {};
        dsp::apx::DspFftGetLargeOrderSizes_Apx(order, &spec[0], &init[0], &work[0]);
        dsp::apx::DspFftGetRootPlanSizes_Apx(order, &spec[1], &init[1], &work[1]);
        EXPECT_EQ(spec[0], spec[1]);
        EXPECT_EQ(init[0], init[1]);
        EXPECT_EQ(work[0], work[1]);
        vtest::GuardedBuffer<uint8_t> area(static_cast<std::size_t>(spec[0]));
        dsp::DspFftSpecInner record{};
        record.header.orderOrLength = order;
        record.bitReverse = area.data();
        dsp::apx::DspFftInitLargeOrder_Apx(&record, order, sine, kSineOrder, area.data());
        EXPECT_TRUE(area.guardsIntact());
        const int64_t n = int64_t{1} << order;
        std::vector<float> x(2 * n);
        for (int64_t i = 0; i < 2 * n; ++i) x[i] = static_cast<float>((i * 7919) % 1001) / 1000.0f;
        vtest::GuardedBuffer<float> viaLarge(2 * n), viaRoots(2 * n), scratch(2 * n);
        dsp::apx::DspFftForwardLargeOrder_Apx(&record, x.data(), viaLarge.data(), order,
                                              scratch.data());
        dsp::apx::DspFftForwardRootPlan_Apx(&record, x.data(), viaRoots.data(), order,
                                            scratch.data());
        EXPECT_EQ(std::memcmp(viaLarge.data(), viaRoots.data(), 8 * n), 0);
    }
}
} // namespace
