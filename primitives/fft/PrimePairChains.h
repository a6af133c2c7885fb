// The butterfly core of every odd prime length n: the symmetric pairs of the inputs and the cosine
// and sine chains over them. Per-level header (levels 1 to 3): include core/DspLevel.h first.
//
// With u_k = x_k + x_(n-k) and v_k = x_k - x_(n-k), k = 1 .. h = (n - 1) / 2,
//   total      x_0 + (u_1 + u_2 + .. + u_h)
//   cosine m   x_0 + sum_k cos(2 pi k m / n) u_k: fused multiply-adds onto x_0, k ascending
//   sine m     sum_k sin(2 pi k m / n) v_k: a plain product for k = 1, then fused multiply-adds
// so that the complex transform is y_0 = total and y_m, y_(n-m) = cosine m +- sigma i sine m
// (fft::primeDft), and the real transforms take the same chains on real lanes.
//
// The chains run in ascending pair order unless a kernel names another order (a type like
// AscendingChains below), so the core stays one.
//
// A lane of the core is a complex value (Cx<T>, Pairs<V>) or a real one (float or a vector of the
// SIMD layer); real lanes are scaled by themselves. The constants are the nearest floats of cos and
// sin (fft::kUnitCircle<n>), folded into 1 .. h; every lane runs the same operations, so a value
// gets the same bits whichever lane or vector width carries it.
#pragma once

#ifndef DSP_LEVEL_NS
#error "PrimePairChains.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <type_traits>

#include "core/DspLevelWarnings.h"
#include "fft/FftButterflies.h"

DSP_LEVEL_WARNINGS_BEGIN

// Loops over the pairs and outputs of one length are unrolled whole, so that every constant and
// index is known where it is used.
#define DSP_PRIME_UNROLL _Pragma("GCC unroll 32")

namespace dsp::DSP_LEVEL_NS::fft
{
// True for the real lanes: float and the vectors of the SIMD layer.
template <class C>
constexpr bool kRealLane = std::is_same_v<C, float> || std::is_same_v<C, simd::F4>
#if DSP_LEVEL >= 1
                           || std::is_same_v<C, simd::F8>
#endif
#if DSP_LEVEL >= 2
                           || std::is_same_v<C, simd::F16>
#endif
    ;

template <class C, bool kReal = kRealLane<C>> struct LaneReal
{
    using Type = typename C::Real;
};
template <class C> struct LaneReal<C, true>
{
    using Type = C;
};
// The real lane type a value of C is scaled by.
template <class C> using LaneRealOf = typename LaneReal<C>::Type;

// c u + a, rounded once, and s v, on either kind of lane.
template <class C> DSP_FFT_INLINE C chainStep(LaneRealOf<C> c, C u, C a)
{
    if constexpr (kRealLane<C>)
        return fmadd(c, u, a);
    else
        return fmaddReal(c, u, a);
}
template <class C> DSP_FFT_INLINE C chainProduct(LaneRealOf<C> s, C v)
{
    if constexpr (kRealLane<C>)
        return mul(v, s);
    else
        return scaled(v, s);
}

// The pairs u_k, v_k (k = 1 .. h) of one prime-length transform.
template <int n, class C> struct PrimePairs
{
    static_assert(n % 2 == 1 && n >= 3, "odd lengths only");
    static constexpr int kHalf = (n - 1) / 2;
    C u[kHalf + 1];
    C v[kHalf + 1];

    // Pair k from x_k (a) and x_(n-k) (b).
    DSP_FFT_INLINE void fold(int k, C a, C b)
    {
        u[k] = a + b;
        v[k] = a - b;
    }
    // Pair k given as it is (the inverse real transforms read their pairs from a half-spectrum).
    DSP_FFT_INLINE void set(int k, C sum, C difference)
    {
        u[k] = sum;
        v[k] = difference;
    }
};

// The pairs of x[0 .. n-1].
template <int n, class C> DSP_FFT_INLINE PrimePairs<n, C> foldPairs(const C* x)
{
    PrimePairs<n, C> pairs;
    DSP_PRIME_UNROLL
    for (int k = 1; k <= PrimePairs<n, C>::kHalf; ++k) pairs.fold(k, x[k], x[n - k]);
    return pairs;
}

// x_0 + (u_1 + .. + u_h).
template <int n, class C> DSP_FFT_INLINE C pairTotal(C x0, const PrimePairs<n, C>& pairs)
{
    C sum = pairs.u[1];
    DSP_PRIME_UNROLL
    for (int k = 2; k <= PrimePairs<n, C>::kHalf; ++k) sum = sum + pairs.u[k];
    return x0 + sum;
}

// cos(2 pi r / n) and sin(2 pi r / n) for r = k m mod n, from the tabulated r = 1 .. h.
template <int n> constexpr float cosineOf(int k, int m)
{
    return kUnitCircle<n>.cos[(k * m) % n];
}
template <int n> constexpr float sineOf(int k, int m)
{
    const int r = (k * m) % n;
    return r <= (n - 1) / 2 ? kUnitCircle<n>.sin[r] : -kUnitCircle<n>.sin[n - r];
}

// The order in which the chains of output m take their pairs. The default opens the cosine chain
// with x_0 and takes k ascending. Another order is a type with the same members: the k of step i
// of output m's cosine and sine chains (the first step of a chain without x_0 is a plain product),
// and whether the cosine chain adds x_0 after its last product instead of opening with it.
template <int n> struct AscendingChains
{
    static constexpr bool kX0Last = false;
    static constexpr int cosineK(int /*m*/, int i) { return i + 1; }
    static constexpr int sineK(int /*m*/, int i) { return i + 1; }
};

// x_0 + sum_k cos(2 pi k m / n) u_k, in the order's steps.
template <int n, class Order = AscendingChains<n>, class C>
DSP_FFT_INLINE C cosineChain(int m, C x0, const PrimePairs<n, C>& pairs)
{
    using T = LaneRealOf<C>;
    constexpr int h = PrimePairs<n, C>::kHalf;
    if constexpr (Order::kX0Last)
    {
        int k = Order::cosineK(m, 0);
        C a = chainProduct(splat<T>(cosineOf<n>(k, m)), pairs.u[k]);
        DSP_PRIME_UNROLL
        for (int i = 1; i < h; ++i)
        {
            k = Order::cosineK(m, i);
            a = chainStep(splat<T>(cosineOf<n>(k, m)), pairs.u[k], a);
        }
        if constexpr (kRealLane<C>)
            return add(a, x0);
        else
            return a + x0;
    }
    else
    {
        C a = x0;
        DSP_PRIME_UNROLL
        for (int i = 0; i < h; ++i)
        {
            const int k = Order::cosineK(m, i);
            a = chainStep(splat<T>(cosineOf<n>(k, m)), pairs.u[k], a);
        }
        return a;
    }
}

// sum_k sin(2 pi k m / n) v_k, in the order's steps.
template <int n, class Order = AscendingChains<n>, class C>
DSP_FFT_INLINE C sineChain(int m, const PrimePairs<n, C>& pairs)
{
    using T = LaneRealOf<C>;
    int k = Order::sineK(m, 0);
    C b = chainProduct(splat<T>(sineOf<n>(k, m)), pairs.v[k]);
    DSP_PRIME_UNROLL
    for (int i = 1; i < PrimePairs<n, C>::kHalf; ++i)
    {
        k = Order::sineK(m, i);
        b = chainStep(splat<T>(sineOf<n>(k, m)), pairs.v[k], b);
    }
    return b;
}
} // namespace dsp::DSP_LEVEL_NS::fft

DSP_LEVEL_WARNINGS_END
