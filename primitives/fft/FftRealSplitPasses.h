// The passes between a real transform of N points and the complex transform of M = N/2 points over
// z[n] = x[2n] + i x[2n + 1], written once over the vector type V (4, 8 or 16 floats), the order of
// the table entries and the half length from which the tables are blocked. Per-level header:
// include core/DspLevel.h first.
//
//   forward split:  X[k] = (Z[k] + conj Z[M - k]) / 2 - i W^k (Z[k] - conj Z[M - k]) / 2
//   inverse merge:  Z'[k] = (X[k] + conj X[M - k]) + i e^(i theta_k) (X[k] - conj X[M - k])
//
// for k = 1 .. M/2, each step serving the pairs (k, M - k) of a run of front values k ascending and
// the back values M - k descending; value 0 is the caller's. A vector holds W/2 complex values
// (interleaved). The table holds a run's entries either pair-swapped (k + 1, k, k + 3, k + 2, ...)
// or in natural order (k, k + 1, ...); a step brings the front run into the table's order (swapping
// the two values of every 128-bit block, or leaving them) and its back run into the order of their
// partners (reversing the 128-bit blocks, or every value), so the lanes meet their entries and
// partners as they stand. Each step reads all its values before it writes any, so the middle value
// M/2, which is its own partner, comes out right.
//
// Unblocked tables hold one entry per k; blocked ones hold 1024 fine twiddles W^r and one coarse
// twiddle W^(1024 b) per block of 1024 pairs, multiplied per step.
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
constexpr int64_t kFinePairs = 1024;
// A blocked threshold that no half length reaches: the tables are never blocked.
constexpr int64_t kNeverBlocked = INT64_MAX;

enum class TableOrder
{
    pairSwapped, // entries of a run: k + 1, k, k + 3, k + 2, ...
    natural,     // entries of a run: k, k + 1, k + 2, ...
};

// The complex values of a vector.
template <class V> constexpr int64_t kValues = simd::kLanes<V> / 2;

// The two complex values of every 128-bit block swapped.
template <class V> inline V swapValuesInBlocks(V x)
{
    return simd::asFloat(simd::swapPairs(simd::asDouble(x)));
}
// The 128-bit blocks in reverse order, each block as it is.
template <class V> inline V reverseBlocks(V x)
{
    if constexpr (simd::kBits<V> == 128) return x;
#if DSP_LEVEL >= 1
    else if constexpr (simd::kBits<V> == 256)
        return simd::pickHalves<0x01>(x, x);
#endif
#if DSP_LEVEL >= 2
    else
        return simd::shuffleBlocks<_MM_SHUFFLE(0, 1, 2, 3)>(x, x);
#endif
}
#if DSP_LEVEL >= 1
// The first c complex values (1 <= c <= W/2) in reverse order, the lanes past them undefined: one
// lane permute, float lane j from lane 2c - 2 - j (j even) or 2c - j (j odd). 8 floats and up.
template <class V> inline V reverseFirstValues(V x, int c)
{
    using I = typename simd::Traits<V>::Int;
    const I lane = simd::laneIndices<I>();
    const I odd = simd::andI(lane, simd::set1I<I>(1));
    return simd::permute(
        x, simd::addI(simd::subI(simd::set1I<I>(2 * c - 2), lane), simd::shiftLeft<1>(odd)));
}
#endif

// The complex values in reverse order: one lane permute from 8 floats up.
template <class V> inline V reverseValues(V x)
{
    if constexpr (simd::kBits<V> == 128) return swapValuesInBlocks(x);
#if DSP_LEVEL >= 1
    else if constexpr (simd::kBits<V> == 256)
        return simd::asFloat(simd::permuteQuads<_MM_SHUFFLE(0, 1, 2, 3)>(simd::asDouble(x)));
#endif
#if DSP_LEVEL >= 2
    else
        return reverseFirstValues(x, static_cast<int>(kValues<V>));
#endif
}

