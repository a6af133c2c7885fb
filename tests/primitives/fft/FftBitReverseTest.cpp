// The bit-reversal kernels against the permutation written out index by index: the whole-array
// reversal of every level (in place and as a copy, aligned and off alignment, both loop orders of
// the copy), the block bit-reverse table against its definition, the 12-bit reversal of one tile,
// the row gather and scatter of every level against a plain copy loop, and the reversal that starts
// a large-order transform on each of its routes. The data are random bit patterns (NaNs of every
// kind included): a permutation moves bits, so every comparison is exact.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fft/FftBitReverse.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

DSP_LEVEL_IMPORT(fftRowGatherProbe,
                 void(const float* src, float* dst, int64_t stride, int64_t rows, int64_t cols));
DSP_LEVEL_IMPORT(fftRowScatterProbe, void(float* dst, const float* src, int64_t stride,
                                          int64_t rows, int64_t cols, int32_t interleave));
DSP_LEVEL_IMPORT(DspFftMakeBlockBitReverseTable,
                 void*(int32_t order, int32_t tileLog2, void* table));
DSP_LEVEL_IMPORT(DspFftBitReverseSwapPairs, void(float* data, int64_t n, const int32_t* pairs));
DSP_LEVEL_IMPORT(DspFftBitReverseLarge,
                 void(float* data, int64_t n, const int32_t* blockTable, float* work));
DSP_LEVEL_IMPORT(DspFftLargeOrderBitReverse, void(const float* src, float* dst, int32_t order,
                                                  const int32_t* table, float* work));

namespace
{
using vtest::GuardedBuffer;
using InPlaceFn = void (*)(float* data, int64_t n, const int32_t* table);
using CopyFn = void (*)(const float* src, float* dst, int64_t n, const int32_t* table);

// The whole-array reversal of each level, by level.
struct WholeArrayKernels
{
    InPlaceFn inPlace;
    CopyFn copy;
};
const WholeArrayKernels kWholeArray[vtest::kCodeLevels] = {
    {dsp::sse42::DspFftBitReverseInPlace_Sse42, dsp::sse42::DspFftBitReverseCopy_Sse42},
    {dsp::avx2::DspFftLargeTileKernel_Avx2, dsp::avx2::DspFftLargeTileKernelCopy_Avx2},
    {dsp::avx512::DspFftLargeTileKernel_Avx512, dsp::avx512::DspFftLargeTileKernelCopy_Avx512},
    {dsp::apx::DspFftLargeTileKernel_Apx, dsp::apx::DspFftLargeTileKernelCopy_Apx},
};

// i with its `bits` low bits in reverse order, a byte at a time.
int64_t reversed(int64_t i, int bits)
{
    static const auto kBytes = []
    {
        std::array<uint8_t, 256> bytes{};
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k) bytes[b] |= static_cast<uint8_t>(((b >> k) & 1) << (7 - k));
        return bytes;
    }();
    uint64_t r = 0;
    for (int k = 0; k < 8; ++k) r = r << 8 | kBytes[(static_cast<uint64_t>(i) >> (8 * k)) & 0xFF];
    return static_cast<int64_t>(r >> (64 - bits));
}

// The bit-reverse table of an order, from its definition: entry i = 2 rev(i) over order - 2 bits.
std::vector<int32_t> bitReverseTable(int order)
{
    const int bits = order - 2;
    std::vector<int32_t> table((int64_t{1} << bits) + 1, 0);
    for (int64_t i = 0; i < (int64_t{1} << bits); ++i)
        table[i] = static_cast<int32_t>(2 * reversed(i, bits));
    return table;
}

// n points of random bits.
void fillPoints(float* points, int64_t n, unsigned seed)
{
    std::mt19937 random(seed);
    for (int64_t i = 0; i < 2 * n; ++i)
    {
        const uint32_t bits = random();
        std::memcpy(points + i, &bits, sizeof bits);
    }
}

uint64_t pointAt(const float* points, int64_t i)
{
    uint64_t bits;
    std::memcpy(&bits, points + 2 * i, sizeof bits);
    return bits;
}

// The first point where out is not `in` permuted by reversing `bits` bits of the index, or -1.
int64_t firstMisplaced(const float* in, const float* out, int64_t n, int bits)
{
    for (int64_t i = 0; i < n; ++i)
        if (pointAt(out, reversed(i, bits)) != pointAt(in, i)) return i;
    return -1;
}

int orderOf(int64_t n)
{
    int order = 0;
    while ((int64_t{1} << order) < n) ++order;
    return order;
}

// ---- the whole-array reversal of every level --------------------------------------------------

