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

// ---- thresholds, clips and magnitude floors (level 0) ---------------------------------------
// Declared at every level so that the export table can name their type; defined at level 0 only.
// Out-of-place kernels accept src == dst. Level thresholds: GT keeps elements below the level, LT
// elements above it, and every other element, NaN included, becomes the level. Modes: float 1 GT,
// else LT; double and 16-bit 0 LT, else GT.
void DSP_LEVEL_FN(DspThresholdInPlaceKernel)(const float* level, float* srcDst, int32_t len,
                                             int32_t mode);
void DSP_LEVEL_FN(DspThresholdKernel)(const float* level, const float* src, float* dst, int32_t len,
                                      int32_t mode);
void DSP_LEVEL_FN(DspThresholdDoubleInPlaceKernel)(const double* level, double* srcDst, int32_t len,
                                                   int32_t mode);
void DSP_LEVEL_FN(DspThresholdDoubleKernel)(const double* level, const double* src, double* dst,
                                            int32_t len, int32_t mode);
void DSP_LEVEL_FN(DspThreshold16sKernel)(int16_t level, const int16_t* src, int16_t* dst,
                                         int32_t len, int32_t mode);
void DSP_LEVEL_FN(DspThresholdLt32sInPlaceKernel)(int32_t* srcDst, int32_t len, int32_t level);
void DSP_LEVEL_FN(DspThresholdLt32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                           int32_t level);
void DSP_LEVEL_FN(DspThresholdGt32sInPlaceKernel)(int32_t* srcDst, int32_t len, int32_t level);
void DSP_LEVEL_FN(DspThresholdGt32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                           int32_t level);

// Value thresholds: LT replaces elements for which level <= x does not hold (a NaN too), GT
// elements for which level < x holds (a NaN stays). Two-sided: both tests, each with its value;
// where both hold (levelLT above levelGT) the result is the bitwise OR of the two values.
void DSP_LEVEL_FN(DspThresholdLtValKernel)(const float* src, float* dst, int32_t len,
                                           const float* level, const float* value);
void DSP_LEVEL_FN(DspThresholdGtValKernel)(const float* src, float* dst, int32_t len,
                                           const float* level, const float* value);
void DSP_LEVEL_FN(DspThresholdLtValDoubleKernel)(const double* src, double* dst, int32_t len,
                                                 const double* level, const double* value);
void DSP_LEVEL_FN(DspThresholdGtValDoubleKernel)(const double* src, double* dst, int32_t len,
                                                 const double* level, const double* value);
void DSP_LEVEL_FN(DspThresholdLtValDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                        const double* level, const double* value);
void DSP_LEVEL_FN(DspThresholdGtValDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                        const double* level, const double* value);
void DSP_LEVEL_FN(DspThresholdLtVal16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                              int16_t level, int16_t value);
void DSP_LEVEL_FN(DspThresholdGtVal16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                              int16_t level, int16_t value);
void DSP_LEVEL_FN(DspThresholdLtValGtValInPlaceKernel)(float* srcDst, int32_t len,
                                                       const float* levelLT, const float* valueLT,
                                                       const float* levelGT, const float* valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtValKernel)(const float* src, float* dst, int32_t len,
                                                const float* levelLT, const float* valueLT,
                                                const float* levelGT, const float* valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtValDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                             const double* levelLT,
                                                             const double* valueLT,
                                                             const double* levelGT,
                                                             const double* valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtValDoubleKernel)(const double* src, double* dst, int32_t len,
                                                      const double* levelLT, const double* valueLT,
                                                      const double* levelGT, const double* valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtVal16sInPlaceKernel)(int16_t* srcDst, int32_t len,
                                                          int16_t levelLT, int16_t valueLT,
                                                          int16_t levelGT, int16_t valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtVal16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                                   int16_t levelLT, int16_t valueLT,
                                                   int16_t levelGT, int16_t valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtVal32sInPlaceKernel)(int32_t* srcDst, int32_t len,
                                                          int32_t levelLT, int32_t valueLT,
                                                          int32_t levelGT, int32_t valueGT);
