#include "models/CircuitFrame.h"

#include "dsp/Dsp.h"

#include <algorithm>
#include <climits>
#include <cmath>

int truncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return static_cast<int>(value);
}

int circuitOversamplingFactor(double sampleRate, bool highQuality)
{
    const int q = truncateToInt32((highQuality ? 600000.0 : 300000.0) / sampleRate);
    return std::max(1, std::min(12, q));
}

void applyOutputLevel(float* samples, int n, float knob, float& storedKnob, float modelGain,
                      float* ramp)
{
    const float gain = levelTaper(clampKnob(knob));
    if (knob == storedKnob)
    {
        DspMulScalarInPlace(modelGain * gain, samples, n);
        return;
    }
    const float oldGain = levelTaper(clampKnob(storedKnob));
    const float step = (gain - oldGain) * modelGain / static_cast<float>(n);
    DspRamp(ramp, n, modelGain * oldGain, step);
    DspMulInPlace(ramp, samples, n);
    storedKnob = knob;
}

namespace
{
// e^c(k x) into t: the clamp keeps the exponential far inside the float range.
void clampedExp(const float* x, float k, float* t, int n)
{
    DspMulScalar(x, k, t, n);
    DspClipSymmetricInPlace(t, n, 70.0f);
    DspExpInPlace(t, n);
}
} // namespace

void applyTubeStage(float* x, float* t1, float* t2, int n, const TubeConstants& k)
{
    clampedExp(x, k.k2, t1, n);
    DspMulScalarInPlace(k.k1, t1, n);
    DspAddScalarInPlace(k.k3, t1, n);
    clampedExp(x, k.k4, t2, n);
    DspAddScalarInPlace(k.k5, t2, n);
    DspDiv(t2, t1, x, n);
    DspAddScalarInPlace(k.k6, x, n);
}

float tubeRestingOutput(const TubeConstants& k)
{
    constexpr int n = 16; // a whole vector at every code level
    alignas(64) float x[n] = {};
    alignas(64) float t1[n];
    alignas(64) float t2[n];
    applyTubeStage(x, t1, t2, n, k);
    return x[0];
}

void applyPushPull(float** work, int n, const TubeConstants& invertedHalf,
                   const TubeConstants& signalHalf)
{
    float* x = work[1];
    float* inverted = work[4];
    DspMulScalar(x, -1.0f, inverted, n);
    applyTubeStage(inverted, work[2], work[3], n, invertedHalf);
    applyTubeStage(x, work[2], work[3], n, signalHalf);
    DspSubInPlace(inverted, x, n);
}

std::array<double, 24> oversamplingFilterTaps(double rate, double gain)
{
    // Section k is (wp^2/wz^2)(s^2 + wz^2)/(s^2 + (2A/V)s + wp^2) with wz^2 = 4/W, wp^2 = 4/V and
    // Q = sqrt(V)/A, i.e. ((W/4)s^2 + 1)/((V/4)s^2 + (A/2)s + 1), mapped by the bilinear transform
    // and multiplied through by T^2 (1 + z^-1)^2.
    struct Section
    {
        double w, v, a;
    };
    static constexpr Section sections[4] = {
        {3.4750708e-10, 6.21912e-10, 2.768844e-06},   // zero 17.1 kHz, pole 12.8 kHz, Q 9.0
        {2.7222524e-10, 7.148736e-10, 1.0811012e-05}, // zero 19.3 kHz, pole 11.9 kHz, Q 2.47
        {1.3830164e-10, 1.010232e-09, 2.987722e-05},  // zero 27.1 kHz, pole 10.0 kHz, Q 1.06
        {1.8793936e-11, 1.7292496e-09, 7.42149e-05},  // zero 73.4 kHz, pole 7.7 kHz, Q 0.56
    };
    const double t = 1.0 / rate;
    const double t2 = t * t;
    std::array<double, 24> taps{};
    for (int k = 0; k < 4; ++k)
    {
        const Section& s = sections[k];
        double* tap = &taps[6 * k];
        tap[0] = s.w + t2;
        tap[1] = 2.0 * t2 - 2.0 * s.w;
        tap[2] = s.w + t2;
        tap[3] = s.v + s.a * t + t2;
        tap[4] = 2.0 * t2 - 2.0 * s.v;
        tap[5] = s.v - s.a * t + t2;
    }
    if (gain > 1.0)
        for (int i = 0; i < 3; ++i) taps[i] *= gain;
    return taps;
}

void designOversamplingFilter(DvIIRFilter& filter, double rate, double gain)
{
    filter.setCoefficients(oversamplingFilterTaps(rate, gain).data());
}
