// The vector sine and cosine at one code level: the entry points, which hand their arguments to
// slot 1 of the level's records, the records, and the special-value helpers of the kernels.
#include "core/DspLevel.h"

#include "vm/VecTrig.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Per-element cost figures of the three kernels of each record (informative only).
#if DSP_LEVEL == 0
constexpr float kSinCost[3] = {4.6f, 7.98f, 3.86f};
constexpr float kCosCost[3] = {5.35f, 8.41f, 4.35f};
#elif DSP_LEVEL == 1
constexpr float kSinCost[3] = {1.492f, 3.004f, 1.237f};
constexpr float kCosCost[3] = {1.822f, 3.019f, 1.477f};
#elif DSP_LEVEL == 2
constexpr float kSinCost[3] = {0.746f, 1.481f, 0.674f};
constexpr float kCosCost[3] = {0.815f, 1.563f, 0.737f};
#else
constexpr float kSinCost[3] = {0.770f, 1.570f, 0.689f};
constexpr float kCosCost[3] = {0.858f, 1.699f, 0.766f};
#endif

// The element's pattern with the sign cleared; above this it is infinite or a NaN.
constexpr uint32_t kLargestFinite = 0x7F7FFFFF;

inline DspStatus specialValue(float x, float* out) noexcept
{
    uint32_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    bits &= 0x7FFFFFFF;
    if (bits <= kLargestFinite) return DspOk;
    if (bits == 0x7F800000)
    {
        *out = x * 0.0f; // the default NaN
        return DspWarnSinCosInfinity;
    }
    *out = x * x; // the same NaN, quiet
    return DspOk;
}
} // namespace

const DspVecMathRecord DSP_LEVEL_FN(DspVecSinRecord) = {
    {&DSP_LEVEL_FN(DspVecSinSlot0), &DSP_LEVEL_FN(DspVecSinSlot1), &DSP_LEVEL_FN(DspVecSinSlot2)},
    {kSinCost[0], kSinCost[1], kSinCost[2]}};

const DspVecMathRecord DSP_LEVEL_FN(DspVecCosRecord) = {
    {&DSP_LEVEL_FN(DspVecCosSlot0), &DSP_LEVEL_FN(DspVecCosSlot1), &DSP_LEVEL_FN(DspVecCosSlot2)},
    {kCosCost[0], kCosCost[1], kCosCost[2]}};

DspStatus DSP_LEVEL_FN(DspVecSin)(const float* src, float* dst, int32_t len)
{
    return DSP_LEVEL_FN(DspVecSinRecord).slot[1](src, dst, len);
}

DspStatus DSP_LEVEL_FN(DspVecCos)(const float* src, float* dst, int32_t len)
{
    return DSP_LEVEL_FN(DspVecCosRecord).slot[1](src, dst, len);
}

DspStatus DSP_VEC_SIN_SPECIAL_CASE(float x, float* out) noexcept
{
    return specialValue(x, out);
}

DspStatus DSP_LEVEL_FN(DspVecCosSpecialCase)(const float* x, float* out) noexcept
{
    return specialValue(*x, out);
}
} // namespace dsp::DSP_LEVEL_NS
