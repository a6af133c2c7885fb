// The first stage of the mixed-radix complex transform at the 16-lane levels (2 and 3): one frame
// over the butterflies of the twiddle stages (dft/WideRadixButterflies.h, no twiddle product), for
// every first-stage radix and both directions, so a first stage and the twiddle stage of its
// radix on unit twiddles give the same bits. Per-level header (levels 2 and 3): include
// core/DspLevel.h first.
//
// The stage computes the R-point DFTs of `blocks` blocks of `columns` columns each, without
// twiddles, reading every block through the plan permutation: block b's column j takes
//
//   x_k = src[perm[b] + j stride + k columns stride]        (k = 0 .. R-1, complex values)
//
// and writes its R outputs, in natural order, to dst[(b columns + j) R ..]. A call writes exactly
// dst[0 .. blocks columns R - 1], each value once; src and dst do not overlap. Nothing is scaled;
// columns <= 0 or blocks <= 0 writes nothing.
//
// Eight transforms run side by side in one vector (one complex value a lane pair), in one of three
// walks, chosen by comparing blocks with stride as unsigned numbers:
//
//   blocks < stride        across blocks: groups of eight blocks, each complex value gathered
//                          whole (one 64-bit element a lane pair) through the group's index
//                          vector of permutation entries, built once per group; the last group
//                          gathers (and reads the permutation of) its live blocks only. One
//                          block (the deepest level of a depth-first descent) instead gathers
//                          eight columns a group, stride apart.
//   blocks = stride = 1    across columns, contiguous loads; perm is not read
//   otherwise              across source positions: the breadth-first pass from the top, where the
//                          permutation is a bijection of 0 .. blocks-1 and stride = blocks. The
//                          output offset of each source position, table[perm[b]] = R columns b,
//                          is built on the stack; a permutation that is not a bijection, more
//                          than kTableEntries blocks or offsets past 32 bits send the call to the
//                          walk across blocks, which gives the same bits.
//
// The last group of every walk loads (or gathers) with masks; its dead lanes read nothing and
// hold zero. Each lane's R outputs are transposed into one row of R values and written with
// masked stores covering exactly that row. Every lane runs the same operations, so the three walks
// give the same bits for the same transform.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MixedFirstStage.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "dft/WideRadixButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::dft
{
namespace firststage
{
using V = simd::F16;
using C = fft::Pairs<V>;

constexpr int kLanes = 8;   // transforms a vector (complex values)
constexpr int kFloats = 16; // floats a vector

// The largest block count the table walk serves: the breadth-first pass from the top runs at most
// 2000 / (R columns) <= 333 blocks.
constexpr int32_t kTableEntries = 512;

// The 8 x 8 transpose of complex values (64-bit lanes): afterwards r[l] holds lane l of every
// input row, row 0 first.
DSP_FFT_INLINE void transpose8(simd::D8 (&r)[kLanes])
{
    simd::transpose4(r[0], r[1], r[2], r[3]);
    simd::transpose4(r[4], r[5], r[6], r[7]);
    DSP_PRIME_UNROLL
    for (int i = 0; i < 4; ++i)
    {
        const simd::D8 low = simd::shuffleBlocks<_MM_SHUFFLE(1, 0, 1, 0)>(r[i], r[4 + i]);
        const simd::D8 high = simd::shuffleBlocks<_MM_SHUFFLE(3, 2, 3, 2)>(r[i], r[4 + i]);
        r[i] = low;
        r[4 + i] = high;
    }
}

// The outputs z[q0 .. q0 + kLength - 1] of the `live` first lanes, lane l's piece written at
// dst + rowAt[l] + 2 q0 (floats) with one store of exactly its length (masked unless the piece
// is a whole vector). Up to four outputs take a 4 x 4 transpose in each 256-bit half (lane l's
// piece in half l / 4 of row l % 4); more take the 8 x 8 transpose.
template <int kLength>
DSP_FFT_INLINE void storePiece(const C* z, int q0, float* dst, const int64_t* rowAt, int live)
{
    if constexpr (kLength <= 4)
    {
        simd::D8 r[4];
        DSP_PRIME_UNROLL
        for (int i = 0; i < 4; ++i)
            r[i] = i < kLength ? simd::asDouble(z[q0 + i].v) : simd::zero<simd::D8>();
        simd::transpose4(r[0], r[1], r[2], r[3]);
        for (int l = 0; l < live; ++l)
        {
            const simd::D4 piece = l < 4 ? simd::lowHalf(r[l]) : simd::highHalf(r[l - 4]);
            simd::storePartial(dst + rowAt[l] + 2 * q0, simd::asFloat(piece), 2 * kLength);
        }
    }
    else
    {
        simd::D8 r[kLanes];
        DSP_PRIME_UNROLL
        for (int i = 0; i < kLanes; ++i)
            r[i] = i < kLength ? simd::asDouble(z[q0 + i].v) : simd::zero<simd::D8>();
        transpose8(r);
        for (int l = 0; l < live; ++l)
        {
            float* row = dst + rowAt[l] + 2 * q0;
            if constexpr (kLength == kLanes)
                simd::storeu(row, simd::asFloat(r[l]));
            else
                simd::storePartial(row, simd::asFloat(r[l]), 2 * kLength);
        }
    }
}

// The outputs z[0 .. R-1] of the `live` first lanes, lane l's row at dst + rowAt[l] (floats):
// eight outputs a piece.
template <int R>
DSP_FFT_INLINE void storeRows(const C* z, float* dst, const int64_t* rowAt, int live)
{
    static_assert(R >= 2 && R <= 2 * kLanes, "a row is one or two pieces");
    if constexpr (R > kLanes)
    {
        storePiece<kLanes>(z, 0, dst, rowAt, live);
        storePiece<R - kLanes>(z, kLanes, dst, rowAt, live);
    }
    else
        storePiece<R>(z, 0, dst, rowAt, live);
}

// One group: the R inputs from load(k), the butterfly, the rows stored.
template <int R, int kSigma, class Load>
DSP_FFT_INLINE void group(const Load& load, float* dst, const int64_t* rowAt, int live)
{
    C x[R], z[R];
    DSP_PRIME_UNROLL
    for (int k = 0; k < R; ++k) x[k] = {load(k)};
    wideRadixDft<R, kSigma>(x, z);
    storeRows<R>(z, dst, rowAt, live);
}

// A vector of `floats` floats at p: whole, or masked to its first floats.
DSP_FFT_INLINE V loadFloats(const float* p, int floats)
{
    return floats == kFloats ? simd::loadu<V>(p) : simd::loadPartial<V>(p, floats);
}

// Across blocks: eight blocks a group, gathered through the permutation.
template <int R, int kSigma>
void acrossBlocks(const float* src, int64_t stride, float* dst, int64_t columns, int64_t blocks,
                  const int32_t* perm)
{
    const int64_t inputStep = 2 * stride * columns; // floats from x_k to x_(k+1)
    for (int64_t b0 = 0; b0 < blocks; b0 += kLanes)
    {
        const int live = blocks - b0 < kLanes ? int(blocks - b0) : kLanes;
        // The group's source offsets, each entry read once; dead lanes gather nothing.
        alignas(32) int32_t at[kLanes] = {};
        for (int l = 0; l < live; ++l) at[l] = perm[b0 + l];
        const simd::I8 index = simd::loadBytesAligned<simd::I8>(at);
        int64_t rowAt[kLanes];
        for (int l = 0; l < kLanes; ++l) rowAt[l] = 2 * R * (b0 + l) * columns;
        for (int64_t j = 0; j < columns; ++j)
        {
            const float* column = src + 2 * j * stride;
            const auto load = [&](int k)
            {
                return live == kLanes
                           ? simd::gatherPairs(column + k * inputStep, index)
                           : simd::gatherPairsPartial(column + k * inputStep, index, live);
            };
            group<R, kSigma>(load, dst + 2 * R * j, rowAt, live);
        }
    }
}

// One block with stride 1: eight columns a group, contiguous.
template <int R, int kSigma> void acrossColumns(const float* src, float* dst, int64_t columns)
{
    for (int64_t j0 = 0; j0 < columns; j0 += kLanes)
    {
        const int live = columns - j0 < kLanes ? int(columns - j0) : kLanes;
        int64_t rowAt[kLanes];
        for (int l = 0; l < kLanes; ++l) rowAt[l] = 2 * R * (j0 + l);
        const auto load = [&](int k) { return loadFloats(src + 2 * (k * columns + j0), 2 * live); };
        group<R, kSigma>(load, dst, rowAt, live);
    }
}

// One block at a stride above 1 (the deepest level of a depth-first descent): eight columns a
// group, each value gathered through the column offsets (0, stride, .. 7 stride), so every lane
// works instead of one a group of blocks.
template <int R, int kSigma>
void acrossStridedColumns(const float* src, int64_t stride, float* dst, int64_t columns)
{
    alignas(32) int32_t at[kLanes];
    for (int l = 0; l < kLanes; ++l) at[l] = int32_t(l * stride);
    const simd::I8 index = simd::loadBytesAligned<simd::I8>(at);
    const int64_t inputStep = 2 * stride * columns;
    for (int64_t j0 = 0; j0 < columns; j0 += kLanes)
    {
        const int live = columns - j0 < kLanes ? int(columns - j0) : kLanes;
        int64_t rowAt[kLanes];
        for (int l = 0; l < kLanes; ++l) rowAt[l] = 2 * R * (j0 + l);
        const float* first = src + 2 * j0 * stride;
        const auto load = [&](int k)
        {
            return live == kLanes ? simd::gatherPairs(first + k * inputStep, index)
                                  : simd::gatherPairsPartial(first + k * inputStep, index, live);
        };
        group<R, kSigma>(load, dst, rowAt, live);
    }
}

// table[perm[b]] = R columns b for a bijection perm of 0 .. blocks-1 whose offsets fit 32 bits;
// false (the table partly filled) for anything else.
template <int R>
bool fillOutputTable(int32_t* table, int64_t columns, int64_t blocks, const int32_t* perm)
{
    if (blocks > kTableEntries || R * columns * blocks > INT32_MAX) return false;
    for (int64_t p = 0; p < blocks; ++p) table[p] = -1;
    for (int64_t b = 0; b < blocks; ++b)
    {
        const int32_t p = perm[b];
        if (p < 0 || p >= blocks || table[p] >= 0) return false;
        table[p] = int32_t(R * columns * b);
    }
    return true;
}

// Across source positions: eight consecutive positions a group, contiguous, each position's
// outputs at its block's offset from the table.
template <int R, int kSigma>
void acrossPositions(const float* src, int64_t stride, float* dst, int64_t columns, int64_t blocks,
                     const int32_t* table)
{
    const int64_t inputStep = 2 * stride * columns;
    for (int64_t j = 0; j < columns; ++j)
        for (int64_t p0 = 0; p0 < blocks; p0 += kLanes)
        {
            const int live = blocks - p0 < kLanes ? int(blocks - p0) : kLanes;
            int64_t rowAt[kLanes];
            for (int l = 0; l < live; ++l) rowAt[l] = 2 * (int64_t(table[p0 + l]) + R * j);
            const float* at = src + 2 * (p0 + j * stride);
            const auto load = [&](int k) { return loadFloats(at + k * inputStep, 2 * live); };
            group<R, kSigma>(load, dst, rowAt, live);
        }
}
} // namespace firststage

// The first stage of radix R in direction kSigma (+1 inverse, -1 forward), as described on top.
template <int R, int kSigma>
void mixedFirstStage(const float* src, int32_t stride, float* dst, int32_t columns, int32_t blocks,
                     const int32_t* perm)
{
    using namespace firststage;
    if (columns <= 0 || blocks <= 0) return;
    if (uint32_t(blocks) < uint32_t(stride))
    {
        // One block's column offsets as gather indices need 7 stride below 2^31.
        if (blocks == 1 && stride <= INT32_MAX / kLanes)
            acrossStridedColumns<R, kSigma>(src + 2 * int64_t(perm[0]), stride, dst, columns);
        else
            acrossBlocks<R, kSigma>(src, stride, dst, columns, blocks, perm);
        return;
    }
    if (blocks == 1 && stride == 1)
    {
        acrossColumns<R, kSigma>(src, dst, columns);
        return;
    }
    alignas(64) int32_t table[kTableEntries];
    if (fillOutputTable<R>(table, columns, blocks, perm))
        acrossPositions<R, kSigma>(src, stride, dst, columns, blocks, table);
    else
        acrossBlocks<R, kSigma>(src, stride, dst, columns, blocks, perm);
}
} // namespace dsp::DSP_LEVEL_NS::dft

DSP_LEVEL_WARNINGS_END
