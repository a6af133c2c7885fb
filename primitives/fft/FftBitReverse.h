// The routines that put an FFT's input into bit-reversed order, and carry rows of points between
// a strided array and a contiguous work buffer:
//
//   - the whole-array reversal, in place and out of place, at every level (the SSE4.2 level calls
//     it DspFftBitReverse{InPlace,Copy}, the others DspFftLargeTileKernel{,Copy});
//   - at every level, the blocked reversal of the large orders (19 and up) in 64 x 64 tiles: its
//     table, the reversal of one gathered tile, the row gather and scatter, and the route that
//     picks the reversal of one large-order transform.
//
// Points are complex values of two floats, interleaved; a count n of points is a power of two.
// Arrays need only 4-byte alignment: every loop has an aligned and an unaligned form with the same
// result. Inner routines: they check nothing and report nothing.
#pragma once

#include <cstdint>

namespace dsp
{
// ---- whole-array reversal
// ------------------------------------------------------------------------
//
// bitReverse is the bit-reverse table of the order (fft/FftTables.h: entry i = 2 rev(i) over
// order - 2 bits); only its first n / 16 entries are read. n is 8 or at least 16.
//
// In place: data[i] and data[rev(i)] exchanged for every i, rev reversing all log2 n bits.
// Copy: dst[rev(i)] = src[i]; src is not written and does not overlap dst.
#define DSP_FFT_DECLARE_WHOLE_ARRAY_REVERSAL(inPlace, copy)                                        \
    void inPlace(float* data, int64_t n, const int32_t* bitReverse);                               \
    void copy(const float* src, float* dst, int64_t n, const int32_t* bitReverse);

namespace sse42
{
DSP_FFT_DECLARE_WHOLE_ARRAY_REVERSAL(DspFftBitReverseInPlace_Sse42, DspFftBitReverseCopy_Sse42)

// ---- blocked reversal of the large orders ------------------------------------------------------
//
// An array of 2^order points (order 19 and up) is seen as 64 rows of 2^order / 64 points; tile t
// is the 64 x 64 block of columns 64 t .. 64 t + 63. Point r (2^order / 64) + 64 t + c goes to row
// rev6(c), tile rev(t), column rev6(r): inside a gathered tile (point 64 r + c) the 12-bit reversal
// of its position, and the tile itself to the place of its partner. Every level has these
// routines; the split groups of the scatter are 4 points wide at the SSE4.2 level and 8 at the
// others, the width of that level's large-order transform. The APX level gathers with the
// AVX-512 routine (the two would be the same code).
//
// MakeBlockBitReverseTable: the block bit-reverse table of a transform of 2^order points (order
// >= 19), tiles of 2^tileLog2 points a side (6): the tile table of 2^(order - 2 tileLog2)
// entries, entry t = the first column of tile rev(t) (64 rev(t)), then the pair table of the tile
// reversal (1025 entries for tiles of 64: the pairs (4 k, 4 rev10(k)) for 0 < k < rev10(k), a 0,
// the values 4 k of the self-reversed k from the top entry downwards, a closing 0). Returns the
// first 64-byte boundary after the pair table; 4 2^(order - 12) + 4160 bytes are enough.
//
// BitReverseSwapPairs: the 12-bit reversal of one tile of 4096 points, in place (n is 4096; below
// 4 nothing is done). pairs: the pair table, 2^(order - 12) entries into the block table. data:
// any 4-byte alignment (16-byte aligned, unaligned and, above the SSE4.2 level, 8-byte aligned
// tiles each take a path of their own, with the same result).
//
// GatherRows: row r of src (cols points at src + r stride points) copied to dst + r cols points.
// cols is rounded up to a multiple of 8 (at least 8); dst is aligned to the level's vector, src
// any. ScatterRows: the reverse copy, src (aligned to the level's vector) into the rows of dst.
// When interleave is exactly 1, every split group of src (W real parts, then W imaginary parts)
// is written as W interleaved points; any other value copies unchanged.
//
// BitReverseLarge: the in-place reversal of 2^order points (order >= 19), n = 2^order, by tiles,
// with the block table; work is 64-byte aligned and holds two tiles (64 KB).
//
// LargeOrderBitReverse: the reversal that starts a large-order transform of 2^order points:
// dst[rev(i)] = src[i]; src may be dst (in place), else they do not overlap. table is the
// transform's bit-reverse table: the ordinary one at order 18 (SSE4.2 level only), the block
// table above. work is 64-byte aligned and holds two tiles (64 KB; order 18 does not use it). The
// route: fftLargeBitReverseRoute below. All index arithmetic is 64-bit.
#define DSP_FFT_DECLARE_BLOCKED_REVERSAL(suffix)                                                   \
    void* DspFftMakeBlockBitReverseTable##suffix(int32_t order, int32_t tileLog2, void* table);    \
    void DspFftBitReverseSwapPairs##suffix(float* data, int64_t n, const int32_t* pairs);          \
    void DspFftScatterRows##suffix(float* dst, const float* src, int64_t stride, int64_t rows,     \
                                   int64_t cols, int32_t interleave);                              \
    void DspFftBitReverseLarge##suffix(float* data, int64_t n, const int32_t* blockTable,          \
                                       float* work);                                               \
    void DspFftLargeOrderBitReverse##suffix(const float* src, float* dst, int32_t order,           \
                                            const int32_t* table, float* work);
