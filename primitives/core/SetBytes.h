// The checked byte fill of levels 1 to 3 and its path for blocks above 2 MiB, which streams past
// the caches when the block is larger than the largest cache. Included by per-level sources after
// DspLevel.h.
#pragma once

#ifndef DSP_LEVEL_NS
#error "SetBytes.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "dsp/DspStatus.h"

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL >= 1
// Fills n bytes with the low byte of value: -8 for a null destination (tested first), -6 for n of
// 0 or less, nothing written on failure; else 0.
DspStatus DSP_LEVEL_FN(DspSetBytes)(int32_t value, void* dst, int32_t n);
// n >= 1 bytes of the low byte of value. Up to 2 MiB, and whenever the block fits the largest
// cache or that size is unknown, through the fill kernel; otherwise non-temporal 64-byte blocks
// after a 64-byte head, then a store fence.
void DSP_LEVEL_FN(DspSetBytesLarge)(int32_t value, void* dst, int32_t n);
#endif
} // namespace dsp::DSP_LEVEL_NS
