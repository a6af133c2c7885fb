// Filtering float samples through a float state, in place or out of place. The signal runs in
// blocks of up to 1024 samples; each block takes the block path when it is longer than four times
// the order (direct form) or the section count (cascade), and the per-sample path otherwise. The
// block path computes the feed-forward values of the whole block, resolves the feedback four
// outputs at a time and then rebuilds the delay line from the block's last inputs and outputs,
// so both paths leave the same filter memory for the next block and the next call.
#include "core/DspLevel.h"
#include "core/MemoryBlock.h"
#include "core/simd/Simd.h"
#include "iir/IirKernels.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
void perSampleDirect(const float* x, float* out, int32_t count, DspIirState* state)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const float sample = simd::loadElement(x + i);
        DSP_LEVEL_FN(DspIirDirectOneSampleFloat)(&sample, out + i, state);
    }
}

void perSampleBiquad(const float* x, float* out, int32_t count, DspIirState* state)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const float sample = simd::loadElement(x + i);
        DSP_LEVEL_FN(DspIirBiquadOneSampleFloat)(&sample, out + i, state);
    }
}

// A block of c > 4N samples through a direct form of order N.
void blockDirect(const float* x, float* out, int32_t c, DspIirState* state)
{
    const int32_t n = state->delayLength;
    const double* beta = state->taps;
    const double* alpha = state->taps + n;
    double* d = state->delayLine;
    double* y = state->outputWork;

    // Feed-forward values of outputs N .. c-1, from the block's own inputs.
    DSP_LEVEL_FN(DspIirBlockFirFromFloat)(x, state->work, c - n, state->ffPairs, n);
    // The first N outputs need the delay line: one sample at a time.
    for (int32_t i = 0; i < n; ++i)
        DSP_LEVEL_FN(DspIirDirectOneSampleFloatWithDouble)(x + i, out + i, y + i, state);
    // The delay line after the block, feed-forward part, oldest input first.
    for (int32_t i = 0; i < n; ++i)
    {
        double acc = 0.0;
        for (int32_t k = n; k > i; --k)
            acc = acc + beta[k] * static_cast<double>(simd::loadElement(x + c + i - k));
        d[i] = acc;
    }
    DSP_LEVEL_FN(DspIirBlockIirToFloat)(state->work, y, c - n, state->fbMatrix, n, out);
    // Feedback part, oldest output first.
    for (int32_t i = 0; i < n; ++i)
    {
        double acc = d[i];
        for (int32_t k = n; k > i; --k) acc = acc - alpha[k] * y[c + i - k];
        d[i] = acc;
    }
}

// A block of c > 4S samples through a cascade of S sections, one section at a time over the
// whole block; between sections the signal stays in double precision in outputWork.
void blockBiquad(const float* x, float* out, int32_t c, DspIirState* state)
{
    const int32_t sections = state->numSections;
    double* work = state->work;
    double* y = state->outputWork;
    for (int32_t s = 0; s < sections; ++s)
    {
        const double* taps = state->taps + 5 * s;
        const double* ff = state->ffPairs + 6 * s;
        const double* fb = state->fbMatrix + 20 * s;
        double* d = state->delayLine + 2 * s;
        const double b0 = taps[0], b1 = taps[1], a1 = taps[3];

        double x0, x1, xLast2, xLast1;
        if (s == 0)
        {
            DSP_LEVEL_FN(DspIirBlockFirFromFloat)(x, work, c - 2, ff, 2);
            x0 = simd::loadElement(x), x1 = simd::loadElement(x + 1);
            xLast2 = simd::loadElement(x + c - 2), xLast1 = simd::loadElement(x + c - 1);
        }
        else
        {
            DSP_LEVEL_FN(DspIirBlockFir)(y, work, c - 2, ff, 2);
            x0 = y[0], x1 = y[1], xLast2 = y[c - 2], xLast1 = y[c - 1];
        }

        // The first two outputs from the delay pair, as two one-sample steps give them.
        const double y0 = b0 * x0 + d[0];
        const double y1 = b0 * x1 + (b1 * x0 + (d[1] - a1 * y0));
        y[0] = y0;
        y[1] = y1;
        // The delay pair after the block, feed-forward part.
        d[0] = ff[2] * xLast1 + ff[4] * xLast2;
        d[1] = ff[4] * xLast1;

        if (s + 1 < sections)
        {
            DSP_LEVEL_FN(DspIirBlockIir)(work, y, c - 2, fb, 2);
        }
        else
        {
            simd::storeElement(out, static_cast<float>(y0));
            simd::storeElement(out + 1, static_cast<float>(y1));
            DSP_LEVEL_FN(DspIirBlockIirToFloat)(work, y, c - 2, fb, 2, out);
        }
        // Feedback part, with c1 = D[0][0] and c2 = D[1][0].
        const double c1 = fb[0], c2 = fb[4];
        d[0] = (c1 * y[c - 1] + c2 * y[c - 2]) + d[0];
        d[1] = c2 * y[c - 1] + d[1];
    }
}

DspStatus checkArguments(const void* buffer, int32_t len, const DspIirState* state)
{
    if (!state || !buffer) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (!isFloatIirState(state)) return DspErrBadContext;
    return DspOk;
}

// Runs every block of the call. In place, a direct form filters each block from a copy of it on
// the stack; a cascade works on the caller's buffer, since both of its paths read every input
// they need before they write the output in its place.
template <bool kInPlace>
void filterBlocks(const float* src, float* dst, int32_t len, DspIirState* state)
{
    const bool cascade = state->magic == kIirMagicFloatBiquad;
    const int64_t blockPathAbove =
        4 * static_cast<int64_t>(cascade ? state->numSections : state->delayLength);
    for (int32_t pos = 0; pos < len;)
    {
        const int32_t c = len - pos < kIirBlockLength ? len - pos : kIirBlockLength;
        const float* x = src + pos;
        float* out = dst + pos;
        if (cascade)
        {
            if (c > blockPathAbove)
                blockBiquad(x, out, c, state);
            else
                perSampleBiquad(x, out, c, state);
        }
        else
        {
            alignas(64) float copy[kInPlace ? kIirBlockLength : 1];
            if constexpr (kInPlace)
            {
                DSP_LEVEL_FN(DspCopy)(x, copy, c);
                x = copy;
            }
            if (c > blockPathAbove)
                blockDirect(x, out, c, state);
            else
                perSampleDirect(x, out, c, state);
        }
        pos += c;
    }
}
} // namespace

DspStatus DSP_LEVEL_FN(DspIirFilterInPlace)(float* srcDst, int32_t len, DspIirState* state)
{
    const DspStatus status = checkArguments(srcDst, len, state);
    if (status != DspOk) return status;
    filterBlocks<true>(srcDst, srcDst, len, state);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirFilter)(const float* src, float* dst, int32_t len, DspIirState* state)
{
    if (!state || !src || !dst) return DspErrNullPointer;
    const DspStatus status = checkArguments(src, len, state);
    if (status != DspOk) return status;
    filterBlocks<false>(src, dst, len, state);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
