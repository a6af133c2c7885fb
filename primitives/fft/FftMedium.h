// The SSE4.2 level's own FFT: the medium complex transforms of 2^3 to 2^17 points, and the split
// and merge passes that turn a real transform into a half-length complex one, with the builders of
// the split and merge tables (the builders of the sine, bit-reverse and twiddle tables are in
// fft/FftTables.h). Inner routines: they check nothing and report nothing; the FFT entry points
// have validated everything before they call.
//
// Table builders write into caller memory that starts on a 64-byte boundary and return the first
// 64-byte boundary at or after the end of what they own, so that the next table can follow.
#pragma once

#include <cstdint>

#include "fft/FftRealSplit.h" // the split and merge passes of every level
#include "fft/FftTables.h"

namespace dsp
{
namespace sse42
{
// ---- medium complex transforms ------------------------------------------------------------------

// dst[k] = sum_j src[j] e^(-2 pi i j k / n) (forward) or e^(+2 pi i j k / n) (inverse), unscaled,
// for n = 8 .. 131072 interleaved complex values. src may equal dst and needs only 4-byte
// alignment, as does dst. twiddles and bitReverse are the tables built for log2 n; buffer is
// 16-byte-aligned scratch of 8 n bytes (untouched when dst is 16-byte aligned and is not src).
void DspFftForwardMedium_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                               const int32_t* bitReverse, float* buffer);
void DspFftInverseMedium_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                               const int32_t* bitReverse, float* buffer);
// Their scaled twins: every result value multiplied by scale as it is written, bit for bit the
// unscaled result times scale, without a separate pass over the destination.
void DspFftForwardMediumScaled_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                                     const int32_t* bitReverse, float* buffer, float scale);
void DspFftInverseMediumScaled_Sse42(const float* src, float* dst, int64_t n, const float* twiddles,
                                     const int32_t* bitReverse, float* buffer, float scale);

// ---- on split arrays ----------------------------------------------------------------------------
// The same transforms over the same tables with real parts and imaginary parts in two arrays: each
// gives its interleaved twin's bits. Work areas are 16-byte aligned; the arrays need only 4-byte
// alignment. Nothing calls them yet.

// The medium transforms of n = 8 .. 131072 points, natural order in and out; dst may be src. work:
// 8 n bytes, always the work area (untouched, like the tables, for n = 8).
void DspFftForwardMediumSplit_Sse42(const float* srcRe, const float* srcIm, float* dstRe,
                                    float* dstIm, int32_t n, const float* twiddles,
                                    const int32_t* bitReverse, float* work);
void DspFftInverseMediumSplit_Sse42(const float* srcRe, const float* srcIm, float* dstRe,
                                    float* dstIm, int32_t n, const float* twiddles,
                                    const int32_t* bitReverse, float* work);

// The forward block kernel in place over n = 64 .. 131072 points given in bit-reversed order
// (re[i] + i im[i] = x[rev(i)]), result in natural order. work: 8 n bytes.
void DspFftForwardBlockKernelSplit_Sse42(float* re, float* im, int64_t n, const float* twiddles,
                                         float* work);

// Four transforms of a = 64 .. 131072 points in one call: lane r (r = 0 .. 3) is the points 8 p + r
// of the arrays (the floats 8 p + 4 .. 8 p + 7 are never read), and its transform goes to quarter
// r of dst (points r a .. r a + a - 1) as blocks of four real parts then four imaginary parts.
// dst (16-byte aligned, 32 a bytes, apart from the source) is the only work area; the tables are
// those of log2 a. Called again on the arrays plus 4 for the lanes 4 .. 7, the eight results are
// the input of the last radix-8 pass below.
void DspFftForwardFourLane_Sse42(const float* srcRe, const float* srcIm, float* dst, int64_t a,
                                 const float* twiddles, const int32_t* bitReverse);
void DspFftInverseFourLane_Sse42(const float* srcRe, const float* srcIm, float* dst, int64_t a,
                                 const float* twiddles, const int32_t* bitReverse);

// The last pass of an 8 a-point transform on its own: src (16-byte aligned) holds in its eighths,
// in natural order and as blocks of four real then four imaginary parts, the a-point transforms of
// the points 8 p + m (m = 0 .. 7); positions k < count (rounded up to a multiple of 4) of every
// eighth are combined with the twiddles of span 8 a (the last section of the table of log2 8 a,
// from its group for k = 0) into X[k + q a], q = 0 .. 7. Interleaved (dst may be src) or to two
// arrays. A slice from position s passes src and dst advanced by s points and twiddles by s / 4
// groups of 56 floats.
void DspFftForwardLastRadix8_Sse42(const float* src, float* dst, int64_t a, int64_t count,
                                   const float* twiddles);
void DspFftInverseLastRadix8_Sse42(const float* src, float* dst, int64_t a, int64_t count,
                                   const float* twiddles);
void DspFftForwardLastRadix8Split_Sse42(const float* src, float* dstRe, float* dstIm, int64_t a,
                                        int32_t count, const float* twiddles);
void DspFftInverseLastRadix8Split_Sse42(const float* src, float* dstRe, float* dstIm, int64_t a,
                                        int32_t count, const float* twiddles);
} // namespace sse42
} // namespace dsp
