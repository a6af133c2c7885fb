// Filtering through a float or a double state, in place or out of place: one block loop and one
// pair of paths serve both sample types. The signal runs in blocks of up to 1024 samples; each
// block takes the block path when it is longer than four times the order (direct form) or the
// section count (cascade), and the per-sample path otherwise. The block path computes the
// feed-forward values of the whole block, resolves the feedback four outputs at a time and then
// rebuilds the delay line from the block's last inputs and outputs, so both paths leave the same
// filter memory for the next block and the next call.
//
// Float samples keep the block's outputs in double precision in the state's output block; double
// samples are their own outputs, written in place. At levels 1 to 3 a double direct form of order
// 1 to 8 runs the history path instead of either path. The block paths of a float cascade and of a
// float direct form of order 2 to 4 run each feed-forward pass and feedback pass as one, with the
// same arithmetic per output (IirCascadeBlock.level.cpp, IirDirectBlock.level.cpp).
//
// Two float direct forms of one order 1 to 4 filtering two signals in place in one call run those
// one passes side by side, block by block, each with the steps and bits of a lone filter.
#include <cstdint>
#include <type_traits>

#include "core/DspLevel.h"
#include "core/DspLevelExport.h"

#include "core/DoubleVectors.h"
#include "core/MemoryBlock.h"
#include "core/simd/Simd.h"
#include "iir/IirDouble.h"
#include "iir/IirKernels.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
template <class Sample> constexpr bool kIsDouble = std::is_same_v<Sample, double>;

// The one-sample steps of the sample type.
template <class Sample> auto directStep()
{
    if constexpr (kIsDouble<Sample>)
        return &DSP_LEVEL_FN(DspIirDirectOneSampleDouble);
    else
        return &DSP_LEVEL_FN(DspIirDirectOneSampleFloat);
}

template <class Sample> auto biquadStep()
{
    if constexpr (kIsDouble<Sample>)
        return &DSP_LEVEL_FN(DspIirBiquadOneSampleDouble);
    else
        return &DSP_LEVEL_FN(DspIirBiquadOneSampleFloat);
}

// Every sample through the step in turn; each is read before its output is written.
template <class Sample, class Step>
void perSample(const Sample* x, Sample* out, int32_t count, DspIirState* state, Step step)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const Sample sample = simd::loadElement(x + i);
        step(&sample, out + i, state);
    }
}

// Float direct forms of order 2 to 4 run their feed-forward and feedback passes as one.
constexpr bool onePassDirect(int32_t order)
{
    return order >= 2 && order <= 4;
}

// Two float direct forms of one order 1 to 4 run their one passes side by side: at order 1 too,
// the one pass gives the bits of the two passes that a lone filter of that order runs.
constexpr bool sideBySideDirect(int32_t order)
{
    return order >= 1 && order <= 4;
}

// The steps of a block of c > 4N samples through a direct form of order N around its feedback
// pass: blockDirectStart computes the first N outputs and the feed-forward part of the next
// delay line, the pass (or one pass of two filters side by side) the other outputs into y,
// blockDirectFinish the feedback part (onePass: a float block takes its feed-forward values from
// the one pass, so no separate pass computes them). A double block may be in place: the
// feed-forward pass has read every input before the first output is written, and the last N inputs,
// which the delay line needs, are overwritten only by the feedback pass.
template <class Sample>
double* blockDirectStart(const Sample* x, Sample* out, int32_t c, DspIirState* state, bool onePass)
{
    const int32_t n = state->delayLength;
    const double* beta = state->taps;
    double* d = state->delayLine;
    double* y;

    // Feed-forward values of outputs N .. c-1, from the block's own inputs; then the first N
    // outputs, which need the delay line, one sample at a time.
    if constexpr (kIsDouble<Sample>)
    {
        y = out;
        DSP_LEVEL_FN(DspIirBlockFir)(x, state->work, c - n, state->ffPairs, n);
        perSample(x, out, n, state, directStep<double>());
    }
    else
    {
        y = state->outputWork;
        if (!onePass)
            DSP_LEVEL_FN(DspIirBlockFirFromFloat)(x, state->work, c - n, state->ffPairs, n);
        for (int32_t i = 0; i < n; ++i)
            DSP_LEVEL_FN(DspIirDirectOneSampleFloatWithDouble)(x + i, out + i, y + i, state);
    }
    // The delay line after the block, feed-forward part, oldest input first.
    for (int32_t i = 0; i < n; ++i)
    {
        double acc = 0.0;
        for (int32_t k = n; k > i; --k)
            acc = acc + beta[k] * static_cast<double>(simd::loadElement(x + c + i - k));
        d[i] = acc;
    }
    return y;
}

void blockDirectFinish(const double* y, int32_t c, DspIirState* state)
{
    const int32_t n = state->delayLength;
    const double* alpha = state->taps + n;
    double* d = state->delayLine;
    // Feedback part, oldest output first.
    for (int32_t i = 0; i < n; ++i)
    {
        double acc = d[i];
        for (int32_t k = n; k > i; --k) acc = acc - alpha[k] * y[c + i - k];
        d[i] = acc;
    }
}