#define DSP_FFT_DECLARE_GATHER_ROWS(suffix)                                                        \
    void DspFftGatherRows##suffix(const float* src, float* dst, int64_t stride, int64_t rows,      \
                                  int64_t cols);

DSP_FFT_DECLARE_BLOCKED_REVERSAL(_Sse42)
DSP_FFT_DECLARE_GATHER_ROWS(_Sse42)
} // namespace sse42

namespace avx2
{
DSP_FFT_DECLARE_WHOLE_ARRAY_REVERSAL(DspFftLargeTileKernel_Avx2, DspFftLargeTileKernelCopy_Avx2)
DSP_FFT_DECLARE_BLOCKED_REVERSAL(_Avx2)
DSP_FFT_DECLARE_GATHER_ROWS(_Avx2)
} // namespace avx2
namespace avx512
{
DSP_FFT_DECLARE_WHOLE_ARRAY_REVERSAL(DspFftLargeTileKernel_Avx512, DspFftLargeTileKernelCopy_Avx512)
DSP_FFT_DECLARE_BLOCKED_REVERSAL(_Avx512)
DSP_FFT_DECLARE_GATHER_ROWS(_Avx512)
} // namespace avx512
namespace apx
{
DSP_FFT_DECLARE_WHOLE_ARRAY_REVERSAL(DspFftLargeTileKernel_Apx, DspFftLargeTileKernelCopy_Apx)
DSP_FFT_DECLARE_BLOCKED_REVERSAL(_Apx)
} // namespace apx
#undef DSP_FFT_DECLARE_WHOLE_ARRAY_REVERSAL
#undef DSP_FFT_DECLARE_BLOCKED_REVERSAL
#undef DSP_FFT_DECLARE_GATHER_ROWS

// ---- how a large-order transform reverses its input ---------------------------------------------

enum class FftLargeBitReverseRoute : int8_t
{
    WholeArray,      // order 18: the whole-array reversal, in place or as a copy
    InPlaceTiles,    // order 19 and up, in place: tile pairs exchanged through the work buffer
    CopyTiles,       // orders 19 to 22, out of place: each tile gathered, reversed and scattered
    CopyThenInPlace, // order 23 and up, out of place: a plain copy in 64 MB pieces, then in place
};

constexpr int32_t kFftWholeArrayReverseMaxOrder = 18;
constexpr int32_t kFftCopyTilesMaxOrder = 22;
constexpr int32_t kFftReverseTileLog2 = 6; // tiles of 64 x 64 points
constexpr int64_t kFftReverseTilePoints = int64_t{1} << (2 * kFftReverseTileLog2);
// The byte copy takes a 32-bit count: large arrays are copied 2^23 points (64 MB) at a time.
constexpr int64_t kFftReverseCopyChunkPoints = int64_t{1} << 23;

constexpr FftLargeBitReverseRoute fftLargeBitReverseRoute(int32_t order, bool inPlace)
{
    if (order <= kFftWholeArrayReverseMaxOrder) return FftLargeBitReverseRoute::WholeArray;
    if (inPlace) return FftLargeBitReverseRoute::InPlaceTiles;
    return order <= kFftCopyTilesMaxOrder ? FftLargeBitReverseRoute::CopyTiles
                                          : FftLargeBitReverseRoute::CopyThenInPlace;
}
} // namespace dsp
