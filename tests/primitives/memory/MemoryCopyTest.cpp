// The copies of the memory-block engine at every level, with memcpy and memmove as the oracle:
// the full misalignment matrix, the size thresholds, the large-block routes (backward blocks,
// string move, streaming) and the overlap orders that callers rely on.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <vector>

#include "primitives/memory/MemoryRoutines.h"
#include "primitives/memory/MemoryTestSupport.h"
#include "support/CodeLevels.h"
#include "support/ScriptedCpu.h"

namespace
{
using mtest::Arena;
using mtest::kGuardByte;

class MemoryCopy : public vtest::CodeLevelTest
{
};

// ---- argument checks ----------------------------------------------------------------------------

TEST_P(MemoryCopy, ChecksPointersBeforeCountsAndWritesNothingOnFailure)
{
    unsigned char src[16] = {1, 2, 3}, dst[16] = {};
    double dsrc[2] = {1.0, 2.0}, ddst[2] = {};
    struct Case
    {
        const void* src;
        void* dst;
        int32_t count;
        DspStatus expected;
    };
    const Case cases[] = {
        {nullptr, dst, 0, DspErrNullPointer},
        {src, nullptr, 0, DspErrNullPointer},
        {nullptr, nullptr, -1, DspErrNullPointer},
        {nullptr, dst, 4, DspErrNullPointer},
        {src, dst, 0, DspErrSize},
        {src, dst, -1, DspErrSize},
        {src, dst, INT32_MIN, DspErrSize},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DSP_LEVEL_COPY(DspCopyBytes, level())(c.src, c.dst, c.count), c.expected)
            << c.count;
        EXPECT_EQ(DSP_LEVEL_COPY(DspCopyDouble,
                                 level())(static_cast<const double*>(c.src ? dsrc : nullptr),
                                          static_cast<double*>(c.dst ? ddst : nullptr), c.count),
                  c.expected)
            << c.count;
    }
    EXPECT_TRUE(mtest::allBytes(dst, dst + 16, 0));
    EXPECT_EQ(ddst[0], 0.0);
    EXPECT_EQ(ddst[1], 0.0);
}

// ---- the misalignment matrix
// ----------------------------------------------------------------------

// Sizes up to 0x8000 bytes: every size to 72, and the neighbourhoods of each threshold.
std::vector<int32_t> matrixSizes()
{
    std::vector<int32_t> sizes;
    for (int32_t n = 1; n <= 72; ++n) sizes.push_back(n);
    for (int32_t centre : {128, 256, 512, 4096, 0x4000, 0x8000})
        for (int32_t n = centre - 2; n <= centre + 2; ++n)
            if (n <= 0x8000) sizes.push_back(n);
    sizes.push_back(1000);
    return sizes;
}

// Copies every size from every source to every destination offset 0 to 63 past a 64-byte
// boundary; compares with the source and checks that nothing around the block changed.
template <typename Copy> void runMisalignmentMatrix(Copy copy, const std::vector<int32_t>& sizes)
{
    constexpr std::size_t kMax = 0x8000, kPad = 128;
    Arena src(kMax + 2 * kPad), dst(kMax + 2 * kPad);
    src.fillPattern(1);
    dst.fill(kGuardByte);
    for (std::size_t ms = 0; ms < 64; ++ms)
        for (std::size_t md = 0; md < 64; ++md)
            for (int32_t n : sizes)
            {
                const unsigned char* s = src.at(kPad + ms);
                unsigned char* d = dst.at(kPad + md);
                copy(s, d, n);
                const bool same = std::memcmp(d, s, n) == 0;
                const bool guards = mtest::allBytes(dst.data(), d, kGuardByte) &&
                                    mtest::allBytes(d + n, dst.data() + dst.size(), kGuardByte);
                if (!same || !guards)
                {
                    ADD_FAILURE() << "n " << n << " source offset " << ms << " destination offset "
                                  << md << (same ? "" : ": wrong bytes")
                                  << (guards ? "" : ": wrote outside the block");
                    return;
                }
                std::memset(d, kGuardByte, n);
            }
}