template <class Sample>
void blockDirect(const Sample* x, Sample* out, int32_t c, DspIirState* state)
{
    const int32_t n = state->delayLength;
    double* y = blockDirectStart(x, out, c, state, onePassDirect(n));
    if constexpr (kIsDouble<Sample>)
        DSP_LEVEL_FN(DspIirBlockIir)(state->work, y, c - n, state->fbMatrix, n);
    else if (onePassDirect(n))
        DSP_LEVEL_FN(DspIirDirectBlockFromFloat)
    (x, y, c - n, state->ffPairs, state->fbMatrix, n, out);
    else DSP_LEVEL_FN(DspIirBlockIirToFloat)(state->work, y, c - n, state->fbMatrix, n, out);
    blockDirectFinish(y, c, state);
}

// The one-pass block of a float direct form as the pair kernel takes it.
IirDirectPassArgs directPassArgs(const float* x, float* out, double* y, const DspIirState* state)
{
    return {x, y, state->ffPairs, state->fbMatrix, out};
}

// One block of c samples in place through two float direct forms of one order 1 to 4,
// each from a copy of its block: the block path runs both feedback passes in one loop, so each
// recursion's latency hides behind the other's work; every step is the one filter's own.
void directPairBlockInPlace(float* a, float* b, int32_t c, DspIirState* sa, DspIirState* sb)
{
    const int32_t n = sa->delayLength;
    alignas(64) float copyA[kIirBlockLength];
    alignas(64) float copyB[kIirBlockLength];
    DSP_LEVEL_FN(DspCopy)(a, copyA, c);
    DSP_LEVEL_FN(DspCopy)(b, copyB, c);
    if (c <= 4 * static_cast<int64_t>(n))
    {
        perSample(copyA, a, c, sa, directStep<float>());
        perSample(copyB, b, c, sb, directStep<float>());
        return;
    }
    double* ya = blockDirectStart(copyA, a, c, sa, true);
    double* yb = blockDirectStart(copyB, b, c, sb, true);
    const IirDirectPassArgs passA = directPassArgs(copyA, a, ya, sa);
    const IirDirectPassArgs passB = directPassArgs(copyB, b, yb, sb);
    DSP_LEVEL_FN(DspIirDirectBlockPairFromFloat)(&passA, &passB, c - n, n);
    blockDirectFinish(ya, c, sa);
    blockDirectFinish(yb, c, sb);
}

// A block of c > 4S samples through a double cascade of S sections, one section at a time over
// the whole block. The signal runs through the destination, which every section after the first
// filters in place. (A float cascade has a path of its own, with several sections in flight.)
void blockBiquadDouble(const double* x, double* out, int32_t c, DspIirState* state)
{
    const int32_t sections = state->numSections;
    double* work = state->work;
    double* y = out;
    for (int32_t s = 0; s < sections; ++s)
    {
        const double* taps = state->taps + 5 * s;
        const double* ff = state->ffPairs + 6 * s;
        const double* fb = state->fbMatrix + 20 * s;
        double* d = state->delayLine + 2 * s;
        const double b0 = taps[0], b1 = taps[1], a1 = taps[3];

        const double* in = s == 0 ? x : y;
        DSP_LEVEL_FN(DspIirBiquadBlockFirDouble)(in, work, c - 2, ff);
        const double x0 = in[0], x1 = in[1], xLast2 = in[c - 2], xLast1 = in[c - 1];

        // The first two outputs from the delay pair, as two one-sample steps give them.
        const double y0 = b0 * x0 + d[0];
        const double y1 = b0 * x1 + (b1 * x0 + (d[1] - a1 * y0));
        y[0] = y0;
        y[1] = y1;
        // The delay pair after the block, feed-forward part.
        d[0] = ff[2] * xLast1 + ff[4] * xLast2;
        d[1] = ff[4] * xLast1;

        DSP_LEVEL_FN(DspIirBiquadBlockIirDouble)(work, y, c - 2, fb);
        // Feedback part, with c1 = D[0][0] and c2 = D[1][0].
        const double c1 = fb[0], c2 = fb[4];
        d[0] = (c1 * y[c - 1] + c2 * y[c - 2]) + d[0];
        d[1] = c2 * y[c - 1] + d[1];
    }
}

// A double direct form of one block: the history path where this level has it, the scaled input
// for a form without delays (which no initialisation builds), else the two paths.
void directDoubleBlock(const double* x, double* out, int32_t c, DspIirState* state)
{
    const int32_t order = state->delayLength;
#if DSP_LEVEL >= 1
    if (usesHistoryPath(order))
    {
        DSP_LEVEL_FN(DspIirHistoryPathBlock)(x, out, c, state);
        return;
    }
#endif
    if (order < 1)
        DSP_LEVEL_FN(DspMulScalarDouble)(x, state->ffPairs[0], out, c);
    else if (c > 4 * static_cast<int64_t>(order))
        blockDirect(x, out, c, state);
    else
        perSample(x, out, c, state, directStep<double>());
}

