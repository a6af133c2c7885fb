// Scaled 32-bit integer division: signed 32-bit by signed 32-bit, and signed 32-bit by signed
// 16-bit into signed 16-bit. Both compute in double precision, two elements a vector; a zero
// divisor takes the destination's bound by the dividend's sign (0 for a zero dividend).
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "extra/DivideLanes.h"
#include "extra/DivisionKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace divide;

// Two quotients (x s) / d, zero divisors replaced by their bound; raises flag on a zero divisor.
inline I4 quotients32(D2 d, D2 x, D2 s, int& flag)
{
    const D2 zeroDivisor = cmpEq(d, simd::zero<D2>());
    const D2 q = div(mul(x, s), select(zeroDivisor, set1<D2>(1.0), d));
    flag |= maskBits(zeroDivisor) != 0;
    return toInt32Saturated(select(zeroDivisor, zeroDivisorQuotient(x), q));
}

// Two quotients (x / d) s, saturated to 16 bits in 32-bit lanes.
inline I4 quotients16(D2 d, D2 x, D2 s, int& flag)
{
    const D2 zeroDivisor = cmpEq(d, simd::zero<D2>());
    const D2 q = mul(div(x, select(zeroDivisor, set1<D2>(1.0), d)), s);
    flag |= maskBits(zeroDivisor) != 0;
    return toInt16Saturated(select(zeroDivisor, zeroDivisorQuotient(x), q));
}

inline I4 loadTwoInt32(const int32_t* p)
{
    return simd::loadBytes8(p);
}
// One element through a two-lane quotient routine; the spare lane divides 0 by 1.
template <class Divisor, class Out, class Quotients>
inline int divideOne(const Divisor* divisor, const int32_t* dividend, Out* dst, D2 s,
                     Quotients quotients)
{
    int flag = 0;
    const I4 d = simd::setLanesI32(loadElement(divisor), 1, 0, 0);
    const I4 x = simd::firstLaneI(loadElement(dividend));
    const I4 q = quotients(toDoubles(d), toDoubles(x), s, flag);
    storeElement(dst, static_cast<Out>(simd::firstInt32(q)));
    return flag;
}
} // namespace

int DSP_LEVEL_FN(DspDiv32sScaledKernel)(const int32_t* divisor, const int32_t* dividend,
                                        int32_t* dst, int32_t n, int32_t sf)
{
    const D2 s = set1<D2>(powerOfTwoDouble(sf));
    return walk<8, 2>(
        dst, n,
        [&](int32_t i) { return divideOne(divisor + i, dividend + i, dst + i, s, quotients32); },
        [&](int32_t i)
        {
            int flag = 0;
            const I4 q = quotients32(toDoubles(loadTwoInt32(divisor + i)),
                                     toDoubles(loadTwoInt32(dividend + i)), s, flag);
            simd::storeBytes8(dst + i, q);
            return flag;
        });
}

int DSP_LEVEL_FN(DspDiv32s16sScaledKernel)(const int16_t* divisor, const int32_t* dividend,
                                           int16_t* dst, int32_t n, int32_t sf)
{
    const D2 s = set1<D2>(powerOfTwoDouble(sf));
    return walk<8, 4>(
        dst, n,
        [&](int32_t i) { return divideOne(divisor + i, dividend + i, dst + i, s, quotients16); },
        [&](int32_t i)
        {
            int flag = 0;
            const I4 d = lowInt16s(simd::loadBytes8(divisor + i));
            const I4 x = loadBytes16(dividend + i);
            const I4 q01 = quotients16(toDoubles(d), toDoubles(x), s, flag);
            const I4 q23 = quotients16(toDoubles(simd::shiftBytesDown<8>(d)),
                                       toDoubles(simd::shiftBytesDown<8>(x)), s, flag);
            const I4 q = narrowTo16s(simd::unpackLo64(q01, q23), q01);
            simd::storeBytes8(dst + i, q);
            return flag;
        });
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspDiv32sScaledKernel);
DSP_LEVEL_EXPORT(DspDiv32s16sScaledKernel);
