// The in-cache complex FFT of the AVX-512 levels: 2^8 to 2^16 points, unscaled, one routine per
// direction (Inverse: e^(+2 pi i j k / n), Forward: e^(-2 pi i j k / n)). src and dst hold n
// interleaved complex values in natural order, at any alignment; dst may be src. twiddles and
// bitReverse are the radix twiddle table (wide layout) and the bit-reversal table of this order.
// work is a 64-byte-aligned buffer of 8 n bytes, used only when dst is not 64-byte aligned (it may
// be null when dst is aligned). Inner routines: they check nothing; their caller has validated
// every argument.
#pragma once

#include <cstdint>

#define DSP_FFT_DECLARE_IN_CACHE_TRANSFORMS(suffix)                                                \
    void DspFftInverseInCache##suffix(const float* src, float* dst, int32_t n,                     \
                                      const float* twiddles, const int32_t* bitReverse,            \
                                      float* work);                                                \
    void DspFftForwardInCache##suffix(const float* src, float* dst, int32_t n,                     \
                                      const float* twiddles, const int32_t* bitReverse,            \
                                      float* work);

namespace dsp::avx512
{
DSP_FFT_DECLARE_IN_CACHE_TRANSFORMS(_Avx512)
} // namespace dsp::avx512
namespace dsp::apx
{
DSP_FFT_DECLARE_IN_CACHE_TRANSFORMS(_Apx)
} // namespace dsp::apx

#undef DSP_FFT_DECLARE_IN_CACHE_TRANSFORMS
