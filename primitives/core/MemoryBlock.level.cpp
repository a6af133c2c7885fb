// The checked routines of the memory-block engine: the byte copy, the copy of 8-byte elements and
// the clear of 8-byte elements. Pointers are tested before counts; nothing is written on failure.
#include "core/DspLevel.h"

#include "core/DspLevelExport.h"
#include "core/MemoryBlock.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// The largest piece the 32-bit byte count of the byte routines takes when a typed count is split:
// a multiple of 32 just below 2^31.
constexpr int32_t kChunkBytes = 0x7fffffe0;
constexpr int32_t kChunkDoubles = kChunkBytes / 8;    // 0x0ffffffc
constexpr int32_t kDoublesNeedingChunks = 0x10000000; // 8 x count no longer fits 31 bits
} // namespace

DspStatus DSP_LEVEL_FN(DspCopyBytes)(const void* src, void* dst, int32_t count)
{
    if (!src || !dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    if constexpr (kLevel == 0) DSP_LEVEL_FN(DspCopyBytesKernel)(src, dst, count);
#if DSP_LEVEL >= 1
    else if (count <= 0x7fff)
        DSP_LEVEL_FN(DspCopyBytesKernel)(src, dst, count);
    else
        DSP_LEVEL_FN(DspCopyBytesLarge)(src, dst, count);
#endif
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspCopyDouble)(const double* src, double* dst, int32_t count)
{
    if (!src || !dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    if constexpr (kLevel == 0)
    {
        DSP_LEVEL_FN(DspCopyBytesKernel)(src, dst, int64_t{8} * count);
    }
    else
    {
        for (; count >= kDoublesNeedingChunks; count -= kChunkDoubles)
        {
            DSP_LEVEL_FN(DspCopyBytes)(src, dst, kChunkBytes);
            src += kChunkDoubles, dst += kChunkDoubles;
        }
        DSP_LEVEL_FN(DspCopyBytes)(src, dst, 8 * count);
    }
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspZeroDouble)(double* dst, int32_t count)
{
    if (!dst) return DspErrNullPointer;
    if (count <= 0) return DspErrSize;
    // From 0x10000000 elements the byte count leaves 32 bits: clear in pieces the byte routines
    // can express, as the copies do.
    for (;; count -= kChunkDoubles, dst += kChunkDoubles)
    {
        const int32_t elements = count >= kDoublesNeedingChunks ? kChunkDoubles : count;
        const int32_t bytes = 8 * elements;
#if DSP_LEVEL >= 1
        if (bytes > 0x200000)
            DSP_LEVEL_FN(DspZeroBytesBulk)(dst, bytes);
        else
#endif
            DSP_LEVEL_FN(DspZeroBytesKernel)(dst, bytes);
        if (elements == count) break;
    }
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspCopyBytes);
DSP_LEVEL_EXPORT(DspCopyDouble);
DSP_LEVEL_EXPORT(DspZeroDouble);
