// The complex mixed-radix transform record (id 13) of the transform engine at code levels 1 to 3,
// one body over each level's own callees (dft/DftMixedComplex.level.cpp):
//
//   DspDftGetSizeMixed_*   bytes of the transform record block, the init buffer and the work
//                          buffer for a length N, each non-zero count with 64 bytes of slack
//   DspDftInitMixed_*      builds the transform record in a block aligned to 64
//   DspDftForwardMixed_*   N complex values, source to destination (the same array allowed)
//   DspDftInverseMixed_*
//
// The path is chosen once, at initialisation: N <= 16 the level's straight-line length kernels; a
// power of two the inner power-of-two record placed behind the head; a length the factoriser
// splits the level's mixed-radix drivers; otherwise up to 50 the direct DFT, above it the
// Bluestein convolution (dft/DftBluestein.h). Plans run through the level's drivers of
// dft/MixedDrivers.h.
//
// Scaling flags: 1 forward by 1/N, 2 inverse by 1/N, 4 both by 1/sqrt(N), 8 neither.
#pragma once

#include <cstdint>

#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

namespace dsp
{
// Lengths from here on that are no power of two have no transform record.
constexpr int32_t kDspDftMixedLengthLimit = 1 << 27;
// Lengths above 50 without a plan run as a chirp convolution up to this length.
constexpr int32_t kDspDftBluesteinLimit = (1 << 26) - 1;
// The head of the record reserved in the block: 776 bytes raised to 832, plus alignment slack.
constexpr int32_t kDspDftMixedHeadBytes = 896;
} // namespace dsp

#if DSP_LEVEL >= 1
namespace dsp::DSP_LEVEL_NS
{
DspStatus DSP_LEVEL_FN(DspDftGetSizeMixed)(int32_t length, int32_t flag, int32_t hint,
                                           int32_t* specBytes, int32_t* initBytes,
                                           int32_t* workBytes);
DspStatus DSP_LEVEL_FN(DspDftInitMixed)(int32_t length, int32_t flag, int32_t hint,
                                        DspDftSpecMixed* spec, uint8_t* initBuffer);
DspStatus DSP_LEVEL_FN(DspDftForwardMixed)(const float* src, float* dst,
                                           const DspDftSpecMixed* spec, uint8_t* work);
DspStatus DSP_LEVEL_FN(DspDftInverseMixed)(const float* src, float* dst,
                                           const DspDftSpecMixed* spec, uint8_t* work);
// The level's plan driver of a direction (1 forward, -1 inverse) as this record runs it. The real
// record runs it on half its length.
using DspDftMixedDriverFn = void (*)(const DspDftSpecMixed* spec, const float* src, float* dst,
                                     uint8_t* buffer);
DspDftMixedDriverFn DSP_LEVEL_FN(DspDftMixedPlanDriver)(int32_t direction);
} // namespace dsp::DSP_LEVEL_NS
#endif
