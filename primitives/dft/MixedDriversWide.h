// The complex mixed-radix drivers of levels 2 and 3 (dft/MixedDriversWide.level.cpp) as one table,
// for the tests; the drivers themselves are declared in dft/MixedDrivers.h:
//
//   DspDftWideDrivers_{Avx512,Apx}   the level's forward and inverse drivers and steps
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"

namespace dsp
{
using DspDftMixedDriver = void (*)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                   uint8_t* buffer);
using DspDftMixedRecurse = void (*)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                    int32_t depth, float* scratch);

struct DspDftWideDrivers
{
    DspDftMixedDriver forward;
    DspDftMixedDriver inverse;
    DspDftMixedRecurse forwardRecurse;
    DspDftMixedRecurse inverseRecurse;
};
} // namespace dsp

#if defined(DSP_LEVEL) && DSP_LEVEL >= 2
namespace dsp::DSP_LEVEL_NS
{
const DspDftWideDrivers& DSP_LEVEL_FN(DspDftWideDrivers)();
} // namespace dsp::DSP_LEVEL_NS
#endif
