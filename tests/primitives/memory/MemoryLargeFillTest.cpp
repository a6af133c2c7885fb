// The checked byte fill of levels 1 to 3 and its large path: the statuses, the streaming fill at
// destinations off the 64-byte grid with every tail piece, and the blocks that stay on the cached
// kernel (2 MiB exactly, or a cache that is unknown or large enough).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "primitives/memory/MemoryRoutines.h"
#include "primitives/memory/MemoryTestSupport.h"
#include "support/CodeLevels.h"
#include "support/ScriptedCpu.h"

namespace
{
using mtest::Arena;
using mtest::kGuardByte;

VTEST_LEVEL_COPY_SUITE(MemoryLargeFill, DspSetBytes);

// Only the low byte of the value counts.
constexpr int32_t kValue = 0x7E5C3;
constexpr unsigned char kByte = 0xC3;

constexpr int32_t kTwoMiB = 0x200000;
// Room for the largest block below at the largest offset, with guards on both sides.
constexpr std::size_t kPad = 128;
constexpr std::size_t kArenaBytes = kTwoMiB + 64 * 8 + 64 + 2 * kPad;

// Fills n bytes at kPad + offset of a guarded arena; false, with the reason, when a byte of the
// block lacks the value or a byte around it changed.
::testing::AssertionResult fillsExactly(const std::function<void(unsigned char*, int32_t)>& fill,
                                        int32_t n, std::size_t offset)
{
    Arena arena(kArenaBytes);
    arena.fill(kGuardByte);
    unsigned char* d = arena.at(kPad + offset);
    fill(d, n);
    if (!mtest::allBytes(d, d + n, kByte))
        return ::testing::AssertionFailure()
               << n << " bytes at offset " << offset << ": wrong bytes";
    if (!mtest::allBytes(arena.data(), d, kGuardByte) ||
        !mtest::allBytes(d + n, arena.data() + arena.size(), kGuardByte))
        return ::testing::AssertionFailure()
               << n << " bytes at offset " << offset << ": wrote outside the block";
    return ::testing::AssertionSuccess();
}

TEST_P(MemoryLargeFill, ChecksTheDestinationBeforeTheCountAndWritesNothingOnFailure)
{
    unsigned char block[8];
    std::memset(block, kGuardByte, sizeof block);
    for (int32_t n : {5, 0, -1, INT32_MIN})
        EXPECT_EQ(copy(kValue, nullptr, n), DspErrNullPointer) << n;
    for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(copy(kValue, block, n), DspErrSize) << n;
    EXPECT_TRUE(mtest::allBytes(block, block + sizeof block, kGuardByte));
    EXPECT_EQ(copy(kValue, block + 1, 1), DspOk);
    EXPECT_EQ(block[0], kGuardByte);
    EXPECT_EQ(block[1], kByte);
    EXPECT_EQ(block[2], kGuardByte);
}

// With a 1 MiB cache every block above 2 MiB streams: the head up to the 64-byte boundary, the
// blocks, and at the offsets below tails of every length pattern, 63 bytes (all pieces) included.
TEST_P(MemoryLargeFill, StreamsBlocksAboveTwoMiBLargerThanTheCache)
{
    vtest::ScriptedCpu cpu;
    mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor1MiB);
    const auto large = DSP_LEVEL_COPY(DspSetBytesLarge, level());
    for (int32_t n : {kTwoMiB + 1, kTwoMiB + 63, kTwoMiB + 64 * 1 + 63, kTwoMiB + 64 * 7 + 63})
        for (std::size_t offset : {0, 1, 31, 63})
        {
            DspStatus status = DspErrSize;
            EXPECT_TRUE(fillsExactly(
                [&](unsigned char* d, int32_t c) { status = copy(kValue, d, c); }, n, offset));
            EXPECT_EQ(status, DspOk) << n << " bytes at offset " << offset;
            EXPECT_TRUE(
                fillsExactly([&](unsigned char* d, int32_t c) { large(kValue, d, c); }, n, offset));
        }
    // The block above 2 MiB reached the cache query.
    EXPECT_GT(cpu.cpuidQueries(4), 0);
}

// The blocks that stay on the cached kernel give the kernel's bytes: 2 MiB exactly (the cache is
// not even asked), and above 2 MiB a cache whose size is unknown or holds the block.
struct KernelCase
{
    const char* what;
    int32_t n;
    void (*script)(vtest::ScriptedCpu&);
    bool asksTheCache;
};

void oneMiBCache(vtest::ScriptedCpu& cpu)
{
    mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor1MiB);
}
void sixteenMiBCache(vtest::ScriptedCpu& cpu)
{
    mtest::scriptCache(cpu, 16 << 20, mtest::kDescriptor16MiB);
}
void anotherVendor(vtest::ScriptedCpu& cpu)
{
    cpu.setVendor("AuthenticAMD", 4);
}
void noCacheListed(vtest::ScriptedCpu& cpu)
{
    cpu.setVendor("GenuineIntel", 4);
    cpu.set(4, 0, DspCpuidRegs{0, 0, 0, 0});
}

constexpr KernelCase kKernelCases[] = {
    {"2 MiB with a 1 MiB cache", kTwoMiB, oneMiBCache, false},
    {"above 2 MiB, cache of another vendor", kTwoMiB + 64 + 63, anotherVendor, true},
    {"above 2 MiB, no cache listed", kTwoMiB + 64 + 63, noCacheListed, true},
    {"above 2 MiB, a 16 MiB cache", kTwoMiB + 64 + 63, sixteenMiBCache, true},
};

TEST_P(MemoryLargeFill, BlocksThatAreNotStreamedGiveTheKernelsBytes)
{
    const auto large = DSP_LEVEL_COPY(DspSetBytesLarge, level());
    const auto kernel = DSP_LEVEL_COPY(DspSetBytesKernel, level());
    Arena expected(kArenaBytes), got(kArenaBytes);
    for (const KernelCase& c : kKernelCases)
        for (std::size_t offset : {0, 1, 31, 63})
        {
            expected.fill(kGuardByte);
            kernel(kValue, expected.at(kPad + offset), c.n);
            for (int entry = 0; entry < 2; ++entry)
            {
                vtest::ScriptedCpu cpu;
                c.script(cpu);
                got.fill(kGuardByte);
                unsigned char* d = got.at(kPad + offset);
                if (entry == 0)
                    ASSERT_EQ(copy(kValue, d, c.n), DspOk);
                else
                    large(kValue, d, c.n);
                const char* name = entry == 0 ? "fill" : "large fill";
                EXPECT_EQ(std::memcmp(got.data(), expected.data(), kArenaBytes), 0)
                    << name << ": " << c.what << " at offset " << offset;
                EXPECT_EQ(cpu.cpuidQueries() > 0, c.asksTheCache)
                    << name << ": " << c.what << " at offset " << offset;
            }
        }
    EXPECT_TRUE(fillsExactly([&](unsigned char* d, int32_t n) { kernel(kValue, d, n); },
                             kTwoMiB + 64 + 63, 1));
}
} // namespace
