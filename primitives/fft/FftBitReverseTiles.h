// The bit-reversal permutations of the FFTs, written once over the vector width (F4, F8, F16) and
// compiled into each level that uses them (fft/FftBitReverse.h names the routines):
//
//   - whole-array reversal: the array is seen as four quarters of n / 4 points and each quarter as
//     n / 16 units of four consecutive points. Writing a point index as (quarter q: 2 bits,
//     unit u: log2 n - 4 bits, place t: 2 bits), its reversal is (rev2(t), rev(u), rev2(q)): the
//     16 points of unit u in the four quarters (one tile) land, as a 4 x 4 transpose, in unit
//     rev(u) of the four quarters, the point of quarter q and place t in quarter rev2(t), place
//     rev2(q). The bit-reverse table's first n / 16 entries give each unit's partner;
//   - the 12-bit reversal of one gathered 4096-point tile, by 16-byte pairs of points;
//   - rows carried between a strided array and a contiguous buffer, optionally turning split
//     groups (W real parts, then W imaginary parts) into interleaved points.
//
// Included by per-level sources after core/DspLevel.h: everything here lives in the level's
// namespace.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftBitReverseTiles.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::bitreverse
{
template <int kBytes> inline bool alignedTo(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & (kBytes - 1)) == 0;
}

// ---- rows of a tile ----------------------------------------------------------------------------

constexpr int kUnitFloats = 8; // a unit: four points, 32 bytes
// A tile's place t goes to quarter rev2(t).
constexpr int kQuarterOfPlace[4] = {0, 2, 1, 3};

// kUnits consecutive units of one quarter in kVectors vectors of V: a unit is two F4 vectors, one
// F8 vector, half of an F16 vector.
template <class V> struct Row
{
    static constexpr int kLanes = simd::kLanes<V>;
    static constexpr int kUnits = kLanes > kUnitFloats ? kLanes / kUnitFloats : 1;
    static constexpr int kVectors = kLanes < kUnitFloats ? kUnitFloats / kLanes : 1;
    V v[kVectors];
};

// The vector of the loops that move one tile at a time (in place, and the copy in source order):
// 16 bytes at every level. Their accesses are 32-byte units scattered over the array; on the
// machine measured (Zen 5) whole-unit vectors made them 1.7 times slower in place at 2^20 points
// and 1.2 times slower as a copy at 2^16. The copy in destination order runs at the level's widest
// vector, as fast or a little faster.
using TileStepVector = simd::F4;

// Consecutive units at p.
template <bool kAligned, class V> inline Row<V> loadRow(const float* p)
{
    Row<V> r;
    for (int i = 0; i < Row<V>::kVectors; ++i)
        r.v[i] = simd::loadRow<kAligned, V>(p + i * Row<V>::kLanes);
    return r;
}
template <bool kAligned, class V> inline void storeRow(float* p, const Row<V>& r)
{
    for (int i = 0; i < Row<V>::kVectors; ++i)
        simd::storeRow<kAligned>(p + i * Row<V>::kLanes, r.v[i]);
}

// Unit k of the row from base + offsets[k] floats.
template <bool kAligned, class V> inline Row<V> loadUnits(const float* base, const int32_t* offsets)
{
    if constexpr (Row<V>::kUnits == 1) return loadRow<kAligned, V>(base + offsets[0]);
#if DSP_LEVEL >= 2
    else
        return {simd::combine(simd::loadRow<kAligned, simd::F8>(base + offsets[0]),
                              simd::loadRow<kAligned, simd::F8>(base + offsets[1]))};
#endif
}
// The 4 x 4 transpose of each unit's points, quarters taken in the order 0, 2, 1, 3: place t of
// out holds, for every unit, the points of place t of in[0], in[2], in[1], in[3].
template <class V> inline void transposeTile(const Row<V> (&in)[4], Row<V> (&out)[4])
{
    using simd::asDouble;
    using simd::asFloat;
    if constexpr (Row<V>::kVectors == 2)
    {
        // Two points a vector: 2 x 2 blocks of points.
        for (int half = 0; half < 2; ++half)
        {
            const auto q0 = asDouble(in[0].v[half]), q1 = asDouble(in[1].v[half]);
            const auto q2 = asDouble(in[2].v[half]), q3 = asDouble(in[3].v[half]);
            out[2 * half].v[0] = asFloat(simd::unpackLo(q0, q2));
            out[2 * half].v[1] = asFloat(simd::unpackLo(q1, q3));
            out[2 * half + 1].v[0] = asFloat(simd::unpackHi(q0, q2));
            out[2 * half + 1].v[1] = asFloat(simd::unpackHi(q1, q3));
        }
    }
    else
    {
        // A unit a 256-bit half: the 4 x 4 transpose of its points as doubles.
        auto r0 = asDouble(in[0].v[0]), r1 = asDouble(in[2].v[0]);
        auto r2 = asDouble(in[1].v[0]), r3 = asDouble(in[3].v[0]);
        simd::transpose4(r0, r1, r2, r3);
        out[0].v[0] = asFloat(r0);
        out[1].v[0] = asFloat(r1);
        out[2].v[0] = asFloat(r2);
        out[3].v[0] = asFloat(r3);
    }
}

