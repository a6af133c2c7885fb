// Scaling and overlap-safe moves of double arrays at every level that has them: statuses first,
// the copy and clear shortcuts of the scaling, and moves against memmove across the move's
// thresholds, distances and alignments, in both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "primitives/memory/MemoryTestSupport.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

DSP_LEVEL_IMPORT(DspMulScalarDouble,
                 DspStatus(const double* src, double value, double* dst, int32_t count));
DSP_LEVEL_IMPORT(DspMoveDouble, DspStatus(const double* src, double* dst, int32_t count));
DSP_LEVEL_IMPORT(DspMoveBytesKernel, void(const void* src, void* dst, int64_t count));

namespace
{
using mtest::Arena;

uint64_t bitsOf(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, 8);
    return b;
}

std::vector<double> ramp(size_t n, double start)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = start + 0.37 * static_cast<double>(i);
    return v;
}

VTEST_LEVEL_COPY_SUITE(MulScalarDouble, DspMulScalarDouble);

TEST_P(MulScalarDouble, StatusesInOrderWriteNothing)
{
    vtest::GuardedBuffer<double> dst(4);
    const double src[4] = {1, 2, 3, 4};
    for (int32_t n : {4, 0, -1})
    {
        EXPECT_EQ(copy(nullptr, 2.0, dst.data(), n), DspErrNullPointer);
        EXPECT_EQ(copy(src, 2.0, nullptr, n), DspErrNullPointer);
    }
    for (double value : {2.0, 1.0, 0.0})
        for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(copy(src, value, dst.data(), n), DspErrSize);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bitsOf(dst[i]), 0u);
    EXPECT_TRUE(dst.guardsIntact());
}

// Every product rounded once, whatever the length and the addresses; in place the same bits.
TEST_P(MulScalarDouble, ProductsAtEveryLengthAndAlignment)
{
    for (int32_t n = 1; n <= 40; ++n)
        for (size_t misalign : {0u, 8u, 24u})
        {
            const std::vector<double> x = ramp(static_cast<size_t>(n), -3.1);
            vtest::GuardedBuffer<double> src(x.size(), misalign), dst(x.size(), 64 - misalign);
            std::memcpy(src.data(), x.data(), x.size() * 8);
            const double value = -1.7;
            ASSERT_EQ(copy(src.data(), value, dst.data(), n), DspOk);
            ASSERT_EQ(copy(src.data(), value, src.data(), n), DspOk);
            for (int32_t i = 0; i < n; ++i)
            {
                ASSERT_EQ(bitsOf(dst[i]), bitsOf(value * x[i])) << "n " << n << ", element " << i;
                ASSERT_EQ(bitsOf(src[i]), bitsOf(value * x[i])) << "in place, n " << n;
            }
            EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
        }
}

TEST_P(MulScalarDouble, ShortcutsAndSpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x{inf, nan, -2.5, 0.0, 7.0};
    struct Case
    {
        double value;
        int32_t n;
        std::vector<double> expected; // the rest of the destination keeps its 9.0
    };
    const Case cases[] = {
        {-0.0, 5, {0.0, 0.0, 0.0, 0.0, 0.0}},   // cleared to +0, the source unread
        {0.0, 2, {0.0, 0.0, 9.0, 9.0, 9.0}},    //
        {1.0, 3, {inf, nan, -2.5, 9.0, 9.0}},   // copies exactly three
        {nan, 5, {nan, nan, nan, nan, nan}},    // a NaN multiplies
        {-inf, 5, {-inf, nan, inf, nan, -inf}}, // so does an infinity
    };
    for (const Case& c : cases)
    {
        std::vector<double> dst(5, 9.0);
        EXPECT_EQ(copy(x.data(), c.value, dst.data(), c.n), DspOk) << c.value;
        for (size_t i = 0; i < 5; ++i)
        {
            if (std::isnan(c.expected[i]))
                EXPECT_TRUE(std::isnan(dst[i])) << c.value << " element " << i;
            else
                EXPECT_EQ(bitsOf(dst[i]), bitsOf(c.expected[i])) << c.value << " element " << i;
        }
    }
}

VTEST_LEVEL_COPY_SUITE(MoveDouble, DspMoveDouble);

