// The pieces the division kernels share: powers of two placed in the exponent field, conversions
// in the caller's rounding mode with saturation to each destination type, the estimate
// refinement, and the walk over an array. 128-bit lanes only: every level's copy of a division
// kernel is the same code. Included by per-level sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "DivideLanes.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>
#include <cstring>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::divide
{
using namespace simd;

// ---- 2^-sf without arithmetic: the biased exponent written directly ----------------------------

// Exact for sf -1023..1022 (0 for sf = 1023).
inline double powerOfTwoDouble(int32_t sf)
{
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(1023 - sf)) << 52;
    double s;
    std::memcpy(&s, &bits, sizeof s);
    return s;
}
// Exact for sf -126..127 (0 for sf = 127).
inline float powerOfTwoFloat(int32_t sf)
{
    const uint32_t bits = static_cast<uint32_t>(127 - sf) << 23;
    float s;
    std::memcpy(&s, &bits, sizeof s);
    return s;
}

// ---- conversions in the caller's rounding mode, saturated ---------------------------------------
// Clamping to integer bounds before rounding gives the same integer as rounding and then
// saturating, in every rounding mode. A NaN gives the upper bound.

inline D2 clamp(D2 q, double lo, double hi)
{
    return min(max(set1<D2>(lo), q), set1<D2>(hi));
}
inline F4 clamp(F4 q, float lo, float hi)
{
    return min(max(set1<F4>(lo), q), set1<F4>(hi));
}
// A zero divisor's quotient for the integer kernels: beyond every integer bound with the
// dividend's sign, or 0 for a zero dividend, so that saturation gives the bound.
inline D2 zeroDivisorQuotient(D2 x)
{
    const D2 zero = simd::zero<D2>();
    const D2 beyond = set1<D2>(0x1p40);
    return bitOr(bitAnd(cmpGt(x, zero), beyond), bitAnd(cmpLt(x, zero), neg(beyond)));
}
// Two doubles to two signed 32-bit integers in lanes 0 and 1 (lanes 2 and 3 zero).
inline I4 toInt32Saturated(D2 q)
{
    return simd::toInt(clamp(q, -2147483648.0, 2147483647.0));
}
// Two doubles to two signed 16-bit integers in 32-bit lanes 0 and 1.
inline I4 toInt16Saturated(D2 q)
{
    return simd::toInt(clamp(q, -32768.0, 32767.0));
}
// Four floats to four signed 32-bit integers; 2147483520 is the largest float below 2^31.
inline I4 toInt32Saturated(F4 q)
{
    return simd::toInt(clamp(q, -2147483648.0f, 2147483520.0f));
}
// Eight signed 32-bit lanes narrowed to eight 16-bit ones, signed or unsigned saturation.
inline I4 narrowTo16s(I4 lo, I4 hi)
{
    return simd::narrow32To16s(lo, hi);
}
inline I4 narrowTo16u(I4 lo, I4 hi)
{
    return simd::narrow32To16u(lo, hi);
}
// Sixteen signed 32-bit lanes narrowed to sixteen unsigned 8-bit ones.
inline I4 narrowTo8u(I4 a, I4 b, I4 c, I4 d)
{
    return simd::narrow16To8u(simd::narrow32To16s(a, b), simd::narrow32To16s(c, d));
}

// ---- widening loads of integer lanes
// -------------------------------------------------------------

inline I4 loadBytes16(const void* p)
{
    return simd::loadBytes<I4>(p);
}
inline void storeBytes16(void* p, I4 v)
{
    simd::storeBytes(p, v);
}
// 32-bit lanes of the signed or unsigned 16-bit elements 0-3 and 4-7 of v.
inline I4 lowInt16s(I4 v)
{
    return simd::widen16s(v);
}
inline I4 highInt16s(I4 v)
{
    return simd::widen16s(simd::shiftBytesDown<8>(v));
}
inline I4 lowInt16u(I4 v)
{
    return simd::widen16u(v);
}
inline I4 highInt16u(I4 v)
{
    return simd::widen16u(simd::shiftBytesDown<8>(v));
}
// 32-bit lanes of the unsigned bytes 4k..4k+3 of v.
template <int k> inline I4 bytesAsInts(I4 v)
{
    return simd::widen8u(simd::shiftBytesDown<4 * k>(v));
}
// Two doubles from the signed 32-bit lanes 0 and 1.
inline D2 toDoubles(I4 v)
{
    return simd::toDoubles(v);
}

