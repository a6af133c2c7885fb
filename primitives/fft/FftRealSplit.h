// The split and merge passes that turn a real transform of N = 2^n points into a complex transform
// of N/2 points, the builders of their two tables, and the APX level's moves between the packed and
// paired real layouts. Inner routines: they check nothing and report nothing; the transforms that
// call them have validated everything before.
//
// Tables: the split table holds (cos/2, 1/2 - sin/2) and the merge table (cos, -sin) of
// theta_k = 2 pi k / N, k = 1 .. N/4, every value read from the quarter-wave sine table of order
// sineOrder (>= n). Levels 0 and 1 keep each pair of entries swapped (k = 2, 1, 4, 3, ...),
// levels 2 and 3 keep them in natural order. From half length 2^20 (level 0) or 2^18 (level 1) both
// tables hold the same blocked twiddles: 1024 fine ones (pairs swapped), then one coarse one per
// 1024 pairs, 8192 + N/512 bytes. Levels 2 and 3 never block. A builder writes at a 64-byte
// boundary and returns the first 64-byte boundary at or after its table, where the next may start.
//
// Passes over m = N/2 complex values (m a power of two: at least 16 at levels 0 and 1, 32 at
// levels 2 and 3 and 16 for their Large forms):
// - ForwardSplit, in place: the half-length forward spectrum Z[1 .. m - 1] becomes the real
//   spectrum X[1 .. m - 1]; value 0 (the caller's X[0], X[N/2]) is not touched.
// - InverseMerge: reads X[1 .. m - 1] at src and writes the input of the half-length inverse at
//   dst[1 .. m - 1]; src may equal dst; value 0 is neither read nor written.
// The Large forms of levels 2 and 3 (orders 20 to 27) run 8 floats a vector where the others run
// 16, over the same tables, with the same bits.
#pragma once

#include <cstdint>

#define DSP_FFT_DECLARE_REAL_SPLIT(suffix)                                                         \
    void* DspFftMakeRealHalfTwiddles##suffix(int32_t order, const float* sineTable,                \
                                             int32_t sineOrder, void* table);                      \
    void* DspFftMakeRealTwiddles##suffix(int32_t order, const float* sineTable, int32_t sineOrder, \
                                         void* table);                                             \
    void DspFftRealForwardSplit##suffix(float* buffer, int64_t m, const float* splitTable);        \
    void DspFftRealInverseMerge##suffix(const float* src, float* dst, int64_t m,                   \
                                        const float* mergeTable);
#define DSP_FFT_DECLARE_REAL_SPLIT_LARGE(suffix)                                                   \
    void DspFftRealForwardSplitLarge##suffix(float* buffer, int64_t m, const float* splitTable);   \
    void DspFftRealInverseMergeLarge##suffix(const float* src, float* dst, int64_t m,              \
                                             const float* mergeTable);

namespace dsp::sse42
{
DSP_FFT_DECLARE_REAL_SPLIT(_Sse42)
} // namespace dsp::sse42
namespace dsp::avx2
{
DSP_FFT_DECLARE_REAL_SPLIT(_Avx2)
} // namespace dsp::avx2
namespace dsp::avx512
{
DSP_FFT_DECLARE_REAL_SPLIT(_Avx512)
DSP_FFT_DECLARE_REAL_SPLIT_LARGE(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_REAL_SPLIT(_Apx)
DSP_FFT_DECLARE_REAL_SPLIT_LARGE(_Apx)

// The packed real layout (X[0], Re X[1], Im X[1], ..., X[N/2]) of n floats into the paired one
// (X[0], X[N/2], Re X[1], Im X[1], ...); src may equal dst. n = 1 and 2 copy.
void DspFftRealPackedToPaired_Apx(const float* src, float* dst, int32_t n);
// The paired layout of n floats (n >= 2) back into the packed one, in place.
void DspFftRealPairedToPacked_Apx(float* buffer, int32_t n);
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_REAL_SPLIT_LARGE
#undef DSP_FFT_DECLARE_REAL_SPLIT
