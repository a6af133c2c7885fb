// The dispatch table: first calls through the init stub, argument forwarding, racing first calls,
// forced levels and the rows whose levels share bodies.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/DispatchRow.h"
#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"
#include "support/CodeLevels.h"
#include "support/ScriptedCpu.h"

namespace
{
// A row of six arguments of mixed types, the widest signature the table holds, whose bodies
// record what they received and at which level.
struct Received
{
    // Stays -1 until a probe body on this thread writes the record; each body then overwrites
    // every field at once.
    int level = -1;
    int32_t first = 0;
    const float* pointer = nullptr;
    float single = 0;
    double twice = 0;
    int32_t* out = nullptr;
    int32_t sixth = 0;
};
// Thread-local, so the racing threads in RacingFirstCallsAgreeOnOneLevel each write their own
// record and never share one.
thread_local Received tReceived;

template <int Level>
DspStatus probeBody(int32_t first, const float* pointer, float single, double twice, int32_t* out,
                    int32_t sixth)
{
    tReceived = {Level, first, pointer, single, twice, out, sixth};
    // The status carries the level of the body that ran, so callers can recover it from the return
    // value alone: level 2 returns 102, and the race test subtracts 100.
    return 100 + Level;
}

using ProbeRow = dsp::DispatchRow<DspStatus(int32_t, const float*, float, double, int32_t*, int32_t)>;
// Slot 0 holds the init stub built for this same table, and slots 1 to 4 hold the bodies for
// levels 0 to 3. This is the layout that RowsShareBodiesAsDeclared checks on the real rows.
constexpr ProbeRow::Fn kProbeRow[ProbeRow::kSlots] = {&ProbeRow::initStub<kProbeRow>, &probeBody<0>,
                                                       &probeBody<1>, &probeBody<2>, &probeBody<3>};

DspStatus probeEntry(int32_t first, const float* pointer, float single, double twice, int32_t* out,
                     int32_t sixth)
{
    // This is the only way in that the tests use. Which slot runs depends on the dispatch state,
    // so the same call reaches the stub before init and a body after it.
    return ProbeRow::dispatch<kProbeRow>(first, pointer, single, twice, out, sixth);
}

// Recomputes a level from the detected feature mask, so the tests can compare it with the level
// that the first call installed.
int32_t levelDspInitChooses()
{
    uint64_t mask = 0;
    DspGetCpuFeatures(&mask);
    int32_t level = -1;
    DspSelectCpuVariant(mask, &level);
    return level;
}

class RealCpuFirstCall : public ::testing::Test
{
protected:
    // Resetting brings dispatchIndex() back to -1, so each test's first call goes through the init
    // stub. TearDown then initialises again so that later tests start from a working table.
    void SetUp() override { dsp::test::resetCoreState(); }
    void TearDown() override { DspInit(); }
};

TEST_F(RealCpuFirstCall, EntryPointBeforeInitRunsItAndForwardsEveryArgument)
{
    ASSERT_EQ(dsp::test::dispatchIndex(), -1);
    const float data[1] = {};
    int32_t out = 0;
    // Every argument, the sixth included, holds a distinct and exactly representable value. An
    // argument that the stub's forwarding drops, swaps or converts therefore fails one of the
    // comparisons below.
    const DspStatus status = probeEntry(-123456, data, 1.5f, -2.25, &out, 0x7FFFFFFF);

    const int32_t level = levelDspInitChooses();
    EXPECT_EQ(dsp::test::dispatchIndex(), level);
    EXPECT_EQ(status, 100 + level);
    EXPECT_EQ(tReceived.level, level);
    EXPECT_EQ(tReceived.first, -123456);
    EXPECT_EQ(tReceived.pointer, data);
    EXPECT_EQ(tReceived.single, 1.5f);
    EXPECT_EQ(tReceived.twice, -2.25);
    EXPECT_EQ(tReceived.out, &out);
    EXPECT_EQ(tReceived.sixth, 0x7FFFFFFF);
}

TEST_F(RealCpuFirstCall, PublicEntryPointWorksBeforeInit)
{
    // The allocation is the first call after the reset, so it must both return a 64-byte-aligned
    // block and leave the core initialised.
    float* block = DspMallocFloat(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(dsp::test::dispatchIndex(), levelDspInitChooses());
    DspFree(block);
}

TEST_F(RealCpuFirstCall, RacingFirstCallsAgreeOnOneLevel)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<int> levels(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // This is a spin barrier. Each thread counts itself in and waits until all eight have
            // arrived, so their first calls overlap as closely as possible.
            ++ready;
            while (ready.load() < kThreads) {}
            levels[t] = probeEntry(t, nullptr, 0.f, 0.0, nullptr, t) - 100;
        });
    for (auto& th : threads) th.join();

