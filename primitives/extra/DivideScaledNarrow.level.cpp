// Scaled division of signed 16-bit and unsigned 8-bit vectors, levels 0 and 1. The blocks use no
// division instruction: the reciprocal estimate refined by one Newton step (16-bit) or by the
// third-order correction (8-bit).
#include "core/DspLevel.h"

#include "extra/DivideLanes.h"
#include "extra/DivisionKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace divide;

// ---- signed 16-bit, double precision (sf <= -6) -------------------------------------------------

// Two quotients x / (d 2^sf), the product exact; zero divisors give a quotient beyond the bounds
// with the dividend's sign (0 for a zero dividend) and raise flag.
inline I4 quotients16sDouble(I4 d, I4 x, D2 scale, int& flag)
{
    const D2 dd = toDoubles(d), xd = toDoubles(x);
    const D2 zero = simd::zero<D2>();
    const D2 zeroDivisor = cmpEq(dd, zero);
    flag |= maskBits(zeroDivisor) != 0;
    const D2 q = div(xd, mul(select(zeroDivisor, set1<D2>(1.0), dd), scale));
    return toInt16Saturated(select(zeroDivisor, zeroDivisorQuotient(xd), q));
}

// ---- signed 16-bit, single precision (sf > -6) --------------------------------------------------

// Zero divisors replaced by s = 2^-sf (their quotient then saturates by the dividend's sign),
// recorded in flag.
inline F4 replaceZeroDivisors(F4 d, F4 s, int& flag)
{
    const F4 zeroDivisor = cmpEq(d, simd::zero<F4>());
    flag |= maskBits(zeroDivisor) != 0;
    return select(zeroDivisor, s, d);
}

// x / d from the estimate r of 1/d refined by one Newton step, r' = r (2 - d r).
inline F4 newtonQuotient(F4 d, F4 x)
{
    const F4 r = rcpEstimate(d);
    return mul(x, mul(r, sub(set1<F4>(2.0f), mul(d, r))));
}

// Four quotients of 16-bit operands held in the upper halves of 32-bit lanes (x 65536, exact as
// floats): the quotient's exponent raised by -sf and one unit added to its last place, the two
// lowest bits then cleared; a zero quotient stays zero.
inline I4 quotients16sSingle(I4 d, I4 x, F4 s, I4 exponentStep, int& flag)
{
    const F4 df = toFloat(shiftLeft<16>(d)), xf = toFloat(shiftLeft<16>(x));
    const F4 q = newtonQuotient(replaceZeroDivisors(df, s, flag), xf);
    const I4 nonzero = bitsOf(cmpNeq(q, simd::zero<F4>()));
    const I4 raised = andI(addI(bitsOf(q), exponentStep), set1I<I4>(~3));
    return toInt32Saturated(floatsFromBits(simd::selectBytes(nonzero, raised, bitsOf(q))));
}

inline I4 loadInt16s(const int16_t* p, int n)
{
    alignas(16) int16_t lanes[8] = {};
    std::memcpy(lanes, p, static_cast<size_t>(n) * sizeof(int16_t));
    return simd::loadBytesAligned<simd::I4>(lanes);
}
inline void storeInt16s(int16_t* p, I4 v, int n)
{
    alignas(16) int16_t lanes[8];
    simd::storeBytesAligned(lanes, v);
    std::memcpy(p, lanes, static_cast<size_t>(n) * sizeof(int16_t));
}

// Eight elements (n of them real, the others 0 / 1) on the single-precision path.
struct Div16sSingle
{
    F4 s;
    I4 exponentStep;

    I4 operator()(I4 d, I4 x, int& flag) const
    {
        return narrowTo16s(quotients16sSingle(lowInt16s(d), lowInt16s(x), s, exponentStep, flag),
                           quotients16sSingle(highInt16s(d), highInt16s(x), s, exponentStep, flag));
    }
};
struct Div16sDouble
{
    D2 scale;

    I4 operator()(I4 d, I4 x, int& flag) const
    {
        const I4 d32[2] = {lowInt16s(d), highInt16s(d)}, x32[2] = {lowInt16s(x), highInt16s(x)};
        I4 q[4];
        for (int k = 0; k < 4; ++k)
        {
            const int half = k / 2, shift = k % 2;
            const I4 dk = shift ? simd::shiftBytesDown<8>(d32[half]) : d32[half];
            const I4 xk = shift ? simd::shiftBytesDown<8>(x32[half]) : x32[half];
            q[k] = quotients16sDouble(dk, xk, scale, flag);
        }
        return narrowTo16s(simd::unpackLo64(q[0], q[1]), simd::unpackLo64(q[2], q[3]));
    }
};

// Up to eight elements through partial loads and stores; the spare divisor lanes hold 1.
template <class Eight>
inline int divideFew(const int16_t* divisor, const int16_t* dividend, int16_t* dst, int32_t n,
                     const Eight& eight)
{
    int flag = 0;
    const I4 spare = simd::set1I16<simd::I4>(1);
    const I4 lanes = simd::cmpGt16s(simd::set1I16<simd::I4>(static_cast<int16_t>(n)),
                                    simd::setLanesI16(0, 1, 2, 3, 4, 5, 6, 7));
    const I4 d = simd::selectBytes(lanes, loadInt16s(divisor, n), spare);
    storeInt16s(dst, eight(d, loadInt16s(dividend, n), flag), n);
    return flag;
}