TEST_P(MemoryCopy, CopyBytesMatchesMemcpyForEveryMisalignment)
{
    const auto copy = DSP_LEVEL_COPY(DspCopyBytes, level());
    runMisalignmentMatrix(
        [copy](const void* s, void* d, int32_t n) { ASSERT_EQ(copy(s, d, n), 0); }, matrixSizes());
}

TEST_P(MemoryCopy, StringMoveMatchesMemcpyForEveryMisalignment)
{
    if (level() == 0) GTEST_SKIP() << "level 0 has no string-move copy";
    const auto rep = DSP_LEVEL_COPY(DspCopyBytesRep, level());
    runMisalignmentMatrix([rep](const void* s, void* d, int32_t n) { rep(s, d, n); },
                          {1, 2, 3, 5, 7, 8, 9, 15, 17, 63, 64, 65, 0x7fff, 0x8000});
}

// ---- the large-block routes
// ----------------------------------------------------------------------

// Non-overlapping copy of n bytes with the given page offsets; compares with the source and checks
// the bytes around the destination.
template <typename Copy>
void expectCopiesAtPageOffsets(Copy copy, std::size_t srcPageOffset, std::size_t dstPageOffset,
                               std::size_t n)
{
    Arena src(n + 8192), dst(n + 8192);
    src.fillPattern(static_cast<uint32_t>(n + srcPageOffset));
    dst.fill(kGuardByte);
    unsigned char* s = src.at(srcPageOffset);
    unsigned char* d = dst.at(dstPageOffset);
    copy(s, d, n);
    EXPECT_EQ(std::memcmp(d, s, n), 0)
        << "n " << n << " offsets " << srcPageOffset << "/" << dstPageOffset;
    EXPECT_TRUE(mtest::allBytes(dst.data(), d, kGuardByte) &&
                mtest::allBytes(d + n, dst.data() + dst.size(), kGuardByte))
        << "n " << n << " offsets " << srcPageOffset << "/" << dstPageOffset;
}

TEST_P(MemoryCopy, LargeCopiesMatchMemcpyOnEveryRoute)
{
    // Page offsets: destination 0 to 159 bytes above the source (backward blocks), 160 above or
    // any amount below (string move, every element width), with sizes around the thresholds.
    struct Offsets
    {
        std::size_t src, dst;
    };
    const Offsets offsets[] = {{0, 0},   {0, 64},  {1, 1},       {3, 162},   {0, 159},
                               {5, 164}, {0, 160}, {17, 177},    {64, 0},    {8, 0},
                               {4, 0},   {2, 0},   {1, 0},       {4095, 0},  {100, 4000},
                               {33, 1},  {31, 63}, {4000, 4095}, {12, 3000}, {7, 2049}};
    for (std::size_t n : {std::size_t{0x8000}, std::size_t{0x8001}, std::size_t{0x10000} + 37,
                          std::size_t{0x400000}, std::size_t{0x400001}})
        for (const Offsets& o : offsets)
            expectCopiesAtPageOffsets(
                [this](const void* s, void* d, std::size_t count) {
                    ASSERT_EQ(
                        DSP_LEVEL_COPY(DspCopyBytes, level())(s, d, static_cast<int32_t>(count)),
                        0);
                },
                o.src, o.dst, n);
}

TEST_P(MemoryCopy, StreamingCopiesMatchMemcpyWhenTheCacheIsKnown)
{
    // Largest cache 8 MiB for levels 1 to 3 (stream above 4 MiB), 1 MiB for level 0 (stream from
    // 1 MiB). Heads and tails of every length around the 64-byte blocks and 256 KiB chunks.
    vtest::ScriptedCpu cpu;
    mtest::scriptCache(cpu, 8 << 20, mtest::kDescriptor1MiB);
    const std::size_t sizes[] = {0x400001, 0x400040 + 63, 0x500000 + 17, 0x100000,
                                 0x100000 + 0x40000 * 2 + 1000 + 13};
    const std::size_t offsets[][2] = {{0, 0}, {1, 7}, {16, 32}, {4, 12}, {8, 3}, {12, 60}, {63, 1}};
    for (std::size_t n : sizes)
        for (const auto& o : offsets)
            expectCopiesAtPageOffsets(
                [this](const void* s, void* d, std::size_t count) {
                    ASSERT_EQ(
                        DSP_LEVEL_COPY(DspCopyBytes, level())(s, d, static_cast<int32_t>(count)),
                        0);
                },
                o[0], o[1], n);
}

