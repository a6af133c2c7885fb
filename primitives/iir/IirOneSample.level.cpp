// The one-sample steps: a sample through a direct form, or through every section of a cascade,
// in transposed direct form. Each reads its input before it writes its output; the float forms
// read and write their samples at any address.
#include "core/DspLevel.h"
#include "core/simd/Simd.h"
#include "iir/IirKernels.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
// y = b0 x + d[0]; then d[k] = (b_(k+1) x - a_(k+1) y) + d[k+1] for k = 0 .. N-1 in increasing
// order, each from the old d[k+1]. Slot d[N] holds 0 and is never written.
double directStep(DspIirState* state, double x)
{
    const double* taps = state->taps;
    double* d = state->delayLine;
    const int32_t order = state->delayLength;
    const double* alpha = taps + order;
    const double y = taps[0] * x + d[0];
    for (int32_t k = 0; k < order; ++k) d[k] = (taps[k + 1] * x - alpha[k + 1] * y) + d[k + 1];
    return y;
}

// Every section in cascade order: y = b0 v + d0, d0 = b1 v + (c1 y + d1), d1 = b2 v + c2 y, and
// y goes on to the next section in double precision.
double biquadStep(DspIirState* state, double v)
{
    const double* taps = state->sectionTaps;
    double* d = state->delayLine;
    const int32_t length = state->delayLength;
    for (int32_t i = 0; i < length; i += 2, taps += 6)
    {
        const double y = taps[0] * v + d[i];
        const double d1 = d[i + 1];
        d[i] = taps[2] * v + (taps[4] * y + d1);
        d[i + 1] = taps[3] * v + taps[5] * y;
        v = y;
    }
    return v;
}
} // namespace

void DSP_LEVEL_FN(DspIirDirectOneSampleFloat)(const float* in, float* out, DspIirState* state)
{
    simd::storeElement(out, static_cast<float>(directStep(state, simd::loadElement(in))));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleFloatWithDouble)(const float* in, float* out,
                                                        double* outDouble, DspIirState* state)
{
    const double y = directStep(state, simd::loadElement(in));
    *outDouble = y;
    simd::storeElement(out, static_cast<float>(y));
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleFloat)(const float* in, float* out, DspIirState* state)
{
    simd::storeElement(out, static_cast<float>(biquadStep(state, simd::loadElement(in))));
}

#if DSP_LEVEL == 0
void DSP_LEVEL_FN(DspIirDirectOneSampleDouble)(const double* in, double* out, DspIirState* state)
{
    *out = directStep(state, *in);
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleDouble)(const double* in, double* out, DspIirState* state)
{
    *out = biquadStep(state, *in);
}
#endif
} // namespace dsp::DSP_LEVEL_NS
