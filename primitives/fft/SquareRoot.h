// The scalar square roots of every level: the double one that the record initialisations take
// 1/sqrt(N) from, and its float twin. Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "SquareRoot.h belongs to per-level sources; include core/DspLevel.h first"
#endif

namespace dsp::DSP_LEVEL_NS
{
// The IEEE square root: +0 to +inf their correctly rounded roots, -0 itself, a NaN quieted with
// its payload, any other negative number (-inf included) the default NaN, raising invalid.
double DSP_LEVEL_FN(DspSqrtKernel)(double x);
// The same four cases in single precision.
float DSP_LEVEL_FN(DspSqrtFloatKernel)(float x);
// The entry the initialisations call: the kernel's result, unchanged.
double DSP_LEVEL_FN(DspSqrt)(double x);
} // namespace dsp::DSP_LEVEL_NS
