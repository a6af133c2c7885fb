// The level copies of DspMallocFloat and DspMallocDouble: a block for count elements from the
// aligned allocator. Level 1 runs the level-0 copies.
#include "core/DspLevel.h"

namespace dsp::DSP_LEVEL_NS
{
float* DSP_LEVEL_FN(DspMallocFloat)(int32_t count)
{
    constexpr int32_t kMaxCount = 0x1FFFFFFF; // 4 x count still fits 32 bits
    if (count < 1 || count > kMaxCount) return nullptr;
    return static_cast<float*>(DspAlignedMalloc(count * 4));
}

double* DSP_LEVEL_FN(DspMallocDouble)(int32_t count)
{
    constexpr int32_t kMaxCount = 0x0FFFFFFF; // 8 x count still fits 32 bits
    if (count < 1 || count > kMaxCount) return nullptr;
    return static_cast<double*>(DspAlignedMalloc(count * 8));
}
} // namespace dsp::DSP_LEVEL_NS
