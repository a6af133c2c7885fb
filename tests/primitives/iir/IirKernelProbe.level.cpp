// Per-level probe of the IIR kernels for their own tests: each level wraps its feedback and
// feed-forward passes, and the level-0 copy adds a switch that reaches the wrapper of any level.
#include "core/DspLevel.h"
#include "iir/IirKernels.h"
#include "iir/IirShared.h"

// Each code level compiles this file once and gets thin wrappers that choose which feedback,
// feed-forward, state-size or initialisation kernel to call. The level-0 build also adds dsp::test
// functions that send a numeric level to the namespace of that level. The macro declares the four
// wrappers in every level namespace, so the switches can name each namespace's copy before that
// copy's definition is seen. A test passes a level, the switch calls that namespace's wrapper, and
// the wrapper picks a kernel from which pointer is non-null and from the order and count.
#define DSP_IIR_PROBE_DECLARATIONS                                                                 \
    void probeFeedback(const double* w, double* y, int64_t count, const double* fbMatrix,          \
                       int32_t order, float* out);                                                 \
    void probeFeedForward(const float* srcFloat, const double* srcDouble, double* dst,             \
                          int64_t count, const double* ffPairs, int32_t order);                    \
    DspStatus probeSize(bool cascade, int32_t count, int32_t* size, int32_t magic);                \
    DspStatus probeInit(bool cascade, DspIirState** ppState, const double* taps, int32_t count,    \
                        const double* delayLine, uint8_t* buffer, int32_t magic);

namespace dsp::sse42
{
DSP_IIR_PROBE_DECLARATIONS
}
namespace dsp::avx2
{
DSP_IIR_PROBE_DECLARATIONS
}
namespace dsp::avx512
{
DSP_IIR_PROBE_DECLARATIONS
}
namespace dsp::apx
{
DSP_IIR_PROBE_DECLARATIONS
}

namespace dsp::DSP_LEVEL_NS
{
// A non-null out always selects the float-writing pass, whatever the order. Otherwise order 2 with
// an odd count goes to the biquad pass, which takes no order argument, and everything else goes to
// the general pass. For example, order 2 and count 5 take the biquad pass, while order 2 and count
// 4 take DspIirBlockIir.
void probeFeedback(const double* w, double* y, int64_t count, const double* fbMatrix, int32_t order,
                   float* out)
{
    if (out)
        DSP_LEVEL_FN(DspIirBlockIirToFloat)(w, y, count, fbMatrix, order, out);
    else if (order == 2 && count % 2 == 1) // the double cascade's entry, on some of the calls
        DSP_LEVEL_FN(DspIirBiquadBlockIirDouble)(w, y, count, fbMatrix);
    else
        DSP_LEVEL_FN(DspIirBlockIir)(w, y, count, fbMatrix, order);
}

// srcFloat wins when both sources are given, so srcDouble is read only when srcFloat is null. The
// order-2, odd-count rule matches probeFeedback.
void probeFeedForward(const float* srcFloat, const double* srcDouble, double* dst, int64_t count,
                      const double* ffPairs, int32_t order)
{
    if (srcFloat)
        DSP_LEVEL_FN(DspIirBlockFirFromFloat)(srcFloat, dst, count, ffPairs, order);
    else if (order == 2 && count % 2 == 1)
        DSP_LEVEL_FN(DspIirBiquadBlockFirDouble)(srcDouble, dst, count, ffPairs);
    else
        DSP_LEVEL_FN(DspIirBlockFir)(srcDouble, dst, count, ffPairs, order);
}

// The cascade size comes from iirStateSizeBiquad with no level prefix, while the direct size comes
// from this level's own kernel. magic is passed through unchanged either way.
DspStatus probeSize(bool cascade, int32_t count, int32_t* size, int32_t magic)
{
    return cascade ? iirStateSizeBiquad(count, size, magic)
                   : DSP_LEVEL_FN(DspIirStateSizeDirectImpl)(count, size, magic);
}

// cascade picks between the biquad and direct initialisers, and every other argument is forwarded
// as given.
DspStatus probeInit(bool cascade, DspIirState** ppState, const double* taps, int32_t count,
                    const double* delayLine, uint8_t* buffer, int32_t magic)
{
    return cascade
               ? DSP_LEVEL_FN(DspIirInitBiquadImpl)(ppState, taps, count, delayLine, buffer, magic)
               : DSP_LEVEL_FN(DspIirInitDirectImpl)(ppState, taps, count, delayLine, buffer, magic);
}
} // namespace dsp::DSP_LEVEL_NS

#if DSP_LEVEL == 0 // the level switch is compiled once
namespace dsp::test
{
// Levels 0, 1 and 2 map to sse42, avx2 and avx512. Any other value, including negative ones, falls
// through default to apx.
void iirFeedback(int level, const double* w, double* y, int64_t count, const double* fbMatrix,
                 int32_t order, float* out)
{
    switch (level)
    {
    case 0:
        sse42::probeFeedback(w, y, count, fbMatrix, order, out);
        break;
    case 1:
        avx2::probeFeedback(w, y, count, fbMatrix, order, out);
        break;
    case 2:
        avx512::probeFeedback(w, y, count, fbMatrix, order, out);
        break;
    default:
        apx::probeFeedback(w, y, count, fbMatrix, order, out);
        break;
    }
}

// The mapping from level to namespace is the same as in iirFeedback.
void iirFeedForward(int level, const float* srcFloat, const double* srcDouble, double* dst,
                    int64_t count, const double* ffPairs, int32_t order)
{
    switch (level)
    {
    case 0:
        sse42::probeFeedForward(srcFloat, srcDouble, dst, count, ffPairs, order);
        break;
    case 1:
        avx2::probeFeedForward(srcFloat, srcDouble, dst, count, ffPairs, order);
        break;
    case 2:
        avx512::probeFeedForward(srcFloat, srcDouble, dst, count, ffPairs, order);
        break;
    default:
        apx::probeFeedForward(srcFloat, srcDouble, dst, count, ffPairs, order);
        break;
    }
}

// The status is returned from whichever level's probeSize ran, using the same level mapping.
DspStatus iirSharedSize(int level, bool cascade, int32_t count, int32_t* size, int32_t magic)
{
    switch (level)
    {
    case 0:
        return sse42::probeSize(cascade, count, size, magic);
    case 1:
        return avx2::probeSize(cascade, count, size, magic);
    case 2:
        return avx512::probeSize(cascade, count, size, magic);
    default:
        return apx::probeSize(cascade, count, size, magic);
    }
}

// The status comes straight from the chosen level's initialiser, using the same level mapping.
DspStatus iirSharedInit(int level, bool cascade, DspIirState** ppState, const double* taps,
                        int32_t count, const double* delayLine, uint8_t* buffer, int32_t magic)
{
    switch (level)
    {
    case 0:
        return sse42::probeInit(cascade, ppState, taps, count, delayLine, buffer, magic);
    case 1:
        return avx2::probeInit(cascade, ppState, taps, count, delayLine, buffer, magic);
    case 2:
        return avx512::probeInit(cascade, ppState, taps, count, delayLine, buffer, magic);
    default:
        return apx::probeInit(cascade, ppState, taps, count, delayLine, buffer, magic);
    }
}
} // namespace dsp::test
#endif