// ---- whole-array reversal -----------------------------------------------------------------------

// The eight points of n = 8: 1 and 4, 3 and 6 exchange; no table.
constexpr int kReversedOfEight[8] = {0, 4, 2, 6, 1, 5, 3, 7};
inline void copyEight(const float* src, float* dst)
{
    uint64_t points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = simd::loadElement(reinterpret_cast<const uint64_t*>(src) + i);
    for (int i = 0; i < 8; ++i)
        simd::storeElement(reinterpret_cast<uint64_t*>(dst) + kReversedOfEight[i], points[i]);
}

// Up to this many points a copy reads the source in order and scatters its writes; above it, it
// writes the destination in order and gathers its reads, so the larger traffic stays sequential.
constexpr int64_t kSourceOrderMaxPoints = 65536;

// Tiles from the last unit down, two at a time: units u and u + n / 32 (n >= 32) differ in the bit
// that becomes the lowest of their partners, rev(u) and rev(u) + 1, so each quarter receives one
// whole 64-byte line instead of two halves written at different times (on the machine measured,
// 2.5 times faster at 65536 points).
template <bool kSrcAligned, bool kDstAligned>
void copyInSourceOrder(const float* src, float* dst, int64_t n, const int32_t* table)
{
    using Unit = TileStepVector;
    const int64_t quarter = n / 2; // floats
    const int64_t upper = n / 32;  // units
    for (int64_t u = upper - 1; u >= 0; --u)
    {
        Row<Unit> low[4], high[4], lowOut[4], highOut[4];
        for (int q = 0; q < 4; ++q)
        {
            low[q] = loadRow<kSrcAligned, Unit>(src + q * quarter + kUnitFloats * u);
            high[q] = loadRow<kSrcAligned, Unit>(src + q * quarter + kUnitFloats * (u + upper));
        }
        transposeTile(low, lowOut);
        transposeTile(high, highOut);
        for (int t = 0; t < 4; ++t)
        {
            float* const line = dst + kQuarterOfPlace[t] * quarter + table[u];
            storeRow<kDstAligned>(line, lowOut[t]);
            storeRow<kDstAligned>(line + kUnitFloats, highOut[t]);
        }
    }
}

// Destination units from the first up, each filled from the tile of its partner units.
template <class V, bool kSrcAligned, bool kDstAligned>
void copyInDestinationOrder(const float* src, float* dst, int64_t n, const int32_t* table)
{
    constexpr int kUnits = Row<V>::kUnits;
    const int64_t quarter = n / 2;
    for (int64_t u = 0; u < n / 16; u += kUnits)
    {
        Row<V> in[4], out[4];
        for (int q = 0; q < 4; ++q) in[q] = loadUnits<kSrcAligned, V>(src + q * quarter, table + u);
        transposeTile(in, out);
        for (int t = 0; t < 4; ++t)
            storeRow<kDstAligned>(dst + kQuarterOfPlace[t] * quarter + kUnitFloats * u, out[t]);
    }
}

