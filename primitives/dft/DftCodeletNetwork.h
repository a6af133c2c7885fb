// The DFT network inside every codelet, written once for every length and direction and unrolled
// at compile time: a radix-2 decimation in time whose leaves form sums and differences of inputs
// L/2 apart. Each vector holds four independent transforms, one per complex lane.
//
// Every butterfly joins E[k] and O[k] with the rotation w = exp(sign 2 pi i k / L):
//   w = 1 or w = sign * i        an addition and a subtraction (a multiplication by +-i is an
//                                 exchange of real and imaginary parts and a sign flip)
//   any other w                  w = (sign i)^m cos(phi) (1 + i tan(phi)), |phi| <= pi/4:
//                                 u = O (sign i)^m (1 + i tan(phi)) as one fused multiply-add, then
//                                 E +- cos(phi) u as one fused multiply-add each
// so the cosine of every rotation is folded into the butterfly that follows it; the odd multiples
// of pi/4 are the case tan(phi) = 1, cos(phi) = 1/sqrt(2).
//
// Per-level header: included by per-level sources after core/DspLevel.h.
#pragma once

#include <cstdint>
#include <utility>

#include "core/simd/Simd.h"

#define DSP_CODELET_INLINE inline __attribute__((always_inline))

namespace dsp::DSP_LEVEL_NS::codelet
{
using simd::F8;

// cos and tan of j pi/32, j = 0 .. 8: every angle a network of up to 64 points reduces to.
constexpr float kCos[9] = {1.0f,         0.99518472f,  0.980785251f, 0.956940353f, 0.923879504f,
                           0.881921291f, 0.831469595f, 0.773010433f, 0.707106769f};
constexpr float kTan[9] = {0.0f,         0.0984914005f, 0.198912367f, 0.303346694f, 0.414213568f,
                           0.534511149f, 0.668178618f,  0.820678771f, 1.0f};

// z times sign * i: real and imaginary parts exchanged, then the new real part (sign +1) or the new
// imaginary part (sign -1) negated.
template <int Sign> DSP_CODELET_INLINE F8 timesI(F8 z)
{
    return simd::negLanes < Sign == 1 ? 0x55 : 0xAA > (simd::swapPairs(z));
}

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

// The rotation of butterfly K of an L-point stage: exp(sign i pi a / 32) with a = 64 K / L, split
// into a quarter turn count m (a = 16 m + r, -8 <= r < 8) and the remainder r.
template <int L, int K> struct Rotation
{
    static constexpr int a = K * (64 / L);
    static constexpr int m = (a + 8) / 16;
    static constexpr int r = a - 16 * m;
    static constexpr int j = r < 0 ? -r : r;
};

// e, o <- E + w O, E - w O.
template <int L, int K, int Sign> DSP_CODELET_INLINE void butterfly(F8& e, F8& o)
{
    using R = Rotation<L, K>;
    static_assert(R::m <= 2);
    if constexpr (R::r == 0)
    {
        // w = 1 or w = sign i (a half turn needs K = L / 2, which no stage has).
        const F8 p = R::m == 0 ? o : timesI<Sign>(o);
        const F8 sum = simd::add(e, p);
        o = simd::sub(e, p);
        e = sum;
    }
    else
    {
        // exp(sign i pi r / 32) = cos(phi) (1 + i t), t = sign * sgn(r) * tan(phi).
        constexpr float t = (Sign * (R::r > 0 ? 1 : -1)) * kTan[R::j];
        // A half turn (m = 2) negates the product: the butterfly's signs swap instead.
        constexpr float c = R::m == 2 ? -kCos[R::j] : kCos[R::j];
        F8 u;
        if constexpr (R::m == 1) // (sign i O)(1 + i t) = sign i O - sign t O
            u = simd::fmadd(simd::set1(-Sign * t), o, timesI<Sign>(o));
        else // O (1 + i t) = O + t (i O)
            u = simd::fmadd(simd::set1(t), timesI<1>(o), o);
        const F8 sum = simd::fmadd(simd::set1(c), u, e);
        o = simd::fnmadd(simd::set1(c), u, e);
        e = sum;
    }
}

// y[k] = sum_n x[n S] exp(sign 2 pi i n k / L), k = 0 .. L - 1: the even-indexed half and the
// odd-indexed half transformed into y[0 .. L/2) and y[L/2 .. L), then joined.
template <int L, int S, int Sign> DSP_CODELET_INLINE void dit(const F8* x, F8* y)
{
    if constexpr (L == 2)
    {
        y[0] = simd::add(x[0], x[S]);
        y[1] = simd::sub(x[0], x[S]);
    }
    else
    {
        dit<L / 2, 2 * S, Sign>(x, y);
        dit<L / 2, 2 * S, Sign>(x + S, y + L / 2);
        unrolled<L / 2>([&](auto k) { butterfly<L, k, Sign>(y[k], y[k + L / 2]); });
    }
}

// The L-point DFT of each lane of x[0 .. L) into y[0 .. L).
template <int L, int Sign> DSP_CODELET_INLINE void dft(const F8* x, F8* y)
{
    static_assert(L >= 2 && L <= 64 && (L & (L - 1)) == 0);
    dit<L, 1, Sign>(x, y);
}
} // namespace dsp::DSP_LEVEL_NS::codelet