// ---- complex parts held as (re, im) doubles
// ------------------------------------------------------

// The numerators (a c + b d, a d - b c) of (c + id) / (a + ib), divisor as (a, b).
inline D2 complexNumerators(D2 ab, D2 cd)
{
    return subAdd(mul(dupEven(ab), cd), mul(dupOdd(ab), swapPairs(cd)));
}
// (m, m) with m = a^2 + b^2.
inline D2 squaredMagnitude(D2 ab)
{
    const D2 sq = mul(ab, ab);
    return add(sq, swapPairs(sq));
}

// ---- reciprocals of a group from one division of their product ----------------------------------

// Lane by lane, the reciprocals of x[0..k-1] (k a power of two): the pairs' products, their
// reciprocals from the group of k/2, then 1/x[2i] = x[2i+1] / (x[2i] x[2i+1]) and likewise. One
// division serves the group. Returns false, leaving inv unset, when a lane's product of all k is
// zero, subnormal, infinite or NaN: the caller then divides those elements on their own.
template <int k> inline bool reciprocalsFromProduct(const D2* x, D2* inv)
{
    if constexpr (k == 1)
    {
        const D2 m = abs(x[0]);
        if (maskBits(bitAnd(cmpGe(m, set1<D2>(0x1p-1022)),
                            cmpLe(m, set1<D2>(0x1.fffffffffffffp1023)))) != 3)
            return false;
        inv[0] = div(set1<D2>(1.0), x[0]);
        return true;
    }
    else
    {
        D2 products[k / 2], productInverses[k / 2];
        for (int i = 0; i < k / 2; ++i) products[i] = mul(x[2 * i], x[2 * i + 1]);
        if (!reciprocalsFromProduct<k / 2>(products, productInverses)) return false;
        for (int i = 0; i < k / 2; ++i)
        {
            inv[2 * i] = mul(x[2 * i + 1], productInverses[i]);
            inv[2 * i + 1] = mul(x[2 * i], productInverses[i]);
        }
        return true;
    }
}

// ---- the estimate's third-order correction
// -------------------------------------------------------

// x / d from the reciprocal estimate r of d: e = 1 - d r, q0 = x r, t = q0 + e q0,
// q = t + (e e) t; every step rounded.
inline F4 refinedQuotientThirdOrder(F4 d, F4 x)
{
    const F4 r = rcpEstimate(d);
    const F4 e = sub(set1<F4>(1.0f), mul(d, r));
    const F4 q0 = mul(x, r);
    const F4 t = add(q0, mul(e, q0));
    return add(t, mul(mul(e, e), t));
}

// ---- the walk
// ------------------------------------------------------------------------------------

// Single elements until dst reaches a multiple of kAlign bytes, then groups of kGroup elements,
// then single elements again. single(i) and group(i) handle the elements from i and return a
// zero-divisor flag; the walk returns their union. n <= 0 does nothing.
template <int kAlign, int kGroup, class Element, class Single, class Group>
inline int walk(Element* dst, int32_t n, Single single, Group group)
{
    int flag = 0;
    int32_t i = 0;
    while (i < n && reinterpret_cast<std::uintptr_t>(dst + i) % kAlign != 0) flag |= single(i++);
    for (; n - i >= kGroup; i += kGroup) flag |= group(i);
    for (; i < n; ++i) flag |= single(i);
    return flag;
}
} // namespace dsp::DSP_LEVEL_NS::divide
