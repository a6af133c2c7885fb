// Integer-factor resampling without filtering. Samples move as 32-bit words (NaN payloads and
// the sign of zero pass unchanged), and the levels give identical results.
//
// Both operations carry a phase so that a signal cut into blocks is resampled on one grid:
//   DspDownsample keeps src[p], src[p + factor], ... and returns in *phase the offset into the
//   next block of the next sample to keep;
//   DspUpsample places src[k] at dst[p + k * factor] and zeros elsewhere; every call produces
//   factor * len samples, so the same phase continues the grid and is never written.
#include "core/DspLevel.h"
#include "core/ResamplingLoops.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// Inputs per zero-then-scatter pass of the up-sampling, so that each zeroed stretch of output is
// still in the cache when its samples arrive.
constexpr int32_t kUpsampleBlock = 4096;

// The checks shared by both operations, in their order.
DspStatus checkResampling(const float* src, int32_t len, const float* dst, const int32_t* dstLen,
                          int32_t factor, const int32_t* phase)
{
    if (!src || !dst || !dstLen || !phase) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (factor <= 0) return DspErrFactor;
    if (static_cast<uint32_t>(*phase) >= static_cast<uint32_t>(factor)) return DspErrPhase;
    return DspOk;
}

} // namespace

DspStatus DSP_LEVEL_FN(DspDownsample)(const float* src, int32_t len, float* dst, int32_t* dstLen,
                                      int32_t factor, int32_t* phase)
{
    const DspStatus status = checkResampling(src, len, dst, dstLen, factor, phase);
    if (status != DspOk) return status;
    if (factor == 1)
    {
        DSP_LEVEL_FN(DspCopy)(src, dst, len);
        *dstLen = len;
        *phase = 0;
        return DspOk;
    }
    resampling::decimate(src, len, dst, dstLen, factor, phase);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspUpsample)(const float* src, int32_t len, float* dst, int32_t* dstLen,
                                    int32_t factor, const int32_t* phase)
{
    const DspStatus status = checkResampling(src, len, dst, dstLen, factor, phase);
    if (status != DspOk) return status;
    // The output length must be expressible in dstLen.
    if (static_cast<int64_t>(factor) * len > INT32_MAX) return DspErrSize;
    *dstLen = factor * len;
    const int32_t p = *phase;
    if (factor == 1) return DSP_LEVEL_FN(DspCopy)(src, dst, len);
    if (factor == 2)
    {
        resampling::interleaveWithZeros(src, dst, len, p);
        return DspOk;
    }
    for (int32_t start = 0; start < len; start += kUpsampleBlock)
    {
        const int32_t n = len - start < kUpsampleBlock ? len - start : kUpsampleBlock;
        resampling::zeroThenScatter(src + start, dst + static_cast<int64_t>(factor) * start, n,
                                    factor, p);
    }
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
