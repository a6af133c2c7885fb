// The bit-reversal permutations of the FFTs, written once over the vector width (F4, F8, F16) and
// the element size (4, 8 or 16 bytes; the FFTs' own are complex floats), and compiled into each
// level that uses them (fft/FftBitReverse.h, fft/FftBitReverseElements.h and
// fft/FftSwapListReverse.h name the routines):
//
//   - whole-array reversal: the array is seen as four quarters of n / 4 points and each quarter as
//     n / 16 units of four consecutive points. Writing a point index as (quarter q: 2 bits,
//     unit u: log2 n - 4 bits, place t: 2 bits), its reversal is (rev2(t), rev(u), rev2(q)): the
//     16 points of unit u in the four quarters (one tile) land, as a 4 x 4 transpose, in unit
//     rev(u) of the four quarters, the point of quarter q and place t in quarter rev2(t), place
//     rev2(q). The bit-reverse table's first n / 16 entries give each unit's partner;
//   - the reversal by a swap list (the 12-bit reversal of one gathered 4096-point tile and its
//     kin), with the element size and the width of the moves as parameters;
//   - rows carried between a strided array and a contiguous buffer, optionally turning split
//     groups (W real parts, then W imaginary parts) into interleaved points, and a tile carried
//     between split arrays and the quad-split layout.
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
//
// The whole-array reversal moves elements of kElementFloats floats (1: 4-byte elements, 2: complex
// floats or doubles, 4: complex doubles) as bits; a unit is four consecutive elements.

template <int kElementFloats> constexpr int kUnitFloatsOf = 4 * kElementFloats;
constexpr int kUnitFloats = kUnitFloatsOf<2>; // a unit of complex floats: four points, 32 bytes
// A tile's place t goes to quarter rev2(t).
constexpr int kQuarterOfPlace[4] = {0, 2, 1, 3};

// kUnits consecutive units of one quarter in kVectors vectors of V: a unit of complex floats is
// two F4 vectors, one F8 vector, half of an F16 vector; other element sizes move at F4 only.
template <class V, int kElementFloats = 2> struct Row
{
    static constexpr int kLanes = simd::kLanes<V>;
    static constexpr int kUnitFloats = kUnitFloatsOf<kElementFloats>;
    static constexpr int kUnits = kLanes > kUnitFloats ? kLanes / kUnitFloats : 1;
    static constexpr int kVectors = kLanes < kUnitFloats ? kUnitFloats / kLanes : 1;
    static_assert(kElementFloats == 2 || kLanes == 4, "wide rows hold complex floats only");
    V v[kVectors];
};

// The vector of the loops that move one tile at a time (in place, and the copy in source order):
// 16 bytes at every level. Their accesses are 32-byte units scattered over the array; on the
// machine measured (Zen 5) whole-unit vectors made them 1.7 times slower in place at 2^20 points
// and 1.2 times slower as a copy at 2^16. The copy in destination order runs at the level's widest
// vector, as fast or a little faster.
using TileStepVector = simd::F4;

// Consecutive units at p.
template <bool kAligned, class V, int kE = 2> inline Row<V, kE> loadRow(const float* p)
{
    Row<V, kE> r;
    for (int i = 0; i < Row<V, kE>::kVectors; ++i)
        r.v[i] = simd::loadRow<kAligned, V>(p + i * Row<V, kE>::kLanes);
    return r;
}
template <bool kAligned, class V, int kE> inline void storeRow(float* p, const Row<V, kE>& r)
{
    for (int i = 0; i < Row<V, kE>::kVectors; ++i)
        simd::storeRow<kAligned>(p + i * Row<V, kE>::kLanes, r.v[i]);
}

