// The kernels behind the table-only rows (maxima, means, double scaling and fills), declared in
// the namespace of the including level. Kernels take valid arguments: callers test them.
#pragma once

#ifndef DSP_LEVEL_NS
#error "ExtraKernels.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <immintrin.h>

#include <cstdint>

#include "dsp/Dsp.h"

namespace dsp::DSP_LEVEL_NS
{
void DSP_LEVEL_FN(DspMaxKernel)(const float* src, int64_t count, float* max);
void DSP_LEVEL_FN(DspMinKernel)(const float* src, int64_t count, float* min);
void DSP_LEVEL_FN(DspMaxDoubleKernel)(const double* src, int64_t count, double* max);
void DSP_LEVEL_FN(DspMinDoubleKernel)(const double* src, int64_t count, double* min);
void DSP_LEVEL_FN(DspMax16sKernel)(const int16_t* src, int64_t count, int16_t* max);
void DSP_LEVEL_FN(DspMin16sKernel)(const int16_t* src, int64_t count, int16_t* min);

// Float sums in double: hint 1 adds blocks in single precision, any other hint every element in
// double. DspSumFloatByHint returns the sum rounded to float, widened back.
void DSP_LEVEL_FN(DspSumFloatHint1Kernel)(const float* src, int64_t count, double* sum);
void DSP_LEVEL_FN(DspSumFloatKernel)(const float* src, int64_t count, double* sum);
double DSP_LEVEL_FN(DspSumFloatByHint)(const float* src, int64_t count, int32_t hint);
void DSP_LEVEL_FN(DspSumDoubleKernel)(const double* src, int64_t count, double* sum);
// Exact sums of 16-bit integers, and sums of interleaved complex arrays as (real, imaginary).
void DSP_LEVEL_FN(DspSum16sKernel)(const int16_t* src, double* sum, int32_t len);
void DSP_LEVEL_FN(DspSum16scKernel)(const int16_t* src, double* sum, int64_t count);
void DSP_LEVEL_FN(DspSumComplexFloatHint1Kernel)(const float* src, int64_t count, double* sum);
void DSP_LEVEL_FN(DspSumComplexFloatKernel)(const float* src, int64_t count, double* sum);
void DSP_LEVEL_FN(DspSumComplexDoubleKernel)(const double* src, int64_t count, double* sum);
float DSP_LEVEL_FN(DspMeanKernel)(const float* src, int32_t len, int32_t hint);
double DSP_LEVEL_FN(DspMeanDoubleKernel)(const double* src, int32_t len);
// value * 2^-scale limited to the 32-bit range, converted in the current rounding mode; NaN gives
// -2147483648.
int32_t DSP_LEVEL_FN(DspDoubleTo32sScaledOne)(const double* src, int32_t scale);
void DSP_LEVEL_FN(DspDoubleTo32sScaledPair)(const double* src, int32_t* dst, int32_t scale);

// x * value for every element, in place; the checked body turns 1 into nothing and 0 into +0.0.
DspStatus DSP_LEVEL_FN(DspMulScalarDoubleInPlace)(double value, double* srcDst, int32_t len);

// Fills with a 64-bit or 16-bit pattern, stored unchanged.
void DSP_LEVEL_FN(DspSetDoubleKernel)(uint64_t value, double* dst, int32_t len);
void DSP_LEVEL_FN(DspSet16Kernel)(uint16_t value, void* dst, int32_t count);
#if DSP_LEVEL >= 1
// The word fill walk for a pattern that repeats every 1, 2, 4, 8 or 16 bytes, from a dst in phase
// with it (defined beside the word fill).
void DSP_LEVEL_FN(DspFillPattern)(__m256i pattern, void* dst, uint64_t bytes);
#else
void* DSP_LEVEL_FN(DspSet64Kernel)(const uint64_t* value, void* dst, int32_t count);
void* DSP_LEVEL_FN(DspSet128Kernel)(const void* value, void* dst, int32_t count);
#endif
} // namespace dsp::DSP_LEVEL_NS
