// The complex one-sample steps: one complex sample through a direct form or through every section
// of a cascade, in complex double precision. One template serves every structure, sample type and
// output: the sample is widened exactly, the structure's step advances the delay line, and an
// output policy says what becomes of the result (stored as it is, rounded to float, or scaled to
// saturated integers; the WithDouble forms also store it unconverted).
#include "core/DspLevel.h"
#include "core/DspLevelExport.h"
#include "core/simd/Simd.h"
#include "iir/IirComplex.h"

namespace dsp::DSP_LEVEL_NS
{
namespace
{
using namespace iir;
using simd::D2;

const DspIirComplexTap* complexTaps(const DspIirState* state)
{
    return reinterpret_cast<const DspIirComplexTap*>(state->sectionTaps);
}

// y = d[0] + B_0 x; then d[k] = d[k + 1] + (B_(k+1) x + A_(k+1) y) for k = 0 .. N - 1, each from
// the old d[k + 1] (d[N] is 0 and never written).
struct Direct
{
    static D2 step(DspIirState* state, D2 input)
    {
        const DspIirComplexTap* taps = complexTaps(state);
        double* d = state->delayLine;
        const int32_t order = state->delayLength;
        const Spread x = spread(input);
        const D2 b0x = tapProduct(taps[0], x);
        if (order == 0) return b0x;
        const D2 out = simd::add(simd::load<D2>(d), b0x);
        const Spread y = spread(out);
        for (int32_t k = 0; k < order; ++k, taps += 2)
        {
            const D2 inner = simd::add(tapProduct(taps[1], x), tapProduct(taps[2], y));
            simd::store(d + 2 * k, simd::add(simd::load<D2>(d + 2 * k + 2), inner));
        }
        return out;
    }
};

// Per section with input u: y = (u_re B_0 + d0) add-sub u_im swap(B_0); d0 = A_1 y + (d1 + B_1 u);
// d1 = A_2 y + B_2 u; y is the next section's input. The first section runs whatever the count.
struct Biquad
{
    static D2 step(DspIirState* state, D2 input)
    {
        const DspIirComplexTap* taps = complexTaps(state);
        double* d = state->delayLine;
        const int32_t sections = state->numSections;
        int32_t s = 0;
        do
        {
            const Spread u = spread(input);
            const D2 d0 = simd::load<D2>(d), d1 = simd::load<D2>(d + 2);
            const D2 out = simd::addSub(simd::add(realPartProducts(taps[0], u.re), d0),
                                        imagPartProducts(taps[0], u.im));
            const Spread y = spread(out);
            simd::store(d,
                        simd::add(tapProduct(taps[3], y), simd::add(d1, tapProduct(taps[1], u))));
            simd::store(d + 2, simd::add(tapProduct(taps[4], y), tapProduct(taps[2], u)));
            input = out;
            taps += 5;
            d += 4;
        } while (++s < sections);
        return input;
    }
};

// The unconverted result first, then the output itself.
template <class Output> struct WithDouble
{
    Output output;
    double* outDouble;
    void operator()(int64_t i, D2 y) const
    {
        storeComplex(outDouble, y);
        output(i, y);
    }
};

template <class Structure, class Part, class Output>
void oneSample(const Part* src, DspIirState* state, Output output)
{
    output(0, Structure::step(state, loadComplex(src)));
}
} // namespace

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexDouble)(const double* src, double* dst,
                                                      DspIirState* state)
{
    oneSample<Direct>(src, state, StoreOutput<double>{dst});
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexDouble)(const double* src, double* dst,
                                                      DspIirState* state)
{
    oneSample<Biquad>(src, state, StoreOutput<double>{dst});
}

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexFloat)(const float* src, float* dst,
                                                     DspIirState* state)
{
    oneSample<Direct>(src, state, StoreOutput<float>{dst});
}

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexFloatWithDouble)(const float* src, float* dst,
                                                               double* dstDouble,
                                                               DspIirState* state)
{
    oneSample<Direct>(src, state, WithDouble<StoreOutput<float>>{{dst}, dstDouble});
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexFloat)(const float* src, float* dst,
                                                     DspIirState* state)
{
    oneSample<Biquad>(src, state, StoreOutput<float>{dst});
}

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt32)(const int32_t* src, int32_t* dst,
                                                     DspIirState* state, int32_t scale)
{
    oneSample<Direct>(src, state, ScaledComplexOutput<int32_t>(dst, scale));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt32WithDouble)(const int32_t* src, int32_t* dst,
                                                               double* dstDouble,
                                                               DspIirState* state, int32_t scale)
{
    oneSample<Direct>(src, state,
                      WithDouble<ScaledComplexOutput<int32_t>>{{dst, scale}, dstDouble});
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexInt32)(const int32_t* src, int32_t* dst,
                                                     DspIirState* state, int32_t scale)
{
    oneSample<Biquad>(src, state, ScaledComplexOutput<int32_t>(dst, scale));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt16)(const int16_t* src, int16_t* dst,
                                                     DspIirState* state, int32_t scale)
{
    oneSample<Direct>(src, state, ScaledComplexOutput<int16_t>(dst, scale));
}

void DSP_LEVEL_FN(DspIirDirectOneSampleComplexInt16WithDouble)(const int16_t* src, int16_t* dst,
                                                               double* dstDouble,
                                                               DspIirState* state, int32_t scale)
{
    oneSample<Direct>(src, state,
                      WithDouble<ScaledComplexOutput<int16_t>>{{dst, scale}, dstDouble});
}

void DSP_LEVEL_FN(DspIirBiquadOneSampleComplexInt16)(const int16_t* src, int16_t* dst,
                                                     DspIirState* state, int32_t scale)
{
    oneSample<Biquad>(src, state, ScaledComplexOutput<int16_t>(dst, scale));
}
} // namespace dsp::DSP_LEVEL_NS

DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexDouble);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleComplexDouble);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexFloat);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexFloatWithDouble);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleComplexFloat);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexInt32);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexInt32WithDouble);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleComplexInt32);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexInt16);
DSP_LEVEL_EXPORT(DspIirDirectOneSampleComplexInt16WithDouble);
DSP_LEVEL_EXPORT(DspIirBiquadOneSampleComplexInt16);