// Levels 1 to 3: the route of a large copy is visible through an overlapping copy. The backward
// blocks are right when the destination lies above the source; the string move and the
// streaming loop ascend, so they are right when it lies below.
TEST_P(MemoryCopy, LargeCopyTakesBackwardBlocksOrStringMoveByPageOffset)
{
    if (level() == 0) GTEST_SKIP() << "level 0 has no large-copy routine";
    const auto large = DSP_LEVEL_COPY(DspCopyBytesLarge, level());
    auto copy = [large](const void* s, void* d, std::size_t n)
    { large(s, d, static_cast<int64_t>(n)); };
    const std::size_t n = 0x10000 + 5;
    // Destination 64 to 159 bytes above the source, or a whole page (page offsets 0 to 159
    // above): backward. (Closer than 64 bytes the kernel's forward head and tail would interfere.)
    for (std::size_t delta : {std::size_t{64}, std::size_t{100}, std::size_t{159},
                              std::size_t{4096}, std::size_t{4096 + 64}})
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, delta, n)) << delta;
    // 160 above: string move, ascending, which a destination above the source defeats.
    for (std::size_t delta : {std::size_t{160}, std::size_t{161}, std::size_t{1000}})
        EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 0, delta, n)) << delta;
    // Destination below the source: string move with every element width, ascending.
    for (std::size_t delta :
         {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{8}, std::size_t{3937}})
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, delta, 0, n)) << delta;
}

TEST_P(MemoryCopy, LargeCopyStreamsFromAboveFourMiBWhenAtLeastHalfTheCache)
{
    if (level() == 0) GTEST_SKIP() << "level 0 decides on streaming in its kernel";
    const auto large = DSP_LEVEL_COPY(DspCopyBytesLarge, level());
    auto copy = [large](const void* s, void* d, std::size_t n)
    { large(s, d, static_cast<int64_t>(n)); };
    // Destination 64 bytes above the source: the backward route copies it right, the ascending
    // streaming loop does not.
    {
        vtest::ScriptedCpu cpu;
        mtest::scriptCache(cpu, 8 << 20, mtest::kDescriptor8MiB);
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, 64, 0x400000));
        EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 0, 64, 0x400001));
    }
    {
        // A 16 MiB cache: 0x400001 bytes are less than half of it.
        vtest::ScriptedCpu cpu;
        mtest::scriptCache(cpu, 16 << 20, mtest::kDescriptor16MiB);
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, 64, 0x400001));
        EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 0, 64, 0x800000));
    }
    {
        // No usable cache size (status 37: no data cache, or 36: another vendor): never streams.
        vtest::ScriptedCpu cpu;
        cpu.setVendor("GenuineIntel", 4);
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, 64, 0x800000));
    }
    {
        vtest::ScriptedCpu cpu;
        cpu.setVendor("AuthenticAMD", 0x10);
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, 64, 0x800000));
    }
}

// Level 0: with both pointers 16-byte aligned the page-offset difference d (source minus
// destination) picks the direction: forward when 0 < d <= 160 or d < -3936, backward otherwise.
TEST_P(MemoryCopy, LevelZeroDirectionFollowsThePageOffsetDifference)
{
    if (level() != 0) GTEST_SKIP() << "the page-offset rule of the level-0 kernel";
    const auto kernel = DSP_LEVEL_COPY(DspCopyBytesKernel, level());
    auto copy = [kernel](const void* s, void* d, std::size_t n)
    { kernel(s, d, static_cast<int64_t>(n)); };
    const std::size_t n = 0x9000 + 13;
    // Source above the destination: only a forward copy gets it right.
    EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 160, 0, n));  // d = 160: forward
    EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 16, 0, n));   // d = 16: forward
    EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 176, 0, n)); // d = 176: backward
    // Source below the destination: only a backward copy gets it right.
    EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, 3936, n));  // d = -3936: backward
    EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 0, 3952, n)); // d = -3952: forward
    EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 0, 4096, n));  // d = 0: backward
}

