// The pair evaluator behind the DFT of a runtime length p by its definition: the direct DFT of
// short lengths and the generic butterflies of odd radices build on it. Per-level header: include
// core/DspLevel.h and core/simd/Simd.h first.
//
// Inputs are folded into pairs first (sums and differences of x[j] and x[p - j], j = 1 .. h), so
// each root serves two outputs X[k] and X[p - k]. The roots come from a generic table (p roots
// exp(-2 pi i m / p), then the doubled indices 0, 2, .., 2(p - 1) twice): the exponent of the next
// term of output k is found by one table load instead of a reduction modulo p. The terms go into
// two partial sums, odd and even j, added at the end, or one chain (the sum policy). Everything
// runs on 128-bit lanes, so every level gives the same bits; the sum policy says whether a product
// and its sum round once or twice. The column frames at the end run one whole column (interleaved)
// or four columns a lane (groups of four values) through an access object that loads, turns and
// stores the values, so other layouts and twiddle arrangements reuse the arithmetic.
#pragma once

#ifndef DSP_LEVEL_NS
#error "GenericPairDft.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::pairdft
{
using simd::F4;

// Sum policies: how a term joins its sum (acc + a b, the product rounded on its own or fused) and
// in how many chains an output's pair terms run: two (odd and even j, joined at the end, the sums
// of the direct DFT) or one (j ascending from the first term on).
struct Separate
{
    static F4 accumulate(F4 a, F4 b, F4 acc) { return simd::mulAdd(a, b, acc); }
};
struct Fused
{
    static F4 accumulate(F4 a, F4 b, F4 acc) { return simd::fmadd(a, b, acc); }
};
template <class Rounding, int kChainCount = 2> struct SumPolicy : Rounding
{
    static_assert(kChainCount == 1 || kChainCount == 2, "one chain or odd and even j");
    static constexpr int kChains = kChainCount;
};
using SeparateRounding = SumPolicy<Separate>;
using FusedRounding = SumPolicy<Fused>;

// The roots and the doubled-index walk of a generic table of p points. Output k's terms j and
// j + 2 are 2k apart in exponent: two walks (odd and even j) step by 2k, each step one load of the
// index array (e + 2k < 2p always, as 2k < p), so neither waits for the other.
class RootWalk
{
public:
    RootWalk(const void* table, int64_t p)
        : roots_(static_cast<const float*>(table)),
          indices_(reinterpret_cast<const int32_t*>(roots_ + 2 * p))
    {
    }

    // (cos, -sin) of the exponent with doubled index e2, in lanes 0, 1 (lanes 2, 3 zero).
    F4 root(uint32_t e2) const { return simd::loadTwo(roots_ + e2); }
    // The same in lanes 0, 1 and again in lanes 2, 3.
    F4 rootTwice(uint32_t e2) const
    {
        return simd::asFloat(simd::dupEven(simd::asDouble(simd::loadTwo(roots_ + e2))));
    }
    const float* rootAddress(uint32_t e2) const { return roots_ + e2; }
    // cos and -sin of that exponent in every lane.
    F4 cosine(uint32_t e2) const { return simd::set1<F4>(roots_[e2]); }
    F4 sine(uint32_t e2) const { return simd::set1<F4>(roots_[e2 + 1]); }

    // The doubled index of exponent e (doubled e2) plus `step`: steps = indices + step. The index
    // array's entries are 4 bytes, so entry e2 / 2 lies 2 e2 bytes in.
    const int32_t* steps(int64_t step) const { return indices_ + step; }
    static uint32_t next(const int32_t* steps, uint32_t e2)
    {
        return static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(
            reinterpret_cast<const char*>(steps) + 2 * size_t{e2}));
    }

private:
    const float* roots_;
    const int32_t* indices_;
};

// The two walks of output k: doubled exponents of terms j = 1 and j = 2, and their step.
struct OutputWalk
{
    uint32_t odd = 0;
    uint32_t even = 0;
    const int32_t* steps = nullptr;

