// Decimation and zero insertion of 2-, 8- and 16-byte elements: the walks of the 32-bit
// resampling, instanced at other element widths.
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/ResamplingLoops.h"
#include "extra/ElementKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using resampling::Bytes16;

// Casts the untyped buffers to T and hands them to resampling::decimate, so T alone fixes the
// element width: 2 bytes for int16_t, 8 for uint64_t and 16 for Bytes16.
template <typename T>
void downsample(const void* src, int32_t len, void* dst, int32_t* dstLen, int32_t factor,
                int32_t* phase)
{
    resampling::decimate(static_cast<const T*>(src), len, static_cast<T*>(dst), dstLen, factor,
                         phase);
}

// An empty or negative len returns before dst is touched. Any nonzero phase is passed on as 1, so
// phases 1 and 5 give the same output.
template <typename T> void upsampleBy2(const void* src, int32_t len, void* dst, int32_t phase)
{
    if (len < 1) return;
    resampling::interleaveWithZeros(static_cast<const T*>(src), static_cast<T*>(dst), len,
                                    phase == 0 ? 0 : 1);
}
} // namespace

void DSP_LEVEL_FN(DspDownsample16Kernel)(const void* src, int32_t len, void* dst, int32_t* dstLen,
                                         int32_t factor, int32_t* phase)
{
    downsample<int16_t>(src, len, dst, dstLen, factor, phase);
}
// The By2 variants are the general walk with factor fixed at 2.
void DSP_LEVEL_FN(DspDownsample16By2Kernel)(const void* src, int32_t len, void* dst,
                                            int32_t* dstLen, int32_t* phase)
{
    downsample<int16_t>(src, len, dst, dstLen, 2, phase);
}
void DSP_LEVEL_FN(DspDownsample64Kernel)(const void* src, int32_t len, void* dst, int32_t* dstLen,
                                         int32_t factor, int32_t* phase)
{
    downsample<uint64_t>(src, len, dst, dstLen, factor, phase);
}
void DSP_LEVEL_FN(DspDownsample64By2Kernel)(const void* src, int32_t len, void* dst,
                                            int32_t* dstLen, int32_t* phase)
{
    downsample<uint64_t>(src, len, dst, dstLen, 2, phase);
}
void DSP_LEVEL_FN(DspDownsample128Kernel)(const void* src, int32_t len, void* dst, int32_t* dstLen,
                                          int32_t factor, int32_t* phase)
{
    downsample<Bytes16>(src, len, dst, dstLen, factor, phase);
}
void DSP_LEVEL_FN(DspDownsample128By2Kernel)(const void* src, int32_t len, void* dst,
                                             int32_t* dstLen, int32_t* phase)
{
    downsample<Bytes16>(src, len, dst, dstLen, 2, phase);
}

// Zeroes dstCount elements of dst, then writes input k to out[phase + k * factor]. For example,
// strideBytes 6, phase 1 and len 3 give factor 3 and samples at 1, 4 and 7, with zeros between
// them.
void DSP_LEVEL_FN(DspUpsample16Kernel)(const void* src, int32_t len, void* dst, int32_t dstCount,
                                       int32_t strideBytes, int32_t phase)
{
    if (len < 1) return;
    auto* out = static_cast<int16_t*>(dst);
    // The zeroing must come before the scatter, or it would erase the samples. With dstCount <= 0
    // nothing is zeroed, so the gaps keep whatever dst held.
    if (dstCount > 0) std::memset(dst, 0, sizeof(int16_t) * static_cast<size_t>(dstCount));
    // The stride arrives in bytes and is turned into 16-bit elements by integer division.
    const int32_t factor = strideBytes / 2;
    const auto* in = static_cast<const int16_t*>(src);
    for (int32_t k = 0; k < len; ++k)
        resampling::storeElement(out + phase + static_cast<int64_t>(k) * factor,
                                 resampling::loadElement(in + k));
}
// Stride and phase arrive in bytes and are divided by 8 to get elements. For example, strideBytes
// 24 and phaseBytes 8 become stride 3 and phase 1 for zeroThenScatter.
void DSP_LEVEL_FN(DspUpsample64Kernel)(const void* src, int32_t len, void* dst, int32_t strideBytes,
                                       int32_t phaseBytes)
{
    if (len < 1) return;
    resampling::zeroThenScatter(static_cast<const uint64_t*>(src), static_cast<uint64_t*>(dst), len,
                                strideBytes / 8, phaseBytes / 8);
}
void DSP_LEVEL_FN(DspUpsample16By2Kernel)(const void* src, int32_t len, void* dst, int32_t phase)
{
    upsampleBy2<int16_t>(src, len, dst, phase);
}
void DSP_LEVEL_FN(DspUpsample64By2Kernel)(const void* src, int32_t len, void* dst, int32_t phase)
{
    upsampleBy2<uint64_t>(src, len, dst, phase);
}
void DSP_LEVEL_FN(DspUpsample128By2Kernel)(const void* src, int32_t len, void* dst, int32_t phase)
{
    upsampleBy2<Bytes16>(src, len, dst, phase);
}
} // namespace dsp::DSP_LEVEL_NS

// Each of the eleven kernels defined above is exported under this level's name. The templates in
// the anonymous namespace are not exported.
DSP_LEVEL_EXPORT(DspDownsample16Kernel);
DSP_LEVEL_EXPORT(DspDownsample16By2Kernel);
DSP_LEVEL_EXPORT(DspDownsample64Kernel);
DSP_LEVEL_EXPORT(DspDownsample64By2Kernel);
DSP_LEVEL_EXPORT(DspDownsample128Kernel);
DSP_LEVEL_EXPORT(DspDownsample128By2Kernel);
DSP_LEVEL_EXPORT(DspUpsample16Kernel);
DSP_LEVEL_EXPORT(DspUpsample64Kernel);
DSP_LEVEL_EXPORT(DspUpsample16By2Kernel);
DSP_LEVEL_EXPORT(DspUpsample64By2Kernel);
DSP_LEVEL_EXPORT(DspUpsample128By2Kernel);
