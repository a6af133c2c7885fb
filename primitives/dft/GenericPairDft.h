// The pair evaluator behind the DFT of a runtime length p by its definition: the direct DFT of
// short lengths and the generic butterflies of odd radices build on it. Per-level header: include
// core/DspLevel.h and core/simd/Simd.h first.
//
// Inputs are folded into pairs first (sums and differences of x[j] and x[p - j], j = 1 .. h), so
// each root serves two outputs X[k] and X[p - k]. The roots come from a generic table (p roots
// exp(-2 pi i m / p), then the doubled indices 0, 2, .., 2(p - 1) twice): the exponent of the next
// term of output k is found by one table load instead of a reduction modulo p. The terms go into
// two partial sums, odd and even j, added at the end. Everything runs on 128-bit lanes, so every
// level gives the same bits; the accumulation policy says whether a product and its sum round
// once or twice.
#pragma once

#ifndef DSP_LEVEL_NS
#error "GenericPairDft.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

namespace dsp::DSP_LEVEL_NS::pairdft
{
using simd::F4;

// Accumulation policies: acc + a b.
struct SeparateRounding
{
    static F4 accumulate(F4 a, F4 b, F4 acc) { return simd::mulAdd(a, b, acc); }
};
struct FusedRounding
{
    static F4 accumulate(F4 a, F4 b, F4 acc) { return simd::fmadd(a, b, acc); }
};

// The roots and the doubled-index walk of a generic table of p points.
class RootWalk
{
public:
    RootWalk(const void* table, int64_t p)
        : roots_(static_cast<const float*>(table)),
          indices_(reinterpret_cast<const int32_t*>(roots_ + 2 * p))
    {
    }

    // (cos, -sin) of exponent e (doubled index e2 = 2e) in lanes 0, 1, lanes 2, 3 zero.
    F4 root(int32_t e2) const { return simd::loadTwo(roots_ + e2); }
    const float* rootAddress(int32_t e2) const { return roots_ + e2; }
    // The doubled index of exponent e/2 + k (e2 doubled, k < p).
    int32_t next(int32_t e2, int64_t k) const { return indices_[(e2 >> 1) + k]; }

private:
    const float* roots_;
    const int32_t* indices_;
};

// Complex pairs: scratch holds (s_j, d_j) = (x[j] + x[p - j], x[j] - x[p - j]) as 4 floats per
// j = 1 .. h. For output k the sums start from base (lanes 0, 1) and come back as
// (A, B, C, D): A + iB = base + sum cos(2 pi jk/p) s_j, C + iD = sum -sin(2 pi jk/p) d_j.
template <class Policy>
F4 complexPairSums(const float* pairs, int64_t h, int64_t k, const RootWalk& walk, F4 base)
{
    F4 odd = base;
    F4 even = simd::zero<F4>();
    int32_t e2 = static_cast<int32_t>(2 * k);
    int64_t j = 1;
    for (; j + 1 <= h; j += 2)
    {
        const F4 w0 = simd::permuteInLanes<_MM_SHUFFLE(1, 1, 0, 0)>(walk.root(e2));
        e2 = walk.next(e2, k);
        const F4 w1 = simd::permuteInLanes<_MM_SHUFFLE(1, 1, 0, 0)>(walk.root(e2));
        e2 = walk.next(e2, k);
        odd = Policy::accumulate(simd::load<F4>(pairs + 4 * (j - 1)), w0, odd);
        even = Policy::accumulate(simd::load<F4>(pairs + 4 * j), w1, even);
    }
    if (j <= h)
    {
        const F4 w = simd::permuteInLanes<_MM_SHUFFLE(1, 1, 0, 0)>(walk.root(e2));
        odd = Policy::accumulate(simd::load<F4>(pairs + 4 * (j - 1)), w, odd);
    }
    return simd::add(odd, even);
}

// Real pairs: scratch holds (u_j, v_j) as 2 floats per j = 1 .. h (16-byte aligned, so two pairs
// per vector). Returns (P, Q) in lanes 0, 1 with P = base + sum cos(2 pi jk/p) u_j and
// Q = sum -sin(2 pi jk/p) v_j; odd j in lanes 0, 1 and even j in lanes 2, 3 until the end.
template <class Policy>
F4 realPairSums(const float* pairs, int64_t h, int64_t k, const RootWalk& walk, float base)
{
    F4 acc = simd::setLanes(base, 0.0f, 0.0f, 0.0f);
    int32_t e2 = static_cast<int32_t>(2 * k);
    int64_t j = 1;
    for (; j + 1 <= h; j += 2)
    {
        F4 w = walk.root(e2);
        e2 = walk.next(e2, k);
        w = simd::loadTwoHigh(w, walk.rootAddress(e2));
        e2 = walk.next(e2, k);
        acc = Policy::accumulate(simd::load<F4>(pairs + 2 * (j - 1)), w, acc);
    }
    if (j <= h) acc = Policy::accumulate(simd::loadTwo(pairs + 2 * (j - 1)), walk.root(e2), acc);
    return simd::add(acc, simd::permuteInLanes<_MM_SHUFFLE(3, 2, 3, 2)>(acc));
}
} // namespace dsp::DSP_LEVEL_NS::pairdft
