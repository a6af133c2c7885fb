// The arithmetic of the IIR filters, one copy per code level: one-sample steps through a state,
// feed-forward passes and look-ahead feedback passes. All of them compute in double precision,
// check nothing and report nothing: their callers have validated every argument. Counts are at
// least 0, orders at least 1. Included by per-level sources after core/DspLevel.h.
//
// Feed-forward pass: dst[k] = sum over j = 0..order of b_j * src[k + order - j], k < count, from
// the oldest input to the newest; it reads src[0 .. count + order - 1].
// Feedback pass: y[0 .. order - 1] holds the previous outputs; the pass writes y[order ..
// order + count - 1], where w[k] is the feed-forward value of output y[order + k].
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirKernels.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "iir/IirDirectPassArgs.h"
#include "iir/IirState.h"

namespace dsp::DSP_LEVEL_NS
{
// One sample through a direct form; advances the delay line. In and out may be the same place.
void DSP_LEVEL_FN(DspIirDirectOneSampleFloat)(const float* in, float* out, DspIirState* state);
// As above, and also stores the output before its rounding to float.
void DSP_LEVEL_FN(DspIirDirectOneSampleFloatWithDouble)(const float* in, float* out,
                                                        double* outDouble, DspIirState* state);
// One sample through every section of a cascade in turn; advances the delay line.
void DSP_LEVEL_FN(DspIirBiquadOneSampleFloat)(const float* in, float* out, DspIirState* state);

// The integer one-sample steps: the sample widened exactly to double, the same recursion as the
// float steps, and the result y written as the integer nearest y * 2^-scale (rounded under the
// caller's rounding mode, saturated to the type; a NaN gives the largest value). The WithDouble
// forms also store y before scaling. The scale must lie in -1023..1022.
void DSP_LEVEL_FN(DspIirDirectOneSampleInt32)(const int32_t* in, int32_t* out, DspIirState* state,
                                              int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleInt16)(const int16_t* in, int16_t* out, DspIirState* state,
                                              int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleInt32WithDouble)(const int32_t* in, int32_t* out,
                                                        double* outDouble, DspIirState* state,
                                                        int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleInt16WithDouble)(const int16_t* in, int16_t* out,
                                                        double* outDouble, DspIirState* state,
                                                        int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadOneSampleInt32)(const int32_t* in, int32_t* out, DspIirState* state,
                                              int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadOneSampleInt16)(const int16_t* in, int16_t* out, DspIirState* state,
                                              int32_t scale);
// Feed-forward passes over float and integer inputs (widened exactly) and double inputs, with the
// filter's or the section's ffPairs.
void DSP_LEVEL_FN(DspIirBlockFirFromFloat)(const float* src, double* dst, int64_t count,
                                           const double* ffPairs, int32_t order);
void DSP_LEVEL_FN(DspIirBlockFirFromInt32)(const int32_t* src, double* dst, int64_t count,
                                           const double* ffPairs, int32_t order);
void DSP_LEVEL_FN(DspIirBlockFirFromInt16)(const int16_t* src, double* dst, int32_t count,
                                           const double* ffPairs, int32_t order);
void DSP_LEVEL_FN(DspIirBlockFir)(const double* src, double* dst, int64_t count,
                                  const double* ffPairs, int32_t order);
void DSP_LEVEL_FN(DspIirBiquadBlockFirDouble)(const double* src, double* dst, int64_t count,
                                              const double* ffPairs);

// Feedback passes with the filter's or the section's look-ahead matrix. The float form also writes
// every output, rounded to float, to out[order + k].
void DSP_LEVEL_FN(DspIirBlockIir)(const double* w, double* y, int64_t count, const double* fbMatrix,
                                  int32_t order);
void DSP_LEVEL_FN(DspIirBlockIirToFloat)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, float* out);
// The integer forms write every output y as the integer one-sample steps do, to out[order + k];
// the scale must lie in -1023..1022.
void DSP_LEVEL_FN(DspIirBlockIirToInt32)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, int32_t* out,
                                         int32_t scale);
void DSP_LEVEL_FN(DspIirBlockIirToInt16)(const double* w, double* y, int64_t count,
                                         const double* fbMatrix, int32_t order, int16_t* out,
                                         int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadBlockIirDouble)(const double* w, double* y, int64_t count,
                                              const double* fbMatrix);

// The feed-forward and feedback passes of a float direct form of order 1 to 4 in one, with the
// results of the feed-forward pass from float input and the float feedback pass: reads
// x[0 .. count + order - 1], writes y[order .. order + count - 1] and out[order ..].
void DSP_LEVEL_FN(DspIirDirectBlockFromFloat)(const float* x, double* y, int64_t count,
                                              const double* ffPairs, const double* fbMatrix,
                                              int32_t order, float* out);
// The same pass of two filters of one order, each over its own signal, in one loop: each filter's
// bits are those of its own pass.
void DSP_LEVEL_FN(DspIirDirectBlockPairFromFloat)(const IirDirectPassArgs* a,
                                                  const IirDirectPassArgs* b, int64_t count,
                                                  int32_t order);

// The block path of a float cascade of biquads: c > 4 S samples from x to out (x may be out),
// every section's delay pair advanced; the state's output block is used as work space.
void DSP_LEVEL_FN(DspIirCascadeBlockFloat)(const float* x, float* out, int32_t c,
                                           DspIirState* state);
} // namespace dsp::DSP_LEVEL_NS
