#pragma once

#include "models/AnalogueFilter.h"

#include <array>

// Filter designs of the Tovel amplifier model. Each is a pure function of its knob value(s) and
// the rate: an analogue prototype whose coefficients are polynomials in the pot resistances (the
// fixed component values already multiplied in), taken to taps by the bilinear transform.
namespace tovel
{
// Bass-pot taper, in float as the pot law is tabulated; h(0) = 0, h(1) = 1.
float bassTaper(float v);

// Volume control (knob 0, clamped to 0..1), third order; silent at 0.
AnalogueFilter<4> volume(float knob);
// Tone stack (bass clamped to 0..1, middle and treble as given), fourth order, nothing at 0 Hz.
AnalogueFilter<5> toneStack(float bass, float middle, float treble);

// Fixed sections. R is the stage's own resistor where one coefficient depends on it.
constexpr AnalogueFilter<2> kInFilter1{{0.0, 0.0301462}, {1.0, 0.061}};
constexpr AnalogueFilter<4> kInFilter2{{0.0, 0.03333, 4.052928e-10, 0.0},
                                       {1.0, 0.03300767344, 2.53223608282e-07, 8.82816e-19}};
constexpr AnalogueFilter<4> kOutFilter1{
    {0.0, 1.15329258e20, 5.35941846e17, 5.228259696e14},
    {6.0015654e21, 1.173297798e20, 6.565018248e16, 5.228259696e14}};
constexpr AnalogueFilter<2> kOutFilter2{{1.0, 7.35e-05}, {1.0, 1.5e-05}};
constexpr double kStage1R = 2200.0;
constexpr AnalogueFilter<3> kStageFilter1{
    {0.0, 1.496 + 0.0068 * kStage1R, 7.0312e-10 * kStage1R},
    {220.0, 1.496 + 1.034e-07 * kStage1R, 7.0312e-10 * kStage1R}};
constexpr AnalogueFilter<3> kStageFilter2{{137867.647, 45.95588235, 0.625},
                                          {109971.7826, 281.1530345, 0.625}};
constexpr double kStage4R = 15000.0;
constexpr AnalogueFilter<3> kStageFilter4{
    {-0.053200854 * kStage4R, -6.4692238464e-10 * kStage4R, 0.0},
    {1800.0, 2.1888e-05 + 3.0348e-07 * kStage4R, 1.028736e-15 * kStage4R}};
constexpr AnalogueFilter<4> kStageFilter5{{0.0, 0.0698445, 8.4930912e-10, 0.0},
                                          {1.0, 0.07260672376, 4.88144982202e-07, 8.82816e-21}};
constexpr AnalogueFilter<2> kStageFilter6{{0.0, 0.0285022}, {1.0, 0.0068}};

// The second coupling stage is given by its digital taps, which are deliberately not the bilinear
// image of one analogue section (the T^2 terms of the z^-1 taps are not twice those of z^0).
std::array<double, 6> stageFilter3Taps(double rate);
} // namespace tovel

void designTovelVolume(DvIIRFilter& filter, double rate, float knob);
void designTovelToneStack(DvIIRFilter& filter, double rate, float bass, float middle, float treble);