    OutputWalk() = default;
    OutputWalk(const RootWalk& walk, int64_t k)
        : odd(static_cast<uint32_t>(2 * k)), even(RootWalk::next(walk.steps(k), odd)),
          steps(walk.steps(2 * k))
    {
    }
    void advance()
    {
        odd = RootWalk::next(steps, odd);
        even = RootWalk::next(steps, even);
    }
};

// ---- the complex pair layout
// ---------------------------------------------------------------------

// Folds x[j] and x[p - j] (complex, in lanes 0, 1) into (s_j, d_j), stores them at pair slot
// j - 1 in the evaluator's layout (Re s, Re d, Im s, Im d) and returns them as
// (Re s, Im s, Re d, Im d).
inline F4 foldComplexValues(F4 xj, F4 xMirror, float* pairs, int64_t j)
{
    const F4 twiceJ = simd::asFloat(simd::dupEven(simd::asDouble(xj)));
    const F4 twiceMirror = simd::asFloat(simd::dupEven(simd::asDouble(xMirror)));
    const F4 sumDifference = simd::add(twiceJ, simd::negLanes<0xC>(twiceMirror));
    simd::store(pairs + 4 * (j - 1), simd::permuteInLanes<_MM_SHUFFLE(3, 1, 2, 0)>(sumDifference));
    return sumDifference;
}
// The same from interleaved complex values at any float address.
inline F4 foldComplexPair(const float* xj, const float* xMirror, float* pairs, int64_t j)
{
    return foldComplexValues(simd::loadTwo(xj), simd::loadTwo(xMirror), pairs, j);
}

// A complex value in lanes 0, 1 as the base of an output's sums: (Re, 0, Im, 0).
inline F4 complexBase(F4 x)
{
    return simd::permuteInLanes<_MM_SHUFFLE(3, 1, 2, 0)>(x);
}

// The signs that turn the sums of a forward (negative exponent) or inverse transform into outputs.
inline F4 outputSigns(bool forward)
{
    return forward ? simd::setLanes(-0.0f, 0.0f, 0.0f, -0.0f)
                   : simd::setLanes(0.0f, -0.0f, -0.0f, 0.0f);
}

// X[k] in lanes 0, 1 and X[p - k] in lanes 2, 3 from output k's sums (A, C, B, D): forward
// (A - D, B + C), (A + D, B - C); inverse the two the other way round.
inline F4 complexOutputs(F4 sums, F4 signs)
{
    const F4 ab = simd::permuteInLanes<_MM_SHUFFLE(2, 0, 2, 0)>(sums);
    const F4 dc = simd::permuteInLanes<_MM_SHUFFLE(1, 3, 1, 3)>(sums);
    return simd::add(ab, simd::bitXor(dc, signs));
}

// ---- the evaluators -----------------------------------------------------------------------------

// How many outputs the evaluators take at once: their walks and sums run side by side.
constexpr int kOutputsAtOnce = 2;

// The one-chain walk of output k: the doubled exponent of term j, stepping by k.
struct ChainWalk
{
    uint32_t exponent = 0;
    const int32_t* steps = nullptr;

    ChainWalk() = default;
    ChainWalk(const RootWalk& walk, int64_t k)
        : exponent(static_cast<uint32_t>(2 * k)), steps(walk.steps(k))
    {
    }
    void advance() { exponent = RootWalk::next(steps, exponent); }
};