// Unit k of the row from base + offsets[k] / 2 units of kE floats (the bit-reverse table counts
// the complex floats' floats).
template <int kE> inline int64_t partnerFloats(int32_t entry)
{
    return kE == 1 ? entry / 2 : int64_t{entry} * (kE / 2);
}
template <bool kAligned, class V, int kE>
inline Row<V, kE> loadUnits(const float* base, const int32_t* offsets)
{
    if constexpr (Row<V, kE>::kUnits == 1)
        return loadRow<kAligned, V, kE>(base + partnerFloats<kE>(offsets[0]));
#if DSP_LEVEL >= 2
    else
        return {simd::combine(simd::loadRow<kAligned, simd::F8>(base + offsets[0]),
                              simd::loadRow<kAligned, simd::F8>(base + offsets[1]))};
#endif
}
// The 4 x 4 transpose of each unit's elements, quarters taken in the order 0, 2, 1, 3: place t of
// out holds, for every unit, the elements of place t of in[0], in[2], in[1], in[3].
template <class V, int kE>
inline void transposeTile(const Row<V, kE> (&in)[4], Row<V, kE> (&out)[4])
{
    using simd::asDouble;
    using simd::asFloat;
    if constexpr (Row<V, kE>::kLanes == 4 && kE == 1)
    {
        // A unit a vector: the 4 x 4 transpose of its floats.
        auto r0 = in[0].v[0], r1 = in[2].v[0], r2 = in[1].v[0], r3 = in[3].v[0];
        simd::transpose4(r0, r1, r2, r3);
        out[0].v[0] = r0;
        out[1].v[0] = r1;
        out[2].v[0] = r2;
        out[3].v[0] = r3;
    }
    else if constexpr (Row<V, kE>::kLanes == 4 && kE == 4)
    {
        // An element a vector: the transpose only renames vectors.
        for (int t = 0; t < 4; ++t)
            for (int c = 0; c < 4; ++c) out[t].v[c] = in[kQuarterOfPlace[c]].v[t];
    }
    else if constexpr (Row<V, kE>::kVectors == 2)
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

// The bits of one element.
template <int kE> struct ElementBits
{
    uint32_t word[kE];
};

// Arrays of at most eight elements, moved one element at a time: n = 8 exchanges 1 and 4, 3 and
// 6; n = 4 exchanges 1 and 2; n = 1 and 2 stay as they are. No table.
constexpr int kReversedOfEight[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kReversedOfFour[4] = {0, 2, 1, 3};
template <int kE> inline void copySmall(const float* src, float* dst, int64_t n)
{
    using Element = ElementBits<kE>;
    const int* const reversed = n == 8 ? kReversedOfEight : n == 4 ? kReversedOfFour : nullptr;
    Element elements[8];
    for (int i = 0; i < n; ++i)
        elements[i] = simd::loadElement(reinterpret_cast<const Element*>(src) + i);
    for (int i = 0; i < n; ++i)
        simd::storeElement(reinterpret_cast<Element*>(dst) + (reversed ? reversed[i] : i),
                           elements[i]);
}

// Up to this many elements a copy reads the source in order and scatters its writes; above it, it
// writes the destination in order and gathers its reads, so the larger traffic stays sequential:
// 512 KB of 4- and 8-byte elements, 1 MB of 16-byte ones.
template <int kE> constexpr int64_t kSourceOrderMaxElements = kE == 1 ? 131072 : 65536;
constexpr int64_t kSourceOrderMaxPoints = kSourceOrderMaxElements<2>;

// Tiles from the last unit down, two at a time: units u and u + n / 32 (n >= 32) differ in the bit
// that becomes the lowest of their partners, rev(u) and rev(u) + 1, so each quarter receives one
// whole 64-byte line instead of two halves written at different times (on the machine measured,
// 2.5 times faster at 65536 points).
template <int kE, bool kSrcAligned, bool kDstAligned>
void copyInSourceOrder(const float* src, float* dst, int64_t n, const int32_t* table)
{
    using Unit = TileStepVector;
    constexpr int kUnit = kUnitFloatsOf<kE>;
    const int64_t quarter = n / 4 * kE; // floats
    const int64_t upper = n / 32;       // units
    for (int64_t u = upper - 1; u >= 0; --u)
    {
        Row<Unit, kE> low[4], high[4], lowOut[4], highOut[4];
        for (int q = 0; q < 4; ++q)
        {
            low[q] = loadRow<kSrcAligned, Unit, kE>(src + q * quarter + kUnit * u);
            high[q] = loadRow<kSrcAligned, Unit, kE>(src + q * quarter + kUnit * (u + upper));
        }
        transposeTile(low, lowOut);
        transposeTile(high, highOut);
        for (int t = 0; t < 4; ++t)
        {
            float* const line = dst + kQuarterOfPlace[t] * quarter + partnerFloats<kE>(table[u]);
            storeRow<kDstAligned>(line, lowOut[t]);
            storeRow<kDstAligned>(line + kUnit, highOut[t]);
        }
    }
}

// Destination units from the first up, each filled from the tile of its partner units; only the
// table's first n / 16 entries are read.
template <class V, int kE, bool kSrcAligned, bool kDstAligned>
void copyInDestinationOrder(const float* src, float* dst, int64_t n, const int32_t* table)
{
    constexpr int kUnits = Row<V, kE>::kUnits;
    const int64_t quarter = n / 4 * kE;
    for (int64_t u = 0; u < n / 16; u += kUnits)
    {
        Row<V, kE> in[4], out[4];
        for (int q = 0; q < 4; ++q)
            in[q] = loadUnits<kSrcAligned, V, kE>(src + q * quarter, table + u);
        transposeTile(in, out);
        for (int t = 0; t < 4; ++t)
            storeRow<kDstAligned>(dst + kQuarterOfPlace[t] * quarter + kUnitFloatsOf<kE> * u,
                                  out[t]);
    }
}

// (n = 16 is one tile: both orders are the same.)
template <class V, int kE, bool kSrcAligned, bool kDstAligned>
void copyTiles(const float* src, float* dst, int64_t n, const int32_t* table)
{
    if (n >= 32 && n <= kSourceOrderMaxElements<kE>)
        copyInSourceOrder<kE, kSrcAligned, kDstAligned>(src, dst, n, table);
    else
        copyInDestinationOrder<V, kE, kSrcAligned, kDstAligned>(src, dst, n, table);
}

// dst[rev(i)] = src[i] for n elements of kE floats, n a power of two (below 1 nothing is done).
template <class V, int kE = 2>
void reverseCopy(const float* src, float* dst, int64_t n, const int32_t* table)
{
    if (n <= 8) return copySmall<kE>(src, dst, n);
    // Rows of two units need two units a quarter.
    if (n < 16 * Row<V, kE>::kUnits) return reverseCopy<TileStepVector, kE>(src, dst, n, table);
    const bool srcAligned = alignedTo<sizeof(V)>(src), dstAligned = alignedTo<sizeof(V)>(dst);
    if (srcAligned && dstAligned) return copyTiles<V, kE, true, true>(src, dst, n, table);
    if (srcAligned) return copyTiles<V, kE, true, false>(src, dst, n, table);
    if (dstAligned) return copyTiles<V, kE, false, true>(src, dst, n, table);
    copyTiles<V, kE, false, false>(src, dst, n, table);
}

// One tile at a time from the last unit down: a unit whose partner lies above it exchanges the two
// tiles, a unit that is its own partner is transposed where it is, the others were done already.
template <class V, int kE, bool kAligned>
void reverseTilesInPlace(float* data, int64_t n, const int32_t* table)
{
    static_assert(Row<V, kE>::kUnits == 1, "one unit a row");
    constexpr int kUnit = kUnitFloatsOf<kE>;
    const int64_t quarter = n / 4 * kE;
    const auto loadTile = [quarter](const float* at, Row<V, kE>(&tile)[4])
    {
        Row<V, kE> rows[4];
        for (int q = 0; q < 4; ++q) rows[q] = loadRow<kAligned, V, kE>(at + q * quarter);
        transposeTile(rows, tile);
    };
    const auto storeTile = [quarter](float* at, const Row<V, kE>(&tile)[4])
    {
        for (int t = 0; t < 4; ++t) storeRow<kAligned>(at + kQuarterOfPlace[t] * quarter, tile[t]);
    };
    for (int64_t u = n / 16 - 1; u >= 0; --u)
    {
        const int64_t partner = table[u] / kUnitFloats;
        if (partner < u) continue;
        float* const here = data + kUnit * u;
        Row<V, kE> mine[4];
        loadTile(here, mine);
        if (partner == u)
        {
            storeTile(here, mine);
            continue;
        }
        float* const there = data + partnerFloats<kE>(table[u]);
        Row<V, kE> theirs[4];
        loadTile(there, theirs);
        storeTile(there, mine);
        storeTile(here, theirs);
    }
}

// data[i] and data[rev(i)] exchanged for n elements of kE floats, n a power of two (below 1
// nothing is done).
template <int kE = 2> inline void reverseInPlace(float* data, int64_t n, const int32_t* table)
{
    using Unit = TileStepVector;
    if (n <= 8) return copySmall<kE>(data, data, n);
    if (alignedTo<sizeof(Unit)>(data)) return reverseTilesInPlace<Unit, kE, true>(data, n, table);
    reverseTilesInPlace<Unit, kE, false>(data, n, table);
}

// ---- reversal by a swap list -------------------------------------------------------------------
//
// An array of n elements (a gathered 4096-point tile of the large orders, or any power of two) is
// indexed (h: top bit, k: the middle bits, l: low bit), element h n / 2 + 2 k + l; the reversal
// maps (h, k, l) to (l, rev(k), h). The swap list names blocks by 4 k: the pairs (4 k, 4 rev(k))
// for 0 < k < rev(k) up to a 0, then the values 4 k of the self-reversed k up to a closing 0; the
// 0 that ends the pairs stands for k = 0. Block k is the two neighbouring elements (0, k, *) and
// (1, k, *) of each half; it moves as a whole, transposed: (h, l) receives (l, h).
//
// A block mover reads block k from a source and writes a transposed block to a destination (the
// same array in place); the movers differ in element size and in the width of their moves.

// The two halves of the source and the destination.
template <int kE> class BlockHalves
{
public:
    BlockHalves(const float* src, float* dst, int64_t n)
        : srcLow_(src), srcHigh_(src + n / 2 * kE), dstLow_(dst), dstHigh_(dst + n / 2 * kE)
    {
    }

protected:
    const float* srcLow_;
    const float* srcHigh_;
    float* dstLow_;
    float* dstHigh_;
};

// Element by element: moves of the element's size, any alignment.
template <int kE> class ElementBlocks : BlockHalves<kE>
{
public:
    using BlockHalves<kE>::BlockHalves;
    using Element = ElementBits<kE>;
    struct Block
    {
        Element low[2], high[2];
    };
    Block load(int32_t entry) const
    {
        const int64_t at = partnerFloats<kE>(entry);
        Block b;
        for (int l = 0; l < 2; ++l)
        {
            b.low[l] = simd::loadElement(reinterpret_cast<const Element*>(this->srcLow_ + at) + l);
            b.high[l] =
                simd::loadElement(reinterpret_cast<const Element*>(this->srcHigh_ + at) + l);
        }
        return b;
    }
    void storeTransposed(int32_t entry, const Block& b) const
    {
        const int64_t at = partnerFloats<kE>(entry);
        auto* const low = reinterpret_cast<Element*>(this->dstLow_ + at);
        auto* const high = reinterpret_cast<Element*>(this->dstHigh_ + at);
        simd::storeElement(low, b.low[0]);
        simd::storeElement(low + 1, b.high[0]);
        simd::storeElement(high, b.low[1]);
        simd::storeElement(high + 1, b.high[1]);
    }
};

// 4-byte elements, two neighbours as one 8-byte move, interleaved by one shuffle.
class FloatPairBlocks : BlockHalves<1>
{
public:
    using BlockHalves<1>::BlockHalves;
    struct Block
    {
        simd::F4 low, high;
    };
    Block load(int32_t entry) const
    {
        const int64_t at = partnerFloats<1>(entry);
        return {simd::loadTwo(srcLow_ + at), simd::loadTwo(srcHigh_ + at)};
    }
    void storeTransposed(int32_t entry, const Block& b) const
    {
        const int64_t at = partnerFloats<1>(entry);
        const simd::F4 interleaved = simd::unpackLo(b.low, b.high); // low 0, high 0, low 1, high 1
        simd::storeTwo(dstLow_ + at, interleaved);
        simd::storeTwoHigh(dstHigh_ + at, interleaved);
    }
};

// Complex floats, two neighbours as one 16-byte load, combined by shuffles; stored as 16-byte
// moves, or as 8-byte halves when kHalfStores.
template <bool kAligned, bool kHalfStores = false> class PointPairBlocks : BlockHalves<2>
{
public:
    using BlockHalves<2>::BlockHalves;
    struct Block
    {
        simd::F4 low, high;
    };
    Block load(int32_t entry) const
    {
        return {simd::loadRow<kAligned, simd::F4>(srcLow_ + entry),
                simd::loadRow<kAligned, simd::F4>(srcHigh_ + entry)};
    }
    // (h, l) receives the old (l, h): the low points of both pairs, then the high ones.
    void storeTransposed(int32_t entry, const Block& b) const
    {
        store(dstLow_ + entry, simd::lowPairs(b.low, b.high));
        store(dstHigh_ + entry, simd::highPairToLow(b.high, b.low));
    }

private:
    static void store(float* p, simd::F4 v)
    {
        if constexpr (kHalfStores)
        {
            simd::storeTwo(p, v);
            simd::storeTwoHigh(p + 2, v);
        }
        else
            simd::storeRow<kAligned>(p, v);
    }
};

// Complex doubles: an element a 16-byte vector.
template <bool kAligned> class ComplexDoubleBlocks : BlockHalves<4>
{
public:
    using BlockHalves<4>::BlockHalves;
    struct Block
    {
        simd::F4 low[2], high[2];
    };
    Block load(int32_t entry) const
    {
        const int64_t at = partnerFloats<4>(entry);
        Block b;
        for (int l = 0; l < 2; ++l)
        {
            b.low[l] = simd::loadRow<kAligned, simd::F4>(srcLow_ + at + 4 * l);
            b.high[l] = simd::loadRow<kAligned, simd::F4>(srcHigh_ + at + 4 * l);
        }
        return b;
    }
    void storeTransposed(int32_t entry, const Block& b) const
    {
        const int64_t at = partnerFloats<4>(entry);
        simd::storeRow<kAligned>(dstLow_ + at, b.low[0]);
        simd::storeRow<kAligned>(dstLow_ + at + 4, b.high[0]);
        simd::storeRow<kAligned>(dstHigh_ + at, b.low[1]);
        simd::storeRow<kAligned>(dstHigh_ + at + 4, b.high[1]);
    }
};

// The walk of the swap list: every block read and written once, no index compared with its
// partner. In place the pair's two blocks are both read before either is written.
template <class Blocks> void reverseBySwapList(const Blocks& blocks, const int32_t* list)
{
    const int32_t* p = list;
    for (; p[0] != 0; p += 2)
    {
        const auto first = blocks.load(p[0]), second = blocks.load(p[1]);
        blocks.storeTransposed(p[0], second);
        blocks.storeTransposed(p[1], first);
    }
    do blocks.storeTransposed(p[0], blocks.load(p[0]));
    while (*++p != 0);
}

// In place, n elements; below 4 nothing moves.
template <class Blocks> void reverseInPlaceBySwapList(float* data, int64_t n, const int32_t* list)
{
    if (n < 4) return;
    reverseBySwapList(Blocks(data, data, n), list);
}

// dst[rev(i)] = src[i] for n elements of kE floats, element by element.
template <int kE>
void reverseCopyBySwapList(const float* src, float* dst, int64_t n, const int32_t* list)
{
    if (n >= 8) return reverseBySwapList(ElementBlocks<kE>(src, dst, n), list);
    copySmall<kE>(src, dst, n);
}

// ---- a tile between split arrays and the quad-split layout --------------------------------------
//
// Row r of a tile holds cols complex values of the split arrays re and im (row r at r stride
// floats) in steps of eight: the real parts of values 0-3, their imaginary parts, the real parts
// of values 4-7, their imaginary parts. The tile is 16-byte aligned; re and im are moved aligned
// only when both start on a 16-byte boundary and the stride keeps every row there.

constexpr int kSplitStep = 8;
inline bool splitRowsAligned(const float* re, const float* im, int64_t stride)
{
    return alignedTo<16>(re) && alignedTo<16>(im) && stride % 4 == 0;
}

template <bool kAligned>
void gatherSplitTile(const float* re, const float* im, float* tile, int64_t stride, int32_t rows,
                     int32_t cols)
{
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < cols; k += kSplitStep, tile += 2 * kSplitStep)
        {
            const int64_t at = r * stride + k;
            simd::storeRow<true>(tile, simd::loadRow<kAligned, simd::F4>(re + at));
            simd::storeRow<true>(tile + 4, simd::loadRow<kAligned, simd::F4>(im + at));
            simd::storeRow<true>(tile + 8, simd::loadRow<kAligned, simd::F4>(re + at + 4));
            simd::storeRow<true>(tile + 12, simd::loadRow<kAligned, simd::F4>(im + at + 4));
        }
}

template <bool kAligned>
void scatterSplitTile(float* re, float* im, const float* tile, int64_t stride, int32_t rows,
                      int32_t cols)
{
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < cols; k += kSplitStep, tile += 2 * kSplitStep)
        {
            const int64_t at = r * stride + k;
            simd::storeRow<kAligned>(re + at, simd::loadRow<true, simd::F4>(tile));
            simd::storeRow<kAligned>(im + at, simd::loadRow<true, simd::F4>(tile + 4));
            simd::storeRow<kAligned>(re + at + 4, simd::loadRow<true, simd::F4>(tile + 8));
            simd::storeRow<kAligned>(im + at + 4, simd::loadRow<true, simd::F4>(tile + 12));
        }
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
