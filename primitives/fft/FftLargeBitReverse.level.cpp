// The bit reversal of the large-order transforms (2^18 to 2^28 points at the SSE4.2 level, from
// 2^19 at the others): the block bit-reverse table, the in-place reversal by 64 x 64 tiles, and
// the route that picks how one transform reverses its input. One body serves every level. A tile is
// gathered into the work buffer (64 rows of 64 points, 32 KB), reversed there by 16-byte pairs of
// points and scattered to its partner's place, so the reversal never walks the whole array point by
// point.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"

#include "core/MemoryBlock.h"
#include "fft/FftBitReverse.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
constexpr int64_t kTileSide = int64_t{1} << kFftReverseTileLog2;

#if DSP_LEVEL == 3
constexpr auto gatherRows = avx512::DspFftGatherRows_Avx512;
#else
constexpr auto gatherRows = DSP_LEVEL_FN(DspFftGatherRows);
#endif

// The whole-array reversal of order 18, which only the SSE4.2 level routes here.
void wholeArray(const float* src, float* dst, int64_t n, const int32_t* table)
{
#if DSP_LEVEL == 0
    if (src == dst)
        DspFftBitReverseInPlace_Sse42(dst, n, table);
    else
        DspFftBitReverseCopy_Sse42(src, dst, n, table);
#else
    if (src == dst)
        DSP_LEVEL_FN(DspFftLargeTileKernel)(dst, n, table);
    else
        DSP_LEVEL_FN(DspFftLargeTileKernelCopy)(src, dst, n, table);
#endif
}
constexpr int64_t kTileFloats = 2 * kFftReverseTilePoints;

// The successor of r in bit-reversed counting over log2(count) bits: the reversed carry.
constexpr int64_t nextReversed(int64_t r, int64_t count)
{
    int64_t e = count / 2;
    for (; r >= e && e > 0; e /= 2) r -= e;
    return r + e;
}

// The array as 64 rows of n / 64 points, tile t its columns 64 t .. 64 t + 63: one tile carried
// between the array and a buffer.
struct TileGrid
{
    float* data;
    int64_t n;
    const int32_t* pairs; // the pair table of the tile reversal

    int64_t stride() const { return n / kTileSide; }
    int64_t tiles() const { return n / kFftReverseTilePoints; }

    // The tile at column `column` of from, reversed into buffer.
    void gatherReversed(const float* from, int64_t column, float* buffer) const
    {
        gatherRows(from + 2 * column, buffer, stride(), kTileSide, kTileSide);
        DSP_LEVEL_FN(DspFftBitReverseSwapPairs)(buffer, kFftReverseTilePoints, pairs);
    }
    void scatter(const float* buffer, int64_t column) const
    {
        float* const to = data + 2 * column;
        DSP_LEVEL_FN(DspFftScatterRows)(to, buffer, stride(), kTileSide, kTileSide, 0);
    }
};

// Orders 19 to 22 out of place: every destination tile from its partner tile of the source.
void copyByTiles(const float* src, float* dst, int64_t n, const int32_t* table, float* work)
{
    const TileGrid grid{dst, n, table + n / kFftReverseTilePoints};
    for (int64_t t = 0; t < grid.tiles(); ++t)
    {
        grid.gatherReversed(src, table[t], work);
        grid.scatter(work, kTileSide * t);
    }
}

// The byte copy takes a 32-bit count: the array goes over in pieces of 64 MB (n is a multiple).
void copyInChunks(const float* src, float* dst, int64_t n)
{
    constexpr int64_t kChunkFloats = 2 * kFftReverseCopyChunkPoints;
    for (int64_t at = 0; at < 2 * n; at += kChunkFloats)
        static_cast<void>(
            DSP_LEVEL_FN(DspCopyBytes)(src + at, dst + at, static_cast<int32_t>(4 * kChunkFloats)));
}
} // namespace

void* DSP_LEVEL_FN(DspFftMakeBlockBitReverseTable)(int32_t order, int32_t tileLog2, void* table)
{
    auto* const entries = static_cast<int32_t*>(table);
    // Tile table: entry i = 2^tileLog2 rev(i) over order - 2 tileLog2 bits.
    const int64_t tiles = int64_t{1} << (order - 2 * tileLog2);
    int64_t r = 0;
    entries[0] = 0;
    for (int64_t i = 1; i < tiles; ++i)
    {
        r = nextReversed(r, tiles);
        entries[i] = static_cast<int32_t>(r << tileLog2);
    }
    // Pair table over the 2 tileLog2 - 2 middle bits of a tile's point index: the pairs from the
    // front, the self-reversed values from the top entry down, a 0 after each list.
    int32_t* const pairs = entries + tiles;
    const int32_t count = int32_t{1} << (2 * tileLog2 - 2);
    int32_t front = 0, back = count - 1;
    int32_t reversed = 0;
    for (int32_t k = 1; k < count; ++k)
    {
        reversed = static_cast<int32_t>(nextReversed(reversed, count));
        if (k < reversed)
        {
            pairs[front++] = 4 * k;
            pairs[front++] = 4 * reversed;
        }
        else if (k == reversed)
            pairs[back--] = 4 * k;
    }
    pairs[front] = 0;
    pairs[count] = 0;
    const auto end = reinterpret_cast<uintptr_t>(pairs + count + 1);
    return reinterpret_cast<void*>((end + 63) & ~uintptr_t{63});
}

void DSP_LEVEL_FN(DspFftBitReverseLarge)(float* data, int64_t n, const int32_t* blockTable,
                                         float* work)
{
    const TileGrid grid{data, n, blockTable + n / kFftReverseTilePoints};
    float* const first = work;
    float* const second = work + kTileFloats;
    // Each pair of tiles is exchanged when its lower member comes up; a tile that is its own
    // partner is reversed where it is.
    for (int64_t t = 0; t < grid.tiles(); ++t)
    {
        const int64_t column = kTileSide * t, partner = blockTable[t];
        if (column > partner) continue;
        grid.gatherReversed(data, column, first);
        if (column != partner)
        {
            grid.gatherReversed(data, partner, second);
            grid.scatter(second, column);
        }
        grid.scatter(first, partner);
    }
}

void DSP_LEVEL_FN(DspFftLargeOrderBitReverse)(const float* src, float* dst, int32_t order,
                                              const int32_t* table, float* work)
{
    const int64_t n = int64_t{1} << order;
    switch (fftLargeBitReverseRoute(order, src == dst))
    {
    case FftLargeBitReverseRoute::WholeArray:
        wholeArray(src, dst, n, table);
        return;
    case FftLargeBitReverseRoute::InPlaceTiles:
        DSP_LEVEL_FN(DspFftBitReverseLarge)(dst, n, table, work);
        return;
    case FftLargeBitReverseRoute::CopyTiles:
        copyByTiles(src, dst, n, table, work);
        return;
    case FftLargeBitReverseRoute::CopyThenInPlace:
        copyInChunks(src, dst, n);
        DSP_LEVEL_FN(DspFftBitReverseLarge)(dst, n, table, work);
        return;
    }
}
} // namespace dsp::DSP_LEVEL_NS

// The blocked reversal at every level, for the tests.
DSP_LEVEL_EXPORT(DspFftMakeBlockBitReverseTable);
DSP_LEVEL_EXPORT(DspFftBitReverseLarge);
DSP_LEVEL_EXPORT(DspFftLargeOrderBitReverse);
