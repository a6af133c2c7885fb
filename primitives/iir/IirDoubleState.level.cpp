// The management routines of the double-precision filters: state sizes and initialisation. They
// share the float family's size and layout bodies under their own identifiers; a double state has
// no float output block, and at levels 1 to 3 a direct form of order 1 to 8 carries the small-order
// table of the history path instead of the block tables.
#include "core/DspLevel.h"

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
} // namespace dsp::DSP_LEVEL_NS
