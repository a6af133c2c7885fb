// Interim memory-block routines: plain library copies and clears behind the engine's interface,
// until the level kernels of the engine replace them.
#include <cstring>

#include "core/DspLevel.h"
#include "core/MemoryBlock.h"

namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspCopyBytes)(const void* src, void* dst, int32_t count)
{
    if (!src || !dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    if (src != dst) std::memmove(dst, src, static_cast<size_t>(count));
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspCopyDouble)(const double* src, double* dst, int32_t count)
{
    if (!src || !dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    if (src != dst) std::memmove(dst, src, static_cast<size_t>(count) * 8);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspZeroDouble)(double* dst, int32_t count)
{
    if (!dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    std::memset(dst, 0, static_cast<size_t>(count) * 8);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspCopy)(const float* src, float* dst, int32_t len)
{
    if (!src || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (src != dst) std::memmove(dst, src, static_cast<size_t>(len) * 4);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspZero)(float* dst, int32_t len)
{
    if (!dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    std::memset(dst, 0, static_cast<size_t>(len) * 4);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
