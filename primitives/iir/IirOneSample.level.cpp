// The one-sample steps: a sample through a direct form, or through every section of a cascade,
// in transposed direct form. Each reads its input before it writes its output; samples of every
// type are read and written at any address. One template serves every sample type: the input is
// widened exactly to double, the recursion runs in double, and an output policy says what becomes
// of the result (rounded to float, or scaled to an integer; the "WithDouble" forms also store it).
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "iir/IirKernels.h"
#include "iir/IirScaledOutput.h"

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

// Output policies: what becomes of a step's double result.

struct ToFloat
{
    float* out;
    void operator()(double y) const { simd::storeElement(out, static_cast<float>(y)); }
};

template <class Int> struct ToScaled
{
    Int* out;
    iir::ScaledOutput<double, Int> scaled;
    ToScaled(Int* o, int32_t scale) : out(o), scaled(scale) {}
    void operator()(double y) const { simd::storeElement(out, scaled(y)); }
};

// The unscaled, unrounded result first, then the output itself.
template <class Output> struct WithDouble
{
    Output output;
    double* outDouble;
    void operator()(double y) const
    {
        *outDouble = y;
        output(y);
    }
};

template <class Sample, class Output>
void directSample(const Sample* in, DspIirState* state, Output output)
{
    output(directStep(state, static_cast<double>(simd::loadElement(in))));
}

template <class Sample, class Output>
void biquadSample(const Sample* in, DspIirState* state, Output output)
{
    output(biquadStep(state, static_cast<double>(simd::loadElement(in))));
}
} // namespace

void DSP_LEVEL_FN(DspIirDirectOneSampleFloat)(const float* in, float* out, DspIirState* state)
{
    directSample(in, state, ToFloat{out});
}

void DSP_LEVEL_FN(DspIirDirectOneSampleFloatWithDouble)(const float* in, float* out,
                                                        double* outDouble, DspIirState* state)
{
    directSample(in, state, WithDouble<ToFloat>{ToFloat{out}, outDouble});
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleFloat)(const float* in, float* out, DspIirState* state)
{
    biquadSample(in, state, ToFloat{out});
}

void DSP_LEVEL_FN(DspIirDirectOneSampleInt32)(const int32_t* in, int32_t* out, DspIirState* state,
                                              int32_t scale)
{
    directSample(in, state, ToScaled<int32_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleInt16)(const int16_t* in, int16_t* out, DspIirState* state,
                                              int32_t scale)
{
    directSample(in, state, ToScaled<int16_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleInt32WithDouble)(const int32_t* in, int32_t* out,
                                                        double* outDouble, DspIirState* state,
                                                        int32_t scale)
{
    directSample(in, state, WithDouble<ToScaled<int32_t>>{{out, scale}, outDouble});
}

void DSP_LEVEL_FN(DspIirDirectOneSampleInt16WithDouble)(const int16_t* in, int16_t* out,
                                                        double* outDouble, DspIirState* state,
                                                        int32_t scale)
{
    directSample(in, state, WithDouble<ToScaled<int16_t>>{{out, scale}, outDouble});
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleInt32)(const int32_t* in, int32_t* out, DspIirState* state,
                                              int32_t scale)
{
    biquadSample(in, state, ToScaled<int32_t>(out, scale));
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleInt16)(const int16_t* in, int16_t* out, DspIirState* state,
                                              int32_t scale)
{
    biquadSample(in, state, ToScaled<int16_t>(out, scale));
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirDirectOneSampleInt32);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleInt16);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleInt32WithDouble);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleInt16WithDouble);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleInt32);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleInt16);
