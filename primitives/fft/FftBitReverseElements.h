// Bit reversal of arrays of further element sizes, at every level, each copy the same 16-byte
// code: dst[rev(i)] = src[i] (rev reversing all log2 n bits), bits moved unchanged.
//
//   - by the bit-reverse table (fft/FftTables.h: its first n / 16 entries; only those are read),
//     the whole-array reversal of complex floats for elements of 4 bytes (Float), 8 bytes (Double)
//     and 16 bytes (ComplexDouble), in place and as a copy. n is a power of two; n = 1, 2, 4 and 8
//     need no table. The 8-byte routines give the bytes of the complex-float kernels.
//
// Counts are 64-bit; a count below 1 writes nothing. Copies: src and dst do not overlap. Any
// alignment of the element type. Inner routines: they check nothing and report nothing.
#pragma once

#include <cstdint>

namespace dsp
{
#define DSP_FFT_DECLARE_ELEMENT_REVERSALS(suffix)                                                  \
    void DspFftBitReverseFloat_##suffix(float* data, int64_t n, const int32_t* table);             \
    void DspFftBitReverseDouble_##suffix(double* data, int64_t n, const int32_t* table);           \
    void DspFftBitReverseComplexDouble_##suffix(double* data, int64_t n, const int32_t* table);    \
    void DspFftBitReverseCopyFloat_##suffix(const float* src, float* dst, int64_t n,               \
                                            const int32_t* table);                                 \
    void DspFftBitReverseCopyDouble_##suffix(const double* src, double* dst, int64_t n,            \
                                             const int32_t* table);                                \
    void DspFftBitReverseCopyComplexDouble_##suffix(const double* src, double* dst, int64_t n,     \
                                                    const int32_t* table);

namespace sse42
{
DSP_FFT_DECLARE_ELEMENT_REVERSALS(Sse42)
}
namespace avx2
{
DSP_FFT_DECLARE_ELEMENT_REVERSALS(Avx2)
}
namespace avx512
{
DSP_FFT_DECLARE_ELEMENT_REVERSALS(Avx512)
}
namespace apx
{
DSP_FFT_DECLARE_ELEMENT_REVERSALS(Apx)
}
#undef DSP_FFT_DECLARE_ELEMENT_REVERSALS
} // namespace dsp
