#pragma once

#include "models/DvIIRFilter.h"

#include <array>

// The pieces every circuit amplifier model is built from: the oversampling factor, the valve
// stage and push-pull output stage, the band-limiting filter around the oversampled section and
// the output-level law.

// Conversion of a double to a 32-bit int as the processor's truncating conversion does it: a value
// that is not a number or lies outside the int range gives the smallest int.
int truncateToInt32(double value);

// Oversampling factor of the circuit models: 600 kHz (300 kHz without high quality) over the
// host rate, truncated and kept within 1..12. A quotient that is not a number or lies outside the
// int range gives 1.
int circuitOversamplingFactor(double sampleRate, bool highQuality);

// Knob value limited to 0..1; a value that is not a number passes unchanged.
inline float clampKnob(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The pot taper of the output level (and of the Brakk preamp and master pots), in single
// precision in this order: g(0) = 0, g(1) = 1.
inline float levelTaper(float v)
{
    return ((v * 1.0868f) * v) * v - (v * 0.5092f) * v + v * 0.4224f;
}

// Scales samples by modelGain * g(knob). When knob differs from storedKnob (the value last
// applied) the gain ramps linearly across the block from the old gain, ending one step short of
// the new one, and storedKnob takes the raw knob value. ramp: n floats of scratch.
void applyOutputLevel(float* samples, int n, float knob, float& storedKnob, float modelGain,
                      float* ramp);

// y = (K1 e^c(K2 x) + K3) / (e^c(K4 x) + K5) + K6, c() clamping to -70..70.
struct TubeConstants
{
    float k1, k2, k3, k4, k5, k6;
};

// One valve stage in place on x[0..n) with the scratch t1, t2 (n floats each).
void applyTubeStage(float* x, float* t1, float* t2, int n, const TubeConstants& k);

// What the valve stage gives on silence, computed by the stage's own vector operations so that it
// is the very float the chain sees at rest.
float tubeRestingOutput(const TubeConstants& k);

// Push-pull output stage on x = work[1]: an inverted copy in work[4] goes through one valve stage,
// the signal through the other, and x becomes their difference. work[2], work[3] are scratch.
void applyPushPull(float** work, int n, const TubeConstants& invertedHalf,
                   const TubeConstants& signalHalf);

// Taps of the band-limiting filter (four biquads, b0 b1 b2 a0 a1 a2 each, not normalised) at the
// oversampled rate: unity DC gain, a transmission zero per section above the audio band. A gain
// above 1 scales the first section's numerator.
std::array<double, 24> oversamplingFilterTaps(double rate, double gain);
void designOversamplingFilter(DvIIRFilter& filter, double rate, double gain);