TEST_P(MemoryCopy, LevelZeroStreamsFromOneMiBWhenAtLeastHalfTheCache)
{
    if (level() != 0) GTEST_SKIP() << "the streaming rule of the level-0 kernel";
    const auto kernel = DSP_LEVEL_COPY(DspCopyBytesKernel, level());
    auto copy = [kernel](const void* s, void* d, std::size_t n)
    { kernel(s, d, static_cast<int64_t>(n)); };
    // Source 176 bytes above the destination, both aligned: backward unless it streams (forward).
    const std::size_t n = 0x100000;
    {
        vtest::ScriptedCpu cpu; // another vendor: no cache size, no streaming
        EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 176, 0, n));
    }
    {
        vtest::ScriptedCpu cpu;
        mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor1MiB);
        EXPECT_TRUE(mtest::overlappingCopyMatchesMemmove(copy, 176, 0, n));
        EXPECT_GE(cpu.cpuidQueries(2), 1);
        cpu.clearCounts();
        EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 176, 0, n - 16));
        EXPECT_EQ(cpu.cpuidQueries(2), 0) << "below 1 MiB the cache is not asked";
    }
    {
        vtest::ScriptedCpu cpu;
        mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor16MiB); // 16 MiB: stream from 8 MiB
        EXPECT_FALSE(mtest::overlappingCopyMatchesMemmove(copy, 176, 0, n));
    }
}

// ---- overlap guarantees and identical ranges
// -----------------------------------------------------

TEST_P(MemoryCopy, KernelBelowSixteenKiBIsRightWhenTheSourceLiesMoreThan256BytesAbove)
{
    if (level() == 0) GTEST_SKIP() << "the order is guaranteed at levels 1 to 3";
    const auto kernel = DSP_LEVEL_COPY(DspCopyBytesKernel, level());
    auto copy = [kernel](const void* s, void* d, std::size_t n)
    { kernel(s, d, static_cast<int64_t>(n)); };
    for (std::size_t n : {std::size_t{255}, std::size_t{256}, std::size_t{300}, std::size_t{4096},
                          std::size_t{0x3fff}})
        for (std::size_t dstOffset :
             {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{40}})
            for (std::size_t distance : {std::size_t{257}, std::size_t{258}, std::size_t{300},
                                         std::size_t{1000}, std::size_t{4096 + 3}})
                EXPECT_TRUE(
                    mtest::overlappingCopyMatchesMemmove(copy, dstOffset + distance, dstOffset, n))
                    << "n " << n << " distance " << distance << " destination " << dstOffset;
}

TEST_P(MemoryCopy, StringMoveIsRightWhenTheSourceLiesAbove)
{
    if (level() == 0) GTEST_SKIP() << "level 0 has no string-move copy";
    const auto rep = DSP_LEVEL_COPY(DspCopyBytesRep, level());
    auto copy = [rep](const void* s, void* d, std::size_t n)
    { rep(s, d, static_cast<int64_t>(n)); };
    for (std::size_t n : {std::size_t{1}, std::size_t{9}, std::size_t{100}, std::size_t{0x9000}})
        for (std::size_t distance = 1; distance <= 16; ++distance)
            for (std::size_t dstOffset = 0; dstOffset < 8; ++dstOffset)
                EXPECT_TRUE(
                    mtest::overlappingCopyMatchesMemmove(copy, dstOffset + distance, dstOffset, n))
                    << "n " << n << " distance " << distance;
}

TEST_P(MemoryCopy, IdenticalSourceAndDestinationLeaveTheBlockUnchanged)
{
    vtest::ScriptedCpu cpu; // a known cache so that the streaming routes run as well
    mtest::scriptCache(cpu, 1 << 20, mtest::kDescriptor1MiB);
    Arena block(0x500000 + 128), reference(0x500000 + 128);
    block.fillPattern(3);
    std::memcpy(reference.data(), block.data(), block.size());
    for (int32_t n : {1, 63, 64, 255, 256, 0x3fff, 0x4000, 0x7fff, 0x8000, 0x100000, 0x400001})
        for (std::size_t offset : {std::size_t{0}, std::size_t{5}, std::size_t{32}})
        {
            ASSERT_EQ(DSP_LEVEL_COPY(DspCopyBytes, level())(block.at(offset), block.at(offset), n),
                      0);
            ASSERT_EQ(std::memcmp(block.data(), reference.data(), block.size()), 0)
                << "n " << n << " offset " << offset;
        }
}