TEST_P(MoveDouble, StatusesMoveNothing)
{
    std::vector<double> a = ramp(8, 1.0);
    const std::vector<double> before = a;
    EXPECT_EQ(copy(nullptr, a.data(), 4), DspErrNullPointer);
    EXPECT_EQ(copy(a.data(), nullptr, 0), DspErrNullPointer);
    EXPECT_EQ(copy(a.data() + 1, a.data(), 0), DspErrSize);
    EXPECT_EQ(copy(a.data() + 1, a.data(), -5), DspErrSize);
    EXPECT_EQ(a, before);
}

// Moves count doubles by `distance` doubles (negative: downwards) inside an arena whose bytes all
// differ, from a source `offset` bytes past a 64-byte boundary; the whole arena must equal what
// memmove makes of it.
void expectMoveLikeMemmove(dsp::exported::DspMoveDouble::Fn move, int32_t count, int32_t distance,
                           size_t offset)
{
    const size_t margin = 8 * (static_cast<size_t>(std::abs(distance)) + 8);
    const size_t bytes = margin + 64 + 8 * static_cast<size_t>(count) + margin;
    Arena arena(bytes), expected(bytes);
    arena.fillPattern(static_cast<uint32_t>(count * 31 + distance));
    std::memcpy(expected.data(), arena.data(), bytes);
    const size_t from = margin + offset;
    const size_t to = from + static_cast<size_t>(8 * static_cast<int64_t>(distance));
    std::memmove(expected.at(to), expected.at(from), 8 * static_cast<size_t>(count));
    ASSERT_EQ(move(reinterpret_cast<const double*>(arena.at(from)),
                   reinterpret_cast<double*>(arena.at(to)), count),
              DspOk);
    ASSERT_EQ(std::memcmp(arena.data(), expected.data(), bytes), 0)
        << count << " doubles by " << distance << " from offset " << offset;
}

TEST_P(MoveDouble, ShiftsByOneElementBothWays)
{
    for (int32_t distance : {-1, 1}) expectMoveLikeMemmove(copy, 11, distance, 0);
}

TEST_P(MoveDouble, EqualsMemmoveAcrossThresholdsDistancesAndAlignments)
{
    for (int32_t count : {1, 2, 15, 16, 17, 31, 32, 33, 2047, 2048, 4095, 4096, 4097})
        for (int32_t distance : {-33, -32, -31, -2, -1, 1, 2, 31, 32, 33, 4200, -4200})
            for (size_t offset : {0u, 8u, 16u, 24u, 40u})
                expectMoveLikeMemmove(copy, count, distance, offset);
}

VTEST_LEVEL_COPY_SUITE(MoveBytesKernel, DspMoveBytesKernel);

// The byte kernel at every byte count up to two small-move limits and around its thresholds, at
// byte distances and misalignments that no double move reaches.
TEST_P(MoveBytesKernel, EqualsMemmoveForOddCountsAndDistances)
{
    std::vector<int64_t> counts;
    for (int64_t c = 1; c <= 300; ++c) counts.push_back(c);
    for (int64_t c : {16383, 16384, 32767, 32768, 32769}) counts.push_back(c);
    for (int64_t count : counts)
        for (int64_t distance : {-257, -256, -255, -65, -31, -1, 1, 3, 31, 65, 255, 256, 257})
            for (size_t offset : {0u, 5u, 31u})
            {
                const size_t margin = 320;
                const size_t bytes = margin + 64 + static_cast<size_t>(count) + margin;
                Arena arena(bytes), expected(bytes);
                arena.fillPattern(static_cast<uint32_t>(count * 7 + distance));
                std::memcpy(expected.data(), arena.data(), bytes);
                const size_t from = margin + offset;
                const size_t to = static_cast<size_t>(static_cast<int64_t>(from) + distance);
                std::memmove(expected.at(to), expected.at(from), static_cast<size_t>(count));
                copy(arena.at(from), arena.at(to), count);
                ASSERT_EQ(std::memcmp(arena.data(), expected.data(), bytes), 0)
                    << count << " bytes by " << distance << " from offset " << offset;
            }
}
} // namespace
