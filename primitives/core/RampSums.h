// The running sums of a linear ramp, one template over the parameter type (float: 4 lanes, blocks
// of 16 elements; double: 2 lanes, blocks of 8), with a converter that turns the sums into the
// element type. One fixed order of operations in 16-byte vectors, so every level writes the same
// bits:
//
//   lane bases b_j = j x s (j < W); a head up to the next 16-byte boundary writes b_0 + o and
//   steps every b_j by s; blocks start from g_k,j = (b_j + k x t) + o with t = W x s, the k x t
//   built by repeated addition, and step by u = (t + t) + (t + t); the tail continues from the
//   first lane of the next block, adding s. t and u come from doubling s, so they are exact.
//
// The values differ from offset + slope x i in the last bits, growing slowly with i. Included by
// per-level sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "RampSums.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/simd/Simd.h"

namespace dsp::DSP_LEVEL_NS::ramp
{
// The 16-byte vector of a parameter type.
template <typename P> struct Vec128Of;
template <> struct Vec128Of<float>
{
    using Type = simd::F4;
};
template <> struct Vec128Of<double>
{
    using Type = simd::D2;
};
template <typename P> using Vec128 = typename Vec128Of<P>::Type;

inline simd::F4 load128(const float* p)
{
    return simd::load<simd::F4>(p);
}
inline simd::D2 load128(const double* p)
{
    return simd::load<simd::D2>(p);
}
inline simd::F4 broadcast128(float x)
{
    return simd::set1<simd::F4>(x);
}
inline simd::D2 broadcast128(double x)
{
    return simd::set1<simd::D2>(x);
}
inline simd::F4 add128(simd::F4 a, simd::F4 b)
{
    return simd::add(a, b);
}
inline simd::D2 add128(simd::D2 a, simd::D2 b)
{
    return simd::add(a, b);
}
inline float firstLane128(simd::F4 v)
{
    return simd::firstLane(v);
}
inline double firstLane128(simd::D2 v)
{
    return simd::firstLane(v);
}

// Writes len (>= 1 to store anything) elements of the ramp o + s x i. Convert supplies
//   static void one(E* dst, P value): one element;
//   static void block(E* dst, const Vec128<P> v[4]): 4 x W elements at a 16-byte boundary.
template <typename Convert, typename E, typename P> void rampSums(E* dst, int32_t len, P o, P s)
{
    constexpr int W = 16 / sizeof(P);
    constexpr int B = 4 * W;
    if (len < 1) return;
    P b[W];
    for (int j = 0; j < W; ++j) b[j] = static_cast<P>(j) * s;
    int64_t n = len;

    // Head: up to the next 16-byte boundary (never reached by an address that is not a multiple
    // of the element size, whose elements all come from here).
    while ((reinterpret_cast<uintptr_t>(dst) & 15) != 0)
    {
        Convert::one(dst, b[0] + o);
        ++dst;
        if (--n == 0) return;
        for (P& bj : b) bj = bj + s;
    }

    const int64_t blocks = n / B;
    const int64_t rest = n % B;
    alignas(16) P g[B];
    for (int j = 0; j < W; ++j) g[j] = b[j] + o;

    if (blocks > 0)
    {
        P t = s + s;
        if constexpr (W == 4) t = t + t;
        for (int j = 0; j < W; ++j)
        {
            P c = b[j] + t;
            g[W + j] = c + o;
            c = c + t;
            g[2 * W + j] = c + o;
            c = c + t;
            g[3 * W + j] = c + o;
        }
        const P u = (t + t) + (t + t);

        Vec128<P> v[4];
        for (int k = 0; k < 4; ++k) v[k] = load128(g + k * W);
        const Vec128<P> step = broadcast128(u);
        for (int64_t i = 0; i < blocks; ++i, dst += B)
        {
            Convert::block(dst, v);
            for (int k = 0; k < 4; ++k) v[k] = add128(v[k], step);
        }
        g[0] = firstLane128(v[0]);
    }

    P value = g[0];
    for (int64_t i = 0; i < rest; ++i)
    {
        Convert::one(dst + i, value);
        value = value + s;
    }
}
} // namespace dsp::DSP_LEVEL_NS::ramp
