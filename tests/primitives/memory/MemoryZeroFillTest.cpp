// The zero and fill routines of the memory-block engine at every level, with memset as the
// oracle: every destination alignment, the size thresholds, the streaming paths with a scripted
// cache, and the blocks whose byte count leaves 32 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "primitives/memory/MemoryRoutines.h"
#include "primitives/memory/MemoryTestSupport.h"
#include "support/CodeLevels.h"
#include "support/ScriptedCpu.h"

namespace
{
using mtest::Arena;
using mtest::kGuardByte;

class MemoryZeroFill : public vtest::CodeLevelTest
{
};

// Byte k of a fill that starts at the destination: the pattern's bytes in memory order.
using ExpectedByte = std::function<unsigned char(std::size_t)>;

// Runs fill(destination, count) at every destination offset 0 to 63 past a 64-byte boundary;
// the block must hold the expected bytes and nothing around it may change.
void runFillMatrix(const std::function<void(unsigned char*, int32_t)>& fill,
                   const std::vector<int32_t>& counts, std::size_t bytesPerCount,
                   const ExpectedByte& expected, const char* what)
{
    std::size_t largest = 0;
    for (int32_t c : counts) largest = std::max(largest, bytesPerCount * c);
    constexpr std::size_t kPad = 128;
    Arena dst(largest + 2 * kPad);
    dst.fill(kGuardByte);
    for (std::size_t md = 0; md < 64; ++md)
        for (int32_t count : counts)
        {
            unsigned char* d = dst.at(kPad + md);
            const std::size_t bytes = bytesPerCount * count;
            fill(d, count);
            bool right = true;
            for (std::size_t k = 0; k < bytes && right; ++k) right = d[k] == expected(k);
            const bool guards = mtest::allBytes(dst.data(), d, kGuardByte) &&
                                mtest::allBytes(d + bytes, dst.data() + dst.size(), kGuardByte);
            if (!right || !guards)
            {
                ADD_FAILURE() << what << ": count " << count << " destination offset " << md
                              << (right ? "" : ": wrong bytes")
                              << (guards ? "" : ": wrote outside the block");
                return;
            }
            std::memset(d, kGuardByte, bytes);
        }
}

const std::vector<int32_t> kFillCounts = {1,   2,   3,   4,   5,   7,      8,      9,     15,
                                          16,  17,  31,  32,  33,  63,     64,     65,    127,
                                          128, 255, 256, 257, 511, 0x7fff, 0x8000, 0x8001};

unsigned char zeroByte(std::size_t)
{
    return 0;
}

// A fill word whose four bytes differ, so a fill out of phase shows.
constexpr uint32_t kWord = 0x89ABCDEFu;
unsigned char wordByte(std::size_t k)
{
    return static_cast<unsigned char>(kWord >> (8 * (k % 4)));
}

// ---- argument checks ----------------------------------------------------------------------------

TEST_P(MemoryZeroFill, ZeroDoubleChecksThePointerFirst)
{
    double block[4] = {1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(DSP_LEVEL_COPY(DspZeroDouble, level())(nullptr, 4), DspErrNullPointer);
    EXPECT_EQ(DSP_LEVEL_COPY(DspZeroDouble, level())(nullptr, 0), DspErrNullPointer);
    EXPECT_EQ(DSP_LEVEL_COPY(DspZeroDouble, level())(nullptr, -1), DspErrNullPointer);
    EXPECT_EQ(DSP_LEVEL_COPY(DspZeroDouble, level())(block, 0), DspErrSize);
    EXPECT_EQ(DSP_LEVEL_COPY(DspZeroDouble, level())(block, -1), DspErrSize);
    EXPECT_EQ(block[0], 1.0);
    EXPECT_EQ(DSP_LEVEL_COPY(DspZeroDouble, level())(block, 3), DspOk);
    EXPECT_EQ(block[2], 0.0);
    EXPECT_EQ(block[3], 4.0);
}

// ---- every destination alignment
// ------------------------------------------------------------------

TEST_P(MemoryZeroFill, ZeroKernelClearsExactlyTheBlock)
{
    const auto kernel = DSP_LEVEL_COPY(DspZeroBytesKernel, level());
    runFillMatrix([kernel](unsigned char* d, int32_t n) { kernel(d, n); }, kFillCounts, 1, zeroByte,
                  "zero kernel");
}

TEST_P(MemoryZeroFill, BulkZeroAndStringStoreClearExactlyTheBlock)
{
    if (level() == 0) GTEST_SKIP() << "level 0 has no bulk zero";
    const auto bulk = DSP_LEVEL_COPY(DspZeroBytesBulk, level());
    const auto rep = DSP_LEVEL_COPY(DspZeroBytesRep, level());
    runFillMatrix([bulk](unsigned char* d, int32_t n) { bulk(d, n); }, kFillCounts, 1, zeroByte,
                  "bulk zero");
    runFillMatrix([rep](unsigned char* d, int32_t n) { rep(d, n); }, {1, 7, 64, 0x8001}, 1,
                  zeroByte, "string store");
}

TEST_P(MemoryZeroFill, ZeroDoubleClearsExactlyTheBlock)
{
    const auto zero = DSP_LEVEL_COPY(DspZeroDouble, level());
    runFillMatrix([zero](unsigned char* d, int32_t n)
                  { ASSERT_EQ(zero(reinterpret_cast<double*>(d), n), 0); },
                  {1, 2, 3, 31, 32, 33, 0x1000, 0x40000, 0x40001}, 8, zeroByte, "zero double");
}

TEST_P(MemoryZeroFill, WordFillKernelWritesThePatternInPhase)
{
    // Destinations at every offset, odd and 2 modulo 4 included, give the same bytes.
    // Level 0's kernel takes the value by address; its word fill passes the value straight to it.
    const auto kernel = DSP_LEVEL_COPY(DspSet32Kernel, level());
    const auto level0 = DSP_LEVEL_COPY(DspSet32Large, 0);
    runFillMatrix([&](unsigned char* d, int32_t n)
                  { kernel ? (void)kernel(kWord, d, n) : level0(kWord, d, n); },
                  kFillCounts, 4, wordByte, "word fill kernel");
}

TEST_P(MemoryZeroFill, ByteFillKernelWritesTheLowByte)
{
    if (level() == 0) GTEST_SKIP() << "the byte fill belongs to levels 1 to 3";
    const auto kernel = DSP_LEVEL_COPY(DspSetBytesKernel, level());
    runFillMatrix([kernel](unsigned char* d, int32_t n) { kernel(0x3C7, d, n); }, kFillCounts, 1,
                  [](std::size_t) { return static_cast<unsigned char>(0xC7); }, "byte fill");
}

// ---- the large and streaming paths
// ----------------------------------------------------------------

TEST_P(MemoryZeroFill, LargeWordFillAsksTheCacheOnlyAboveTwoMiBAndStreamsRight)
{
    vtest::ScriptedCpu cpu;
    mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor1MiB); // every fill below streams
    const auto large = DSP_LEVEL_COPY(DspSet32Large, level());
    Arena dst((0x80000 + 64) * 4 + 256);

    if (level() >= 1)
    {
        // Levels 1 to 3: no cache query up to 0x80000 words, nor on a destination that is not
        // 4-byte aligned; one above it.
        large(kWord, dst.at(64), 0x80000);
        EXPECT_EQ(cpu.cpuidQueries(), 0);
        large(kWord, dst.at(65), 0x80001);
        EXPECT_EQ(cpu.cpuidQueries(), 0);
        large(kWord, dst.at(64), 0x80001);
        EXPECT_GT(cpu.cpuidQueries(), 0);
    }
    else
    {
        // Level 0 asks leaf 2 from 0x40001 words on a 4-byte-aligned destination.
        large(kWord, dst.at(64), 0x40000);
        EXPECT_EQ(cpu.cpuidQueries(2), 0);
        large(kWord, dst.at(64), 0x40001);
        EXPECT_EQ(cpu.cpuidQueries(2), 1);
    }

    // Streaming fills with every head up to the 64-byte boundary and every tail of 1 to 15
    // words, compared with the pattern; level 0 also from odd and 2-modulo-4 addresses.
    for (std::size_t offset : {0, 4, 8, 28, 36, 60, 1, 2, 3})
        for (int32_t count = 0x80001; count <= 0x80010; ++count)
        {
            dst.fill(kGuardByte);
            unsigned char* d = dst.at(64 + offset);
            large(kWord, d, count);
            const std::size_t bytes = std::size_t{4} * count;
            bool right = true;
            for (std::size_t k = 0; k < bytes && right; ++k) right = d[k] == wordByte(k);
            ASSERT_TRUE(right) << "count " << count << " offset " << offset;
            ASSERT_TRUE(mtest::allBytes(dst.data(), d, kGuardByte) &&
                        mtest::allBytes(d + bytes, dst.data() + dst.size(), kGuardByte))
                << "count " << count << " offset " << offset;
        }
}

TEST_P(MemoryZeroFill, LevelZeroZeroStreamsAboveHalfAMiBWhenAtLeastTheCache)
{
    if (level() != 0) GTEST_SKIP() << "levels 1 to 3 never stream a zero block";
    vtest::ScriptedCpu cpu;
    mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor1MiB);
    const auto kernel = DSP_LEVEL_COPY(DspZeroBytesKernel, level());
    Arena dst(0x100000 + 256);
    dst.fill(kGuardByte);
    kernel(dst.at(64), 0x80000);
    EXPECT_EQ(cpu.cpuidQueries(2), 0);
    for (int32_t n : {0x80001, 0x100000, 0x100000 - 1})
        for (std::size_t offset : {0, 3, 16})
        {
            cpu.clearCounts();
            dst.fill(kGuardByte);
            unsigned char* d = dst.at(64 + offset);
            kernel(d, n);
            // The test is made on the count left after the head up to the 16-byte boundary.
            const int32_t head = static_cast<int32_t>((16 - (offset & 15)) & 15);
            EXPECT_EQ(cpu.cpuidQueries(2), n - head > 0x80000 ? 1 : 0) << n << " at " << offset;
            EXPECT_TRUE(mtest::allBytes(d, d + n, 0)) << n << " at " << offset;
            EXPECT_TRUE(mtest::allBytes(dst.data(), d, kGuardByte) &&
                        mtest::allBytes(d + n, dst.data() + dst.size(), kGuardByte))
                << n << " at " << offset;
        }
}

