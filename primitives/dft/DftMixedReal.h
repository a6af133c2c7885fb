// The real mixed-radix transform record (id 15) of the transform engine at code levels 1 to 3, one
// body over each level's own callees (dft/DftMixedReal.level.cpp):
//
//   DspDftGetSizeRealMixed_*   bytes of the transform record block, the init buffer and the work
//                              buffer for N real values, each non-zero count with 64 bytes of slack
//   DspDftInitRealMixed_*      builds the transform record in a block aligned to 64
//   DspDftPlanRealMixed_*      the factorisation the record plans with: N/2 for even N (as a
//                              complex length), N for odd N (the odd real kind at every level)
//   DspDftReal{Forward,Inverse}{ConjSym,Packed,Paired}_*
//                              N reals to their spectrum in one of three layouts and back, source
//                              to destination (the same array allowed)
//
// Layouts of the spectrum (R, I: real and imaginary parts of bin k):
//   conjugate-symmetric  R0, 0, R1, I1, ..., R[N/2], 0 (N + 2 floats; N + 1 for odd N)
//   packed               R0, R1, I1, ..., R[N/2] (N floats)
//   paired               R0, R[N/2], R1, I1, ... (N floats); for odd N the same as packed
//
// The path is chosen once, at initialisation: N <= 16 the level's real length kernels; a power of
// two the inner real power-of-two record behind the head; an even N the complex transform of N/2
// points (length kernel, plan, direct DFT or chirp-z) between a split and a merge pass; an odd N
// the real plan drivers, the real direct DFT up to 49, or the chirp-z transform through complex
// values. Lengths whose routines a level does not have yet are refused with -6 by the size query
// and the initialisation, which then write nothing.
//
// Scaling flags: 1 forward by 1/N, 2 inverse by 1/N, 4 both by 1/sqrt(N), 8 neither.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspDftGetSizeRealMixed)(int32_t length, int32_t flag, int32_t hint,
                                               int32_t* specBytes, int32_t* initBytes,
                                               int32_t* workBytes);
DspStatus DSP_LEVEL_FN(DspDftInitRealMixed)(int32_t length, int32_t flag, int32_t hint,
                                            DspDftSpecMixed* spec, uint8_t* initBuffer);
// 1 with the radices and lastStage written into spec, or 0 with nothing written.
int32_t DSP_LEVEL_FN(DspDftPlanRealMixed)(DspDftSpecMixed* spec, int32_t length);

#define DSP_DFT_DECLARE_REAL_MIXED_ENTRY(name)                                                     \
    DspStatus DSP_LEVEL_FN(name)(const float* src, float* dst, const DspDftSpecMixed* spec,        \
                                 uint8_t* work);
DSP_DFT_DECLARE_REAL_MIXED_ENTRY(DspDftRealForwardConjSym)
DSP_DFT_DECLARE_REAL_MIXED_ENTRY(DspDftRealInverseConjSym)
DSP_DFT_DECLARE_REAL_MIXED_ENTRY(DspDftRealForwardPacked)
DSP_DFT_DECLARE_REAL_MIXED_ENTRY(DspDftRealInversePacked)
DSP_DFT_DECLARE_REAL_MIXED_ENTRY(DspDftRealForwardPaired)
DSP_DFT_DECLARE_REAL_MIXED_ENTRY(DspDftRealInversePaired)
#undef DSP_DFT_DECLARE_REAL_MIXED_ENTRY
} // namespace dsp::DSP_LEVEL_NS
#endif
