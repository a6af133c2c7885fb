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

// (x, x, ...) with the sign of the even lanes (real parts) flipped: (-x, x, -x, x, ...).
DSP_CODELET_INLINE F8 realNegated(float x)
{
    return simd::negLanes<0x55>(simd::set1(x));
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

// e, o <- E + w O, E - w O. With s = swap(O) = (Oi, Or), every product by +-i is an alternating
// add-subtract of s, so no step flips a sign on its own.
template <int L, int K, int Sign> DSP_CODELET_INLINE void butterfly(F8& e, F8& o)
{
    using R = Rotation<L, K>;
    static_assert(R::m <= 2);
    if constexpr (R::r == 0 && R::m == 0) // w = 1
    {
        const F8 sum = simd::add(e, o);
        o = simd::sub(e, o);
        e = sum;
    }
    else if constexpr (R::r == 0) // w = sign i: E + i O = (Er - Oi, Ei + Or), E - i O the other way
    {
        const F8 s = simd::swapPairs(o), one = simd::set1(1.0f);
        const F8 plus = simd::addSub(e, s), minus = simd::fmsubadd(e, one, s);
        e = Sign > 0 ? plus : minus;
        o = Sign > 0 ? minus : plus;
    }
    else
    {
        // exp(sign i pi r / 32) = cos(phi) (1 + i t), t = sign * sgn(r) * tan(phi).
        constexpr float t = (Sign * (R::r > 0 ? 1 : -1)) * kTan[R::j];
        // A half turn (m = 2) negates the product: the butterfly's signs swap instead.
        constexpr float c = R::m == 2 ? -kCos[R::j] : kCos[R::j];
        const F8 s = simd::swapPairs(o);
        F8 u;
        if constexpr (R::m == 0 || R::m == 2) // O (1 + i t) = (Or - t Oi, Oi + t Or)
            u = simd::fmadd(realNegated(t), s, o);
        else if constexpr (Sign > 0) // i O (1 + i t) = (-t Or - Oi, -t Oi + Or)
            u = simd::fmaddsub(simd::set1(-t), o, s);
        else // -i O (1 + i t) = (t Or + Oi, t Oi - Or)
            u = simd::fmsubadd(simd::set1(t), o, s);
        const F8 sum = simd::fmadd(simd::set1(c), u, e);
        o = simd::fnmadd(simd::set1(c), u, e);
        e = sum;
    }
}

// y[k] = sum_n x[B + n S] exp(sign 2 pi i n k / L), k = 0 .. L - 1, where load(Index<i>) gives
// x[i]: the even-indexed half and the odd-indexed half transformed into y[0 .. L/2) and y[L/2 ..
// L), then joined. Inputs are loaded where the leaves use them.
template <int L, int S, int B, int Sign, class Load>
DSP_CODELET_INLINE void dit(const Load& load, F8* y)
{
    if constexpr (L == 2)
    {
        const F8 a = load(Index<B>{}), b = load(Index<B + S>{});
        y[0] = simd::add(a, b);
        y[1] = simd::sub(a, b);
    }
    else
    {
        dit<L / 2, 2 * S, B, Sign>(load, y);
        dit<L / 2, 2 * S, B + S, Sign>(load, y + L / 2);
        unrolled<L / 2>([&](auto k) DSP_CODELET_LAMBDA
                        { butterfly<L, k, Sign>(y[k], y[k + L / 2]); });
    }
}

// The L-point DFT of each lane of x[0 .. L) (load(Index<n>) gives x[n]). The last stage runs in
// blocks of four butterflies, each followed by store(Index<k>, y) for the results y[k .. k + 3] and
// then for y[k + L/2 .. k + L/2 + 3], so results leave as soon as they are final.
template <int L, int Sign, class Load, class Store>
DSP_CODELET_INLINE void dft(const Load& load, const Store& store)
{
    static_assert(L >= 8 && L <= 64 && (L & (L - 1)) == 0);
    F8 y[L];
    dit<L / 2, 2, 0, Sign>(load, y);
    dit<L / 2, 2, 1, Sign>(load, y + L / 2);
    unrolled<L / 8>(
        [&](auto block) DSP_CODELET_LAMBDA
        {
            constexpr int k = 4 * block;
            unrolled<4>([&](auto i) DSP_CODELET_LAMBDA
                        { butterfly<L, k + i, Sign>(y[k + i], y[k + i + L / 2]); });
            store(Index<k>{}, y + k);
            store(Index<k + L / 2>{}, y + k + L / 2);
        });
}
} // namespace dsp::DSP_LEVEL_NS::codelet
