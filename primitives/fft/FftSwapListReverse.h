// Bit reversal by a swap list, for further element sizes, and a tile carried between split arrays
// and the quad-split layout. Every copy of a routine is the same 16-byte code.
//
// The swap list is the one that DspFftMakeBlockBitReverseTable_Sse42 writes behind its tile table
// (fft/FftBitReverse.h), for any power of two n: the pairs (4 k, 4 rev(k)) for 0 < k < rev(k) by
// increasing k, a 0, the self-reversed k >= 1 as 4 k by decreasing k, a closing 0 (n / 4 + 1
// entries; 0, 0 for n = 4), rev reversing log2 n - 2 bits. dst[rev(i)] = src[i], rev reversing
// all log2 n bits; bits move unchanged.
//
//   - in place: SwapPairsFloat (4-byte elements), SwapPairsBy8 and SwapPairsBy16 (8-byte elements:
//     the bytes of DspFftBitReverseSwapPairs_Sse42), SwapPairsComplexDouble (16-byte elements);
//     below n = 4 nothing moves;
//   - copies: SwapPairsCopyFloat (4 bytes) and SwapPairsCopy (8 bytes); below n = 8 no list is
//     read: elements 1 and 2 exchange places for n = 4, n = 1 and 2 are copied;
//   - the split tile, at the SSE4.2 level: rows x cols complex values of the split arrays re and im
//     (row stride in floats) to and from a 16-byte-aligned tile, each step of 8 values stored as
//     the real parts of values 0-3, their imaginary parts, then the same for 4-7. cols is rounded
//     up to a multiple of 8; rows or cols below 1 move nothing.
//
// Counts are 64-bit (the tile's rows and cols 32-bit); any alignment of the element type. Copies:
// src and dst do not overlap. Inner routines: they check nothing and report nothing.
#pragma once

#include <cstdint>

namespace dsp
{
#define DSP_FFT_DECLARE_SWAP_LIST_REVERSALS(suffix)                                                \
    void DspFftBitReverseSwapPairsFloat_##suffix(float* data, int64_t n, const int32_t* list);     \
    void DspFftBitReverseSwapPairsBy8_##suffix(float* data, int64_t n, const int32_t* list);       \
    void DspFftBitReverseSwapPairsCopyFloat_##suffix(const float* src, float* dst, int64_t n,      \
                                                     const int32_t* list);                         \
    void DspFftBitReverseSwapPairsCopy_##suffix(const float* src, float* dst, int64_t n,           \
                                                const int32_t* list);
// Levels 0 and 1 only.
#define DSP_FFT_DECLARE_NARROW_SWAP_LIST_REVERSALS(suffix)                                         \
    void DspFftBitReverseSwapPairsBy16_##suffix(float* data, int64_t n, const int32_t* list);      \
    void DspFftBitReverseSwapPairsComplexDouble_##suffix(double* data, int64_t n,                  \
                                                         const int32_t* list);

namespace sse42
{
DSP_FFT_DECLARE_SWAP_LIST_REVERSALS(Sse42)
DSP_FFT_DECLARE_NARROW_SWAP_LIST_REVERSALS(Sse42)
void DspFftTileGatherSplit_Sse42(const float* re, const float* im, float* tile, int64_t stride,
                                 int32_t rows, int32_t cols);
void DspFftTileScatterSplit_Sse42(float* re, float* im, const float* tile, int64_t stride,
                                  int32_t rows, int32_t cols);
} // namespace sse42
namespace avx2
{
DSP_FFT_DECLARE_SWAP_LIST_REVERSALS(Avx2)
DSP_FFT_DECLARE_NARROW_SWAP_LIST_REVERSALS(Avx2)
} // namespace avx2
namespace avx512
{
DSP_FFT_DECLARE_SWAP_LIST_REVERSALS(Avx512)
}
namespace apx
{
DSP_FFT_DECLARE_SWAP_LIST_REVERSALS(Apx)
}
#undef DSP_FFT_DECLARE_SWAP_LIST_REVERSALS
#undef DSP_FFT_DECLARE_NARROW_SWAP_LIST_REVERSALS
} // namespace dsp