// Complex pairs: scratch holds, per j = 1 .. h, the sum s_j = x[j] + x[p - j] and the difference
// d_j = x[j] - x[p - j] as (Re s, Re d, Im s, Im d), so one root (cos, -sin, cos, -sin) multiplies
// all four. Outputs k .. k + K - 1 share the pair loads; output k + i starts from base[i]
// (Re, 0, Im, 0) and comes back as (A, C, B, D): A + iB = base + sum cos(2 pi jk/p) s_j and
// C + iD = sum -sin(2 pi jk/p) d_j. Two chains: odd j from the base, even j from zero, a last odd
// j into the odd chain, then the two added; one chain: every j in turn from the base. Each
// output's sums are the same at any K.
template <class Policy, int K>
void complexPairSums(const float* pairs, int64_t h, int64_t k, const RootWalk& walk,
                     const F4 (&base)[K], F4 (&sums)[K])
{
    if constexpr (Policy::kChains == 1)
    {
        ChainWalk walks[K] = {};
        for (int i = 0; i < K; ++i) sums[i] = base[i], walks[i] = ChainWalk(walk, k + i);
        for (int64_t j = 1; j <= h; ++j)
        {
            const F4 pair = simd::load<F4>(pairs + 4 * (j - 1));
            for (int i = 0; i < K; ++i)
            {
                sums[i] = Policy::accumulate(pair, walk.rootTwice(walks[i].exponent), sums[i]);
                walks[i].advance();
            }
        }
        return;
    }
    F4 odd[K], even[K];
    OutputWalk walks[K] = {};
    for (int i = 0; i < K; ++i)
        odd[i] = base[i], even[i] = simd::zero<F4>(), walks[i] = OutputWalk(walk, k + i);
    int64_t j = 1;
    for (; j + 1 <= h; j += 2)
    {
        const F4 oddPair = simd::load<F4>(pairs + 4 * (j - 1));
        const F4 evenPair = simd::load<F4>(pairs + 4 * j);
        for (int i = 0; i < K; ++i)
        {
            odd[i] = Policy::accumulate(oddPair, walk.rootTwice(walks[i].odd), odd[i]);
            even[i] = Policy::accumulate(evenPair, walk.rootTwice(walks[i].even), even[i]);
            walks[i].advance();
        }
    }
    if (j <= h)
    {
        const F4 oddPair = simd::load<F4>(pairs + 4 * (j - 1));
        for (int i = 0; i < K; ++i)
            odd[i] = Policy::accumulate(oddPair, walk.rootTwice(walks[i].odd), odd[i]);
    }
    for (int i = 0; i < K; ++i) sums[i] = simd::add(odd[i], even[i]);
}

// Real pairs: scratch holds (u_j, v_j) as 2 floats per j = 1 .. h (16-byte aligned, so two pairs
// per vector). Outputs k .. k + K - 1 share the pair loads; output k + i comes back as (P, Q) in
// lanes 0, 1 with P = base + sum cos(2 pi jk/p) u_j and Q = sum -sin(2 pi jk/p) v_j; odd j in lanes
// 0, 1 and even j in lanes 2, 3 until the end.
template <class Policy, int K>
void realPairSums(const float* pairs, int64_t h, int64_t k, const RootWalk& walk, float base,
                  F4 (&sums)[K])
{
    F4 acc[K];
    OutputWalk walks[K] = {};
    for (int i = 0; i < K; ++i)
        acc[i] = simd::setLanes(base, 0.0f, 0.0f, 0.0f), walks[i] = OutputWalk(walk, k + i);
    int64_t j = 1;
    for (; j + 1 <= h; j += 2)
    {
        const F4 twoPairs = simd::load<F4>(pairs + 2 * (j - 1));
        for (int i = 0; i < K; ++i)
        {
            const F4 w =
                simd::loadTwoHigh(walk.root(walks[i].odd), walk.rootAddress(walks[i].even));
            acc[i] = Policy::accumulate(twoPairs, w, acc[i]);
            walks[i].advance();
        }
    }
    if (j <= h)
    {
        const F4 lastPair = simd::loadTwo(pairs + 2 * (j - 1));
        for (int i = 0; i < K; ++i)
            acc[i] = Policy::accumulate(lastPair, walk.root(walks[i].odd), acc[i]);
    }
    for (int i = 0; i < K; ++i)
        sums[i] = simd::add(acc[i], simd::permuteInLanes<_MM_SHUFFLE(3, 2, 3, 2)>(acc[i]));
}

// ---- the real pair layout -----------------------------------------------------------------------

// Forward: x_j + x_(p-j), x_j - x_(p-j) of the samples x_q = x[q step] at pair slot j - 1
// (2 floats each); returns x_0 + sum of the sums, j ascending.
inline float foldRealSamples(const float* x, int64_t step, int64_t p, float* pairs)
{
    const int64_t h = (p - 1) / 2;
    float total = x[0];
    for (int64_t j = 1; j <= h; ++j)
    {
        const float u = x[j * step] + x[(p - j) * step];
        pairs[2 * (j - 1)] = u;
        pairs[2 * j - 1] = x[j * step] - x[(p - j) * step];
        total += u;
    }
    return total;
}

