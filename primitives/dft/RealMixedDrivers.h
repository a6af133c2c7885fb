// The drivers of the odd-length real mixed-radix transform at levels 1 to 3 (one source,
// dft/RealMixedDrivers.level.cpp, over the driver template of dft/RealMixedDriver.h):
//
//   DspDftRealMixedForward_*         N real samples to the packed half-spectrum of length N
//   DspDftRealMixedInverse_*         a packed half-spectrum of length N to N real samples
//   DspDftRealMixedForwardRecurse_*  one depth-first step of each: the sub-problem of stage
//   DspDftRealMixedInverseRecurse_*  `depth`, its strided side in the caller's samples
//
// The drivers run the plan of a real mixed-radix transform record (id 15, odd length with a plan)
// stage by stage through the level's real butterflies (dft/RealButterflies.h): breadth-first over
// all blocks of a stage while a sub-problem holds at most 2000 floats, depth-first above that.
// Nothing is scaled or checked: the real entries check the record, the pointers and the buffer
// before they call. src and dst may be the same array (not partly overlapping).
//
// Work buffer: 64-byte aligned, the record's workSize bytes (8 (N + g) + 128, g the largest
// generic radix of the plan), as the complex drivers take theirs. A driver writes only dst and the
// buffer.
//
// Depth-first steps: the forward step reads the sub-problem's samples from src with the plan's
// strides and writes its c d floats (the half-spectrum of stage `depth`'s sub-length) to dst; the
// inverse step reads c d floats from src, which it may overwrite (it serves as its second work
// area), and writes the samples to dst with the plan's strides. `work` is the step's own area.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspDftRealMixedForward)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                          uint8_t* buffer);
void DSP_LEVEL_FN(DspDftRealMixedInverse)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                          uint8_t* buffer);
void DSP_LEVEL_FN(DspDftRealMixedForwardRecurse)(const DspDftSpecMixed* spec, const float* src,
                                                 float* dst, int32_t depth, float* work);
void DSP_LEVEL_FN(DspDftRealMixedInverseRecurse)(const DspDftSpecMixed* spec, float* src,
                                                 float* dst, int32_t depth, float* work);
} // namespace dsp::DSP_LEVEL_NS
#endif
