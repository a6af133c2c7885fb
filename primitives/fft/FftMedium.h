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

} // namespace sse42
} // namespace dsp