// Inverse: the doubled parts 2 Re X_j, 2 Im X_j of a packed half-spectrum whose term j lies at
// x[2 j spacing - 1], x[2 j spacing]; returns X_0 + sum of the doubled real parts, j ascending.
// Doubling is exact, so these pairs against the plain roots give the products by the doubled ones.
inline float doubleSpectrumPairs(const float* x, int64_t spacing, int64_t h, float* pairs)
{
    float total = x[0];
    for (int64_t j = 1; j <= h; ++j)
    {
        const float u = 2.0f * x[2 * j * spacing - 1];
        pairs[2 * (j - 1)] = u;
        pairs[2 * j - 1] = 2.0f * x[2 * j * spacing];
        total += u;
    }
    return total;
}

// The real outputs from the sums (P, Q) of output k: forward Re X[k], Im X[k] at dst + 2 k spacing
// - 1; inverse x[k] = P + Q at dst[k spacing] and x[n - k] = P - Q at dst[(n - k) spacing].
template <class Policy, bool kForward> struct RealOutputs
{
    const float* pairs;
    int64_t h;
    int64_t n;
    float base;
    RootWalk walk;
    int64_t spacing = 1;

    template <int K> void write(float* dst, int64_t k) const
    {
        F4 sums[K];
        realPairSums<Policy, K>(pairs, h, k, walk, base, sums);
        for (int i = 0; i < K; ++i)
        {
            if constexpr (kForward)
            {
                simd::storeTwo(dst + 2 * (k + i) * spacing - 1, sums[i]);
            }
            else
            {
                const float p = simd::firstLane(sums[i]);
                const float q =
                    simd::firstLane(simd::permuteInLanes<_MM_SHUFFLE(1, 1, 1, 1)>(sums[i]));
                dst[(k + i) * spacing] = p + q;
                dst[(n - k - i) * spacing] = p - q;
            }
        }
    }
};

// Runs write<K>(k) over k = 1 .. h, kAtOnce at a time, then one at a time.
template <int kAtOnce = kOutputsAtOnce, class Outputs>
void forEachOutput(const Outputs& outputs, float* dst, int64_t h)
{
    int64_t k = 1;
    for (; k + kAtOnce - 1 <= h; k += kAtOnce) outputs.template write<kAtOnce>(dst, k);
    for (; k <= h; ++k) outputs.template write<1>(dst, k);
}

// ---- the direct DFT of any length, through line accesses
// -----------------------------------------

// X_k .. X_(k+K-1) and their mirrors X_(n-k) .. of the direct DFT: odd k start from baseOdd, even k
// from baseEven (the two differ by the middle value for even n).
template <class Policy, int K, class Line>
void directOutputs(const Line& out, const float* pairs, int64_t h, int64_t n, int64_t k,
                   const RootWalk& walk, F4 baseOdd, F4 baseEven, F4 signs)
{
    F4 base[K], sums[K];
    for (int i = 0; i < K; ++i) base[i] = (k + i) % 2 != 0 ? baseOdd : baseEven;
    complexPairSums<Policy, K>(pairs, h, k, walk, base, sums);
    for (int i = 0; i < K; ++i)
    {
        const F4 out2 = complexOutputs(sums[i], signs);
        out.put(k + i, out2);
        out.putHigh(n - k - i, out2);
    }
}

