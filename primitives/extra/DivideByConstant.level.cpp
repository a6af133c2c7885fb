// Integer divisions with a constant operand: signed 16-bit and unsigned 8-bit elements by a
// constant (one rounded factor, then a product per element), and an unsigned 16-bit constant by
// every element (the reciprocal estimate with a third-order correction in blocks of eight).
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "extra/DivideLanes.h"
#include "extra/DivisionKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace divide;

// x f for four 32-bit lanes, rounded and saturated to 32 bits (the 16-bit narrowing follows).
inline I4 scaledProducts(I4 x, F4 f)
{
    return toInt32Saturated(mul(toFloat(x), f));
}

// The eight signed 16-bit elements of v times f, saturated to 16 bits.
inline I4 scaled16s(I4 v, F4 f)
{
    return narrowTo16s(scaledProducts(lowInt16s(v), f), scaledProducts(highInt16s(v), f));
}

// An unsigned 16-bit constant over eight unsigned 16-bit elements; zero elements give 65535.
inline I4 constantOver16u(I4 v, F4 constant, int& flag)
{
    const I4 zeroElements = simd::cmpEq16(v, simd::zeroI<simd::I4>());
    flag |= simd::byteMaskBits(zeroElements) != 0;
    const I4 d = simd::orI(v, simd::shiftRight16<15>(zeroElements)); // zero becomes 1
    const I4 lo = toInt32Saturated(refinedQuotientThirdOrder(toFloat(lowInt16u(d)), constant));
    const I4 hi = toInt32Saturated(refinedQuotientThirdOrder(toFloat(highInt16u(d)), constant));
    return simd::orI(narrowTo16u(lo, hi), zeroElements);
}

inline I4 oneElement(int32_t x)
{
    return simd::firstLaneI(x);
}
} // namespace

void DSP_LEVEL_FN(DspDivScalar16sScaledKernel)(const int16_t* src, int16_t constant, int16_t* dst,
                                               int32_t n, int32_t sf)
{
    const F4 f = set1<F4>(powerOfTwoFloat(sf) / static_cast<float>(constant));
    walk<16, 8>(
        dst, n,
        [&](int32_t i)
        {
            const I4 q = scaled16s(oneElement(loadElement(src + i)), f);
            storeElement(dst + i, static_cast<int16_t>(simd::firstInt16u(q)));
            return 0;
        },
        [&](int32_t i)
        {
            storeBytes16(dst + i, scaled16s(loadBytes16(src + i), f));
            return 0;
        });
}

int DSP_LEVEL_FN(DspScalarDiv16uElement)(const uint16_t* src, uint16_t constant, uint16_t* dst)
{
    const uint16_t d = loadElement(src);
    if (d == 0)
    {
        storeElement(dst, uint16_t{65535});
        return 1;
    }
    const F4 q = set1<F4>(static_cast<float>(constant) / static_cast<float>(d));
    const I4 rounded = toInt32Saturated(q);
    storeElement(dst, static_cast<uint16_t>(simd::firstInt16u(narrowTo16u(rounded, rounded))));
    return 0;
}

int DSP_LEVEL_FN(DspScalarDiv16uKernel)(const uint16_t* src, uint16_t constant, uint16_t* dst,
                                        int32_t n)
{
    const F4 v = set1<F4>(static_cast<float>(constant));
    return walk<16, 8>(
        dst, n,
        [&](int32_t i) { return DSP_LEVEL_FN(DspScalarDiv16uElement)(src + i, constant, dst + i); },
        [&](int32_t i)
        {
            int flag = 0;
            storeBytes16(dst + i, constantOver16u(loadBytes16(src + i), v, flag));
            return flag;
        });
}
} // namespace dsp::DSP_LEVEL_NS

#if DSP_LEVEL == 0
namespace dsp::sse42
{
namespace
{
// The sixteen unsigned bytes of v times f, saturated to 0..255.
inline I4 scaled8u(I4 v, F4 f)
{
    return narrowTo8u(scaledProducts(bytesAsInts<0>(v), f), scaledProducts(bytesAsInts<1>(v), f),
                      scaledProducts(bytesAsInts<2>(v), f), scaledProducts(bytesAsInts<3>(v), f));
}
} // namespace

void DspDivScalar8uScaledKernel_Sse42(const uint8_t* src, uint8_t constant, uint8_t* dst, int32_t n,
                                      int32_t sf)
{
    const F4 f = set1<F4>(powerOfTwoFloat(sf) / static_cast<float>(constant));
    walk<16, 16>(
        dst, n,
        [&](int32_t i)
        {
            dst[i] = static_cast<uint8_t>(simd::firstInt32(scaled8u(oneElement(src[i]), f)));
            return 0;
        },
        [&](int32_t i)
        {
            storeBytes16(dst + i, scaled8u(loadBytes16(src + i), f));
            return 0;
        });
}
} // namespace dsp::sse42
#endif

DSP_LEVEL_EXPORT(DspDivScalar16sScaledKernel);
DSP_LEVEL_EXPORT(DspScalarDiv16uKernel);
DSP_LEVEL_EXPORT(DspScalarDiv16uElement);
