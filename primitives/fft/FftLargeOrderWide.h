// The large-order complex transform of the AVX2, AVX-512 and APX levels (orders 19 to 28 at AVX2,
// 19 to 27 at the AVX-512 levels, and the half-length complex part of real transforms from real
// order 20): the input is put into bit-reversed order by 64 x 64 tiles, split into 2^4 or 2^8
// rows that are transformed in cache by the block transforms into split groups of eight (or,
// when still longer than 2^18 points, split once more), and the rows are combined 64 columns at a
// time in the work buffer, where the top level turns the groups back into interleaved points.
// The split: fft/FftLargeOrderSplit.h. One body serves the three levels; they differ only in the
// block transform they call. Inner routines: they check nothing and report nothing.
//
// The plan in the record's table area (from a 64-byte boundary, the record's bitReverse pointing
// at it): the block bit-reverse table (fft/FftBitReverse.h), the leaf's 8-lane radix twiddles
// (record->twiddles), then one combination twiddle table per level, deepest first, each reserving
// 4 2^order bytes (record->levelTwiddles[depth]). Every value is copied from the quarter-wave
// sine table of order sineOrder (the transform's own order, or the real order of a real record).
// The real record has the same fields at the same places and is passed as the complex one.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"

#define DSP_FFT_DECLARE_LARGE_ORDER(suffix)                                                        \
    /* Bytes of the plan's table area, of the initialisation buffer (0: the sine table is the      \
       caller's) and of the work buffer, for a transform of order 19 and up. The step adds one     \
       level; the sizes do not depend on its depth. */                                             \
    void DspFftGetLargeOrderSizes##suffix(int32_t order, int32_t* specBytes, int32_t* initBytes,   \
                                          int32_t* workBytes);                                     \
    void DspFftGetLargeOrderSizesStep##suffix(int32_t order, int32_t depth, int32_t* specBytes,    \
                                              int32_t* initBytes, int32_t* workBytes);             \
    /* Builds the plan at tables (the record's table area) and sets twiddles, levelTwiddles and    \
       the work size; returns the end of the depth-0 combination table. The step builds one level  \
       at depth from next, its inner level first, and returns the end of its own table. */         \
    void* DspFftInitLargeOrder##suffix(DspFftSpecInner* spec, int32_t order, const float* sine,    \
                                       int32_t sineOrder, void* tables);                           \
    void* DspFftInitLargeOrderStep##suffix(DspFftSpecInner* spec, int32_t order,                   \
                                           const float* sine, int32_t sineOrder, int32_t depth,    \
                                           void* next);                                            \
    /* dst[k] = sum_j src[j] e^(-+2 pi i j k / N), N = 2^order, times the record's scale when      \
       the direction scales (each leaf block is scaled once, right after its transform). src       \
       equals dst or does not overlap it; both need only float alignment. work: 64-byte aligned,   \
       the plan's work size. */                                                                    \
    void DspFftForwardLargeOrder##suffix(const DspFftSpecInner* spec, const float* src,            \
                                         float* dst, int32_t order, float* work);                  \
    void DspFftInverseLargeOrder##suffix(const DspFftSpecInner* spec, const float* src,            \
                                         float* dst, int32_t order, float* work);                  \
    /* One level, in place on 2^order points in bit-reversed order: its rows' transforms, then     \
       their combination. Depth 0 leaves interleaved points, deeper levels split groups. */        \
    void DspFftForwardLargeOrderStep##suffix(const DspFftSpecInner* spec, float* data,             \
                                             int32_t order, int32_t depth, float* work);           \
    void DspFftInverseLargeOrderStep##suffix(const DspFftSpecInner* spec, float* data,             \
                                             int32_t order, int32_t depth, float* work);

namespace dsp::avx2
{
DSP_FFT_DECLARE_LARGE_ORDER(_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_FFT_DECLARE_LARGE_ORDER(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_LARGE_ORDER(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_LARGE_ORDER
