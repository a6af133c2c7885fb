// DspExpInPlace at one code level: the argument checks, the entry stub and the level's record of
// exponential kernels, whose slot 0 does the work.
#include "core/DspLevel.h"

#include "vm/VecExp.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Per-element cost figures of the three kernels at this level (informative only).
#if DSP_LEVEL == 0
constexpr float kCost[3] = {4.6f, 24.468f, 3.3f};
#elif DSP_LEVEL == 1
constexpr float kCost[3] = {1.096f, 1.292f, 0.794f};
#elif DSP_LEVEL == 2
constexpr float kCost[3] = {0.577f, 0.611f, 0.495f};
#else
constexpr float kCost[3] = {0.611f, 0.64f, 0.525f};
#endif
} // namespace

const DspVecMathRecord DSP_LEVEL_FN(DspVecExpRecord) = {
    {&DSP_LEVEL_FN(DspVecExpSlot0), &DSP_LEVEL_FN(DspVecExpSlot1), &DSP_LEVEL_FN(DspVecExpSlot2)},
    {kCost[0], kCost[1], kCost[2]}};

DspStatus DSP_LEVEL_FN(DspVecExp)(const float* src, float* dst, int32_t len)
{
    return DSP_LEVEL_FN(DspVecExpRecord).slot[0](src, dst, len);
}

DspStatus DSP_LEVEL_FN(DspExpInPlace)(float* srcDst, int32_t len)
{
    if (!srcDst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    return DSP_LEVEL_FN(DspVecExp)(srcDst, srcDst, len);
}
} // namespace dsp::DSP_LEVEL_NS
