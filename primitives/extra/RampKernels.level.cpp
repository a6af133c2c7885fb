// Ramps of further element types on the running sums of DspRamp: 8- and 16-bit elements from
// single-precision sums, doubles and 32-bit elements from double-precision sums. Every path (head,
// blocks, tail) converts alike: the sum is limited to the element's range (a NaN to its lower
// bound) and then rounded in the current rounding mode, so the result never depends on where the
// destination starts. The unsigned kernels sum from offset - 2^15 or offset - 2^31 and add the bias
// back to the signed result, as the signed conversions need.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/RampSums.h"
#include "core/simd/Simd.h"
#include "extra/ElementKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using simd::storeElement;

// Rounded 32-bit integers of v limited to [lo, hi]; max takes lo where v is NaN.
template <int lo, int hi> __m128i roundLimited(__m128 v)
{
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_set1_ps(lo)), _mm_set1_ps(hi)));
}
template <int lo, int hi> __m128i roundLimited(__m128d v)
{
    return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(v, _mm_set1_pd(lo)), _mm_set1_pd(hi)));
}

// Elements from single-precision sums: [lo, hi] is the range of the rounded sum, bias is added to
// it modulo the element width.
template <typename E, int lo, int hi, int bias> struct ConvertFromFloat
{
    static void one(E* dst, float v)
    {
        const int32_t x = _mm_cvtsi128_si32(roundLimited<lo, hi>(_mm_set_ss(v)));
        storeElement(dst, static_cast<E>(static_cast<uint32_t>(x) + static_cast<uint32_t>(bias)));
    }
    static void block(E* dst, const __m128 v[4])
    {
        const __m128i a = _mm_packs_epi32(roundLimited<lo, hi>(v[0]), roundLimited<lo, hi>(v[1]));
        const __m128i b = _mm_packs_epi32(roundLimited<lo, hi>(v[2]), roundLimited<lo, hi>(v[3]));
        if constexpr (sizeof(E) == 1)
        {
            _mm_store_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(a, b));
        }
        else
        {
            const __m128i toBias = _mm_set1_epi16(static_cast<int16_t>(bias));
            _mm_store_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi16(a, toBias));
            _mm_store_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_add_epi16(b, toBias));
        }
    }
};

// 32-bit elements from double-precision sums, limited to the signed range before rounding.
template <typename E, uint32_t bias> struct ConvertFromDouble
{
    static __m128i rounded(__m128d v)
    {
        return _mm_add_epi32(roundLimited<INT32_MIN, INT32_MAX>(v),
                             _mm_set1_epi32(static_cast<int32_t>(bias)));
    }
    static void one(E* dst, double v)
    {
        storeElement(dst, static_cast<E>(_mm_cvtsi128_si32(rounded(_mm_set_sd(v)))));
    }
    static void block(E* dst, const __m128d v[4])
    {
        _mm_store_si128(reinterpret_cast<__m128i*>(dst),
                        _mm_unpacklo_epi64(rounded(v[0]), rounded(v[1])));
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + 4),
                        _mm_unpacklo_epi64(rounded(v[2]), rounded(v[3])));
    }
};

struct StoreDouble
{
    static void one(double* dst, double v) { storeElement(dst, v); }
    static void block(double* dst, const __m128d v[4])
    {
        for (int k = 0; k < 4; ++k) _mm_store_pd(dst + 2 * k, v[k]);
    }
};
} // namespace

void DSP_LEVEL_FN(DspRamp8uKernel)(uint8_t* dst, int32_t len, const float* offset,
                                   const float* slope)
{
    ramp::rampSums<ConvertFromFloat<uint8_t, 0, 255, 0>>(dst, len, *offset, *slope);
}
void DSP_LEVEL_FN(DspRamp16uKernel)(uint16_t* dst, int32_t len, const float* offset,
                                    const float* slope)
{
    ramp::rampSums<ConvertFromFloat<uint16_t, -32768, 32767, 32768>>(dst, len, *offset + -32768.0f,
                                                                     *slope);
}
void DSP_LEVEL_FN(DspRamp16sKernel)(int16_t* dst, int32_t len, const float* offset,
                                    const float* slope)
{
    ramp::rampSums<ConvertFromFloat<int16_t, -32768, 32767, 0>>(dst, len, *offset, *slope);
}
void DSP_LEVEL_FN(DspRampDoubleKernel)(double* dst, int32_t len, const double* offset,
                                       const double* slope)
{
    ramp::rampSums<StoreDouble>(dst, len, *offset, *slope);
}
void DSP_LEVEL_FN(DspRamp32uKernel)(uint32_t* dst, int32_t len, const double* offset,
                                    const double* slope)
{
    ramp::rampSums<ConvertFromDouble<uint32_t, 0x80000000u>>(dst, len, *offset + -2147483648.0,
                                                             *slope);
}
void DSP_LEVEL_FN(DspRamp32sKernel)(int32_t* dst, int32_t len, const double* offset,
                                    const double* slope)
{
    ramp::rampSums<ConvertFromDouble<int32_t, 0>>(dst, len, *offset, *slope);
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspRamp8uKernel);
DSP_LEVEL_EXPORT(DspRamp16uKernel);
DSP_LEVEL_EXPORT(DspRamp16sKernel);
DSP_LEVEL_EXPORT(DspRampDoubleKernel);
DSP_LEVEL_EXPORT(DspRamp32uKernel);
DSP_LEVEL_EXPORT(DspRamp32sKernel);
