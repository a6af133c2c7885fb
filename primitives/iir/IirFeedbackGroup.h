// One group of four outputs of the look-ahead feedback, shared by the feedback passes and the
// cascade's block path, so that both compute every output with the same operations:
//
//   y[n + j] = past_j + within_j,   past_j = sum over k of D[k][j] * y[n - 1 - k]
//
// past_j is summed from the oldest output to the newest; within_j follows the fixed grouping
//   within_0 = w0, within_1 = w1 + h1 w0, within_2 = (h1 w1 + h2 w0) + w2,
//   within_3 = (h2 w1 + h3 w0) + (h1 w2 + w3).
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirFeedbackGroup.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "iir/IirVector.h"

namespace dsp::DSP_LEVEL_NS::iir
{
// Four floats (any alignment) widened exactly: the inputs of a group of the one-pass kernels.
inline Quad quadLoadWidened(const float* p)
{
#if DSP_LEVEL == 0
    return quadFromPairs(simd::loadWidened<Pair>(p), simd::loadWidened<Pair>(p + 2));
#else
    return {simd::loadWidened<simd::D4>(p)};
#endif
}

// Lane 0 to 3 of q in every lane.
inline Quad quadBroadcastLane(Quad q, int lane)
{
#if DSP_LEVEL == 0
    const Pair half = lane < 2 ? q.lo : q.hi;
    const Pair both = (lane & 1) ? simd::dupOdd(half) : simd::dupEven(half);
    return {both, both};
#else
    switch (lane)
    {
    case 0:
        return {simd::permuteQuads<0x00>(q.v)};
    case 1:
        return {simd::permuteQuads<0x55>(q.v)};
    case 2:
        return {simd::permuteQuads<0xAA>(q.v)};
    default:
        return {simd::permuteQuads<0xFF>(q.v)};
    }
#endif
}

// h1, h2, h3 of a look-ahead matrix of the given order, in the pairs the grouping uses.
struct WithinTaps
{
    Pair h12, h23;
    double h1;
    WithinTaps() = default;
    WithinTaps(const double* fbMatrix, int32_t order)
        : h12(pairLoad(fbMatrix + 4 * (order + 1) + 2)), h23(pairLoad(fbMatrix + 4 * order + 2)),
          h1(fbMatrix[0])
    {
    }
};

// within_0 .. within_3 of a group from its four feed-forward values, in the fixed grouping.
inline Quad withinGroup(const double* w, const WithinTaps& h)
{
    const double w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    const Pair low = pairSet(w0, w1 + h.h1 * w0);
    const Pair cross = pairAdd(pairMul(h.h12, pairSet1(w1)), pairMul(h.h23, pairSet1(w0)));
    const Pair high = pairAdd(cross, pairSet(w2, h.h1 * w2 + w3));
    return quadFromPairs(low, high);
}

// The same from the four values in a register: each lane computed by the same operations.
inline Quad withinGroup(Quad w, const WithinTaps& h)
{
    const Pair lo = lowPair(w), hi = highPair(w), h1 = pairSet1(h.h1);
    const Pair w0 = simd::dupEven(lo), w1 = simd::dupOdd(lo);
    const Pair low = simd::blend<2>(lo, pairAdd(lo, pairMul(h1, w0)));
    const Pair cross = pairAdd(pairMul(h.h12, w1), pairMul(h.h23, w0));
    const Pair high =
        pairAdd(cross, simd::blend<2>(hi, pairAdd(pairMul(h1, simd::dupEven(hi)), hi)));
    return quadFromPairs(low, high);
}

#if DSP_LEVEL >= 2
// The taps of two recursions, one in each half of a register.
struct WithinTapsPair
{
    QuadPair h1, h12, h23; // lanes 2 and 3 of each half hold h12 and h23
    WithinTapsPair(const WithinTaps& lo, const WithinTaps& hi)
        : h1(quadPair(quadSet1(lo.h1), quadSet1(hi.h1))),
          h12(quadPair(quadFromPairs(lo.h12, lo.h12), quadFromPairs(hi.h12, hi.h12))),
          h23(quadPair(quadFromPairs(lo.h23, lo.h23), quadFromPairs(hi.h23, hi.h23)))
    {
    }
};

// The within values of two groups, one in each half, each lane by the operations and operand
// order of withinGroup.
inline QuadPair withinGroup(QuadPair w, const WithinTapsPair& h)
{
    const QuadPair even = quadPairMul(h.h1, quadPairDupEven(w)); // h1 w0, h1 w0, h1 w2, h1 w2
    QuadPair sums = quadPairAddIn<0x2>(w, w, even);              // w1 + h1 w0
    sums = quadPairAddIn<0x8>(sums, even, w);                    // h1 w2 + w3
    const QuadPair cross = quadPairAdd(quadPairMul(h.h12, quadPairBroadcastLane<1>(w)),
                                       quadPairMul(h.h23, quadPairBroadcastLane<0>(w)));
    return quadPairAddIn<0xC>(sums, cross, sums);
}
#endif

// How a group hands its newest outputs to the next one, in every lane.
enum class Carry
{
    // Computed again as broadcasts, with the same operations from broadcast matrix entries: the
    // group-to-group dependency is one multiplication and N additions, at the price of N more
    // vector sums a group. Best where the recursion's latency alone sets the pace.
    broadcastSums,
    // Broadcast from the group's outputs: a lane move more on the dependency, far fewer operations.
    // Best where the recursion shares the processor with other work of the same pass.
    laneMoves,
};

// Orders 1 to 4: every past output of a group comes from the group before it, and the recursion
// carries each of its newest N outputs in every lane. Either carry gives the same bits (the
// feedback passes carry broadcast sums at orders 1 and 2 only).
template <int kOrder, Carry kCarry = Carry::broadcastSums> class FixedFeedback
{
public:
    FixedFeedback() = default;
    // first: the N outputs before the first group, oldest first.
    FixedFeedback(const double* fbMatrix, const double* first) { start(fbMatrix, first); }

    void start(const double* fbMatrix, const double* first)
    {
        for (int k = 0; k < kOrder; ++k)
        {
            rows[k] = quadLoad(fbMatrix + 4 * k);
            if constexpr (kCarry == Carry::broadcastSums)
                for (int age = 0; age < kOrder; ++age)
                    entries[k][age] = quadSet1(fbMatrix[4 * k + 3 - age]);
        }
        for (int age = 0; age < kOrder; ++age) newest[age] = quadSet1(first[kOrder - 1 - age]);
    }

    // The group's four outputs from its within values.
    Quad group(Quad within)
    {
        // past_j = D[N-1][j] y[n-N] + ... + D[0][j] y[n-1], oldest first.
        Quad past = quadMul(rows[kOrder - 1], newest[kOrder - 1]);
        for (int k = kOrder - 2; k >= 0; --k) past = quadAdd(past, quadMul(rows[k], newest[k]));
        const Quad result = quadAdd(past, within);

        if constexpr (kCarry == Carry::broadcastSums)
        {
            // The same sums for lanes 3, 2, ... as broadcasts.
            Quad next[kOrder];
            for (int age = 0; age < kOrder; ++age)
            {
                Quad lane = quadMul(entries[kOrder - 1][age], newest[kOrder - 1]);
                for (int k = kOrder - 2; k >= 0; --k)
                    lane = quadAdd(lane, quadMul(entries[k][age], newest[k]));
                next[age] = quadAdd(lane, quadSet1(quadLane(within, 3 - age)));
            }
            for (int age = 0; age < kOrder; ++age) newest[age] = next[age];
        }
        else
        {
            for (int age = 0; age < kOrder; ++age) newest[age] = quadBroadcastLane(result, 3 - age);
        }
        return result;
    }

    // The output age + 1 places before the next group (age 0: the newest).
    double newestOutput(int age) const { return quadLane(newest[age], 0); }

private:
    Quad rows[kOrder];            // rows[k] = D[k][0..3]
    Quad entries[kOrder][kOrder]; // broadcast sums: entries[k][age] = D[k][3 - age] in every lane
    Quad newest[kOrder];          // newest[age] = y[n - 1 - age] in every lane
};
} // namespace dsp::DSP_LEVEL_NS::iir