// (n = 16 is one tile: both orders are the same.)
template <class V, bool kSrcAligned, bool kDstAligned>
void copyTiles(const float* src, float* dst, int64_t n, const int32_t* table)
{
    if (n >= 32 && n <= kSourceOrderMaxPoints)
        copyInSourceOrder<kSrcAligned, kDstAligned>(src, dst, n, table);
    else
        copyInDestinationOrder<V, kSrcAligned, kDstAligned>(src, dst, n, table);
}

// dst[rev(i)] = src[i], n = 8 or at least 16.
template <class V> void reverseCopy(const float* src, float* dst, int64_t n, const int32_t* table)
{
    if (n == 8) return copyEight(src, dst);
    // Rows of two units need two units a quarter.
    if (n < 16 * Row<V>::kUnits) return reverseCopy<TileStepVector>(src, dst, n, table);
    const bool srcAligned = alignedTo<sizeof(V)>(src), dstAligned = alignedTo<sizeof(V)>(dst);
    if (srcAligned && dstAligned) return copyTiles<V, true, true>(src, dst, n, table);
    if (srcAligned) return copyTiles<V, true, false>(src, dst, n, table);
    if (dstAligned) return copyTiles<V, false, true>(src, dst, n, table);
    copyTiles<V, false, false>(src, dst, n, table);
}

// One tile at a time from the last unit down: a unit whose partner lies above it exchanges the two
// tiles, a unit that is its own partner is transposed where it is, the others were done already.
template <class V, bool kAligned>
void reverseTilesInPlace(float* data, int64_t n, const int32_t* table)
{
    static_assert(Row<V>::kUnits == 1, "one unit a row");
    const int64_t quarter = n / 2;
    const auto loadTile = [quarter](const float* at, Row<V>(&tile)[4])
    {
        Row<V> rows[4];
        for (int q = 0; q < 4; ++q) rows[q] = loadRow<kAligned, V>(at + q * quarter);
        transposeTile(rows, tile);
    };
    const auto storeTile = [quarter](float* at, const Row<V>(&tile)[4])
    {
        for (int t = 0; t < 4; ++t) storeRow<kAligned>(at + kQuarterOfPlace[t] * quarter, tile[t]);
    };
    for (int64_t u = n / 16 - 1; u >= 0; --u)
    {
        const int64_t partner = table[u] / kUnitFloats;
        if (partner < u) continue;
        float* const here = data + kUnitFloats * u;
        Row<V> mine[4];
        loadTile(here, mine);
        if (partner == u)
        {
            storeTile(here, mine);
            continue;
        }
        float* const there = data + table[u];
        Row<V> theirs[4];
        loadTile(there, theirs);
        storeTile(there, mine);
        storeTile(here, theirs);
    }
}

// data[i] and data[rev(i)] exchanged, n = 8 or at least 16.
inline void reverseInPlace(float* data, int64_t n, const int32_t* table)
{
    using Unit = TileStepVector;
    if (n == 8) return copyEight(data, data);
    if (alignedTo<sizeof(Unit)>(data)) return reverseTilesInPlace<Unit, true>(data, n, table);
    reverseTilesInPlace<Unit, false>(data, n, table);
}

// ---- the 12-bit reversal of one gathered tile ---------------------------------------------------
//
// The tile's points are indexed (h: top bit, k: the middle bits, l: low bit), point h n / 2 + 2 k
// + l; the reversal maps (h, k, l) to (l, rev(k), h). The pair table lists (4 k, 4 rev(k)) for
// 0 < k < rev(k) up to a 0, then the values 4 k of the self-reversed k up to a closing 0; the 0
// that ends the pairs stands for k = 0. Each k moves two 16-byte pairs of points, (0, k, *) and
// (1, k, *).
template <bool kAligned> class TilePairs
{
public:
    TilePairs(float* data, int64_t n) : low_(data), high_(data + n) {} // h = 1: n / 2 points on

    // The two 16-byte pairs of points of k, at offset 4 k floats in each half.
    struct Points
    {
        simd::F4 low, high;
    };
    Points load(int32_t offset) const
    {
        return {simd::loadRow<kAligned, simd::F4>(low_ + offset),
                simd::loadRow<kAligned, simd::F4>(high_ + offset)};
    }
    // (h, k, l) receives the old (l, k', h): the low points of both pairs, then the high ones.
    void storeExchanged(int32_t offset, Points from) const
    {
        simd::storeRow<kAligned>(low_ + offset, simd::lowPairs(from.low, from.high));
        simd::storeRow<kAligned>(high_ + offset, simd::highPairToLow(from.high, from.low));
    }

private:
    float* low_;
    float* high_;
};

