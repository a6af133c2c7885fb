// The pass plans of the AVX2 and AVX-512 levels' power-of-two transforms, shared by their twiddle
// builders and their passes. Per-level header: include core/DspLevel.h first.
//
// The first pass leaves transforms of 4 points (stage c = 2); each later pass is radix 4 (c to
// c + 2) or radix 8 (c to c + 3) until c reaches the order n. With r = n - c bits still to combine,
// a pass is radix 8 when r = 3, or when r >= 5 and c >= 3; the narrow plan (groups of 8 twiddles,
// the AVX2 medium transforms and the large-order leaf blocks) takes that second radix-8 case only
// up to order 11, and adds a radix-8 pass at c = 4 for an odd order; every other pass is radix 4.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftPassPlans.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include "fft/FftMediumPlan.h"

namespace dsp::DSP_LEVEL_NS::fft
{
enum class PassLayout
{
    Narrow, // twiddle groups of 8
    Wide,   // twiddle groups of 16
};

// Whether the pass that leaves stage c of a transform of 2^order points is radix 8.
template <PassLayout kLayout> constexpr bool radix8Pass(int order, int c)
{
    const int r = order - c;
    if (r == 3) return true;
    if (kLayout == PassLayout::Wide) return r >= 5 && c >= 3;
    return (r >= 5 && c >= 3 && order <= 11) || (c == 4 && order % 2 == 1);
}

template <PassLayout kLayout> struct LayoutRule
{
    static constexpr bool radix8(int order, int c) { return radix8Pass<kLayout>(order, c); }
};

using NarrowPlan = PassPlan<LayoutRule<PassLayout::Narrow>>;
using WidePlan = PassPlan<LayoutRule<PassLayout::Wide>>;
} // namespace dsp::DSP_LEVEL_NS::fft
