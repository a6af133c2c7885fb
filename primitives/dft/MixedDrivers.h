// The top-level drivers of the complex mixed-radix transform and their depth-first steps, one
// instance of dft/MixedDriver.h per level and direction:
//
//   DspDftMixed{Forward,Inverse}Driver_*   (spec, src, dst, buffer): one transform of the plan's
//       N values, src to dst (equal pointers: in place), buffer the work buffer aligned to 64;
//       unscaled, nothing checked (the entries check the arguments before they call)
//   DspDftMixed{Forward,Inverse}Recurse_*  (spec, src, dst, depth, scratch): the sub-transform at
//       stage depth (1 .. L), inputs t(depth) apart from src, outputs contiguous at dst
//   DspDftQuadSplitToInterleaved_Avx2      (data, n): n values (a multiple of 4) from groups of
//       four real parts and four imaginary parts to interleaved pairs, in place
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"

#if defined(DSP_LEVEL) && DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspDftMixedForwardDriver)(const DspDftSpecMixed* spec, const float* src,
                                            float* dst, uint8_t* buffer);
void DSP_LEVEL_FN(DspDftMixedInverseDriver)(const DspDftSpecMixed* spec, const float* src,
                                            float* dst, uint8_t* buffer);
void DSP_LEVEL_FN(DspDftMixedForwardRecurse)(const DspDftSpecMixed* spec, const float* src,
                                             float* dst, int32_t depth, float* scratch);
void DSP_LEVEL_FN(DspDftMixedInverseRecurse)(const DspDftSpecMixed* spec, const float* src,
                                             float* dst, int32_t depth, float* scratch);
#if DSP_LEVEL == 1
void DSP_LEVEL_FN(DspDftQuadSplitToInterleaved)(float* data, int32_t n);
#endif
} // namespace dsp::DSP_LEVEL_NS
#endif
