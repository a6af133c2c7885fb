/*
 * Turns knob values into pot resistances and analogue coefficients: volume writes its third-order
 * terms directly, the tone stack sums a monomial table, and the design wrappers hand each
 * prototype to designAnalogue.
 */
#include "models/TovelDesigns.h"

#include "models/CircuitFrame.h"
#include "models/TovelToneStackTable.h"

namespace tovel
{
float bassTaper(float v)
{
    // At v = 1 this is 1.0378 − 0.1107 + 0.0729 = 1, so the taper spans the whole pot.
    return ((v * 1.0378f) * v) * v - (v * 0.1107f) * v + v * 0.0729f;
}

AnalogueFilter<4> volume(float knob)
{
    const double p1 = 10000.0 * static_cast<double>(levelTaper(clampKnob(knob)));
    // The two sides of the 10 kΩ pot always sum to 10 kΩ; p1 = 0 zeroes b[2], the only numerator
    // tap, which makes the control silent.
    const double p2 = 10000.0 - p1;
    AnalogueFilter<4> h{};
    h.b[2] = 6.8e-08 * p1;
    h.a[0] = 1.0;
    h.a[1] = 0.0136 + 1.0078e-05 * p1 + 1e-05 * p2;
    h.a[2] = 4.624e-05 + 6.85984e-08 * p1 + 6.8e-08 * p2 + 7.8e-13 * p1 * p2;
    h.a[3] = 4.624e-13 * p1 + 6.8e-16 * p1 * p2;
    return h;
}

AnalogueFilter<5> toneStack(float bass, float middle, float treble)
{
    using namespace tovel_tone_stack;
    double r[kNumResistances];
    r[0] = 50000.0 * static_cast<double>(treble);                     // Rt1
    // Treble splits its 50 kΩ pot the same way; middle and treble are not clamped here.
    r[1] = 50000.0 - r[0];                                            // Rt2
    r[2] = 2000.0 * static_cast<double>(middle);                      // Rm
    r[3] = 50000.0 * static_cast<double>(bassTaper(clampKnob(bass))); // Rb
    AnalogueFilter<5> h;
    evaluateToneStack(kMonomials, r, kNumResistances, h.b, h.a);
    return h;
}

std::array<double, 6> stageFilter3Taps(double rate)
{
    const double T = 1.0 / rate;
    const double T2 = T * T;
    // Every tap is divided by d, the unnormalised a0, so the fourth tap is exactly 1.
    const double d = 1.6 + 19168.30293 * T + 983307.9459 * T2;
    return {(1.6 + 53450.9804 * T + 3921568.626 * T2) / d,
            (831.372548712 * T2 - 3.2) / d,
            (1.6 - 53450.9804 * T + 3921568.626 * T2) / d,
            1.0,
            (208.461284552 * T2 - 3.2) / d,
            (1.6 - 19168.30293 * T + 983307.9459 * T2) / d};
}
} // namespace tovel

void designTovelVolume(DvIIRFilter& filter, double rate, float knob)
{
    designAnalogue(filter, tovel::volume(knob), rate);
}

void designTovelToneStack(DvIIRFilter& filter, double rate, float bass, float middle, float treble)
{
    designAnalogue(filter, tovel::toneStack(bass, middle, treble), rate);
}
