// The division routines of one code level beneath the entry points DspDiv and
// DspScalarDivInPlace. Included by per-level sources after core/DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "Division.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS
{
// dst[i] = dividend[i] / divisor[i] for len > 0 elements, no checks; nonzero when some divisor
// was zero. dst may be either operand.
int DSP_LEVEL_FN(DspDivKernel)(const float* divisor, const float* dividend, float* dst,
                               int32_t len);

// dst[i] = *value / src[i] for len > 0 elements, no checks; nonzero when some divisor was zero.
// dst may be src. Bit-identical at every level.
int DSP_LEVEL_FN(DspScalarDivInPlaceKernel)(const float* src, const float* value, float* dst,
                                            int32_t len);

// The checked out-of-place scalar division: -8 for a null array, -6 for len <= 0, 2 when some
// divisor was zero, else 0.
DspStatus DSP_LEVEL_FN(DspScalarDiv)(const float* src, float value, float* dst, int32_t len);
} // namespace dsp::DSP_LEVEL_NS
