// Delay-line access of the float forms: the filter memory is read out or replaced (or cleared)
// without touching the taps and tables. A direct form exchanges its N values, a cascade two per
// section; the direct form's extra zero slot is never exchanged.
#include "core/DspLevel.h"
#include "core/MemoryBlock.h"
#include "iir/IirShared.h"

namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspIirGetDelayLine)(const DspIirState* state, double* dst)
{
    if (!state || !dst) return DspErrNullPointer;
    if (!isFloatIirState(state)) return DspErrBadContext;
    DSP_LEVEL_FN(DspCopyDouble)(state->delayLine, dst, state->delayLength);
    return DspOk;
}

DspStatus DSP_LEVEL_FN(DspIirSetDelayLine)(DspIirState* state, const double* delayLine)
{
    if (!state) return DspErrNullPointer;
    if (!isFloatIirState(state)) return DspErrBadContext;
    if (delayLine)
        DSP_LEVEL_FN(DspCopyDouble)(delayLine, state->delayLine, state->delayLength);
    else
        DSP_LEVEL_FN(DspZeroDouble)(state->delayLine, state->delayLength);
    return DspOk;
}
} // namespace dsp::DSP_LEVEL_NS
