// The level-free entry of the two-filter call: the copy of the chosen code level, or, before the
// library has chosen one, the two one-filter calls, which choose it.
#include "dsp/DspIirPair.h"

#include "core/DspCoreState.h"
#include "core/DspLevelExport.h"
#include "dsp/Dsp.h"

DSP_LEVEL_IMPORT(DspIirFilterInPlacePair, DspStatus(float* a, float* b, int32_t len,
                                                    DspIirState* stateA, DspIirState* stateB));

extern "C" DspStatus DspIirFilterInPlacePair(float* a, float* b, int32_t len, DspIirState* stateA,
                                             DspIirState* stateB)
{
    const int32_t level = dsp::dispatchSlot() - 1;
    if (level >= 0)
        return DSP_LEVEL_COPY(DspIirFilterInPlacePair, level)(a, b, len, stateA, stateB);
    const DspStatus first = DspIirFilterInPlace(a, len, stateA);
    const DspStatus second = DspIirFilterInPlace(b, len, stateB);
    return first != DspOk ? first : second;
}