class WholeArrayReversal : public vtest::CodeLevelTest
{
protected:
    const WholeArrayKernels& kernels() const { return kWholeArray[level()]; }
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(WholeArrayReversal);

// Where the arrays lie, in bytes past a 64-byte boundary.
struct Placement
{
    std::size_t src, dst;
};
constexpr Placement kPlacements[] = {{0, 0}, {8, 0}, {0, 8}, {4, 4}, {16, 32}};

// Orders 3 to 20: the fixed eight points, the one-tile sizes, both loop orders of the copy (up to
// 65536 points, and above).
constexpr int kFirstOrder = 3, kLastOrder = 20;

TEST_P(WholeArrayReversal, CopyIsTheBitReversalPermutation)
{
    for (int order = kFirstOrder; order <= kLastOrder; ++order)
    {
        const int64_t n = int64_t{1} << order;
        const std::vector<int32_t> table = bitReverseTable(order);
        for (const Placement& at : kPlacements)
        {
            GuardedBuffer<float> src(2 * n, at.src), dst(2 * n, at.dst);
            fillPoints(src.data(), n, static_cast<unsigned>(order));
            const std::vector<float> before(src.data(), src.data() + 2 * n);
            kernels().copy(src.data(), dst.data(), n, table.data());
            SCOPED_TRACE("n " + std::to_string(n) + ", src +" + std::to_string(at.src) + ", dst +" +
                         std::to_string(at.dst));
            EXPECT_EQ(firstMisplaced(src.data(), dst.data(), n, order), -1);
            EXPECT_EQ(std::memcmp(before.data(), src.data(), before.size() * sizeof(float)), 0)
                << "the source was written";
            EXPECT_TRUE(src.guardsIntact());
            EXPECT_TRUE(dst.guardsIntact());
        }
    }
}

TEST_P(WholeArrayReversal, InPlaceIsThePermutationAndTwiceRestoresTheInput)
{
    for (int order = kFirstOrder; order <= kLastOrder; ++order)
    {
        const int64_t n = int64_t{1} << order;
        const std::vector<int32_t> table = bitReverseTable(order);
        for (std::size_t offset : {0, 4, 8, 16, 32})
        {
            GuardedBuffer<float> data(2 * n, offset);
            fillPoints(data.data(), n, static_cast<unsigned>(order) + 100);
            const std::vector<float> input(data.data(), data.data() + 2 * n);
            SCOPED_TRACE("n " + std::to_string(n) + ", +" + std::to_string(offset) + " bytes");
            kernels().inPlace(data.data(), n, table.data());
            EXPECT_EQ(firstMisplaced(input.data(), data.data(), n, order), -1);
            kernels().inPlace(data.data(), n, table.data());
            EXPECT_EQ(std::memcmp(input.data(), data.data(), input.size() * sizeof(float)), 0);
            EXPECT_TRUE(data.guardsIntact());
        }
    }
}

// In place and out of place, aligned and 8 bytes off: every level gives the bits of level 0.
TEST_P(WholeArrayReversal, SameBitsAsTheSse42Level)
{
    for (int64_t n : {8, 16, 32, 1024, 65536, 131072, 1 << 20})
    {
        const std::vector<int32_t> table = bitReverseTable(orderOf(n));
        GuardedBuffer<float> src(2 * n), ours(2 * n, 8), theirs(2 * n);
        fillPoints(src.data(), n, 7);
        kernels().copy(src.data(), ours.data(), n, table.data());
        kWholeArray[0].copy(src.data(), theirs.data(), n, table.data());
        EXPECT_EQ(std::memcmp(ours.data(), theirs.data(), 8 * n), 0) << "copy, n " << n;
        std::memcpy(ours.data(), src.data(), 8 * n);
        std::memcpy(theirs.data(), src.data(), 8 * n);
        kernels().inPlace(ours.data(), n, table.data());
        kWholeArray[0].inPlace(theirs.data(), n, table.data());
        EXPECT_EQ(std::memcmp(ours.data(), theirs.data(), 8 * n), 0) << "in place, n " << n;
    }
}

// ---- the block bit-reverse table ----------------------------------------------------------------

constexpr int kPairBits = 10;
constexpr int32_t kPairCount = 1 << kPairBits;

// The blocked reversal's routines at every level: each level builds its own table and reverses
// with its own tile kernel, gather and scatter.
class BlockedReversal : public vtest::CodeLevelTest
{
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(BlockedReversal);

TEST_P(BlockedReversal, TileAndPairTablesFollowTheirDefinition)
{
    const auto makeTable = DSP_LEVEL_COPY(DspFftMakeBlockBitReverseTable, level());
    for (int order : {19, 20, 23, 28})
    {
        const int64_t tiles = int64_t{1} << (order - 12);
        const std::size_t bytes = 4 * static_cast<std::size_t>(tiles) + 4160;
        GuardedBuffer<unsigned char> area(bytes);
        void* const end = makeTable(order, 6, area.data());
        const auto* table = reinterpret_cast<const int32_t*>(area.data());
        SCOPED_TRACE("order " + std::to_string(order));
        for (int64_t t = 0; t < tiles; ++t)
            ASSERT_EQ(table[t], 64 * reversed(t, order - 12)) << "tile " << t;
        // The pairs in increasing k, a 0, the self-reversed k from the top down, a 0.
        const int32_t* pairs = table + tiles;
        std::vector<int32_t> want;
        std::vector<int32_t> selfReversed;
        for (int32_t k = 1; k < kPairCount; ++k)
        {
            const auto r = static_cast<int32_t>(reversed(k, kPairBits));
            if (k < r) want.insert(want.end(), {4 * k, 4 * r});
            if (k == r) selfReversed.push_back(4 * k);
        }
        EXPECT_EQ(want.size(), 992u);
        EXPECT_EQ(selfReversed.size(), 31u);
        want.push_back(0);
        want.insert(want.end(), selfReversed.rbegin(), selfReversed.rend());
        want.push_back(0);
        EXPECT_EQ(std::vector<int32_t>(pairs, pairs + kPairCount + 1), want);
        const auto endAddress = reinterpret_cast<uintptr_t>(end);
        EXPECT_EQ(endAddress % 64, 0u);
        EXPECT_GE(endAddress, reinterpret_cast<uintptr_t>(pairs + kPairCount + 1));
        EXPECT_LT(endAddress, reinterpret_cast<uintptr_t>(pairs + kPairCount + 1) + 64);
        EXPECT_LE(endAddress, reinterpret_cast<uintptr_t>(area.data()) + bytes);
        EXPECT_TRUE(area.guardsIntact());
    }
}

// The block table of an order, in a vector.
std::vector<int32_t> blockTable(int order)
{
    std::vector<int32_t> table(((int64_t{1} << (order - 12)) + 4160 / 4) + 16);
    dsp::sse42::DspFftMakeBlockBitReverseTable_Sse42(order, 6, table.data());
    return table;
}

// ---- the 12-bit reversal of one tile ------------------------------------------------------------

TEST_P(BlockedReversal, TileReversalReversesTheTwelveBitsAtEveryFloatAlignment)
{
    const auto swapPairs = DSP_LEVEL_COPY(DspFftBitReverseSwapPairs, level());
    constexpr int64_t kTile = 4096;
    const std::vector<int32_t> table = blockTable(19);
    const int32_t* pairs = table.data() + (1 << 7);
    for (std::size_t offset : {0, 4, 8, 12})
    {
        GuardedBuffer<float> tile(2 * kTile, offset);
        fillPoints(tile.data(), kTile, 3);
        const std::vector<float> input(tile.data(), tile.data() + 2 * kTile);
        swapPairs(tile.data(), kTile, pairs);
        EXPECT_EQ(firstMisplaced(input.data(), tile.data(), kTile, 12), -1) << "+" << offset;
        // k = 0 has no pair in the table: points 1 and 2048 are exchanged all the same.
        EXPECT_EQ(pointAt(tile.data(), 2048), pointAt(input.data(), 1));
        EXPECT_TRUE(tile.guardsIntact());
        // A second reversal restores the tile.
        swapPairs(tile.data(), kTile, pairs);
        EXPECT_EQ(std::memcmp(input.data(), tile.data(), sizeof(float) * 2 * kTile), 0);
    }
}

TEST_P(BlockedReversal, TileReversalBelowFourPointsDoesNothing)
{
    const std::vector<int32_t> table = blockTable(19);
    GuardedBuffer<float> tile(8);
    fillPoints(tile.data(), 4, 5);
    const std::vector<float> input(tile.data(), tile.data() + 8);
    DSP_LEVEL_COPY(DspFftBitReverseSwapPairs, level())(tile.data(), 2, table.data() + (1 << 7));
    EXPECT_EQ(std::memcmp(input.data(), tile.data(), sizeof(float) * 8), 0);
}

// ---- row gather and scatter ---------------------------------------------------------------------

// A strided array of rows with gaps between them, the gaps filled with a pattern that must stay.
struct RowsCase
{
    int64_t rows, cols, stride; // stride in points
    std::size_t offset;         // bytes past a 64-byte boundary of the strided array
};
constexpr RowsCase kRowsCases[] = {
    {64, 64, 1024, 0}, {64, 64, 1024, 8}, {3, 8, 24, 4},    {5, 16, 40, 0},
    {4, 12, 40, 8},    {2, 1, 16, 4},     {256, 64, 64, 0},
};
// The points of a row the routines move: cols rounded up to whole blocks of eight, at least one.
int64_t movedPoints(int64_t cols)
{
    return cols <= 8 ? 8 : (cols + 7) / 8 * 8;
}
constexpr float kUntouched = -12345.0f;

std::string describe(const RowsCase& c)
{
    return std::to_string(c.rows) + " rows of " + std::to_string(c.cols) + ", stride " +
           std::to_string(c.stride) + ", +" + std::to_string(c.offset) + " bytes";
}

// The SSE4.2 level's named routines (split groups of four) and the same templates at eight lanes
// at the other levels.
class RowTransfer : public vtest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        CodeLevelTest::SetUp();
        if (IsSkipped()) return;
        gather = DSP_LEVEL_COPY(fftRowGatherProbe, level());
        scatter = DSP_LEVEL_COPY(fftRowScatterProbe, level());
    }
    int splitWidth() const { return level() == 0 ? 4 : 8; }
    dsp::exported::fftRowGatherProbe::Fn gather = nullptr;
    dsp::exported::fftRowScatterProbe::Fn scatter = nullptr;
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(RowTransfer);

TEST_P(RowTransfer, GatherCopiesEachRowToTheBuffer)
{
    for (const RowsCase& c : kRowsCases)
    {
        const int64_t moved = movedPoints(c.cols);
        GuardedBuffer<float> strided(2 * c.stride * c.rows, c.offset), buffer(2 * moved * c.rows);
        fillPoints(strided.data(), c.stride * c.rows, 11);
        gather(strided.data(), buffer.data(), c.stride, c.rows, c.cols);
        SCOPED_TRACE(describe(c));
        for (int64_t r = 0; r < c.rows; ++r)
            for (int64_t i = 0; i < moved; ++i)
                ASSERT_EQ(pointAt(buffer.data(), r * moved + i),
                          pointAt(strided.data(), r * c.stride + i))
                    << "row " << r << ", point " << i;
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

// Interleave 1 turns each split group of W points (W real parts, then W imaginary parts) into W
// interleaved points; 0 and 2 copy. Only the rows' points are written.
TEST_P(RowTransfer, ScatterCopiesOrInterleavesIntoTheRowsOnly)
{
    const int64_t w = splitWidth();
    for (const RowsCase& c : kRowsCases)
        for (int32_t interleave : {0, 1, 2})
        {
            const int64_t moved = movedPoints(c.cols);
            GuardedBuffer<float> strided(2 * c.stride * c.rows, c.offset);
            GuardedBuffer<float> buffer(2 * moved * c.rows);
            for (std::size_t i = 0; i < strided.size(); ++i) strided[i] = kUntouched;
            fillPoints(buffer.data(), moved * c.rows, 13);
            scatter(strided.data(), buffer.data(), c.stride, c.rows, c.cols, interleave);
            SCOPED_TRACE(describe(c) + ", interleave " + std::to_string(interleave));
            for (int64_t r = 0; r < c.rows; ++r)
            {
                const float* from = buffer.data() + 2 * r * moved;
                const float* row = strided.data() + 2 * r * c.stride;
                for (int64_t i = 0; i < 2 * moved; ++i)
                {
                    // Float i of the row: a copy, or part i % 2 of point i / 2 of its group.
                    const int64_t group = i / (2 * w), point = i / 2 % w, part = i % 2;
                    const float want =
                        interleave == 1 ? from[2 * w * group + w * part + point] : from[i];
                    ASSERT_EQ(std::memcmp(&row[i], &want, sizeof want), 0)
                        << "row " << r << ", float " << i;
                }
                for (int64_t i = 2 * moved; i < 2 * c.stride; ++i)
                    ASSERT_EQ(row[i], kUntouched) << "row " << r << ", float " << i;
            }
            EXPECT_TRUE(strided.guardsIntact());
        }
}

// ---- the reversal that starts a large-order transform -------------------------------------------

struct RouteCase
{
    int order;
    bool inPlace;
    dsp::FftLargeBitReverseRoute route;
    std::size_t srcOffset = 0; // bytes past a 64-byte boundary (the destination is 8 bytes off)
};
constexpr RouteCase kRouteCases[] = {
    {18, true, dsp::FftLargeBitReverseRoute::WholeArray},
    {18, false, dsp::FftLargeBitReverseRoute::WholeArray},
    {19, true, dsp::FftLargeBitReverseRoute::InPlaceTiles},
    {19, false, dsp::FftLargeBitReverseRoute::CopyTiles},
    {19, true, dsp::FftLargeBitReverseRoute::InPlaceTiles, 4},
    {19, false, dsp::FftLargeBitReverseRoute::CopyTiles, 4},
    {20, true, dsp::FftLargeBitReverseRoute::InPlaceTiles},
};
// 32 and 64 MB arrays: slow under an emulator, covered by the native runs at every level.
constexpr RouteCase kHeavyRouteCases[] = {
    {22, false, dsp::FftLargeBitReverseRoute::CopyTiles},
    {23, false, dsp::FftLargeBitReverseRoute::CopyThenInPlace},
    {23, true, dsp::FftLargeBitReverseRoute::InPlaceTiles},
};

void runRoute(const RouteCase& c, int level)
{
    const int64_t n = int64_t{1} << c.order;
    const std::vector<int32_t> table = c.order == 18 ? bitReverseTable(18) : blockTable(c.order);
    GuardedBuffer<float> src(2 * n, c.srcOffset), dst(2 * n, 8),
        work(2 * 2 * dsp::kFftReverseTilePoints);
    fillPoints(src.data(), n, static_cast<unsigned>(c.order));
    std::vector<float> input(src.data(), src.data() + 2 * n);
    float* const to = c.inPlace ? src.data() : dst.data();
    DSP_LEVEL_COPY(DspFftLargeOrderBitReverse, level)
    (src.data(), to, c.order, table.data(), work.data());
    EXPECT_EQ(firstMisplaced(input.data(), to, n, c.order), -1);
    if (!c.inPlace)
    {
        EXPECT_EQ(std::memcmp(input.data(), src.data(), 8 * n), 0) << "the source was written";
    }
    EXPECT_TRUE(src.guardsIntact());
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(work.guardsIntact());
}

void runRoutes(const RouteCase* begin, const RouteCase* end, int level)
{
    for (const RouteCase* c = begin; c != end; ++c)
    {
        SCOPED_TRACE("order " + std::to_string(c->order) + (c->inPlace ? ", in place" : ", copy") +
                     ", source +" + std::to_string(c->srcOffset));
        EXPECT_EQ(dsp::fftLargeBitReverseRoute(c->order, c->inPlace), c->route);
        runRoute(*c, level);
    }
}

TEST_P(BlockedReversal, EveryRouteGivesTheBitReversalPermutation)
{
    runRoutes(std::begin(kRouteCases), std::end(kRouteCases), level());
}

// The other levels share the route code with the SSE4.2 level: of the heavy cases they run the
// order-23 copy, whose in-place second half is the in-place route.
TEST_P(BlockedReversal, EveryRouteGivesTheBitReversalPermutationLargeOrderHeavy)
{
    const RouteCase* first = std::begin(kHeavyRouteCases) + (level() == 0 ? 0 : 1);
    runRoutes(first, first + (level() == 0 ? 3 : 1), level());
}

// A pair of tiles exchanged through the work buffer, and a tile reversed where it is, at the
// in-place reversal's two work tiles: 64 x 64 tiles of a 2^19-point array, 4 bytes off.
TEST_P(BlockedReversal, InPlaceReversalExchangesTilePairsThroughTwoWorkTiles)
{
    constexpr int kOrder = 19;
    const int64_t n = int64_t{1} << kOrder;
    const std::vector<int32_t> table = blockTable(kOrder);
    GuardedBuffer<float> data(2 * n, 4), work(2 * 2 * dsp::kFftReverseTilePoints);
    fillPoints(data.data(), n, 41);
    const std::vector<float> input(data.data(), data.data() + 2 * n);
    DSP_LEVEL_COPY(DspFftBitReverseLarge, level())(data.data(), n, table.data(), work.data());
    EXPECT_EQ(firstMisplaced(input.data(), data.data(), n, kOrder), -1);
    EXPECT_TRUE(data.guardsIntact() && work.guardsIntact());
}

// Several 64 MB pieces of the copy, and the largest tile table.
TEST(FftLargeOrderBitReverse, DISABLED_LargestOrdersGiB)
{
    for (const RouteCase& c : {RouteCase{25, false, dsp::FftLargeBitReverseRoute::CopyThenInPlace},
                               RouteCase{28, true, dsp::FftLargeBitReverseRoute::InPlaceTiles}})
    {
        SCOPED_TRACE("order " + std::to_string(c.order));
        runRoute(c, 0);
    }
}
} // namespace
