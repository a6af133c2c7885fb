#pragma once

#include "models/AnalogueFilter.h"

#include <array>

// Filter designs of the Murgo amplifier model. Each is a pure function of its knob value(s) and
// the rate; most are analogue prototypes taken to taps by the bilinear transform, two stages are
// given directly by their digital taps.
namespace murgo
{
// Gain-pot taper in double; tau(0) = 0, tau(1) = 1.
double gainTaper(float v);
// Bass-pot taper in the mixed precision the pot law was tabulated in; beta(0) = 0, beta(1) = 1.
double bassTaper(float v);

// Gain control (knob 0), fourth order; silent at 0.
AnalogueFilter<5> gain(float knob);
// Tone stack with master volume (clamped to 0..1), bass, middle, treble and presence; fourth
// order, nothing at 0 Hz; the master scales the numerator only.
AnalogueFilter<5> toneStack(float master, float bass, float middle, float treble, float presence);

// Fixed sections, ascending powers of s. R is the stage's own resistor.
constexpr AnalogueFilter<6> kInFilter1{
    {354568.85574, 13263.1726453698, 38.5215345519621, 0.0314917023612933, 5.62841174147852e-06,
     2.22230678630042e-10},
    {476016.0, 18704.8012887712, 42.8902356612523, 0.0300165320554774, 5.56755505006768e-06,
     2.65360832343111e-10}};
constexpr AnalogueFilter<5> kOutFilter1{
    {0.0, -92736.0, -419.55648, -0.433090944, -5.415641088e-05},
    {119320320.0, 1180494.3376, 771.03493128, 3.00415021467, 3.98468928e-05}};
constexpr double kStage2R = 1000000.0;
constexpr AnalogueFilter<3> kStageFilter2{
    {0.0, 2.2e-08 * kStage2R, 0.0},
    {1.0, 0.01034 + 2.201307051e-08 * kStage2R, 1.351490734e-13 * kStage2R}};
constexpr AnalogueFilter<4> kStageFilter3{
    {6404237.9, 47515.8459351, 2.96521278035, 0.0},
    {4697626.0, 45428.28458, 7.19889776353, 0.000212873718737}};
constexpr AnalogueFilter<3> kStageFilter4{{0.0, 0.00726, 0.0},
                                          {1.0, 0.00738755038736, 4.630079061168e-07}};
constexpr AnalogueFilter<2> kStageFilter5{{323478.76, 582.251793209}, {471111.0, 513.700399591}};
constexpr double kSplitAR = 82000.0;
constexpr AnalogueFilter<4> kSplitFilterA{{0.0, 6.62e-07 * kSplitAR, 3.20408e-09 * kSplitAR, 0.0},
                                          {1.0, 0.02684 + 4.2364e-07 * kSplitAR,
                                           1.0648e-04 + 2.4640176e-09 * kSplitAR,
                                           1.746272e-13 * kSplitAR}};
constexpr double kSplitBR = 100000.0;
constexpr AnalogueFilter<4> kSplitFilterB{{0.0, 4.5e-07 * kSplitBR, 4.653e-09 * kSplitBR, 0.0},
                                          {1.0, 0.02534 + 3.4864e-07 * kSplitBR,
                                           1.551e-04 + 3.8485576e-09 * kSplitBR,
                                           2.54364e-13 * kSplitBR}};
constexpr AnalogueFilter<2> kCoupling{{0.0, 0.014476}, {1.0, 0.01034968}};
constexpr AnalogueFilter<2> kDcBlocker{{0.0, 1.0}, {1.0, 1.0}};

// The stage after the gain control, given by its digital taps: the bilinear image of a third-order
// section except for the T^3 term of the z^-1 and z^-2 denominator taps. DC gain 0.46550.
std::array<double, 8> stageFilter1Taps(double rate);
// Output presence peak of +6 dB at 3500 Hz, designed in z for the host rate.
std::array<double, 6> outFilter2Taps(double sampleRate);
} // namespace murgo

void designMurgoGain(DvIIRFilter& filter, double rate, float knob);
void designMurgoToneStack(DvIIRFilter& filter, double rate, float master, float bass, float middle,
                          float treble, float presence);
void designMurgoInFilter1(DvIIRFilter& filter, double rate);
void designMurgoStageFilter1(DvIIRFilter& filter, double rate);
void designMurgoStageFilter3(DvIIRFilter& filter, double rate);
void designMurgoOutFilter1(DvIIRFilter& filter, double rate);
