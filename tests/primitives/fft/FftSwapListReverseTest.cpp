// The swap-list bit reversals of every element size and move width against the permutation
// written out index by index (out[rev(i)] = in[i] on random bytes), with lists built by their rule
// and, for 4096-element tiles, the list the block table writes; the split tile transfer against a
// plain loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ReversalOracle.h"
#include "fft/FftBitReverse.h"
#include "fft/FftSwapListReverse.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

namespace
{
using vtest::GuardedBuffer;
using namespace vtest::reversal;

// The swap list of n elements by its rule: the pairs (4 k, 4 rev(k)) for k < rev(k) by increasing
// k, a 0, the self-reversed k >= 1 as 4 k by decreasing k, a 0; rev over log2 n - 2 bits.
std::vector<int32_t> swapList(int64_t n)
{
    // Worked example, n = 16: bits = 2 and blocks = 4. k = 1 reverses to 2, giving the pair 4, 8;
    // k = 2 reverses to 1 and is skipped as the pair's second half; k = 3 reverses to itself. The
    // list is 4, 8, 0, 12, 0.
    std::vector<int32_t> list;
    const int bits = orderOf(n) - 2;
    const int64_t blocks = n / 4;
    // k starts at 1 because block 0 is self-reversed and an entry of 0 would read as the end of
    // the list.
    for (int64_t k = 1; k < blocks; ++k)
        if (k < reversed(k, bits))
        {
            list.push_back(static_cast<int32_t>(4 * k));
            list.push_back(static_cast<int32_t>(4 * reversed(k, bits)));
        }
    list.push_back(0);
    // The descending walk puts the self-reversed blocks in the order the rule states. Only they
    // need a list entry, since the kernels still reverse within them.
    for (int64_t k = blocks - 1; k >= 1; --k)
        if (k == reversed(k, bits)) list.push_back(static_cast<int32_t>(4 * k));
    list.push_back(0);
    return list;
}

// The list of a 4096-element tile as the block table of a 2^19-point transform holds it.
std::vector<int32_t> blockTableSwapList()
{
    // The block table holds one entry per tile first and the swap list after them. Here there are
    // 2^(19 - 12) = 128 tiles, so the list starts at entry 128.
    constexpr int kOrder = 19, kTileLog2 = 6;
    // The -1 fill makes any entry the builder leaves unwritten show up in the compared list
    // instead of passing as a stray 0.
    std::vector<int32_t> table(8192, -1);
    dsp::sse42::DspFftMakeBlockBitReverseTable_Sse42(kOrder, kTileLog2, table.data());
    const int64_t tiles = int64_t{1} << (kOrder - 2 * kTileLog2);
    // The 1025 entries are exactly the rule's length for 4096 elements over 10 bits: 496 pairs
    // (992 entries), 31 self-reversed blocks and the two closing zeros.
    return std::vector<int32_t>(table.begin() + tiles, table.begin() + tiles + 4096 / 4 + 1);
}

std::vector<int64_t> listCounts()
{
    // Counts 1 and 2 are below one block of 4, and 4096 takes its list from the block table.
    return {1, 2, 4, 8, 16, 32, 2048, 4096};
}
std::vector<int32_t> listFor(int64_t n)
{
    // Below 4 elements `orderOf(n) - 2` would be negative, so those counts get only the two
    // closing zeros: both parts are empty.
    return n == 4096 ? blockTableSwapList() : n >= 4 ? swapList(n) : std::vector<int32_t>{0, 0};
}

using InPlaceFn = void (*)(void* data, int64_t n, const int32_t* list);
using CopyFn = void (*)(const void* src, void* dst, int64_t n, const int32_t* list);

// These adapters cast the data pointer back to the kernel's own element type. That lets kernels of
// float and double signatures share one function-pointer type and sit in one table.
template <class T, void (*F)(T*, int64_t, const int32_t*)>
void inPlaceOf(void* d, int64_t n, const int32_t* l)
{
    F(static_cast<T*>(d), n, l);
}
template <void (*F)(const float*, float*, int64_t, const int32_t*)>
void copyOf(const void* s, void* d, int64_t n, const int32_t* l)
{
    F(static_cast<const float*>(s), static_cast<float*>(d), n, l);
}

struct SwapListKernel
{
    const char* name;
    // The element size in bytes. It sets the buffer length and the unit the index-by-index
    // reversal moves.
    int size;
    InPlaceFn inPlace[vtest::kCodeLevels]; // null where the level has no copy
};

// Fills all four code levels in the order `level()` indexes them.
#define VTEST_ALL_LEVELS(T, name)                                                                  \
    {                                                                                              \
        inPlaceOf<T, dsp::sse42::name##_Sse42>, inPlaceOf<T, dsp::avx2::name##_Avx2>,              \
            inPlaceOf<T, dsp::avx512::name##_Avx512>, inPlaceOf<T, dsp::apx::name##_Apx>           \
    }
// Leaves the AVX-512 and APX entries null, so the in-place test skips those levels for this
// kernel.
#define VTEST_NARROW_LEVELS(T, name)                                                               \
    {                                                                                              \
        inPlaceOf<T, dsp::sse42::name##_Sse42>, inPlaceOf<T, dsp::avx2::name##_Avx2>, nullptr,     \
            nullptr                                                                                \
    }

const SwapListKernel kInPlaceKernels[] = {
    {"float", 4, VTEST_ALL_LEVELS(float, DspFftBitReverseSwapPairsFloat)},
    {"8 bytes by 8", 8, VTEST_ALL_LEVELS(float, DspFftBitReverseSwapPairsBy8)},
    {"8 bytes by 16", 8, VTEST_NARROW_LEVELS(float, DspFftBitReverseSwapPairsBy16)},
    {"8 bytes, level 0 tile kernel",
     8,
     {inPlaceOf<float, dsp::sse42::DspFftBitReverseSwapPairs_Sse42>, nullptr, nullptr, nullptr}},
    {"complex double", 16, VTEST_NARROW_LEVELS(double, DspFftBitReverseSwapPairsComplexDouble)},
};

struct SwapListCopy
{
    const char* name;
    int size;
    // Every entry here fills all four levels, so the copy test calls it with no null check.
    CopyFn copy[vtest::kCodeLevels];
};
const SwapListCopy kCopyKernels[] = {
    {"float",
     4,
     {copyOf<dsp::sse42::DspFftBitReverseSwapPairsCopyFloat_Sse42>,
      copyOf<dsp::avx2::DspFftBitReverseSwapPairsCopyFloat_Avx2>,
      copyOf<dsp::avx512::DspFftBitReverseSwapPairsCopyFloat_Avx512>,
      copyOf<dsp::apx::DspFftBitReverseSwapPairsCopyFloat_Apx>}},
    {"8 bytes",
     8,
     {copyOf<dsp::sse42::DspFftBitReverseSwapPairsCopy_Sse42>,
      copyOf<dsp::avx2::DspFftBitReverseSwapPairsCopy_Avx2>,
      copyOf<dsp::avx512::DspFftBitReverseSwapPairsCopy_Avx512>,
      copyOf<dsp::apx::DspFftBitReverseSwapPairsCopy_Apx>}},
};

class SwapListReversal : public vtest::CodeLevelTest
{
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(SwapListReversal);

// Every in-place kernel from 16-, 8- and 4-byte-aligned starts: the bit reversal, and the input
// again after a second run. All 8-byte kernels thus give the same bytes.
TEST_P(SwapListReversal, InPlaceIsTheBitReversal)
{
    for (const SwapListKernel& kernel : kInPlaceKernels)
    {
        // A null entry means this kernel has no build at the current level.
        const InPlaceFn inPlace = kernel.inPlace[level()];
        if (!inPlace) continue;
        for (int64_t n : listCounts())
        {
            const std::vector<int32_t> list = listFor(n);
            const size_t bytes = static_cast<size_t>(n) * kernel.size;
            // Seeding with n × size gives each count and kernel its own random input.
            const Bytes input = randomBytes(bytes, static_cast<unsigned>(n * kernel.size));
            // Offsets 0, 4 and 8 give starts that are 16-, 4- and 8-byte aligned.
            for (size_t offset : {0, 4, 8})
            {
                SCOPED_TRACE(std::string(kernel.name) + " n " + std::to_string(n) + " +" +
                             std::to_string(offset));
                GuardedBuffer<uint8_t> data(bytes, offset);
                std::memcpy(data.data(), input.data(), bytes);
                inPlace(data.data(), n, list.data());
                EXPECT_EQ(bytesOf(data.data(), bytes), naiveReversal(input, n, kernel.size));
                // A bit reversal is its own inverse, so a second run must restore the input byte
                // for byte.
                inPlace(data.data(), n, list.data());
                EXPECT_EQ(bytesOf(data.data(), bytes), input) << "twice";
                EXPECT_TRUE(data.guardsIntact());
            }
        }
    }
}

TEST_P(SwapListReversal, CopyIsTheBitReversal)
{
    for (const SwapListCopy& kernel : kCopyKernels)
        for (int64_t n : listCounts())
        {
            const std::vector<int32_t> list = listFor(n);
            const size_t bytes = static_cast<size_t>(n) * kernel.size;
            // This seed differs from the in-place test's, so the two tests work on different
            // inputs.
            const Bytes input = randomBytes(bytes, static_cast<unsigned>(n + kernel.size));
            for (size_t offset : {0, 4, 8})
            {
                SCOPED_TRACE(std::string(kernel.name) + " n " + std::to_string(n) + " +" +
                             std::to_string(offset));
                // The source offset is 4 - offset % 8: offsets 0, 4 and 8 give source offsets 4, 0
                // and 4. Source and destination therefore never share an alignment.
                GuardedBuffer<uint8_t> src(bytes, 4 - offset % 8), dst(bytes, offset);
                std::memcpy(src.data(), input.data(), bytes);
                kernel.copy[level()](src.data(), dst.data(), n, list.data());
                EXPECT_EQ(bytesOf(dst.data(), bytes), naiveReversal(input, n, kernel.size));
                // The source must come through unchanged.
                EXPECT_EQ(bytesOf(src.data(), bytes), input) << "the source was written";
                EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
            }
        }
}

// ---- the split tile ---------------------------------------------------------------------------

// Rows of 64 values of the split arrays to a tile and back to other arrays, for row strides of
// 64 and 4100 floats, aligned and 4 bytes off: the rows come back bit for bit and nothing outside
// them is written.
TEST(SplitTile, GatherThenScatterReproducesTheRows)
{
    constexpr int kRows = 64, kCols = 64;
    for (int64_t stride : {64, 4100})
        for (size_t offset : {0, 4})
        {
            SCOPED_TRACE("stride " + std::to_string(stride) + " +" + std::to_string(offset));
            // Only the last row needs just its 64 columns. A stride of 64 gives 4096 floats, and
            // 4100 gives 4100 × 63 + 64 = 258364.
            const size_t floats = static_cast<size_t>(stride) * (kRows - 1) + kCols;
            GuardedBuffer<float> re(floats, offset), im(floats, offset);
            const Bytes reBits = randomBytes(floats * 4, 1), imBits = randomBytes(floats * 4, 2);
            std::memcpy(re.data(), reBits.data(), reBits.size());
            std::memcpy(im.data(), imBits.data(), imBits.size());
            // The tile holds each row's real and imaginary values: 2 × 64 × 64 = 8192 floats.
            GuardedBuffer<float> tile(2 * kRows * kCols);
            dsp::sse42::DspFftTileGatherSplit_Sse42(re.data(), im.data(), tile.data(), stride,
                                                    kRows, kCols);
            // The scatter writes into fresh arrays, so a row matches only if it came through the
            // tile.
            GuardedBuffer<float> reBack(floats, offset), imBack(floats, offset);
            dsp::sse42::DspFftTileScatterSplit_Sse42(reBack.data(), imBack.data(), tile.data(),
                                                     stride, kRows, kCols);
            for (int r = 0; r < kRows; ++r)
            {
                // The byte offset of row r in both the arrays and the saved random bytes is r ×
                // stride × 4.
                const size_t at = static_cast<size_t>(r * stride) * 4;
                EXPECT_EQ(0, std::memcmp(reinterpret_cast<uint8_t*>(reBack.data()) + at,
                                         reBits.data() + at, kCols * 4))
                    << "row " << r;
                EXPECT_EQ(0, std::memcmp(reinterpret_cast<uint8_t*>(imBack.data()) + at,
                                         imBits.data() + at, kCols * 4))
                    << "row " << r;
            }
            EXPECT_TRUE(tile.guardsIntact() && reBack.guardsIntact() && imBack.guardsIntact());
            EXPECT_TRUE(re.guardsIntact() && im.guardsIntact());
        }
}

// cols = 8: each tile row is re 0-3, im 0-3, re 4-7, im 4-7; rows or cols below 1 move nothing.
TEST(SplitTile, QuadSplitOrderAndEmptyTiles)
{
    constexpr int kRows = 3, kStride = 12;
    // The real values are the indices and the imaginary values are negative. No imaginary value
    // can be mistaken for a real one.
    std::vector<float> re(kRows * kStride), im(kRows * kStride);
    for (size_t i = 0; i < re.size(); ++i)
    {
        re[i] = static_cast<float>(i);
        im[i] = -static_cast<float>(i) - 0.5f;
    }
    // Three rows of 8 real and 8 imaginary floats each make 48 floats.
    GuardedBuffer<float> tile(16 * kRows);
    dsp::sse42::DspFftTileGatherSplit_Sse42(re.data(), im.data(), tile.data(), kStride, kRows, 8);
    for (int r = 0; r < kRows; ++r)
        for (int half = 0; half < 2; ++half)
            for (int c = 0; c < 4; ++c)
            {
                // Worked example, r = 1, half = 1, c = 2: value is 12 + 4 + 2 = 18. `tile[26]`
                // must hold `re[18]` and `tile[30]` must hold `im[18]`.
                const int value = r * kStride + 4 * half + c;
                EXPECT_EQ(tile[16 * r + 8 * half + c], re[value]) << r << " " << half << " " << c;
                EXPECT_EQ(tile[16 * r + 8 * half + 4 + c], im[value]) << r << " " << half;
            }
    EXPECT_TRUE(tile.guardsIntact());

    GuardedBuffer<float> untouched(16);
    // Zero rows, zero columns and a negative row count must each write nothing.
    for (const auto& [rows, cols] : {std::pair{0, 8}, std::pair{3, 0}, std::pair{-1, 8}})
    {
        dsp::sse42::DspFftTileGatherSplit_Sse42(re.data(), im.data(), untouched.data(), kStride,
                                                rows, cols);
        GuardedBuffer<float> reOut(re.size()), imOut(im.size());
        // The scatter reads the tile filled above, which holds nonzero values, so any write would
        // leave a nonzero float.
        dsp::sse42::DspFftTileScatterSplit_Sse42(reOut.data(), imOut.data(), tile.data(), kStride,
                                                 rows, cols);
        // The check expects a fresh buffer to read 0, so a single nonzero float marks a write.
        for (size_t i = 0; i < re.size(); ++i) ASSERT_EQ(reOut[i], 0.0f) << rows << " " << cols;
        EXPECT_TRUE(untouched.guardsIntact());
    }
    // The gather calls for all three cases went to this buffer, so every float must still read 0.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(untouched[i], 0.0f);
}
} // namespace
