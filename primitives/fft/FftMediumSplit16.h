// The medium complex FFT of the AVX-512 levels: exactly 2^17 or 2^18 points, unscaled, one routine
// per direction (Forward: e^(-2 pi i j k / n), Inverse: e^(+2 pi i j k / n)). src and dst hold n
// interleaved complex values in natural order, at any alignment; dst may be src. twiddles and
// bitReverse are the narrow radix twiddle table (groups of 8) and the bit-reversal table of log2 n.
// buffer is 64-byte-aligned scratch of 8 n bytes, used only when dst is not 64-byte aligned (it may
// be null when dst is aligned). Any other n returns at once and touches nothing. Inner routines:
// they check nothing else; their caller has validated every argument.
#pragma once

#include <cstdint>

#define DSP_FFT_DECLARE_MEDIUM_SPLIT16(suffix)                                                     \
    void DspFftForwardMedium##suffix(const float* src, float* dst, int32_t n,                      \
                                     const float* twiddles, const int32_t* bitReverse,             \
                                     float* buffer);                                               \
    void DspFftInverseMedium##suffix(const float* src, float* dst, int32_t n,                      \
                                     const float* twiddles, const int32_t* bitReverse,             \
                                     float* buffer);

namespace dsp::avx512
{
DSP_FFT_DECLARE_MEDIUM_SPLIT16(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_MEDIUM_SPLIT16(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_MEDIUM_SPLIT16