// ---- block loops and typed copies
// ----------------------------------------------------------------

TEST_P(MemoryCopy, BlockLoopsCopyWholeBlocksOnly)
{
    if (level() == 0) GTEST_SKIP() << "the 64-byte block loops belong to levels 1 to 3";
    for (auto loop :
         {DSP_LEVEL_COPY(DspStreamCopy64, level()), DSP_LEVEL_COPY(DspBackwardCopy64, level())})
        for (std::size_t n : {std::size_t{64}, std::size_t{128}, std::size_t{64 * 101}})
            for (std::size_t srcOffset : {std::size_t{0}, std::size_t{1}, std::size_t{33}})
                expectCopiesAtPageOffsets([loop](const void* s, void* d, std::size_t count)
                                          { loop(s, d, static_cast<int64_t>(count)); },
                                          srcOffset, 32, n);
}

TEST_P(MemoryCopy, CopyDoubleCopiesEveryElement)
{
    for (int32_t count : {1, 2, 7, 8, 31, 32, 0x1000, 0x1001, 0x80001})
        for (std::size_t offset : {std::size_t{0}, std::size_t{8}, std::size_t{4}, std::size_t{3}})
            expectCopiesAtPageOffsets(
                [this](const void* s, void* d, std::size_t bytes)
                {
                    ASSERT_EQ(DSP_LEVEL_COPY(DspCopyDouble, level())(
                                  static_cast<const double*>(s), static_cast<double*>(d),
                                  static_cast<int32_t>(bytes / 8)),
                              0);
                },
                offset, 64 - offset, std::size_t{8} * count);
}

#ifndef VANTORIX_SANITIZED
// Copies of 2 GiB: DspCopy of 0x20000000 floats and DspCopyDouble of 0x10000000 elements, whose
// byte counts leave 32 bits at levels 1 to 3 and are split into pieces there. The source lies on
// untouched anonymous pages (they read as zeros and cost no memory) apart from marker bytes on
// both sides of the piece boundary and at the ends.
TEST_P(MemoryCopy, CopiesOfTwoGiBCopyEveryByte)
{
    constexpr std::size_t kBytes = std::size_t{1} << 31;
    constexpr std::size_t kBoundary = 0x7fffffe0;
    void* mapped = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) GTEST_SKIP() << "could not map a 2 GiB source";
    auto* src = static_cast<unsigned char*>(mapped);
    const std::size_t markers[] = {
        0, 1, kBoundary - 8, kBoundary - 1, kBoundary, kBoundary + 7, kBytes - 9, kBytes - 1};
    for (std::size_t i = 0; i < sizeof markers / sizeof markers[0]; ++i)
        src[markers[i]] = static_cast<unsigned char>(0x11 * (i + 1));

    Arena dst(kBytes + 64);
    if (!dst.data())
    {
        munmap(mapped, kBytes);
        GTEST_SKIP() << "could not allocate a 2 GiB destination";
    }
    for (int run = 0; run < 2; ++run)
    {
        dst.fill(0xEE);
        if (run == 0)
            ASSERT_EQ(DspCopy(reinterpret_cast<const float*>(src),
                              reinterpret_cast<float*>(dst.data()), 0x20000000),
                      DspOk);
        else
            ASSERT_EQ(DSP_LEVEL_COPY(DspCopyDouble, level())(reinterpret_cast<const double*>(src),
                                                             reinterpret_cast<double*>(dst.data()),
                                                             0x10000000),
                      DspOk);
        EXPECT_EQ(std::memcmp(dst.data(), src, kBytes), 0)
            << (run == 0 ? "DspCopy" : "DspCopyDouble");
        EXPECT_TRUE(mtest::allBytes(dst.at(kBytes), dst.at(kBytes + 64), 0xEE));
    }
    munmap(mapped, kBytes);
}
#endif

VTEST_INSTANTIATE_FOR_CODE_LEVELS(MemoryCopy);
} // namespace