template <class Eight>
int divide16s(const int16_t* divisor, const int16_t* dividend, int16_t* dst, int32_t n,
              const Eight& eight)
{
    return walk<16, 8>(
        dst, n, [&](int32_t i) { return divideFew(divisor + i, dividend + i, dst + i, 1, eight); },
        [&](int32_t i)
        {
            int flag = 0;
            storeBytes16(dst + i, eight(loadBytes16(divisor + i), loadBytes16(dividend + i), flag));
            return flag;
        });
}

Div16sSingle single16s(int32_t sf)
{
    return {set1<F4>(powerOfTwoFloat(sf)), set1I<I4>(-sf * (1 << 23) + 1)};
}

// ---- unsigned 8-bit -----------------------------------------------------------------------------

// From sf 9 on every quotient of a non-zero divisor is below 1/2: its result is 0 (the shifted
// divisor would overflow from sf 24).
constexpr int32_t kAllZeroFrom = 9;

// X / D for one element, correctly rounded in single precision; a zero divisor gives 255 for a
// non-zero dividend.
inline int divide8uElement(uint8_t d, uint8_t x, int32_t sf, uint8_t* dst)
{
    if (d == 0)
    {
        *dst = x != 0 ? 255 : 0;
        return 1;
    }
    if (sf >= kAllZeroFrom)
    {
        *dst = 0;
        return 0;
    }
    const float dd = static_cast<float>(sf >= 0 ? int32_t{d} << sf : d);
    const float xx = static_cast<float>(sf < 0 ? int32_t{x} << -sf : x);
    const I4 q = toInt32Saturated(set1<F4>(xx / dd));
    *dst = static_cast<uint8_t>(simd::firstInt32(narrowTo8u(q, q, q, q)));
    return 0;
}

// Eight elements from the third-order correction of the estimate.
inline I4 divide8uEight(I4 d8, I4 x8, int32_t sf, int& flag)
{
    const I4 d[2] = {simd::widen8u(d8), simd::widen8u(simd::shiftBytesDown<4>(d8))};
    const I4 x[2] = {simd::widen8u(x8), simd::widen8u(simd::shiftBytesDown<4>(x8))};
    const I4 zeroDivisors = simd::cmpEq8(d8, simd::zeroI<simd::I4>());
    flag |= (simd::byteMaskBits(zeroDivisors) & 0xFF) != 0;
    const int32_t up = sf < 0 ? -sf : 0, down = sf < 0 ? 0 : sf;
    const F4 zeroReplacement = set1<F4>(powerOfTwoFloat(15 - up));
    I4 q[2];
    for (int k = 0; k < 2; ++k)
    {
        const F4 dd = toFloat(simd::shiftLeftBy(d[k], down));
        const F4 xx = toFloat(simd::shiftLeftBy(x[k], up));
        const F4 safe = select(cmpEq(dd, simd::zero<F4>()), zeroReplacement, dd);
        q[k] = toInt32Saturated(refinedQuotientThirdOrder(safe, xx));
    }
    return narrowTo8u(q[0], q[1], q[0], q[1]);
}

// Past kAllZeroFrom: 0, or 255 for a non-zero dividend over a zero divisor.
inline I4 divide8uEightAllZero(I4 d8, I4 x8, int& flag)
{
    const I4 zero = simd::zeroI<simd::I4>();
    const I4 zeroDivisors = simd::cmpEq8(d8, zero);
    flag |= (simd::byteMaskBits(zeroDivisors) & 0xFF) != 0;
    return simd::andNotI(simd::cmpEq8(x8, zero), zeroDivisors);
}
} // namespace

int DSP_LEVEL_FN(DspDiv16sTailKernel)(const int16_t* divisor, const int16_t* dividend, int16_t* dst,
                                      int32_t n, int32_t sf)
{
    return n > 0 ? divideFew(divisor, dividend, dst, n, single16s(sf)) : 0;
}

int DSP_LEVEL_FN(DspDiv16sScaledKernel)(const int16_t* divisor, const int16_t* dividend,
                                        int16_t* dst, int32_t n, int32_t sf)
{
    if (sf <= -6)
        return divide16s(divisor, dividend, dst, n, Div16sDouble{set1<D2>(powerOfTwoDouble(-sf))});
    return divide16s(divisor, dividend, dst, n, single16s(sf));
}

int DSP_LEVEL_FN(DspDiv8uElement)(const uint8_t* divisor, const uint8_t* dividend, uint8_t* dst,
                                  int32_t sf)
{
    return divide8uElement(*divisor, *dividend, sf, dst);
}

int DSP_LEVEL_FN(DspDiv8uElementUpscaled)(const uint8_t* divisor, const uint8_t* dividend,
                                          uint8_t* dst, int32_t sf)
{
    return divide8uElement(*divisor, *dividend, sf, dst);
}

int DSP_LEVEL_FN(DspDiv8uScaledKernel)(const uint8_t* divisor, const uint8_t* dividend,
                                       uint8_t* dst, int32_t n, int32_t sf)
{
    const auto element =
        sf < 0 ? DSP_LEVEL_FN(DspDiv8uElementUpscaled) : DSP_LEVEL_FN(DspDiv8uElement);
    return walk<8, 8>(
        dst, n, [&](int32_t i) { return element(divisor + i, dividend + i, dst + i, sf); },
        [&](int32_t i)
        {
            int flag = 0;
            const I4 d8 = simd::loadBytes8(divisor + i);
            const I4 x8 = simd::loadBytes8(dividend + i);
            const I4 q = sf >= kAllZeroFrom ? divide8uEightAllZero(d8, x8, flag)
                                            : divide8uEight(d8, x8, sf, flag);
            simd::storeBytes8(dst + i, q);
            return flag;
        });
}
} // namespace dsp::DSP_LEVEL_NS
