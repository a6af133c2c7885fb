// The one-sample steps on single-precision states (DspIirSingleState), one copy per code level:
// one sample through a direct form or a cascade whose taps, tables and delay line are floats,
// with every product rounded to float before it is added (no fused multiply-add at any level),
// so that every level gives the same bits. Included by per-level sources after core/DspLevel.h.
//
// Each step reads its input before it writes anything (the output may be the input's address),
// writes only its outputs and the delay line, checks nothing and reports nothing. Samples and
// results need no alignment.
//
// Complex samples are two values, real part first. The complex forms choose their path by size:
// a direct form below order 4 and a cascade below 5 sections run from the taps (the cascade
// walks delayLength complex delay entries), larger ones from the state's one-sample tap table.
//
// The 16-bit outputs: v = y * 2^-scale (the factor from the bits of 1.0f, exact for scale in
// -127..126, the caller's limit), limited to 32767.0 from above, converted under the caller's
// rounding mode and saturated to 16 bits: every result beyond the range (infinities included)
// gives the nearer bound, and a NaN gives -32768. The WithFloat forms store y first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "IirSingleKernels.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

#include "iir/IirSingleState.h"

namespace dsp::DSP_LEVEL_NS
{
#if DSP_LEVEL == 0
// A float sample through a real direct form, and through a real cascade (level 0 only).
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleFloat)(const float* src, float* dst,
                                                    DspIirSingleState* state);
void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleFloat)(const float* src, float* dst,
                                                    DspIirSingleState* state);
#endif

// 16-bit samples through a real direct form or a real cascade; yOut receives y.
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleInt16)(const int16_t* src, int16_t* dst,
                                                    DspIirSingleState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleInt16WithFloat)(const int16_t* src, int16_t* dst,
                                                             float* yOut, DspIirSingleState* state,
                                                             int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleInt16)(const int16_t* src, int16_t* dst,
                                                    DspIirSingleState* state, int32_t scale);

// Complex float samples, stored unchanged.
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleComplexFloat)(const float* src, float* dst,
                                                           DspIirSingleState* state);
void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleComplexFloat)(const float* src, float* dst,
                                                           DspIirSingleState* state);

// Complex 16-bit samples, each part scaled and saturated on its own; yOut receives complex y.
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleComplexInt16)(const int16_t* src, int16_t* dst,
                                                           DspIirSingleState* state, int32_t scale);
void DSP_LEVEL_FN(DspIirDirectOneSampleSingleComplexInt16WithFloat)(const int16_t* src,
                                                                    int16_t* dst, float* yOut,
                                                                    DspIirSingleState* state,
                                                                    int32_t scale);
void DSP_LEVEL_FN(DspIirBiquadOneSampleSingleComplexInt16)(const int16_t* src, int16_t* dst,
                                                           DspIirSingleState* state, int32_t scale);
} // namespace dsp::DSP_LEVEL_NS
