// The pass plan of the SSE4.2 level's medium transform, shared by its twiddle builder and its
// passes. Per-level header: include core/DspLevel.h first.
//
// The first pass leaves transforms of 4 points. While the bits still to combine are not a multiple
// of 3 the next pass is radix 4; after that every pass is radix 8. The last pass writes the output.
#pragma once

#ifndef DSP_LEVEL_NS
#error "FftMediumPlan.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

namespace dsp::DSP_LEVEL_NS::fft
{
// One pass after the first: it combines `radix` sub-transforms into transforms of 2^spanLog2.
struct MediumPass
{
    int radix;
    int spanLog2;
};

// The passes after the first, in order: radix and the stage each one reaches. The first pass
// leaves stage 2; `Rule::radix8(order, c)` says whether the pass that leaves stage c is radix 8
// (else it is radix 4).
template <class Rule> class PassPlan
{
public:
    explicit PassPlan(int order)
    {
        for (int c = 2; c < order;)
        {
            const int radixLog2 = Rule::radix8(order, c) ? 3 : 2;
            c += radixLog2;
            passes_[count_++] = {1 << radixLog2, c};
        }
    }
    const MediumPass* begin() const { return passes_; }
    const MediumPass* end() const { return passes_ + count_; }
    int size() const { return count_; }

private:
    // Only the first count_ entries are ever read; left unset, since zeroing them costs a small
    // transform a noticeable share of its time.
    MediumPass passes_[16];
    int count_ = 0;
};

// The SSE4.2 medium transform's rule: radix 8 once the bits still to combine are a multiple of 3.
struct MediumRule
{
    static constexpr bool radix8(int order, int c) { return (order - c) % 3 == 0; }
};
using MediumPlan = PassPlan<MediumRule>;
} // namespace dsp::DSP_LEVEL_NS::fft
