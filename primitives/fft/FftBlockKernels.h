// The SSE4.2 level's block kernels: transforms of one contiguous block whose points are already in
// bit-reversed order (the large-order transform puts its whole input in that order first), and two
// relatives built from the same passes. Inner routines: they check nothing and report nothing.
//
// Tables are those of the medium transform (fft/FftMedium.h) for log2 of the block's length.
#pragma once

#include <cstdint>

namespace dsp::sse42
{
// Where a block kernel leaves its result.
constexpr int32_t kFftBlockSplitLayout = 0;       // blocks of 4 real parts then 4 imaginary parts
constexpr int32_t kFftBlockInterleavedLayout = 1; // (real, imaginary) pairs

// In place over n = 64 .. 131072 interleaved points at data (any float alignment), which hold x in
// bit-reversed order (data[i] = x[rev(i)]): afterwards X[k] = sum_j x[j] e^(-+2 pi i j k / n),
// unscaled, at position k in the layout chosen. buffer: 16-byte-aligned scratch of 8 n bytes,
// touched only when data is not 16-byte aligned.
void DspFftForwardBlockKernel_Sse42(float* data, int64_t n, const float* twiddles, float* buffer,
                                    int32_t layout);
void DspFftInverseBlockKernel_Sse42(float* data, int64_t n, const float* twiddles, float* buffer,
                                    int32_t layout);

// The inverse block kernel over a block held as n real parts at re and n imaginary parts at im,
// bit-reversed; the result goes back to the two arrays in natural order. buffer (8 n bytes,
// 16-byte aligned) is always the work area.
void DspFftInverseBlockKernelReIm_Sse42(float* re, float* im, int64_t n, const float* twiddles,
                                        float* buffer);

// Four decimated transforms in one call: for q = 0 .. 3, Z_q[k] = sum_p src[8 p + q]
// e^(-+2 pi i p k / m), k < m (m = 64 .. 131072), written as split blocks at points q m .. q m +
// m - 1 of dst. Points 8 p + 4 .. 8 p + 7 of src are never read. twiddles and bitReverse are the
// tables of log2 m; buffer: 16-byte-aligned scratch of 32 m bytes (untouched when dst is 16-byte
// aligned and is not src).
void DspFftForwardDecimatedQuad_Sse42(const float* src, float* dst, int64_t m,
                                      const float* twiddles, const int32_t* bitReverse,
                                      float* buffer);
void DspFftInverseDecimatedQuad_Sse42(const float* src, float* dst, int64_t m,
                                      const float* twiddles, const int32_t* bitReverse,
                                      float* buffer);
} // namespace dsp::sse42
