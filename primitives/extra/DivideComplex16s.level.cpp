// Scaled division of complex signed 16-bit values, by a vector or by a constant. Every product of
// two 16-bit parts and every sum of two such products is exact in double precision, so each
// element needs one rounded division, f = 2^-sf / |divisor|^2, and two rounded products.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "extra/DivideLanes.h"
#include "extra/DivisionKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace divide;

// One complex value from 4 bytes at any address, as (re, im) doubles.
inline D2 loadComplex(const int16_t* p)
{
    return toDoubles(lowInt16s(simd::firstLaneI(loadElement(reinterpret_cast<const int32_t*>(p)))));
}

// f = s / m per element; a zero divisor divides by 1 instead (its numerators are 0, so its
// quotient is 0 + 0i) and raises flag.
inline D2 scaledReciprocal(D2 ab, D2 s, int& flag)
{
    const D2 m = squaredMagnitude(ab);
    const D2 zeroDivisor = cmpEq(m, simd::zero<D2>());
    flag |= maskBits(zeroDivisor) != 0;
    return div(s, select(zeroDivisor, set1<D2>(1.0), m));
}

// The parts of one quotient in 32-bit lanes 0 and 1, saturated to 16 bits either by clamping to
// the 16-bit range before the conversion or by converting to 32 bits and narrowing after.
template <bool kClampFirst> inline I4 roundParts(D2 q)
{
    return kClampFirst ? toInt16Saturated(q) : toInt32Saturated(q);
}

template <bool kClampFirst>
inline I4 quotient(const int16_t* divisor, const int16_t* dividend, D2 s, int& flag)
{
    const D2 ab = loadComplex(divisor);
    return roundParts<kClampFirst>(
        mul(complexNumerators(ab, loadComplex(dividend)), scaledReciprocal(ab, s, flag)));
}

inline void storeComplex(int16_t* p, I4 parts)
{
    storeElement(reinterpret_cast<int32_t*>(p), simd::firstInt32(narrowTo16s(parts, parts)));
}

// Four quotients (32-bit parts in lanes 0 and 1 each) stored as one 16-byte vector.
inline void storeFour(int16_t* p, I4 q0, I4 q1, I4 q2, I4 q3)
{
    storeBytes16(p, narrowTo16s(simd::unpackLo64(q0, q1), simd::unpackLo64(q2, q3)));
}

template <bool kClampFirst>
int divideVectors(const int16_t* divisor, const int16_t* dividend, int16_t* dst, int32_t n,
                  int32_t sf)
{
    const D2 s = set1<D2>(powerOfTwoDouble(sf));
    return walk<16, 4>(
        dst, n,
        [&](int32_t i)
        {
            int flag = 0;
            storeComplex(dst + 2 * i,
                         quotient<kClampFirst>(divisor + 2 * i, dividend + 2 * i, s, flag));
            return flag;
        },
        [&](int32_t i)
        {
            int flag = 0;
            I4 q[4];
            for (int k = 0; k < 4; ++k)
                q[k] =
                    quotient<kClampFirst>(divisor + 2 * (i + k), dividend + 2 * (i + k), s, flag);
            storeFour(dst + 2 * i, q[0], q[1], q[2], q[3]);
            return flag;
        });
}
} // namespace

int DSP_LEVEL_FN(DspDiv16scElement)(const int16_t* divisor, const int16_t* dividend, int16_t* dst,
                                    int32_t sf)
{
    int flag = 0;
    storeComplex(dst, quotient<false>(divisor, dividend, set1<D2>(powerOfTwoDouble(sf)), flag));
    return flag;
}

int DSP_LEVEL_FN(DspDiv16scElementClamped)(const int16_t* divisor, const int16_t* dividend,
                                           int16_t* dst, int32_t sf)
{
    int flag = 0;
    storeComplex(dst, quotient<true>(divisor, dividend, set1<D2>(powerOfTwoDouble(sf)), flag));
    return flag;
}

int DSP_LEVEL_FN(DspDiv16scScaledKernel)(const int16_t* divisor, const int16_t* dividend,
                                         int16_t* dst, int32_t n, int32_t sf)
{
    return sf > -16 ? divideVectors<false>(divisor, dividend, dst, n, sf)
                    : divideVectors<true>(divisor, dividend, dst, n, sf);
}

void DSP_LEVEL_FN(DspDivScalar16scScaledKernel)(const int16_t* src, uint32_t constant, int16_t* dst,
                                                int32_t n, int32_t sf)
{
    const D2 ab = toDoubles(lowInt16s(simd::firstLaneI(static_cast<int32_t>(constant))));
    int unusedFlag = 0;
    const D2 f = scaledReciprocal(ab, set1<D2>(powerOfTwoDouble(sf)), unusedFlag);
    const auto quotientOf = [&](int32_t i)
    { return toInt16Saturated(mul(complexNumerators(ab, loadComplex(src + 2 * i)), f)); };
    walk<16, 4>(
        dst, n,
        [&](int32_t i)
        {
            storeComplex(dst + 2 * i, quotientOf(i));
            return 0;
        },
        [&](int32_t i)
        {
            const I4 q0 = quotientOf(i), q1 = quotientOf(i + 1), q2 = quotientOf(i + 2);
            storeFour(dst + 2 * i, q0, q1, q2, quotientOf(i + 3));
            return 0;
        });
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspDiv16scScaledKernel);
DSP_LEVEL_EXPORT(DspDiv16scElement);
DSP_LEVEL_EXPORT(DspDiv16scElementClamped);
DSP_LEVEL_EXPORT(DspDivScalar16scScaledKernel);
