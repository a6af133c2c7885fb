#pragma once

#include "models/DvIIRFilter.h"

#include <array>

// Filter designs of the Brakk amplifier. Each taps function is a pure function of its knob
// value(s) and the rate the filter runs at; it returns the digital taps (numerator z^0 .. z^-N,
// then denominator, not normalised) and the design function hands them to the filter.
//
// The knob-driven designs are analogue networks whose coefficients are polynomials in the pot
// resistances (fixed parts already multiplied in), mapped by the bilinear transform. The presence
// sections instead pick one of ten stored rows per tenth of knob travel.

// Bass pot taper, single precision in this order: h(0) = 0, h(1) = 1.
inline float brakkBassTaper(float v)
{
    return ((v * 1.3534f) * v) * v - (v * 0.403f) * v + v * 0.0496f;
}

std::array<double, 10> brakkPreampTaps(float preamp, double rate);               // order 4
std::array<double, 8> brakkToneStackTaps(float bass, float middle, float treble, // order 3
                                         double rate);
std::array<double, 6> brakkMasterTaps(float master, double rate);      // order 2
std::array<double, 6> brakkPresence1Taps(float presence, double rate); // order 2
std::array<double, 6> brakkPresence2Taps(float presence, double rate); // order 2
std::array<double, 4> brakkPresence3Taps(float presence, double rate); // order 1

// Presence rows: sections 1 and 3 take trunc(knob × 10) of the raw knob, section 2 floor of the
// clamped knob plus 0.000001, times 10, both limited to 0..9 (a value that is not a number gives
// row 0).
int brakkPresenceRow(float presence);
int brakkPresence2Row(float presence);

// The fixed filters: host-rate input and output filters, oversampled-rate coupling filters.
std::array<double, 4> brakkInFilter1Taps(double rate);
std::array<double, 8> brakkInFilter2Taps(double rate);
std::array<double, 4> brakkStageFilter1Taps(double rate); // also stageFilter3
std::array<double, 8> brakkStageFilter2Taps(double rate);
std::array<double, 4> brakkStageFilter4Taps(double rate);
std::array<double, 4> brakkStageFilter5Taps(double rate);
std::array<double, 4> brakkStageFilter6Taps(double rate);
std::array<double, 8> brakkOutFilter1Taps(double rate);
std::array<double, 4> brakkOutFilter2Taps(double rate);

void designBrakkPreamp(DvIIRFilter& filter, double rate, float preamp);
void designBrakkToneStack(DvIIRFilter& filter, double rate, float bass, float middle, float treble);
void designBrakkMaster(DvIIRFilter& filter, double rate, float master);
void designBrakkPresence1(DvIIRFilter& filter, double rate, float presence);
void designBrakkPresence2(DvIIRFilter& filter, double rate, float presence);
void designBrakkPresence3(DvIIRFilter& filter, double rate, float presence);
void designBrakkStageFilter2(DvIIRFilter& filter, double rate);
void designBrakkOutFilter1(DvIIRFilter& filter, double rate);