template <bool kAligned> void reverseTilePairs(float* data, int64_t n, const int32_t* pairs)
{
    const TilePairs<kAligned> tile(data, n);
    const int32_t* p = pairs;
    for (; p[0] != 0; p += 2)
    {
        const auto first = tile.load(p[0]), second = tile.load(p[1]);
        tile.storeExchanged(p[0], second);
        tile.storeExchanged(p[1], first);
    }
    do tile.storeExchanged(p[0], tile.load(p[0]));
    while (*++p != 0);
}

// ---- rows between a strided array and a contiguous buffer ---------------------------------------
//
// A row is copied in blocks of eight points (16 floats); its length is rounded up to whole blocks,
// at least one. The contiguous side is aligned to the vector; the strided side takes the aligned
// form when its start and stride allow it.

constexpr int kBlockFloats = 16;
inline int64_t blockFloatsOf(int64_t cols)
{
    return cols <= 8 ? kBlockFloats : (cols + 7) / 8 * kBlockFloats;
}

template <class V> inline bool stridedAligned(const float* p, int64_t stride)
{
    return alignedTo<sizeof(V)>(p) &&
           (2 * stride * static_cast<int64_t>(sizeof(float))) % sizeof(V) == 0;
}

template <class V, bool kAligned>
void gatherRowsFrom(const float* src, float* dst, int64_t stride, int64_t rows, int64_t rowFloats)
{
    constexpr int kLanes = simd::kLanes<V>;
    for (int64_t r = 0; r < rows; ++r, src += 2 * stride, dst += rowFloats)
        for (int64_t i = 0; i < rowFloats; i += kLanes)
            simd::storeRow<true>(dst + i, simd::loadRow<kAligned, V>(src + i));
}

// Split groups of kLanes<V> points (their real parts, then their imaginary parts) written as
// interleaved points, or copied as they are.
template <class V, bool kAligned, bool kInterleave>
void scatterRowsTo(float* dst, const float* src, int64_t stride, int64_t rows, int64_t rowFloats)
{
    constexpr int kLanes = simd::kLanes<V>;
    static_assert(kBlockFloats % (2 * kLanes) == 0, "whole split groups a block");
    for (int64_t r = 0; r < rows; ++r, dst += 2 * stride, src += rowFloats)
        for (int64_t i = 0; i < rowFloats; i += 2 * kLanes)
        {
            if constexpr (kInterleave)
                simd::storeInterleaved<kAligned>(dst + i, simd::loadSplitRows<true, V>(src + i));
            else
            {
                simd::storeRow<kAligned>(dst + i, simd::loadRow<true, V>(src + i));
                simd::storeRow<kAligned>(dst + i + kLanes,
                                         simd::loadRow<true, V>(src + i + kLanes));
            }
        }
}

template <class V>
void gatherRows(const float* src, float* dst, int64_t stride, int64_t rows, int64_t cols)
{
    const int64_t rowFloats = blockFloatsOf(cols);
    if (stridedAligned<V>(src, stride))
        gatherRowsFrom<V, true>(src, dst, stride, rows, rowFloats);
    else
        gatherRowsFrom<V, false>(src, dst, stride, rows, rowFloats);
}

template <class V>
void scatterRows(float* dst, const float* src, int64_t stride, int64_t rows, int64_t cols,
                 bool interleave)
{
    const int64_t rowFloats = blockFloatsOf(cols);
    const bool aligned = stridedAligned<V>(dst, stride);
    if (interleave && aligned)
        return scatterRowsTo<V, true, true>(dst, src, stride, rows, rowFloats);
    if (interleave) return scatterRowsTo<V, false, true>(dst, src, stride, rows, rowFloats);
    if (aligned) return scatterRowsTo<V, true, false>(dst, src, stride, rows, rowFloats);
    scatterRowsTo<V, false, false>(dst, src, stride, rows, rowFloats);
}
} // namespace dsp::DSP_LEVEL_NS::bitreverse

DSP_LEVEL_WARNINGS_END
