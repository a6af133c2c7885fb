// Scaling and overlap-safe moves of double arrays, one copy per code level; the double-precision
// IIR filters use them. Included by per-level sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "DoubleVectors.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS
{
// dst[i] = value * src[i], each product rounded once; source and destination the same array or
// disjoint. A value of 1.0 is DspCopyDouble's copy and a value of either zero DspZeroDouble's
// clear (the source is not read, so its infinities and NaNs do not reach the destination): their
// status is returned. -8 for a null pointer, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspMulScalarDouble)(const double* src, double value, double* dst,
                                           int32_t count);

#if DSP_LEVEL >= 1
// Copies count doubles between regions that may overlap in any way. -8 for a null pointer, -6 for
// a count of 0 or less, else 0.
DspStatus DSP_LEVEL_FN(DspMoveDouble)(const double* src, double* dst, int32_t count);
// Copies count bytes (at least 1) between regions that may overlap, walking away from the overlap.
void DSP_LEVEL_FN(DspMoveBytesKernel)(const void* src, void* dst, int64_t count);
#endif
} // namespace dsp::DSP_LEVEL_NS
