// The memory-block engine's routines that other code of the same level calls directly: checked
// byte and double copies and the double clear. Included by per-level sources after DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "MemoryBlock.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS
{
// Copies count bytes; -8 for a null pointer, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspCopyBytes)(const void* src, void* dst, int32_t count);
// Copies count 8-byte elements; -8 for a null pointer, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspCopyDouble)(const double* src, double* dst, int32_t count);
// Clears count 8-byte elements to +0.0; -8 for a null destination, -6 for a count of 0 or less.
DspStatus DSP_LEVEL_FN(DspZeroDouble)(double* dst, int32_t count);
} // namespace dsp::DSP_LEVEL_NS
