// Complex values held as a real and an imaginary part, and the butterflies every small FFT kernel
// is built from. Per-level header: include core/DspLevel.h first.
//
// The direction is the sign kSigma of the exponent: +1 inverse, -1 forward. The forward code runs
// the inverse code's operations with the sign of every term carrying the factor i changed, so a
// forward result is the conjugate of the inverse result of the conjugated input, bit for bit.
// Every sum and product below is rounded on its own unless it is written as fmadd.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftButterflies.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <type_traits>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftUnitCircle.h"

DSP_LEVEL_WARNINGS_BEGIN

// The butterflies are expanded into their kernel: a call would pass every value through memory.
#define DSP_FFT_INLINE inline __attribute__((always_inline))

namespace dsp::DSP_LEVEL_NS::fft
{
// ---- lanes --------------------------------------------------------------------------------------
// A lane type T is float or a vector of the SIMD layer: the butterflies run on one value or on a
// vector of independent values, with the same operations on each.
using simd::add;
using simd::mul;
using simd::neg;
using simd::sub;
#if DSP_LEVEL >= 1
using simd::fmadd;
#endif
// clang-format off
inline float add(float a, float b) { return a + b; }
inline float sub(float a, float b) { return a - b; }
inline float mul(float a, float b) { return a * b; }
inline float neg(float a) { return -a; }
// clang-format on
template <class T> inline T splat(float x)
{
    if constexpr (std::is_same_v<T, float>)
        return x;
    else
        return simd::set1<T>(x);
}
// a * b + c rounded once (the hardware instruction from level 1 on; level 0 never calls it).
inline float fmadd(float a, float b, float c)
{
    return __builtin_fmaf(a, b, c);
}

// ---- complex values -----------------------------------------------------------------------------
// Two layouts share the butterflies: Cx holds a real and an imaginary part in two lane types (one
// value, or a row of real parts and a row of imaginary parts: the SIMD layer's split form, which
// its complex products and row loads take); Pairs holds values interleaved in one vector, each
// lane pair (re, im) one value. Real is the lane type a value is scaled by.
template <class T> using Cx = simd::SplitComplex<T>;

template <class T> inline Cx<T> operator+(Cx<T> a, Cx<T> b)
{
    return {add(a.re, b.re), add(a.im, b.im)};
}
template <class T> inline Cx<T> operator-(Cx<T> a, Cx<T> b)
{
    return {sub(a.re, b.re), sub(a.im, b.im)};
}
template <class T> inline Cx<T> scaled(Cx<T> a, T s)
{
    return {mul(a.re, s), mul(a.im, s)};
}
template <class T> inline Cx<T> negated(Cx<T> a)
{
    return {neg(a.re), neg(a.im)};
}

// kSigma * x, exact.
template <int kSigma, class T> inline T signed_(T x)
{
    if constexpr (kSigma > 0)
        return x;
    else
        return neg(x);
}

// kSigma * i * z: the parts exchanged and one negated, exact.
template <int kSigma, class T> inline Cx<T> timesI(Cx<T> z)
{
    return {signed_<-kSigma>(z.im), signed_<kSigma>(z.re)};
}

// The conjugate (re, -im) and the negated conjugate (-re, im), exact.
template <class T> inline Cx<T> conj(Cx<T> z)
{
    return {z.re, neg(z.im)};
}
template <class T> inline Cx<T> negConj(Cx<T> z)
{
    return {neg(z.re), z.im};
}

// fmadd(x, p, y q) on both parts: two real-coefficient products summed with one rounding.
template <class T> inline Cx<T> fusedTerms(T x, Cx<T> p, T y, Cx<T> q)
{
    return {fmadd(x, p.re, mul(y, q.re)), fmadd(x, p.im, mul(y, q.im))};
}

// c u + a on both parts, rounded once.
template <class T> inline Cx<T> fmaddReal(T c, Cx<T> u, Cx<T> a)
{
    return {fmadd(c, u.re, a.re), fmadd(c, u.im, a.im)};
}

// (kSigma * i)^q * z for q = 0 .. 3, exact.
template <int kSigma, class T> inline Cx<T> timesIPower(Cx<T> z, int q)
{
    switch (q & 3)
    {
    case 0:
        return z;
    case 1:
        return timesI<kSigma>(z);
    case 2:
        return negated(z);
    default:
        return timesI<-kSigma>(z);
    }
}

// ---- twiddle products ---------------------------------------------------------------------------
// (a + i b) * (kappa + i tau), tau already carrying the direction's sign. The forms differ in which
// products are rounded before the sum:
//   A: (a kappa) - (b tau), (b kappa) + (a tau), every product rounded;
//   B: fmadd(a, kappa, -(b tau)), fmadd(b, kappa, a tau): the products by tau rounded first;
//   C: fmadd(-b, tau, a kappa), fmadd(a, tau, b kappa): the products by kappa rounded first.
enum class TwiddleForm
{
    A,
    B,
    C,
};

template <TwiddleForm kForm, class T> inline Cx<T> twiddle(Cx<T> z, T kappa, T tau)
{
    if constexpr (kForm == TwiddleForm::A)
        return {sub(mul(z.re, kappa), mul(z.im, tau)), add(mul(z.im, kappa), mul(z.re, tau))};
    else if constexpr (kForm == TwiddleForm::B)
        return {fmadd(z.re, kappa, neg(mul(z.im, tau))), fmadd(z.im, kappa, mul(z.re, tau))};
    else
        return {fmadd(neg(z.im), tau, mul(z.re, kappa)), fmadd(z.re, tau, mul(z.im, kappa))};
}

// z * w_n^e, w_n = exp(kSigma 2 pi i / n). Multiples of a quarter turn are exact rotations.
template <int n, int kSigma, TwiddleForm kForm, class T> inline Cx<T> rotate(Cx<T> z, int e)
{
    e %= n;
    if (e % (n / 4) == 0) return timesIPower<kSigma>(z, e / (n / 4));
    return twiddle<kForm>(z, T(kUnitCircle<n>.cos[e]), T(signed_<kSigma>(kUnitCircle<n>.sin[e])));
}

// ---- interleaved values -------------------------------------------------------------------------
template <class V> struct Pairs
{
    using Real = V;
    V v;
};

template <class V> inline Pairs<V> operator+(Pairs<V> a, Pairs<V> b)
{
    return {add(a.v, b.v)};
}
template <class V> inline Pairs<V> operator-(Pairs<V> a, Pairs<V> b)
{
    return {sub(a.v, b.v)};
}
template <class V> inline Pairs<V> scaled(Pairs<V> a, V s)
{
    return {mul(a.v, s)};
}
template <class V> inline Pairs<V> negated(Pairs<V> a)
{
    return {neg(a.v)};
}
template <class V> inline Pairs<V> conj(Pairs<V> z)
{
    return {simd::negLanes<0xAAAA>(z.v)};
}
template <class V> inline Pairs<V> negConj(Pairs<V> z)
{
    return {simd::negLanes<0x5555>(z.v)};
}
template <int kSigma, class V> inline Pairs<V> timesI(Pairs<V> z)
{
    return {simd::negLanes<(kSigma > 0 ? 0x5555 : 0xAAAA)>(simd::swapPairs(z.v))};
}
#if DSP_LEVEL >= 1
template <class V> inline Pairs<V> fusedTerms(V x, Pairs<V> p, V y, Pairs<V> q)
{
    return {fmadd(x, p.v, mul(y, q.v))};
}
template <class V> inline Pairs<V> fmaddReal(V c, Pairs<V> u, Pairs<V> a)
{
    return {fmadd(c, u.v, a.v)};
}
#endif

// z * (kappa + i tau) on interleaved values, with kappa given as (kappa, kappa) and tau as
// (-tau, tau) per lane pair: the same products and sums as the forms above, the negated tau
// standing for the negated product.
template <TwiddleForm kForm, class V> inline Pairs<V> twiddle(Pairs<V> z, V kappa, V tauPairs)
{
    const V swapped = simd::swapPairs(z.v);
    if constexpr (kForm == TwiddleForm::A)
        return {add(mul(z.v, kappa), mul(swapped, tauPairs))};
    else if constexpr (kForm == TwiddleForm::B)
        return {fmadd(z.v, kappa, mul(swapped, tauPairs))};
    else
        return {fmadd(swapped, tauPairs, mul(z.v, kappa))};
}

// ---- butterflies --------------------------------------------------------------------------------
// The butterflies take either layout C: Cx<T> or Pairs<V>.
template <class C> using RealOf = typename C::Real;

// A multiplication by the scale at one point of a kernel, or none.
template <class T> struct ScaleAt
{
    bool active;
    T s;
    template <class C> C operator()(C z) const { return active ? scaled(z, s) : z; }
};

// 4 points: y[k] = sum a[l] (kSigma i)^(lk). `atT` scales the four first sums and differences.
template <int kSigma, class C>
DSP_FFT_INLINE void butterfly4(const C* a, C* y,
                               ScaleAt<RealOf<C>> atT = {false, splat<RealOf<C>>(0.0f)})
{
    const C t0 = atT(a[0] + a[2]);
    const C t1 = atT(a[0] - a[2]);
    const C t2 = atT(a[1] + a[3]);
    const C t3 = atT(a[1] - a[3]);
    y[0] = t0 + t2;
    y[2] = t0 - t2;
    y[1] = t1 + timesI<kSigma>(t3);
    y[3] = t1 - timesI<kSigma>(t3);
}

// The three ways of forming the odd outputs of the 8-point butterfly.
enum class Odd8
{
    Direct,        // rotate, then multiply by h
    ProductsFirst, // multiply by h, then rotate
    Stage,         // multiply by h, then sums and differences of the scaled values
};

// 8 points: y[k] = sum a[l] w_8^(lk).
template <int kSigma, Odd8 kOdd, class C> DSP_FFT_INLINE void butterfly8(const C* a, C* y)
{
    using T = RealOf<C>;
    C u[4], v[4], even[4];
    for (int j = 0; j < 4; ++j)
    {
        u[j] = a[j] + a[j + 4];
        v[j] = a[j] - a[j + 4];
    }
    butterfly4<kSigma>(u, even);
    for (int j = 0; j < 4; ++j) y[2 * j] = even[j];

    const T h = splat<T>(kHalfSqrt2Nearest);
    if constexpr (kOdd == Odd8::Stage)
    {
        const C g1 = scaled(v[1], h), g3 = scaled(v[3], h);
        const C A = g1 - g3, B = g1 + g3;
        const C ePlus = v[0] + A, eMinus = v[0] - A, fPlus = v[2] + B, fMinus = v[2] - B;
        y[1] = ePlus + timesI<kSigma>(fPlus);
        y[7] = ePlus - timesI<kSigma>(fPlus);
        y[5] = eMinus + timesI<kSigma>(fMinus);
        y[3] = eMinus - timesI<kSigma>(fMinus);
        return;
    }
    const C p = v[0] + timesI<kSigma>(v[2]);
    const C q = v[0] - timesI<kSigma>(v[2]);
    C r, m;
    if constexpr (kOdd == Odd8::Direct)
    {
        r = v[1] + timesI<kSigma>(v[3]);
        m = v[1] - timesI<kSigma>(v[3]);
    }
    else
    {
        const C g1 = scaled(v[1], h), g3 = scaled(v[3], h);
        r = g1 + timesI<kSigma>(g3);
        m = g1 - timesI<kSigma>(g3);
    }
    // w_8 r / h = (Re r - kSigma Im r, Im r + kSigma Re r) and w_8^3 m / h =
    // (-(Re m + kSigma Im m), kSigma Re m - Im m), each part one rounded sum (a sum with a negated
    // term is the difference); the direct form multiplies them by h afterwards.
    const C mc = conj(m);
    C rr = r + timesI<kSigma>(r);
    C mm = negConj(mc + timesI<kSigma>(mc));
    if constexpr (kOdd == Odd8::Direct)
    {
        rr = scaled(rr, h);
        mm = scaled(mm, h);
    }
    y[1] = p + rr;
    y[5] = p - rr;
    y[3] = q + mm;
    y[7] = q - mm;
}

// 16 points: y[k] = sum a[l] w_16^(lk). The odd part reduces to real multiplications by cos and
// sin of pi/8 and by h; only the final kSigma i B carries the direction. Fused, so levels 1 to 3.
template <int kSigma, class C> DSP_FFT_INLINE void butterfly16(const C* a, C* y)
{
    using T = RealOf<C>;
    C s[8], d[8], even[8];
    for (int l = 0; l < 8; ++l)
    {
        s[l] = a[l] + a[l + 8];
        d[l] = a[l] - a[l + 8];
    }
    butterfly8<kSigma, Odd8::Stage>(s, even);
    for (int k = 0; k < 8; ++k) y[2 * k] = even[k];

    const T h = splat<T>(kHalfSqrt2Nearest);
    const T c8 = splat<T>(kUnitCircle<16>.cos[1]), s8 = splat<T>(kUnitCircle<16>.sin[1]);
    const C h2 = scaled(d[2], h), h6 = scaled(d[6], h);
    const C t1 = h2 - h6, t2 = h2 + h6;
    const C c1 = fusedTerms(neg(s8), d[5], c8, d[1]);
    const C s1 = fusedTerms(s8, d[1], c8, d[5]);
    const C c3 = fusedTerms(neg(c8), d[7], s8, d[3]);
    const C s3 = fusedTerms(c8, d[3], s8, d[7]);
    const C pPlus = d[0] + t1, pMinus = d[0] - t1, qa = d[4] + t2, qb = t2 - d[4];
    const C cs = c1 + c3, cd = c1 - c3, ss = s1 + s3, sd = s1 - s3;
    const C A[4] = {pPlus + cs, pMinus + sd, pMinus - sd, pPlus - cs}; // o = 1, 3, 5, 7
    const C B[4] = {qa + ss, qb + cd, cd - qb, ss - qa};
    for (int i = 0; i < 4; ++i)
    {
        const int o = 2 * i + 1;
        y[o] = A[i] + timesI<kSigma>(B[i]);
        y[16 - o] = A[i] - timesI<kSigma>(B[i]);
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