// A front run (values k, k + 1, ... as loaded) in the table's order, and back. Both moves undo
// themselves.
template <TableOrder kOrder, class V> inline V frontInTableOrder(V x)
{
    if constexpr (kOrder == TableOrder::pairSwapped)
        return swapValuesInBlocks(x);
    else
        return x;
}
// A back run (values M - k - W/2 + 1 .. M - k as loaded) lined up with its partners, and back.
template <TableOrder kOrder, class V> inline V backInTableOrder(V x)
{
    if constexpr (kOrder == TableOrder::pairSwapped)
        return reverseBlocks(x);
    else
        return reverseValues(x);
}

// The complex value at p in every value of V.
template <class V> inline V broadcastValue(const float* p)
{
    return simd::asFloat(
        simd::set1<ValueLanes<V>>(simd::loadElement(reinterpret_cast<const double*>(p))));
}

enum class Pass
{
    split,        // table entries (cos/2, 1/2 - sin/2)
    splitBlocked, // twiddles (cos, -sin), the data halved first
    merge,        // table entries or twiddles (cos, -sin)
};

// One pair of vectors: a = front values, b = their back partners, t = the twiddle entries of a's
// lanes (all in table order). Leaves the new front values in a, the new back ones in b. Every lane
// pair is computed on its own, so a value gives the same bits at every width.
template <Pass kPass, class V> inline void pairStep(V& a, V& b, V t)
{
    const V conj = imaginarySigns<V>();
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
        const V p = simd::add(simd::mul(simd::dupOdd(t), d), simd::bitXor(swapped, realSigns<V>()));
        a = simd::add(g, p);
        b = simd::bitXor(simd::sub(g, p), conj);
    }
}

// The steps of a run of pairs k = first .. first + 2 (W/2) count - 1 (two vectors of front values,
// two of back values each), reading the source and writing the destination (they may be the same).
// twiddles(step, t0, t1) gives the two entry vectors of a step, in table order. kAligned: the back
// runs are aligned to the vector's size.
template <Pass kPass, class V, TableOrder kOrder, bool kAligned, class Twiddles>
inline void runSteps(const float* src, float* dst, int64_t m, int64_t first, int64_t count,
                     Twiddles twiddles)
{
    constexpr int64_t kRun = kValues<V>;
    for (int64_t step = 0; step < count; ++step)
    {
        const int64_t k = first + 2 * kRun * step;
        V t0, t1;
        twiddles(step, t0, t1);
        // Front values k .. k + 2 W/2 - 1, back values m - k - 2 W/2 + 1 .. m - k.
        V a0 = frontInTableOrder<kOrder>(simd::loadu<V>(src + 2 * k));
        V a1 = frontInTableOrder<kOrder>(simd::loadu<V>(src + 2 * (k + kRun)));
        V b0 = backInTableOrder<kOrder>(simd::loadRow<kAligned, V>(src + 2 * (m - k - kRun + 1)));
        V b1 =
            backInTableOrder<kOrder>(simd::loadRow<kAligned, V>(src + 2 * (m - k - 2 * kRun + 1)));
        pairStep<kPass>(a0, b0, t0);
        pairStep<kPass>(a1, b1, t1);
        simd::storeu(dst + 2 * k, frontInTableOrder<kOrder>(a0));
        simd::storeu(dst + 2 * (k + kRun), frontInTableOrder<kOrder>(a1));
        simd::storeRow<kAligned>(dst + 2 * (m - k - kRun + 1), backInTableOrder<kOrder>(b0));
        simd::storeRow<kAligned>(dst + 2 * (m - k - 2 * kRun + 1), backInTableOrder<kOrder>(b1));
    }
}

#if DSP_LEVEL >= 1
// The c pairs k .. k + c - 1 (1 <= c <= W/2, all below m/2) in one vector of front values and one
// of back values, the lanes past c neither read nor written; entries holds the table entries of
// k .. k + c - 1 in natural order. The same arithmetic as a lane of a step, so the same bits.
template <Pass kPass, class V>
inline void runGroup(const float* src, float* dst, int64_t m, int64_t k, int c,
                     const float* entries)
{
    const int floats = 2 * c;
    const int64_t back = m - k - c + 1; // the back values m - k - c + 1 .. m - k
    V a = simd::loadPartial<V>(src + 2 * k, floats);
    V b = reverseFirstValues(simd::loadPartial<V>(src + 2 * back, floats), c);
    pairStep<kPass>(a, b, simd::loadPartial<V>(entries, floats));
    simd::storePartial(dst + 2 * k, a, floats);
    simd::storePartial(dst + 2 * back, reverseFirstValues(b, c), floats);
}

