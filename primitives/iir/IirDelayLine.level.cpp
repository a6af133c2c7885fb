// Delay-line access of the float and double forms: the filter memory is read out or replaced (or
// cleared) without touching the taps and tables. A direct form exchanges its N values, a cascade
// two per section; the direct form's extra zero slot is never exchanged. Each family accepts only
// its own states. A new delay line of a double form is also a reset of its history path, which
// starts again from it.
#include "core/DspLevel.h"

#include "core/MemoryBlock.h"
#include "iir/IirDouble.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using Accepts = bool (*)(const DspIirState*);

DspStatus getDelayLine(const DspIirState* state, double* dst, Accepts accepts)
{
    if (!state || !dst) return DspErrNullPointer;
    if (!accepts(state)) return DspErrBadContext;
    DSP_LEVEL_FN(DspCopyDouble)(state->delayLine, dst, state->delayLength);
    return DspOk;
}

DspStatus setDelayLine(DspIirState* state, const double* delayLine, Accepts accepts)
{
    if (!state) return DspErrNullPointer;
    if (!accepts(state)) return DspErrBadContext;
    if (delayLine)
        DSP_LEVEL_FN(DspCopyDouble)(delayLine, state->delayLine, state->delayLength);
    else
        DSP_LEVEL_FN(DspZeroDouble)(state->delayLine, state->delayLength);
    return DspOk;
}
} // namespace

DspStatus DSP_LEVEL_FN(DspIirGetDelayLine)(const DspIirState* state, double* dst)
{
    return getDelayLine(state, dst, isFloatIirState);
}

DspStatus DSP_LEVEL_FN(DspIirSetDelayLine)(DspIirState* state, const double* delayLine)
{
    return setDelayLine(state, delayLine, isFloatIirState);
}

DspStatus DSP_LEVEL_FN(DspIirGetDelayLineDouble)(const DspIirState* state, double* dst)
{
    return getDelayLine(state, dst, isDoubleIirState);
}

DspStatus DSP_LEVEL_FN(DspIirSetDelayLineDouble)(DspIirState* state, const double* delayLine)
{
    const DspStatus status = setDelayLine(state, delayLine, isDoubleIirState);
    if (status == DspOk) DspIirClearStateWord(state);
    return status;
}
} // namespace dsp::DSP_LEVEL_NS