// ---- byte counts beyond 32 bits
// -------------------------------------------------------------------

#ifndef VANTORIX_SANITIZED
// True when every byte of the block is zero; word-wise so that 2 GiB take a moment only.
bool allZero(const unsigned char* p, std::size_t bytes)
{
    const std::size_t words = bytes / 8;
    uint64_t any = 0;
    for (std::size_t i = 0; i < words; ++i)
    {
        uint64_t w;
        std::memcpy(&w, p + 8 * i, 8);
        any |= w;
    }
    for (std::size_t i = 8 * words; i < bytes; ++i) any |= p[i];
    return any == 0;
}

TEST_P(MemoryZeroFill, ZeroOfTwoGiBAndMoreClearsEverything)
{
    constexpr std::size_t kBytes = std::size_t{1} << 31;
    Arena block(kBytes + 64);
    if (!block.data()) GTEST_SKIP() << "could not allocate a 2 GiB block";
    block.fill(0xFF);
    ASSERT_EQ(DspZero(reinterpret_cast<float*>(block.data()), 0x20000000), DspOk);
    EXPECT_TRUE(allZero(block.data(), kBytes));
    EXPECT_TRUE(mtest::allBytes(block.at(kBytes), block.at(kBytes + 64), 0xFF));

    block.fill(0xFF);
    ASSERT_EQ(
        DSP_LEVEL_COPY(DspZeroDouble, level())(reinterpret_cast<double*>(block.data()), 0x10000000),
        DspOk);
    EXPECT_TRUE(allZero(block.data(), kBytes));
    EXPECT_TRUE(mtest::allBytes(block.at(kBytes), block.at(kBytes + 64), 0xFF));
}
#endif

VTEST_INSTANTIATE_FOR_CODE_LEVELS(MemoryZeroFill);
} // namespace
