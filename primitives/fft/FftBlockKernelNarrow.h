// The block kernels of the AVX2 level's large-order transform: one block of n = 2^d points whose
// values already lie in bit-reversed order (position p holds input rev_d(p)) becomes its unscaled
// DFT (Forward: e^(-2 pi i j k / n), Inverse: e^(+2 pi i j k / n)), in place, left as split blocks
// of eight (points 8 m .. 8 m + 7 at floats 16 m .. 16 m + 15: eight real parts, then eight
// imaginary parts), the layout the large-order combining passes read. n: 2^d with d even and at
// least 12 or odd and at least 13. twiddles: the radix twiddle table of order d (groups of 8).
// work: 32-byte-aligned scratch of 8 n bytes, written only when the block is off a 32-byte
// boundary. Inner routines: they check nothing; their callers validate every argument.
#pragma once

#include <cstdint>

namespace dsp::avx2
{
void DspFftForwardBlockKernel_Avx2(float* block, int64_t n, const float* twiddles, float* work);
void DspFftInverseBlockKernel_Avx2(float* block, int64_t n, const float* twiddles, float* work);

// The forward block transform on split arrays, in place: re[p] + i im[p] holds input rev_d(p) on
// entry and the transform's point p on return (natural order, any 4-byte alignment). work
// (32-byte aligned, 8 n bytes) always holds the passes; the values are the forward kernel's.
void DspFftForwardBlockKernelSplit_Avx2(float* re, float* im, int64_t n, const float* twiddles,
                                        float* work);
} // namespace dsp::avx2