// The pairs k = 1 .. (m - 1)/2 of any m, each below its partner m - k (value 0 and a middle value
// m/2 are the caller's), from one table entry per k in natural order, entries[0] serving k = 1:
// steps of two vectors while they fill, then one vector of W/2 pairs, then one masked vector of the
// rest. Every pair is the same arithmetic wherever it falls.
template <Pass kPass, class V>
inline void runPairs(const float* src, float* dst, int64_t m, const float* entries)
{
    constexpr int64_t kLanes = simd::kLanes<V>; // pairs of a step: two vectors of W/2 values
    constexpr int kGroup = simd::kLanes<V> / 2;
    const int64_t pairs = (m - 1) / 2, steps = pairs / kLanes;
    runSteps<kPass, V, TableOrder::natural, false>(
        src, dst, m, 1, steps,
        [entries](int64_t step, V& t0, V& t1)
        {
            t0 = simd::loadu<V>(entries + 2 * kLanes * step);
            t1 = simd::loadu<V>(entries + 2 * kLanes * step + kLanes);
        });
    int64_t k = 1 + kLanes * steps;
    if (pairs - k + 1 >= kGroup)
    {
        runGroup<kPass, V>(src, dst, m, k, kGroup, entries + 2 * (k - 1));
        k += kGroup;
    }
    if (k <= pairs)
        runGroup<kPass, V>(src, dst, m, k, static_cast<int>(pairs - k + 1), entries + 2 * (k - 1));
}
#endif

// A whole pass over the pairs k = 1 .. m/2 (m a power of two, at least 2 W): unblocked from one
// table entry per k, blocked (from half length kBlockedFrom) from the fine twiddle of k mod 1024
// times the coarse twiddle of its block.
template <Pass kPass, class V, TableOrder kOrder, int64_t kBlockedFrom, bool kAligned>
inline void wholePass(const float* src, float* dst, int64_t m, const float* table)
{
    constexpr int64_t kLanes = simd::kLanes<V>;
    if (m < kBlockedFrom)
    {
        runSteps<kPass, V, kOrder, kAligned>(src, dst, m, 1, m / (4 * kValues<V>),
                                             [table](int64_t step, V& t0, V& t1)
                                             {
                                                 t0 = simd::load<V>(table + 2 * kLanes * step);
                                                 t1 = simd::load<V>(table + 2 * kLanes * step +
                                                                    kLanes);
                                             });
        return;
    }
    if constexpr (kBlockedFrom != kNeverBlocked)
    {
        constexpr Pass kBlockedPass = kPass == Pass::split ? Pass::splitBlocked : kPass;
        const float* coarseTable = table + 2 * kFinePairs;
        for (int64_t block = 0; block < m / (2 * kFinePairs); ++block)
        {
            const V coarse = broadcastValue<V>(coarseTable + 2 * block);
            runSteps<kBlockedPass, V, kOrder, kAligned>(
                src, dst, m, 1 + kFinePairs * block, kFinePairs / (2 * kValues<V>),
                [table, coarse](int64_t step, V& t0, V& t1)
                {
                    t0 = simd::cmul(simd::load<V>(table + 2 * kLanes * step), coarse);
                    t1 = simd::cmul(simd::load<V>(table + 2 * kLanes * step + kLanes), coarse);
                });
        }
    }
}

// wholePass with the back runs' alignment found at run time.
template <Pass kPass, class V, TableOrder kOrder, int64_t kBlockedFrom>
inline void runPass(const float* src, float* dst, int64_t m, const float* table)
{
    const auto bits = reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst);
    if ((bits & (sizeof(V) - 1)) == 0)
        wholePass<kPass, V, kOrder, kBlockedFrom, true>(src, dst, m, table);
    else
        wholePass<kPass, V, kOrder, kBlockedFrom, false>(src, dst, m, table);
}
} // namespace dsp::DSP_LEVEL_NS::fft::realsplit

DSP_LEVEL_WARNINGS_END
