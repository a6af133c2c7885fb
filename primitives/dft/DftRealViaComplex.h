// The real transforms of an odd length N above 50 without a plan, at code levels 1 to 3, one body
// per direction (dft/DftRealViaComplex.level.cpp): the chirp-z convolution of the complex path
// (dft/DftBluestein.h) with a real side. The transform record holds N, the convolution length M,
// the chirp w[n] = exp(-pi i n^2 / N), its transformed wrapped conjugate F (times 1/M) and the
// inner complex record of length M, all built by DspDftInitBluestein_*.
//
//   DspDftRealViaComplexForward_*  N real samples at src to the half spectrum at dst
//   DspDftRealViaComplexInverse_*  the half spectrum at src to N real samples at dst
//
// Half spectrum: for odd N the packed layout (X0, Re X1, Im X1, ..., Im X(N-1)/2); for an even N,
// which no caller passes, the paired one (X0, X(N/2), Re X1, Im X1, ...). Unscaled both ways. dst
// may equal src. buffer (aligned to 64) holds M complex values, then the inner transforms' work
// buffer. Status: 0, or the first non-zero status of an inner transform, returned at once with dst
// unwritten. The record is only read; nothing else is checked here (N <= 0 runs nothing).
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspDftRealViaComplexForward)(const DspDftSpecMixed* spec, const float* src,
                                                    float* dst, uint8_t* buffer);
DspStatus DSP_LEVEL_FN(DspDftRealViaComplexInverse)(const DspDftSpecMixed* spec, const float* src,
                                                    float* dst, uint8_t* buffer);
} // namespace dsp::DSP_LEVEL_NS
#endif