void DSP_LEVEL_FN(DspThresholdLtValGtVal32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                                   int32_t levelLT, int32_t valueLT,
                                                   int32_t levelGT, int32_t valueGT);

// Symmetric clips to [-level, level] (a NaN becomes the level); the unsigned 16-bit clip bounds to
// [level, 65536 - level], level 0 leaving the vector as it is. Magnitude floors push elements
// whose magnitude is below the level out to the level, keeping the sign (a NaN becomes the level
// with its sign); level 0 leaves every non-NaN element as it is.
void DSP_LEVEL_FN(DspClipSymmetricDoubleKernel)(const double* src, double* dst, int32_t len,
                                                const double* level);
void DSP_LEVEL_FN(DspClipSymmetric16sKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                             int16_t level);
void DSP_LEVEL_FN(DspClipSymmetric16uKernel)(const uint16_t* src, uint16_t* dst, int32_t len,
                                             uint16_t level);
void DSP_LEVEL_FN(DspClipSymmetric32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                             int32_t level);
void DSP_LEVEL_FN(DspThresholdLtAbsKernel)(const float* src, float* dst, int32_t len,
                                           const float* level);
void DSP_LEVEL_FN(DspThresholdLtAbsDoubleKernel)(const double* src, double* dst, int32_t len,
                                                 const double* level);
void DSP_LEVEL_FN(DspThresholdLtAbs32sKernel)(const int32_t* src, int32_t* dst, int32_t len,
                                              int32_t level);

// ---- complex thresholds (level 0): magnitudes through squares --------------------------------
// Complex elements are interleaved (real part first); len counts complex elements. Magnitude
// thresholds rescale elements beyond the level to the level's magnitude, keeping the phase; in LT
// a zero element becomes (level, 0). An element with a NaN part stays. Modes: 16-bit and double 0
// LT, else GT; float 1 GT, else LT. Value thresholds replace elements beyond the level by *value.
void DSP_LEVEL_FN(DspThreshold16scKernel)(int16_t level, const int16_t* src, int16_t* dst,
                                          int32_t len, int32_t mode);
void DSP_LEVEL_FN(DspThresholdComplexInPlaceKernel)(const float* level, float* srcDst, int32_t len,
                                                    int32_t mode);
void DSP_LEVEL_FN(DspThresholdComplexKernel)(const float* level, const float* src, float* dst,
                                             int32_t len, int32_t mode);
void DSP_LEVEL_FN(DspThresholdComplexDoubleKernel)(const double* level, const double* src,
                                                   double* dst, int32_t len, int32_t mode);
void DSP_LEVEL_FN(DspThresholdLtVal16scKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                               int16_t level, const int16_t* value);
void DSP_LEVEL_FN(DspThresholdGtVal16scKernel)(const int16_t* src, int16_t* dst, int32_t len,
                                               int16_t level, const int16_t* value);
void DSP_LEVEL_FN(DspThresholdLtValComplexKernel)(const float* src, float* dst, int32_t len,
                                                  const float* level, const float* value);
void DSP_LEVEL_FN(DspThresholdGtValComplexKernel)(const float* src, float* dst, int32_t len,
                                                  const float* level, const float* value);
void DSP_LEVEL_FN(DspThresholdLtValComplexDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                               const double* level,
                                                               const double* value);
void DSP_LEVEL_FN(DspThresholdLtValComplexDoubleKernel)(const double* src, double* dst, int32_t len,
                                                        const double* level, const double* value);
void DSP_LEVEL_FN(DspThresholdGtValComplexDoubleInPlaceKernel)(double* srcDst, int32_t len,
                                                               const double* level,
                                                               const double* value);
void DSP_LEVEL_FN(DspThresholdGtValComplexDoubleKernel)(const double* src, double* dst, int32_t len,
                                                        const double* level, const double* value);
} // namespace dsp::DSP_LEVEL_NS
