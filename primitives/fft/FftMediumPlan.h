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

class MediumPlan
{
public:
    explicit MediumPlan(int order)
    {
        for (int done = 2; done < order;)
        {
            const int radixLog2 = (order - done) % 3 != 0 ? 2 : 3;
            done += radixLog2;
            passes_[count_++] = {1 << radixLog2, done};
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
} // namespace dsp::DSP_LEVEL_NS::fft
