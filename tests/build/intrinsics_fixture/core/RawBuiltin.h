// A per-level header that fences with a compiler builtin instead of the SIMD layer's storeFence:
// the intrinsic check must reject it.
#pragma once

#ifndef DSP_LEVEL_NS
#error "RawBuiltin.h belongs to per-level sources; include core/DspLevel.h first"
#endif

namespace dsp::DSP_LEVEL_NS
{
inline void fixtureFence()
{
    __builtin_ia32_sfence();
}
} // namespace dsp::DSP_LEVEL_NS
