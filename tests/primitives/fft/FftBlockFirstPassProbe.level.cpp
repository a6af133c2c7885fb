// This level's copies of the block kernels' first pass, at 4 lanes and (from level 1) at 8, for
// the test that compares every width and level bit for bit (FftBlockFirstPassTest.cpp).
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include <cstdint>

#include "fft/FftBlockFirstPass.h"

namespace dsp::DSP_LEVEL_NS
{
// The pass over n points at src into work (64-byte aligned) in the split layout of `lanes`
// points per block; false when this level has no vectors of that width.
bool blockFirstPassProbe(const float* src, float* work, int64_t n, int sigma, int lanes)
{
    if (lanes == 4)
    {
        if (sigma < 0)
            fft::block::contiguousFirstPass<-1, simd::F4>(src, work, n);
        else
            fft::block::contiguousFirstPass<1, simd::F4>(src, work, n);
        return true;
    }
#if DSP_LEVEL >= 1
    if (lanes == 8)
    {
        if (sigma < 0)
            fft::block::contiguousFirstPass<-1, simd::F8>(src, work, n);
        else
            fft::block::contiguousFirstPass<1, simd::F8>(src, work, n);
        return true;
    }
#endif
    return false;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT_LOCAL(blockFirstPassProbe);