// Runs every block of the call. In place, a float direct form filters each block from a copy of
// it on the stack; the other forms work on the caller's buffer, since their paths read every
// input they need before they write the output in its place.
template <class Sample, bool kInPlace>
void filterBlocks(const Sample* src, Sample* dst, int32_t len, DspIirState* state)
{
    const bool cascade =
        state->magic == (kIsDouble<Sample> ? kIirMagicDoubleBiquad : kIirMagicFloatBiquad);
    const int64_t blockPathAbove =
        4 * static_cast<int64_t>(cascade ? state->numSections : state->delayLength);
    for (int32_t pos = 0; pos < len;)
    {
        const int32_t c = len - pos < kIirBlockLength ? len - pos : kIirBlockLength;
        const Sample* x = src + pos;
        Sample* out = dst + pos;
        if (cascade)
        {
            if (c <= blockPathAbove)
                perSample(x, out, c, state, biquadStep<Sample>());
            else if constexpr (kIsDouble<Sample>)
                blockBiquadDouble(x, out, c, state);
            else
                DSP_LEVEL_FN(DspIirCascadeBlockFloat)(x, out, c, state);
        }
        else if constexpr (kIsDouble<Sample>)
        {
            directDoubleBlock(x, out, c, state);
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
                perSample(x, out, c, state, directStep<Sample>());
        }
        pos += c;
    }
}

DspStatus checkFloatArguments(const void* buffer, int32_t len, const DspIirState* state)
{
    if (!state || !buffer) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (!isFloatIirState(state)) return DspErrBadContext;
    return DspOk;
}

// A double state must also come from this level's initialisation: the levels lay out the small
// direct forms differently.
DspStatus checkDoubleArguments(const void* buffer, int32_t len, const DspIirState* state)
{
    if (!state || !buffer) return DspErrNullPointer;
    if (len <= 0) return DspErrSize;
    if (!isDoubleIirState(state) || state->codeLevel != kLevel) return DspErrBadContext;
    return DspOk;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspIirFilterInPlace)(float* srcDst, int32_t len, DspIirState* state)
{
    const DspStatus status = checkFloatArguments(srcDst, len, state);
    if (status != DspOk) return status;
    filterBlocks<float, true>(srcDst, srcDst, len, state);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirFilter)(const float* src, float* dst, int32_t len, DspIirState* state)
{
    if (!state || !src || !dst) return DspErrNullPointer;
    const DspStatus status = checkFloatArguments(src, len, state);
    if (status != DspOk) return status;
    filterBlocks<float, false>(src, dst, len, state);
    return DspOk;
}

// Two float filters in place, each over its own signal (DspIirFilterInPlacePair).
DspStatus DSP_LEVEL_FN(DspIirFilterInPlacePair)(float* a, float* b, int32_t len, DspIirState* sa,
                                                DspIirState* sb);

DspStatus DSP_LEVEL_FN(DspIirFilterInPlacePair)(float* a, float* b, int32_t len, DspIirState* sa,
                                                DspIirState* sb)
{
    const bool valid =
        checkFloatArguments(a, len, sa) == DspOk && checkFloatArguments(b, len, sb) == DspOk;
    const auto startA = reinterpret_cast<std::uintptr_t>(a);
    const auto startB = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t bytes = sizeof(float) * static_cast<std::uintptr_t>(len > 0 ? len : 0);
    const bool apart = startA + bytes <= startB || startB + bytes <= startA;
    const bool sideBySide = valid && apart && sa != sb && sa->magic == kIirMagicFloatDirect &&
                            sb->magic == kIirMagicFloatDirect &&
                            sa->delayLength == sb->delayLength && sideBySideDirect(sa->delayLength);
    if (!sideBySide)
    {
        const DspStatus first = DSP_LEVEL_FN(DspIirFilterInPlace)(a, len, sa);
        const DspStatus second = DSP_LEVEL_FN(DspIirFilterInPlace)(b, len, sb);
        return first != DspOk ? first : second;
    }
    for (int32_t pos = 0; pos < len; pos += kIirBlockLength)
    {
        const int32_t c = len - pos < kIirBlockLength ? len - pos : kIirBlockLength;
        directPairBlockInPlace(a + pos, b + pos, c, sa, sb);
    }
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirFilterInPlaceDouble)(double* srcDst, int32_t len, DspIirState* state)
{
    const DspStatus status = checkDoubleArguments(srcDst, len, state);
    if (status != DspOk) return status;
    filterBlocks<double, true>(srcDst, srcDst, len, state);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirFilterDouble)(const double* src, double* dst, int32_t len,
                                           DspIirState* state)
{
    if (!state || !src || !dst) return DspErrNullPointer;
    const DspStatus status = checkDoubleArguments(src, len, state);
    if (status != DspOk) return status;
    filterBlocks<double, false>(src, dst, len, state);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirFilterInPlacePair);
