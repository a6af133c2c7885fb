// The passes between a real transform of N points and the complex transform of M = N/2 points over
// z[n] = x[2n] + i x[2n + 1], written once over the vector type V. Per-level header: include
// core/DspLevel.h first.
//
//   forward split:  X[k] = (Z[k] + conj Z[M - k]) / 2 - i W^k (Z[k] - conj Z[M - k]) / 2
//   inverse merge:  Z'[k] = (X[k] + conj X[M - k]) + i e^(i theta_k) (X[k] - conj X[M - k])
//
// for k = 1 .. M/2, each step serving the pairs (k, M - k) of a run of front values k ascending and
// the back values M - k descending; value 0 is the caller's. A vector holds W/2 complex values
// (interleaved); the front run is reversed so that its lanes meet their partners in the back run,
// and the tables hold their entries in that reversed order (k + 1, k, k + 3, k + 2, ... for W = 4),
// so a step loads them as they stand. Each step reads all its values before it writes any, so the
// middle value M/2, which is its own partner, comes out right.
//
// Unblocked tables (M below 2^20) hold one entry per k; blocked ones (from M = 2^20) hold 1024 fine
// twiddles W^r and one coarse twiddle W^(1024 b) per block of 1024 pairs, multiplied per step.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftRealSplitPasses.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftInterleavedSigns.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::realsplit
{
// From this half length on the tables are blocked.
constexpr int64_t kBlockedHalfLength = int64_t{1} << 20;
constexpr int64_t kFinePairs = 1024;

// The two complex values of a vector in reverse order.
inline simd::F4 reverseValues(simd::F4 x)
{
    return simd::asFloat(simd::swapPairs(simd::asDouble(x)));
}

// The complex value at p in both halves.
inline simd::F4 broadcastValue(const float* p)
{
    return simd::asFloat(
        simd::set1<simd::D2>(simd::loadElement(reinterpret_cast<const double*>(p))));
}

enum class Pass
{
    split,        // table entries (cos/2, 1/2 - sin/2)
    splitBlocked, // twiddles (cos, -sin), the data halved first
    merge,        // table entries or twiddles (cos, -sin)
};

// One pair of vectors: a = front values (reversed), b = their back partners, t = the twiddle
// entries of a's lanes. Leaves the new front values (still reversed) in a, the new back ones in b.
template <Pass kPass, class V> inline void pairStep(V& a, V& b, V t)
{
    const V conj = imaginarySigns();
    if constexpr (kPass == Pass::splitBlocked)
    {
        const V half = simd::set1<V>(0.5f);
        const V ha = simd::mul(half, a), hbc = simd::bitXor(simd::mul(half, b), conj);
        const V g = simd::add(ha, hbc), h = simd::sub(ha, hbc);
        // R = (Wi Hr + Wr Hi, Wi Hi - Wr Hr)
        const V r = simd::add(simd::mul(simd::dupOdd(t), h),
                              simd::bitXor(simd::mul(simd::dupEven(t), simd::swapPairs(h)), conj));
        a = simd::add(g, r);
        b = simd::bitXor(simd::sub(g, r), conj);
        return;
    }
    const V bc = simd::bitXor(b, conj);
    const V d = simd::sub(a, bc);
    const V swapped = simd::mul(simd::dupEven(t), simd::swapPairs(d));
    if constexpr (kPass == Pass::split)
    {
        // P = (b Dr + a Di, b Di - a Dr) with the entry (a, b); front conj B + P, back conj(A - P)
        const V p = simd::add(simd::mul(simd::dupOdd(t), d), simd::bitXor(swapped, conj));
        b = simd::bitXor(simd::sub(a, p), conj);
        a = simd::add(bc, p);
    }
    else
    {
        // P = (s' Dr - c Di, s' Di + c Dr) with the entry (c, s'); G = A + conj B
        const V g = simd::add(a, bc);
        const V p = simd::add(simd::mul(simd::dupOdd(t), d), simd::bitXor(swapped, realSigns()));
        a = simd::add(g, p);
        b = simd::bitXor(simd::sub(g, p), conj);
    }
}

// The steps of a run of pairs k = first .. first + 4 count - 1 (two vectors of front values, two
// of back values each), reading the source and writing the destination (they may be the same).
// twiddles(step) gives the two entry vectors of a step, in table order.
template <Pass kPass, bool kAligned, class Twiddles>
inline void runSteps(const float* src, float* dst, int64_t m, int64_t first, int64_t count,
                     Twiddles twiddles)
{
    using V = simd::F4;
    for (int64_t step = 0; step < count; ++step)
    {
        const int64_t k = first + 4 * step;
        V t0, t1;
        twiddles(step, t0, t1);
        // Front values k .. k + 3 (reversed pairs), back values m - k - 3 .. m - k.
        V a0 = reverseValues(simd::loadu<V>(src + 2 * k));
        V a1 = reverseValues(simd::loadu<V>(src + 2 * k + 4));
        V b0 = simd::loadRow<kAligned, V>(src + 2 * (m - k - 1));
        V b1 = simd::loadRow<kAligned, V>(src + 2 * (m - k - 3));
        pairStep<kPass>(a0, b0, t0);
        pairStep<kPass>(a1, b1, t1);
        simd::storeu(dst + 2 * k, reverseValues(a0));
        simd::storeu(dst + 2 * k + 4, reverseValues(a1));
        simd::storeRow<kAligned>(dst + 2 * (m - k - 1), b0);
        simd::storeRow<kAligned>(dst + 2 * (m - k - 3), b1);
    }
}

// A whole pass over the pairs k = 1 .. m/2: unblocked from one table entry per k, blocked from
// the fine twiddle of k mod 1024 times the coarse twiddle of its block.
template <Pass kPass, bool kAligned>
inline void wholePass(const float* src, float* dst, int64_t m, const float* table)
{
    using V = simd::F4;
    if (m < kBlockedHalfLength)
    {
        runSteps<kPass, kAligned>(src, dst, m, 1, m / 8,
                                  [table](int64_t step, V& t0, V& t1)
                                  {
                                      t0 = simd::load<V>(table + 8 * step);
                                      t1 = simd::load<V>(table + 8 * step + 4);
                                  });
        return;
    }
    constexpr Pass kBlockedPass = kPass == Pass::split ? Pass::splitBlocked : kPass;
    const float* coarseTable = table + 2 * kFinePairs;
    for (int64_t block = 0; block < m / (2 * kFinePairs); ++block)
    {
        const V coarse = broadcastValue(coarseTable + 2 * block);
        runSteps<kBlockedPass, kAligned>(
            src, dst, m, 1 + kFinePairs * block, kFinePairs / 4,
            [table, coarse](int64_t step, V& t0, V& t1)
            {
                t0 = simd::cmul(simd::load<V>(table + 8 * step), coarse);
                t1 = simd::cmul(simd::load<V>(table + 8 * step + 4), coarse);
            });
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft::realsplit

DSP_LEVEL_WARNINGS_END
