// The combination passes of the large-order transform, written once over the vector type V (W
// lanes), the direction kSigma (+1 inverse, -1 forward) and the rounding of the twiddle products.
// Per-level header: include core/DspLevel.h first.
//
// The work buffer holds h groups of radix rows of l points in the split-block layout of width W;
// row q of a group holds the sub-transform rev(q) and the pass leaves the group's outputs in
// natural row order, every group with the same twiddles: the twiddle pass of the medium transform
// with the eighth-turn constant rounded to nearest. The last pass (one group of four rows) reads
// w1 and w2 for the first half of the positions only: the second half's are w1 turned by an
// eighth and w2 by a quarter turn, w3 = w1 w2 is never formed.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftCombinationPasses.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "fft/FftCombinationPlan.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::combination
{
using medium::kW;

// One radix-4 or radix-8 pass (not the last) over h groups of rows of l points; returns the
// twiddles of the next pass.
template <int kRadix, int kSigma, TwiddleForm kForm, class V>
inline const float* radixPass(float* work, int64_t l, int64_t h, const float* tw)
{
    return medium::twiddlePass<kRadix, kSigma, kForm, medium::EighthTurn::Nearest, V>(
        work, h * kRadix * l, l, tw, medium::SplitOut{});
}

// The last radix 4 at the W positions from k: c = Y2 w2, then (b + e, b - e) = w1 (Y1 +- Y3 w2),
// conjugate twiddles in the inverse; rows hold Y0, Y2, Y1, Y3.
template <int kSigma, TwiddleForm kForm, class V>
DSP_FFT_INLINE void lastRadix4Step(float* work, int64_t k, int64_t l, Cx<V> w1, Cx<V> w2)
{
    auto row = [=](int q) { return work + 2 * (q * l + k); };
    const Cx<V> y0 = simd::loadSplitRows<true, V>(row(0));
    const Cx<V> c = medium::twiddled<kSigma, kForm>(simd::loadSplitRows<true, V>(row(1)), w2);
    const Cx<V> y1 = simd::loadSplitRows<true, V>(row(2));
    const Cx<V> v = medium::twiddled<kSigma, kForm>(simd::loadSplitRows<true, V>(row(3)), w2);
    const Cx<V> sum = medium::twiddled<kSigma, kForm>(y1 + v, w1);
    const Cx<V> diff = medium::twiddled<kSigma, kForm>(y1 - v, w1);
    const Cx<V> e = y0 + c, f = y0 - c;
    simd::storeSplitRows<true>(row(0), e + sum);
    simd::storeSplitRows<true>(row(2), e - sum);
    simd::storeSplitRows<true>(row(1), medium::plusTurn<kSigma>(f, diff));
    simd::storeSplitRows<true>(row(3), medium::minusTurn<kSigma>(f, diff));
}

// The last radix 4 over one group of four rows of l points; returns the twiddles after its own.
template <int kSigma, TwiddleForm kForm, class V>
inline const float* lastRadix4Pass(float* work, int64_t l, const float* tw)
{
    const V c8 = simd::set1<V>(kHalfSqrt2Nearest);
    const int64_t half = l / 2;
    for (int64_t k = 0; k < half; k += kW<V>, tw += 4 * kW<V>)
    {
        const Cx<V> w1 = medium::twiddleRow<V>(tw, 1), w2 = medium::twiddleRow<V>(tw, 2);
        lastRadix4Step<kSigma, kForm>(work, k, l, w1, w2);
        // Half a row on: w1 times e^(-i pi/4) = ((re + im) c8, (im - re) c8), w2 times -i.
        const Cx<V> w1Turned = {simd::mul(simd::add(w1.re, w1.im), c8),
                                simd::mul(simd::sub(w1.im, w1.re), c8)};
        const Cx<V> w2Turned = {w2.im, simd::neg(w2.re)};
        lastRadix4Step<kSigma, kForm>(work, k + half, l, w1Turned, w2Turned);
    }
    return tw;
}

// Every pass of a level of 2^split rows over one gathered column chunk; returns the twiddles of
// the next chunk.
template <int kSigma, TwiddleForm kForm, class V>
inline const float* combineChunk(float* work, int32_t split, const float* tw)
{
    const FftCombinationPlan plan = fftCombinationPlan(split);
    for (int32_t i = 0; i < plan.count; ++i)
    {
        const FftCombinationPass& pass = plan.passes[i];
        if (pass.last)
            tw = lastRadix4Pass<kSigma, kForm, V>(work, pass.rowLength, tw);
        else if (pass.radix == 4)
            tw = radixPass<4, kSigma, kForm, V>(work, pass.rowLength, pass.groups, tw);
        else
            tw = radixPass<8, kSigma, kForm, V>(work, pass.rowLength, pass.groups, tw);
    }
    return tw;
}
} // namespace dsp::DSP_LEVEL_NS::fft::combination

DSP_LEVEL_WARNINGS_END