    const int32_t level = levelDspInitChooses();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(levels[t], level) << "thread " << t;
    EXPECT_EQ(dsp::test::dispatchIndex(), level);
}

TEST(InitStub, RunsDspInitOnceThenDispatchesDirectly)
{
    vtest::ScriptedCpu cpu;
    cpu.setVendor("GenuineIntel", 7);
    // The second argument to setVendor and these feature bits belong to the scripted CPU. A status
    // of 100 below means the level-0 body ran for them.
    cpu.at(1).edx = (1u << 23) | (1u << 25) | (1u << 26);
    cpu.at(1).ecx = (1u << 0) | (1u << 9) | (1u << 19) | (1u << 20); // SSE4.2 processor

    EXPECT_EQ(probeEntry(1, nullptr, 0.f, 0.0, nullptr, 2), 100);
    const int afterFirst = cpu.cpuidQueries();
    // At least one query shows that the stub ran DspInit on the first call. An unchanged count
    // after the second call shows that the body's slot was called directly.
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(probeEntry(1, nullptr, 0.f, 0.0, nullptr, 2), 100);
    EXPECT_EQ(cpu.cpuidQueries(), afterFirst) << "the second call must not reach the stub";
}

class ForcedLevel : public vtest::CodeLevelTest
{
};

TEST_P(ForcedLevel, EntryReachesThatLevelsSlot)
{
    // CodeLevelTest forces level(), so the entry must land on exactly that level's body, and the
    // status must agree with the recorded level.
    EXPECT_EQ(probeEntry(0, nullptr, 0.f, 0.0, nullptr, 0), 100 + level());
    EXPECT_EQ(tReceived.level, level());
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ForcedLevel);

template <typename F>
const void* address(F* f)
{
    // Casting to const void* lets table slots be compared with known bodies whatever their
    // signatures are.
    return reinterpret_cast<const void*>(f);
}

TEST(DispatchTable, RowsShareBodiesAsDeclared)
{
    using namespace dsp;
    struct Row
    {
        int row;
        const void* slots[4];
    };
    // Rows 0 and 7 use the SSE4.2 body at both level 0 and level 1. Rows 22 and 23 use one body at
    // every level.
    const Row rows[] = {
        {0,
         {address(&sse42::DspMallocFloat_Sse42), address(&sse42::DspMallocFloat_Sse42),
          address(&avx512::DspMallocFloat_Avx512), address(&apx::DspMallocFloat_Apx)}},
        {7,
         {address(&sse42::DspMallocDouble_Sse42), address(&sse42::DspMallocDouble_Sse42),
          address(&avx512::DspMallocDouble_Avx512), address(&apx::DspMallocDouble_Apx)}},
        {22,
         {address(&DspMallocBytes_AllLevels), address(&DspMallocBytes_AllLevels),
          address(&DspMallocBytes_AllLevels), address(&DspMallocBytes_AllLevels)}},
        {23,
         {address(&DspFree_AllLevels), address(&DspFree_AllLevels), address(&DspFree_AllLevels),
          address(&DspFree_AllLevels)}},
    };
    for (const Row& r : rows)
    {
        // Slot 0 must be a real stub that differs from every body. A body stored there would skip
        // initialisation.
        const void* stub = test::dispatchTableSlot(r.row, 0);
        ASSERT_NE(stub, nullptr) << "row " << r.row;
        for (int level = 0; level < 4; ++level)
        {
            // Level L sits at slot L + 1 because slot 0 is taken by the stub.
            EXPECT_EQ(test::dispatchTableSlot(r.row, level + 1), r.slots[level])
                << "row " << r.row << " level " << level;
            EXPECT_NE(r.slots[level], stub);
        }
    }
}
} // namespace
