// DspCopy, DspZero and DspSet: thin layers over the memory-block engine that check their
// arguments, pointers before lengths, and choose the engine's routine by size.
#include <cstring>

#include "core/DspLevel.h"

#include "core/MemoryBlock.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Typed counts whose byte count leaves 32 bits are split into pieces of this many bytes.
constexpr int32_t kChunkBytes = 0x7fffffe0;
constexpr int32_t kChunkFloats = kChunkBytes / 4;    // 0x1ffffff8
constexpr int32_t kFloatsNeedingChunks = 0x20000000; // 4 x length no longer fits 31 bits
// Levels 1 to 3 hand blocks above 2 MiB to the engine's bulk routines.
constexpr int32_t kBulkBytes = 0x200000;
} // namespace

DspStatus DSP_LEVEL_FN(DspCopy)(const float* src, float* dst, int32_t len)
{
    if (!src || !dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if constexpr (kLevel == 0)
    {
        DSP_LEVEL_FN(DspCopyBytesKernel)(src, dst, int64_t{4} * len);
    }
    else
    {
        for (; len >= kFloatsNeedingChunks; len -= kChunkFloats)
        {
            DSP_LEVEL_FN(DspCopyBytes)(src, dst, kChunkBytes);
            src += kChunkFloats, dst += kChunkFloats;
        }
        DSP_LEVEL_FN(DspCopyBytes)(src, dst, 4 * len);
    }
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspZero)(float* dst, int32_t len)
{
    if (!dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    // From 0x20000000 elements the byte count leaves 32 bits: clear in pieces the byte routines
    // can express, as DspCopy does.
    for (;; len -= kChunkFloats, dst += kChunkFloats)
    {
        const int32_t elements = len >= kFloatsNeedingChunks ? kChunkFloats : len;
        const int32_t bytes = 4 * elements;
#if DSP_LEVEL >= 1
        if (bytes > kBulkBytes)
            DSP_LEVEL_FN(DspZeroBytesBulk)(dst, bytes);
        else
#endif
            DSP_LEVEL_FN(DspZeroBytesKernel)(dst, bytes);
        if (elements == len) break;
    }
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspSet)(float value, float* dst, int32_t len)
{
    if (!dst) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    uint32_t pattern;
    std::memcpy(&pattern, &value, 4); // the exact bits: NaN payloads and -0.0 included
#if DSP_LEVEL >= 1
    if (len > kBulkBytes / 4)
        DSP_LEVEL_FN(DspSet32Large)(pattern, dst, len);
    else
        DSP_LEVEL_FN(DspSet32Kernel)(pattern, dst, len);
#else
    DSP_LEVEL_FN(DspSet32Large)(pattern, dst, len);
#endif
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
