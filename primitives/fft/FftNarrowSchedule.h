// The pass schedule of the 8-lane medium and block transforms: the narrow pass plan on rows of
// eight, the twiddle groups of 8 read as they lie, fused twiddle products (the product by the
// twiddle's imaginary part rounded first) and sqrt(1/2) one unit above its nearest float in the
// radix-8 passes; each block opens with the pass to 16-point transforms in 128-bit halves.
// Per-level header (levels 1 to 3): include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftNarrowSchedule.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "core/DspLevelWarnings.h"
#include "core/simd/Simd.h"
#include "fft/FftBlockedSchedule.h"
#include "fft/FftPassPlans.h"
#include "fft/FftSpanFourPass.h"

DSP_LEVEL_WARNINGS_BEGIN

namespace dsp::DSP_LEVEL_NS::fft::narrow
{
constexpr TwiddleForm kForm = TwiddleForm::B;

template <int kSigma>
using Schedule = blocked::BlockedSchedule<kSigma, kForm, medium::EighthTurn::UlpAbove, simd::F8,
                                          NarrowPlan, blocked::TwiddleTable<8>>;

// The n points at work (32-byte aligned) through every pass after the first, the last writing
// through `last`. firstPass(first, points) fills the block of work points first .. first + points
// - 1 with its 4-point transforms (split blocks of width 4) before the block's passes run, or does
// nothing when the first pass already ran over the whole array.
template <int kSigma, class FirstPass, class Last>
inline void laterPasses(float* work, int64_t n, const float* twiddles, FirstPass&& firstPass,
                        const Last& last)
{
    Schedule<kSigma>::run(
        work, n, twiddles,
        [work, &firstPass](int64_t first, int64_t points, const float* tw)
        {
            firstPass(first, points);
            medium::spanFourPass<kSigma, kForm>(work + 2 * first, points, tw);
        },
        last);
}
} // namespace dsp::DSP_LEVEL_NS::fft::narrow

DSP_LEVEL_WARNINGS_END
