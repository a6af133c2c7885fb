// Clearing a byte range with a checked count, for callers that carve records from raw memory.
// Included by per-level sources after DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ZeroBytes.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS
{
// Clears n bytes: -8 for a null pointer (tested first), -6 for n of 0 or less, else 0.
DspStatus DSP_LEVEL_FN(DspZeroBytes)(void* p, int32_t n);
} // namespace dsp::DSP_LEVEL_NS
