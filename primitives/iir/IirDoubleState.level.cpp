// The management routines of the double-precision filters: state sizes, initialisation and
// delay-line access. They share the float family's size and layout bodies under their own
// identifiers; a double state has no float output block, and at levels 1 to 3 a direct form of
// order 1 to 8 carries the small-order table of the history path instead of the block tables.
#include "core/DspLevel.h"

#include "core/MemoryBlock.h"
#include "iir/IirDouble.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspIirGetStateSizeDirectDouble)(int32_t order, int32_t* size)
{
    if (!size) return DspErrNullPointer;
    if (order <= 0) return DspErrOrder;
    return DSP_LEVEL_FN(DspIirStateSizeDirectImpl)(order, size, kIirMagicDoubleDirect);
}

DspStatus DSP_LEVEL_FN(DspIirGetStateSizeBiquadDouble)(int32_t numSections, int32_t* size)
{
    if (!size) return DspErrNullPointer;
    if (numSections <= 0) return DspErrOrder;
    return iirStateSizeBiquad(numSections, size, kIirMagicDoubleBiquad);
}

DspStatus DSP_LEVEL_FN(DspIirInitDirectDouble)(DspIirState** ppState, const double* taps,
                                               int32_t order, const double* delayLine,
                                               uint8_t* buffer)
{
    if (!taps || !ppState || !buffer) return DspErrNullPointer;
    if (order <= 0) return DspErrOrder;
    return DSP_LEVEL_FN(DspIirInitDirectImpl)(ppState, taps, order, delayLine, buffer,
                                              kIirMagicDoubleDirect);
}

DspStatus DSP_LEVEL_FN(DspIirInitBiquadDouble)(DspIirState** ppState, const double* taps,
                                               int32_t numSections, const double* delayLine,
                                               uint8_t* buffer)
{
    if (!taps || !ppState || !buffer) return DspErrNullPointer;
    if (numSections <= 0) return DspErrOrder;
    return DSP_LEVEL_FN(DspIirInitBiquadImpl)(ppState, taps, numSections, delayLine, buffer,
                                              kIirMagicDoubleBiquad);
}

DspStatus DSP_LEVEL_FN(DspIirGetDelayLineDouble)(const DspIirState* state, double* dst)
{
    if (!state || !dst) return DspErrNullPointer;
    if (!isDoubleIirState(state)) return DspErrBadContext;
    DSP_LEVEL_FN(DspCopyDouble)(state->delayLine, dst, state->delayLength);
    return DspOk;
}

// A new delay line is a reset: the history path starts again from it.
DspStatus DSP_LEVEL_FN(DspIirSetDelayLineDouble)(DspIirState* state, const double* delayLine)
{
    if (!state) return DspErrNullPointer;
    if (!isDoubleIirState(state)) return DspErrBadContext;
    if (delayLine)
        DSP_LEVEL_FN(DspCopyDouble)(delayLine, state->delayLine, state->delayLength);
    else
        DSP_LEVEL_FN(DspZeroDouble)(state->delayLine, state->delayLength);
    DspIirClearStateWord(state);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
