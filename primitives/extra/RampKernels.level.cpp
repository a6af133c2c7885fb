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
template <int lo, int hi> simd::I4 roundLimited(simd::F4 v)
{
    return simd::toInt(simd::min(simd::max(v, simd::set1<simd::F4>(lo)), simd::set1<simd::F4>(hi)));
}
template <int lo, int hi> simd::I4 roundLimited(simd::D2 v)
{
    return simd::toInt(simd::min(simd::max(v, simd::set1<simd::D2>(lo)), simd::set1<simd::D2>(hi)));
}

// Elements from single-precision sums: [lo, hi] is the range of the rounded sum, bias is added to
// it modulo the element width.
template <typename E, int lo, int hi, int bias> struct ConvertFromFloat
{
    static void one(E* dst, float v)
    {
        const int32_t x = simd::firstInt32(roundLimited<lo, hi>(simd::setFirst<simd::F4>(v)));
        storeElement(dst, static_cast<E>(static_cast<uint32_t>(x) + static_cast<uint32_t>(bias)));
    }
    static void block(E* dst, const simd::F4 v[4])
    {
        const simd::I4 a =
            simd::narrow32To16s(roundLimited<lo, hi>(v[0]), roundLimited<lo, hi>(v[1]));
        const simd::I4 b =
            simd::narrow32To16s(roundLimited<lo, hi>(v[2]), roundLimited<lo, hi>(v[3]));
        if constexpr (sizeof(E) == 1)
        {
            simd::storeBytesAligned(dst, simd::narrow16To8u(a, b));
        }
        else
        {
            const simd::I4 toBias = simd::set1I16<simd::I4>(static_cast<int16_t>(bias));
            simd::storeBytesAligned(dst, simd::add16(a, toBias));
            simd::storeBytesAligned(dst + 8, simd::add16(b, toBias));
        }
    }
};

// 32-bit elements from double-precision sums, limited to the signed range before rounding.
template <typename E, uint32_t bias> struct ConvertFromDouble
{
    static simd::I4 rounded(simd::D2 v)
    {
        return simd::addI(roundLimited<INT32_MIN, INT32_MAX>(v),
                          simd::set1I<simd::I4>(static_cast<int32_t>(bias)));
    }
    static void one(E* dst, double v)
    {
        storeElement(dst, static_cast<E>(simd::firstInt32(rounded(simd::setFirst<simd::D2>(v)))));
    }
    static void block(E* dst, const simd::D2 v[4])
    {
        simd::storeBytesAligned(dst, simd::unpackLo64(rounded(v[0]), rounded(v[1])));
        simd::storeBytesAligned(dst + 4, simd::unpackLo64(rounded(v[2]), rounded(v[3])));
    }
};

struct StoreDouble
{
    static void one(double* dst, double v) { storeElement(dst, v); }
    static void block(double* dst, const simd::D2 v[4])
    {
        for (int k = 0; k < 4; ++k) simd::store(dst + 2 * k, v[k]);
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
