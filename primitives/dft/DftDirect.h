// The DFT of short lengths by its definition (17 to 50 as the transforms use it), at levels 1 to 3
// with the same 128-bit code and the same bits (one source, dft/DftDirect.level.cpp):
//
//   DspDftDirect_*             complex, direction 1 forward (negative exponent), -1 inverse
//   DspDftRealForwardDirect_*  odd n real values to X0, Re X1, Im X1, .., Re Xh, Im Xh
//   DspDftRealInverseDirect_*  that layout back to n real values
//
// None scales or checks anything; n < 1 writes nothing. The table is the generic table of n
// points (dft/DftTwiddleTables.h); the scratch is 16-byte aligned with room for 4 floats (complex)
// or 2 floats (real) per pair j = 1 .. h. Source and destination may be the same array and need
// only float alignment.
#pragma once

#include <cstdint>

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspDftDirect)(const float* src, float* dst, int64_t n, int64_t direction,
                                const void* table, float* scratch);
void DSP_LEVEL_FN(DspDftRealForwardDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch);
void DSP_LEVEL_FN(DspDftRealInverseDirect)(const float* src, float* dst, int64_t n,
                                           const void* table, float* scratch);
} // namespace dsp::DSP_LEVEL_NS
#endif
