// The radix-4 pass from 4-point to 16-point transforms on 8-lane rows, which also turns the split
// blocks of width 4 the first passes leave into split blocks of width 8. Per-level header (levels
// 1 to 3): include core/DspLevel.h first.
//
// A 16-point stretch at b holds four split blocks of width 4 (32 bytes: four real parts, four
// imaginary parts), the 4-point transforms Y0, Y2, Y1, Y3 in bit-reversed slot order. Four lanes
// serve one stretch, so each vector step takes two stretches, b in its lower 128-bit halves and
// b + 16 in its upper ones, and the 4-lane twiddle rows are the same in both halves. The outputs
// X[4 k + j] = Yk[j] leave as two split blocks of width 8 per stretch.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftSpanFourPass.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftMediumPasses.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::medium
{
// The points two stretches cover: one vector step.
constexpr int64_t kSpanFourStep = 32;

// The values of width-4 block `slot` of the stretches at p (lower halves) and p + 16 points (upper
// halves), as 8-lane rows.
inline Cx<simd::F8> stretchPair(const float* p, int slot)
{
    const simd::F8 low = simd::load<simd::F8>(p + 8 * slot);
    const simd::F8 high = simd::load<simd::F8>(p + 32 + 8 * slot);
    return {simd::pickHalves<0x20>(low, high), simd::pickHalves<0x31>(low, high)};
}

// Twiddle row j (1 .. 3) of the pass's 24-float group in both 128-bit halves.
inline Cx<simd::F8> spanFourRow(const float* tw, int j)
{
    return {simd::broadcastLanes(tw + 8 * (j - 1)), simd::broadcastLanes(tw + 8 * (j - 1) + 4)};
}

// The pass over `points` points at work (a multiple of 32; work 32-byte aligned), in place, its
// twiddle group at tw. kSigma: -1 forward, +1 inverse.
template <int kSigma, TwiddleForm kForm>
inline void spanFourPass(float* work, int64_t points, const float* tw)
{
    using simd::F8;
    const Cx<F8> rows[3] = {spanFourRow(tw, 1), spanFourRow(tw, 2), spanFourRow(tw, 3)};
    for (float* p = work; p != work + 2 * points; p += 2 * kSpanFourStep)
    {
        Cx<F8> y[4];
        radix4<kSigma, kForm, F8>([p](int slot) { return stretchPair(p, slot); },
                                  [&rows](int j) { return rows[j - 1]; },
                                  [&y](int k, Cx<F8> x) { y[k] = x; });
        // Stretch p: X[0 .. 7] from Y0, Y1 and X[8 .. 15] from Y2, Y3 (lower halves); stretch
        // p + 16 likewise from the upper halves.
        for (int k = 0; k < 4; k += 2)
        {
            simd::store(p + 8 * k, simd::pickHalves<0x20>(y[k].re, y[k + 1].re));
            simd::store(p + 8 * k + 8, simd::pickHalves<0x20>(y[k].im, y[k + 1].im));
            simd::store(p + 32 + 8 * k, simd::pickHalves<0x31>(y[k].re, y[k + 1].re));
            simd::store(p + 32 + 8 * k + 8, simd::pickHalves<0x31>(y[k].im, y[k + 1].im));
        }
    }
}
} // namespace dsp::DSP_LEVEL_NS::fft::medium

DSP_LEVEL_WARNINGS_END
