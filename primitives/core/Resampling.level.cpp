// Integer-factor resampling without filtering. Samples move as 32-bit words (NaN payloads and
// the sign of zero pass unchanged), and the levels give identical results.
//
// Both operations carry a phase so that a signal cut into blocks is resampled on one grid:
//   DspDownsample keeps src[p], src[p + factor], ... and returns in *phase the offset into the
//   next block of the next sample to keep;
//   DspUpsample places src[k] at dst[p + k * factor] and zeros elsewhere; every call produces
//   factor * len samples, so the same phase continues the grid and is never written.
#include "core/DspLevel.h"
#include "core/ElementwiseLoop.h"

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

// dst[k] = src[2k] for k < count, reading no further than src[available - 1].
void gatherEveryOther(const float* src, float* dst, int64_t count, int64_t available)
{
    int64_t k = 0;
    for (; 2 * k + 8 <= available; k += 4)
    {
        const __m128 a = _mm_loadu_ps(src + 2 * k);
        const __m128 b = _mm_loadu_ps(src + 2 * k + 4);
        _mm_storeu_ps(dst + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    for (; k < count; ++k) storeElement(dst + k, loadElement(src + 2 * k));
}

// dst[k] = src[k * factor] for k < count.
void gatherStrided(const float* src, float* dst, int64_t count, int32_t factor)
{
    for (int64_t k = 0; k < count; ++k) storeElement(dst + k, loadElement(src + k * factor));
}

// dst[2k + phase] = src[k], dst[2k + 1 - phase] = 0 for k < len.
void interleaveWithZeros(const float* src, float* dst, int32_t len, int32_t phase)
{
    const __m128 zero = _mm_setzero_ps();
    int32_t k = 0;
    for (; len - k >= 4; k += 4)
    {
        const __m128 x = _mm_loadu_ps(src + k);
        const __m128 lo = phase == 0 ? _mm_unpacklo_ps(x, zero) : _mm_unpacklo_ps(zero, x);
        const __m128 hi = phase == 0 ? _mm_unpackhi_ps(x, zero) : _mm_unpackhi_ps(zero, x);
        _mm_storeu_ps(dst + 2 * k, lo);
        _mm_storeu_ps(dst + 2 * k + 4, hi);
    }
    for (; k < len; ++k)
    {
        storeElement(dst + 2 * k + phase, loadElement(src + k));
        storeElement(dst + 2 * k + 1 - phase, 0.0f);
    }
}

// One pass for len input samples: zero factor * len outputs, then scatter.
void zeroThenScatter(const float* src, float* dst, int32_t len, int32_t factor, int32_t phase)
{
    DSP_LEVEL_FN(DspZero)(dst, factor * len);
    float* out = dst + phase;
    for (int32_t k = 0; k < len; ++k)
        storeElement(out + static_cast<int64_t>(k) * factor, loadElement(src + k));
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
    // 64-bit arithmetic: p + count * factor may pass 2^31 when the factor is large.
    const int64_t p = *phase;
    const int64_t remaining = static_cast<int64_t>(len) - p;
    const int64_t count = remaining > 0 ? (remaining + factor - 1) / factor : 0;
    if (factor == 2)
        gatherEveryOther(src + p, dst, count, remaining);
    else
        gatherStrided(src + p, dst, count, factor);
    *dstLen = static_cast<int32_t>(count);
    *phase = static_cast<int32_t>(p + count * factor - len);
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
        interleaveWithZeros(src, dst, len, p);
        return DspOk;
    }
    for (int32_t start = 0; start < len; start += kUpsampleBlock)
    {
        const int32_t n = len - start < kUpsampleBlock ? len - start : kUpsampleBlock;
        zeroThenScatter(src + start, dst + static_cast<int64_t>(factor) * start, n, factor, p);
    }
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
