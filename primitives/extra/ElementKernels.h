// Kernels for further element types: resampling of 2-, 8- and 16-byte elements, ramps, level and
// value thresholds, symmetric clips and magnitude floors. They have no public entry point yet: a
// later operation calls them directly after testing its arguments. Kernels check nothing and
// return nothing, except that a count below 1 stores no element. Included by per-level sources
// after core/DspLevel.h.
//
// Resampling and ramps exist at every level, each level running the same 16-byte code, so all
// levels give identical bits. Thresholds, clips and floors exist at level 0 only.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ElementKernels.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

namespace dsp::DSP_LEVEL_NS
{
// ---- resampling: elements move as bit patterns ----------------------------------------------
// Decimation keeps src[phase + k * factor]; writes the count kept to *dstLen and the offset into
// the next block of the next input to keep to *phase (0 <= phase < factor on entry).
void DSP_LEVEL_FN(DspDownsample16Kernel)(const void* src, int32_t len, void* dst, int32_t* dstLen,
                                         int32_t factor, int32_t* phase);
void DSP_LEVEL_FN(DspDownsample16By2Kernel)(const void* src, int32_t len, void* dst,
                                            int32_t* dstLen, int32_t* phase);
void DSP_LEVEL_FN(DspDownsample64Kernel)(const void* src, int32_t len, void* dst, int32_t* dstLen,
                                         int32_t factor, int32_t* phase);
void DSP_LEVEL_FN(DspDownsample64By2Kernel)(const void* src, int32_t len, void* dst,
                                            int32_t* dstLen, int32_t* phase);
void DSP_LEVEL_FN(DspDownsample128Kernel)(const void* src, int32_t len, void* dst, int32_t* dstLen,
                                          int32_t factor, int32_t* phase);
void DSP_LEVEL_FN(DspDownsample128By2Kernel)(const void* src, int32_t len, void* dst,
                                             int32_t* dstLen, int32_t* phase);

// Zero insertion: output phase + i * factor is input i, every other output zero.
// 2 bytes: clears dstCount outputs, then places the inputs; strideBytes is factor * 2.
void DSP_LEVEL_FN(DspUpsample16Kernel)(const void* src, int32_t len, void* dst, int32_t dstCount,
                                       int32_t strideBytes, int32_t phase);
// 8 bytes: writes factor * len outputs; strideBytes is factor * 8, phaseBytes phase * 8.
void DSP_LEVEL_FN(DspUpsample64Kernel)(const void* src, int32_t len, void* dst, int32_t strideBytes,
                                       int32_t phaseBytes);
// By 2: 2 * len outputs; phase 0, or any other value for 1.
void DSP_LEVEL_FN(DspUpsample16By2Kernel)(const void* src, int32_t len, void* dst, int32_t phase);
void DSP_LEVEL_FN(DspUpsample64By2Kernel)(const void* src, int32_t len, void* dst, int32_t phase);
void DSP_LEVEL_FN(DspUpsample128By2Kernel)(const void* src, int32_t len, void* dst, int32_t phase);

// ---- ramps: dst[i] = offset + slope * i by running sums, saturated to the element type --------
// Values beyond the type give its nearest bound, NaN the lower bound; integers round in the
// current rounding mode.
void DSP_LEVEL_FN(DspRamp8uKernel)(uint8_t* dst, int32_t len, const float* offset,
                                   const float* slope);
void DSP_LEVEL_FN(DspRamp16uKernel)(uint16_t* dst, int32_t len, const float* offset,
                                    const float* slope);
void DSP_LEVEL_FN(DspRamp16sKernel)(int16_t* dst, int32_t len, const float* offset,
                                    const float* slope);
void DSP_LEVEL_FN(DspRampDoubleKernel)(double* dst, int32_t len, const double* offset,
                                       const double* slope);
void DSP_LEVEL_FN(DspRamp32uKernel)(uint32_t* dst, int32_t len, const double* offset,
                                    const double* slope);
void DSP_LEVEL_FN(DspRamp32sKernel)(int32_t* dst, int32_t len, const double* offset,
                                    const double* slope);
} // namespace dsp::DSP_LEVEL_NS