// The DFT of n >= 1 complex values by its definition, in and out through line accesses:
//   F4 get(int64_t q) const               x_q in lanes 0, 1 (lanes 2, 3 zero)
//   void put(int64_t q, F4 x) const       X_q from lanes 0, 1
//   void putHigh(int64_t q, F4 x) const   X_q from lanes 2, 3
// Pair pass first: (s_j, d_j) into the pair records, X_0 and, for even n, the alternating sum
// X_(n/2) = x_(n/2) - s with s = x_0 - s_1 + s_2 - .. (its sign fixed by the parity of n/2); then
// X_k and X_(n-k), k = 1 .. h, two chains per sum. Every input is read before the first output is
// written, so in and out may be the same values.
template <class Policy, class InLine, class OutLine>
void directComplex(const InLine& in, const OutLine& out, int64_t n, const RootWalk& walk,
                   bool forward, float* pairs)
{
    const bool even = n % 2 == 0;
    const int64_t h = even ? n / 2 - 1 : (n - 1) / 2;
    const F4 x0 = in.get(0);
    const F4 middle = even ? in.get(n / 2) : simd::zero<F4>();

    F4 sum = x0;
    F4 alternating = x0;
    for (int64_t j = 1; j <= h; ++j)
    {
        const F4 pair = foldComplexValues(in.get(j), in.get(n - j), pairs, j);
        sum = simd::add(sum, pair);
        alternating = simd::sub(pair, alternating);
    }
    // Every input has been read: the outputs may overwrite them from here on.
    if (even)
    {
        const bool halfOdd = (n / 2) % 2 != 0;
        out.put(0, simd::add(sum, middle));
        out.put(n / 2, halfOdd ? simd::sub(alternating, middle) : simd::sub(middle, alternating));
    }
    else
    {
        out.put(0, sum);
    }

    const F4 baseOdd = complexBase(even ? simd::sub(x0, middle) : x0);
    const F4 baseEven = complexBase(even ? simd::add(x0, middle) : x0);
    const F4 signs = outputSigns(forward);
    int64_t k = 1;
    for (; k + kOutputsAtOnce - 1 <= h; k += kOutputsAtOnce)
        directOutputs<Policy, kOutputsAtOnce>(out, pairs, h, n, k, walk, baseOdd, baseEven, signs);
    for (; k <= h; ++k)
        directOutputs<Policy, 1>(out, pairs, h, n, k, walk, baseOdd, baseEven, signs);
}

// ---- one column of odd length, interleaved ------------------------------------------------------

// Folds (x[j], x[p - j]) in lanes 0, 1 and 2, 3 as foldComplexValues does.
inline F4 foldComplexBoth(F4 both, float* pairs, int64_t j)
{
    return foldComplexValues(both, simd::permuteInLanes<_MM_SHUFFLE(3, 2, 3, 2)>(both), pairs, j);
}

// X_k .. X_(k+K-1) and their mirrors X_(p-k) .. of one column from its pair records.
template <class Policy, int K, class Column>
void complexColumnOutputs(const Column& column, const float* pairs, int64_t p, int64_t k,
                          const RootWalk& walk, F4 base, F4 signs)
{
    F4 bases[K], sums[K];
    for (int i = 0; i < K; ++i) bases[i] = base;
    complexPairSums<Policy, K>(pairs, (p - 1) / 2, k, walk, bases, sums);
    for (int i = 0; i < K; ++i)
    {
        const F4 out = complexOutputs(sums[i], signs);
        column.put(k + i, out);
        column.putHigh(p - k - i, out);
    }
}

// The direct DFT of one column of odd length p = 2h + 1 through a column access, the kernel's
// policy for where the values come from and go to:
//   F4 first() const                      y_0 in lanes 0, 1
//   F4 pair(int64_t j) const              y_j in lanes 0, 1 and y_(p-j) in lanes 2, 3, already
//                                         turned by a stage's twiddles where the kernel has them
//   void put(int64_t q, F4 x) const       X_q from lanes 0, 1
//   void putHigh(int64_t q, F4 x) const   X_q from lanes 2, 3
// X_0 = y_0 + s_1 + .. + s_h, j ascending; X_k and X_(p-k) from complexPairSums. Every input is in
// the pair records (16 bytes each) before the first output is written, so a column may be
// transformed in place.
template <class Policy, class Column>
void complexColumn(const Column& column, int64_t p, const RootWalk& walk, F4 signs, float* pairs)
{
    const int64_t h = (p - 1) / 2;
    const F4 y0 = column.first();
    F4 total = y0;
    for (int64_t j = 1; j <= h; ++j)
        total = simd::add(total, foldComplexBoth(column.pair(j), pairs, j));
    column.put(0, total);

    const F4 base = complexBase(y0);
    int64_t k = 1;
    for (; k + kOutputsAtOnce - 1 <= h; k += kOutputsAtOnce)
        complexColumnOutputs<Policy, kOutputsAtOnce>(column, pairs, p, k, walk, base, signs);
    for (; k <= h; ++k) complexColumnOutputs<Policy, 1>(column, pairs, p, k, walk, base, signs);
}

