// The DFT network inside every codelet, written once for every length and direction and unrolled
// at compile time: a decimation in time, radix 4 where the length allows and radix 2 for a
// remaining factor of 2, whose first stage forms sums and differences of inputs L/2 apart. Each
// vector holds four independent transforms, one per complex lane.
//
// Every rotation w = exp(sign i theta) of a stage is written w = c (sign i)^m (1 + i t) with
// |t| <= 1 (t = tan phi, c = +-cos phi, |phi| <= pi/4):
//   t = 0                  O w is O or an exchange of real and imaginary parts with a sign flip
//   any other t            u = O (sign i)^m (1 + i t) as one fused multiply-add
// and the factor c is folded into the additions that follow as fused multiply-adds, so no
// rotation costs a separate multiplication; the odd multiples of pi/4 are the case t = +-1,
// c = +-1/sqrt(2).
//
// Per-level header: included by per-level sources after core/DspLevel.h.
#pragma once

#include <cstdint>
#include <utility>

#include "core/simd/Simd.h"

#define DSP_CODELET_INLINE inline __attribute__((always_inline))
// After a lambda's parameter list: the lambda is inlined too.
#define DSP_CODELET_LAMBDA __attribute__((always_inline))

namespace dsp::DSP_LEVEL_NS::codelet
{
using simd::F8;

// cos and tan of j pi/32, j = 0 .. 8: every angle a network of up to 64 points reduces to.
constexpr float kCos[9] = {1.0f,         0.99518472f,  0.980785251f, 0.956940353f, 0.923879504f,
                           0.881921291f, 0.831469595f, 0.773010433f, 0.707106769f};
constexpr float kTan[9] = {0.0f,         0.0984914005f, 0.198912367f, 0.303346694f, 0.414213568f,
                           0.534511149f, 0.668178618f,  0.820678771f, 1.0f};

// Calls f(std::integral_constant<int, I>) for I = 0 .. N - 1, unrolled.
template <class F, int... I>
DSP_CODELET_INLINE void unrolledImpl(F& f, std::integer_sequence<int, I...>)
{
    (f(std::integral_constant<int, I>{}), ...);
}
template <int N, class F> DSP_CODELET_INLINE void unrolled(F&& f)
{
    unrolledImpl(f, std::make_integer_sequence<int, N>{});
}

template <int I> using Index = std::integral_constant<int, I>;

// z times sign * i: (-zi, zr) for sign +1, (zi, -zr) for sign -1.
template <int Sign> DSP_CODELET_INLINE F8 timesI(F8 z)
{
    constexpr int kNegated = Sign == 1 ? 0x55 : 0xAA; // the real or the imaginary parts
    return simd::negLanes<kNegated>(simd::swapPairs(z));
}

// exp(sign i pi a / 32) = c (sign i)^m (1 + i t): a quarter-turn count m (a = 16 m + r with
// -8 <= r < 8, a taken modulo 64) and the remainder r, so |t| <= 1.
template <int A, int Sign> struct Rotation
{
    static constexpr int a = A % 64;
    static constexpr int m = (a + 8) / 16 % 4;
    static constexpr int r = a - 16 * ((a + 8) / 16);
    static constexpr int j = r < 0 ? -r : r;
    // A half turn in (sign i)^m is folded into the sign of c; m keeps its parity.
    static constexpr float c = m >= 2 ? -kCos[j] : kCos[j];
    static constexpr float t = (Sign * (r > 0 ? 1 : -1)) * kTan[j];
    static constexpr bool quarter = m % 2 == 1;
};

// The two constants of a rotation that differ between real and imaginary parts, as vectors in
// the constant pool: (-t, t, -t, t, ...) and sign c i as (-sign c, sign c, ...).
template <int A, int Sign> struct AlternatingConstants
{
    using R = Rotation<A, Sign>;
    static constexpr float t = R::t, q = Sign * R::c;
    alignas(32) static constexpr float tangent[8] = {-t, t, -t, t, -t, t, -t, t};
    alignas(32) static constexpr float quarterCosine[8] = {-q, q, -q, q, -q, q, -q, q};
};

// u with O w = c u for the rotation of Rotation<A, Sign>.
template <int A, int Sign> DSP_CODELET_INLINE F8 rotated(F8 o)
{
    using R = Rotation<A, Sign>;
    if constexpr (R::r == 0)
        return R::quarter ? timesI<Sign>(o) : o;
    else
    {
        const F8 s = simd::swapPairs(o); // (Oi, Or)
        if constexpr (!R::quarter)       // O (1 + i t) = (Or - t Oi, Oi + t Or)
            return simd::fmadd(simd::load<F8>(AlternatingConstants<A, Sign>::tangent), s, o);
        else if constexpr (Sign > 0) // i O (1 + i t) = (-t Or - Oi, -t Oi + Or)
            return simd::fmaddsub(simd::set1(-R::t), o, s);
        else // -i O (1 + i t) = (t Or + Oi, t Oi - Or)
            return simd::fmsubadd(simd::set1(R::t), o, s);
    }
}

// e + c u and e - c u, c a compile-time constant: plain additions where c is +-1.
DSP_CODELET_INLINE void sumAndDifference(float c, F8 u, F8 e, F8& sum, F8& difference)
{
    if (c == 1.0f)
        sum = simd::add(e, u), difference = simd::sub(e, u);
    else if (c == -1.0f)
        sum = simd::sub(e, u), difference = simd::add(e, u);
    else
    {
        const F8 cc = simd::set1(c);
        sum = simd::fmadd(cc, u, e), difference = simd::fnmadd(cc, u, e);
    }
}

// A radix-2 butterfly of an L-point stage: e, o <- E + w O, E - w O, w = exp(sign 2 pi i K / L).
template <int L, int K, int Sign> DSP_CODELET_INLINE void butterfly2(F8& e, F8& o)
{
    constexpr int a = K * (64 / L);
    using R = Rotation<a, Sign>;
    if constexpr (R::r == 0 && R::quarter)
    {
        // w = sign i (K < L/2 leaves no room for -sign i): with s = (Oi, Or), E + i O is
        // (Er - Oi, Ei + Or) and E - i O is (Er + Oi, Ei - Or), alternating add-subtracts of s.
        static_assert(R::c == 1.0f);
        const F8 s = simd::swapPairs(o);
        const F8 plus = simd::addSub(e, s), minus = simd::fmsubadd(e, simd::set1(1.0f), s);
        e = Sign > 0 ? plus : minus;
        o = Sign > 0 ? minus : plus;
    }
    else
        sumAndDifference(R::c, rotated<a, Sign>(o), e, e, o);
}

// A radix-4 butterfly of an L-point stage over the quarter transforms X0 .. X3 at x0 .. x3, with
// B = w^K X1, C = w^2K X2, D = w^3K X3 (w = exp(sign 2 pi i / L)):
//   x0 <- (X0 + C) + (B + D)        x1 <- (X0 - C) + sign i (B - D)
//   x2 <- (X0 + C) - (B + D)        x3 <- (X0 - C) - sign i (B - D)
// with B = cB uB, C = cC uC, D = cD uD; B + D = cB (uB + (cD / cB) uD), and cB and cC folded into
// the additions.
template <int L, int K, int Sign> DSP_CODELET_INLINE void butterfly4(F8& x0, F8& x1, F8& x2, F8& x3)
{
    constexpr int a = K * (64 / L);
    using RB = Rotation<a, Sign>;
    using RC = Rotation<2 * a, Sign>;
    using RD = Rotation<3 * a, Sign>;
    constexpr float ratio = RD::c / RB::c;
    const F8 uB = rotated<a, Sign>(x1), uC = rotated<2 * a, Sign>(x2);
    const F8 uD = rotated<3 * a, Sign>(x3);
    F8 t0, t1, sum, difference;
    sumAndDifference(RC::c, uC, x0, t0, t1);
    sumAndDifference(ratio, uD, uB, sum, difference);
    sumAndDifference(RB::c, sum, t0, x0, x2);
    // sign i cB (uB - ratio uD) = (-sign cB, sign cB) * swap(difference)
    const F8 s = simd::swapPairs(difference);
    const F8 k = simd::load<F8>(AlternatingConstants<a, Sign>::quarterCosine);
    x1 = simd::fmadd(k, s, t1);
    x3 = simd::fnmadd(k, s, t1);
}

// y[k] = sum_n x[B + n S] exp(sign 2 pi i n k / L), k = 0 .. L - 1, where load(Index<i>) gives
// x[i]: radix 2 (halves at y, y + L/2) at 4 and 8 points, radix 4 (quarters at y, y + L/4,
// y + L/2, y + 3L/4) from 16 points on. Inputs are loaded where the 2-point leaves use them.
template <int L, int S, int B, int Sign, class Load>
DSP_CODELET_INLINE void dit(const Load& load, F8* y)
{
    if constexpr (L == 2)
    {
        const F8 a = load(Index<B>{}), b = load(Index<B + S>{});
        y[0] = simd::add(a, b);
        y[1] = simd::sub(a, b);
    }
    else if constexpr (L <= 8)
    {
        constexpr int H = L / 2;
        dit<H, 2 * S, B, Sign>(load, y);
        dit<H, 2 * S, B + S, Sign>(load, y + H);
        unrolled<H>([&](auto k) DSP_CODELET_LAMBDA { butterfly2<L, k, Sign>(y[k], y[k + H]); });
    }
    else
    {
        constexpr int Q = L / 4;
        dit<Q, 4 * S, B, Sign>(load, y);
        dit<Q, 4 * S, B + S, Sign>(load, y + Q);
        dit<Q, 4 * S, B + 2 * S, Sign>(load, y + 2 * Q);
        dit<Q, 4 * S, B + 3 * S, Sign>(load, y + 3 * Q);
        unrolled<Q>([&](auto k) DSP_CODELET_LAMBDA
                    { butterfly4<L, k, Sign>(y[k], y[k + Q], y[k + 2 * Q], y[k + 3 * Q]); });
    }
}

// The L-point DFT of each lane of x[0 .. L) (load(Index<n>) gives x[n]). The last stage runs in
// blocks of four butterflies, each followed by store(Index<k>, y + k) for every block of four
// results y[k .. k + 3] it completed, so results leave as soon as they are final.
template <int L, int Sign, class Load, class Store>
DSP_CODELET_INLINE void dft(const Load& load, const Store& store)
{
    static_assert(L >= 8 && L <= 64 && (L & (L - 1)) == 0);
    F8 y[L];
    if constexpr (L == 8)
    {
        dit<4, 2, 0, Sign>(load, y);
        dit<4, 2, 1, Sign>(load, y + 4);
        unrolled<4>([&](auto i) DSP_CODELET_LAMBDA { butterfly2<8, i, Sign>(y[i], y[i + 4]); });
        store(Index<0>{}, y);
        store(Index<4>{}, y + 4);
    }
    else
    {
        constexpr int Q = L / 4;
        dit<Q, 4, 0, Sign>(load, y);
        dit<Q, 4, 1, Sign>(load, y + Q);
        dit<Q, 4, 2, Sign>(load, y + 2 * Q);
        dit<Q, 4, 3, Sign>(load, y + 3 * Q);
        unrolled<Q / 4>(
            [&](auto block) DSP_CODELET_LAMBDA
            {
                constexpr int k = 4 * block;
                unrolled<4>(
                    [&](auto i) DSP_CODELET_LAMBDA {
                        butterfly4<L, k + i, Sign>(y[k + i], y[k + i + Q], y[k + i + 2 * Q],
                                                   y[k + i + 3 * Q]);
                    });
                store(Index<k>{}, y + k);
                store(Index<k + Q>{}, y + k + Q);
                store(Index<k + 2 * Q>{}, y + k + 2 * Q);
                store(Index<k + 3 * Q>{}, y + k + 3 * Q);
            });
    }
}
} // namespace dsp::DSP_LEVEL_NS::codelet
