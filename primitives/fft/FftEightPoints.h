// The 8-point transform of the SSE4.2 level's medium kernels, straight through on one vector of
// four bins: the 4-point transforms of the even and the odd points, the odd ones rotated by W8^k,
// then X[k] and X[k + 4] as sum and difference. The kernels load and store the points in their
// own layout around it. Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftEightPoints.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "core/DspLevelWarnings.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::medium
{
// The 4-point transform of x[first], x[first + 2], x[first + 4], x[first + 6] (real and imaginary
// parts apart), bin k into lane k of the rows.
template <int kSigma> Cx<simd::F4> fourPoints(const float* re, const float* im, int first)
{
    const float sr = re[first] + re[first + 4], si = im[first] + im[first + 4];
    const float tr = re[first] - re[first + 4], ti = im[first] - im[first + 4];
    const float ur = re[first + 2] + re[first + 6], ui = im[first + 2] + im[first + 6];
    const float vr = re[first + 2] - re[first + 6], vi = im[first + 2] - im[first + 6];
    // Bins 1 and 3: t + r(v) and t - r(v), r the quarter turn of the direction.
    const float r1 = kSigma < 0 ? tr + vi : tr - vi, i1 = kSigma < 0 ? ti - vr : ti + vr;
    const float r3 = kSigma < 0 ? tr - vi : tr + vi, i3 = kSigma < 0 ? ti + vr : ti - vr;
    const float binRe[4] = {sr + ur, r1, sr - ur, r3}, binIm[4] = {si + ui, i1, si - ui, i3};
    return {simd::loadu<simd::F4>(binRe), simd::loadu<simd::F4>(binIm)};
}

// Bins 0 .. 3 (low) and 4 .. 7 (high) of the points re[0 .. 7], im[0 .. 7].
template <int kSigma>
void eightPoints(const float* re, const float* im, Cx<simd::F4>& low, Cx<simd::F4>& high)
{
    using simd::F4;
    const Cx<F4> e = fourPoints<kSigma>(re, im, 0), o = fourPoints<kSigma>(re, im, 1);
    constexpr float c = kHalfSqrt2UlpAbove;
    const float wr[4] = {1.0f, c, 0.0f, -c}, wi[4] = {0.0f, -c, -1.0f, -c};
    const Cx<F4> w = {simd::loadu<F4>(wr), simd::loadu<F4>(wi)};
    const Cx<F4> t = twiddled<kSigma, TwiddleForm::A>(o, w);
    low = e + t;
    high = e - t;
}
} // namespace dsp::DSP_LEVEL_NS::fft::medium

DSP_LEVEL_WARNINGS_END