// ---- four columns of odd length, one a lane -----------------------------------------------------

using Quad = simd::SplitComplex<F4>;

// X_k .. X_(k+K-1) and their mirrors of four columns from their pair records.
template <class Policy, int K, class Group>
void quadOutputs(const Group& group, const float* pairs, int64_t p, int64_t k, const RootWalk& walk,
                 Quad y0, bool forward)
{
    Quad a[K], b[K];
    ChainWalk walks[K] = {};
    for (int i = 0; i < K; ++i)
    {
        a[i] = y0;
        b[i] = Quad{simd::zero<F4>(), simd::zero<F4>()};
        walks[i] = ChainWalk(walk, k + i);
    }
    const int64_t h = (p - 1) / 2;
    for (int64_t j = 1; j <= h; ++j)
    {
        const float* record = pairs + 16 * (j - 1);
        const F4 pRe = simd::load<F4>(record), qRe = simd::load<F4>(record + 4);
        const F4 pIm = simd::load<F4>(record + 8), qIm = simd::load<F4>(record + 12);
        for (int i = 0; i < K; ++i)
        {
            const F4 c = walk.cosine(walks[i].exponent), s = walk.sine(walks[i].exponent);
            a[i].re = Policy::accumulate(pRe, c, a[i].re);
            a[i].im = Policy::accumulate(pIm, c, a[i].im);
            b[i].re = Policy::accumulate(qRe, s, b[i].re);
            b[i].im = Policy::accumulate(qIm, s, b[i].im);
            walks[i].advance();
        }
    }
    for (int i = 0; i < K; ++i)
    {
        const Quad plus{simd::sub(a[i].re, b[i].im), simd::add(a[i].im, b[i].re)};
        const Quad minus{simd::add(a[i].re, b[i].im), simd::sub(a[i].im, b[i].re)};
        group.put(k + i, forward ? plus : minus);
        group.put(p - k - i, forward ? minus : plus);
    }
}

// Four columns at once on groups of four values (four real parts, then four imaginary parts),
// through a group access:
//   Quad first() const                                  y_0
//   void pair(int64_t j, Quad& y, Quad& mirror) const   y_j and y_(p-j), turned where the kernel
//                                                       has twiddles
//   void put(int64_t q, Quad x) const                   X_q
// Pair records of 64 bytes: P_j.re, Q_j.re, P_j.im, Q_j.im with P_j = y_j + y_(p-j) and
// Q_j = y_j - y_(p-j). One running sum per component, j ascending: A = y_0 + sum cos P_j and
// B = sum -sin Q_j; forward X_k = A + iB and X_(p-k) = A - iB, inverse the other way round.
template <class Policy, class Group>
void quadColumns(const Group& group, int64_t p, const RootWalk& walk, bool forward, float* pairs)
{
    const int64_t h = (p - 1) / 2;
    const Quad y0 = group.first();
    Quad total = y0;
    for (int64_t j = 1; j <= h; ++j)
    {
        Quad y, mirror;
        group.pair(j, y, mirror);
        const Quad sum{simd::add(y.re, mirror.re), simd::add(y.im, mirror.im)};
        float* record = pairs + 16 * (j - 1);
        simd::store(record, sum.re);
        simd::store(record + 4, simd::sub(y.re, mirror.re));
        simd::store(record + 8, sum.im);
        simd::store(record + 12, simd::sub(y.im, mirror.im));
        total = Quad{simd::add(total.re, sum.re), simd::add(total.im, sum.im)};
    }
    group.put(0, total);

    int64_t k = 1;
    for (; k + kOutputsAtOnce - 1 <= h; k += kOutputsAtOnce)
        quadOutputs<Policy, kOutputsAtOnce>(group, pairs, p, k, walk, y0, forward);
    for (; k <= h; ++k) quadOutputs<Policy, 1>(group, pairs, p, k, walk, y0, forward);
}
} // namespace dsp::DSP_LEVEL_NS::pairdft

DSP_LEVEL_WARNINGS_END
