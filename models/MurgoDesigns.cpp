/*
 * Turns the Murgo model's knob values and the sample rate into filter taps. The gain control and
 * the tone stack build analogue prototypes whose resistances follow the pot tapers, and the design
 * wrappers at the end hand these and the fixed prototypes to designAnalogue. Two stages skip the
 * prototype: their digital taps are computed here directly for the rate. Every function is pure,
 * so a knob or rate change only needs the matching design function called again on the filter that
 * should take it.
 */
#include "models/MurgoDesigns.h"

#include "models/CircuitFrame.h"
#include "models/MurgoToneStackTable.h"

#include <cmath>

namespace murgo
{
double gainTaper(float knob)
{
    // Worked values: v = 1 gives 1.3534 - 0.403 + 0.0496 = 1; v = 0.5 gives 0.169175 - 0.10075 +
    // 0.0248 = 0.093225.
    const double v = knob;
    return ((v * v) * v) * 1.3534 - (v * v) * 0.403 + v * 0.0496;
}

// Same polynomial as gainTaper, but the float rounding of the cubic can change the low bits, so
// the two are not interchangeable.
double bassTaper(float v)
{
    // The cubic term is formed in float, the square is widened before its product.
    const float cubic = ((v * v) * v) * 1.3534f;
    const float square = v * v;
    return static_cast<double>(cubic) - static_cast<double>(square) * 0.403 +
           static_cast<double>(v) * 0.0496;
}

AnalogueFilter<5> gain(float knob)
{
    const double tau = gainTaper(knob);
    // The 1 MΩ pot is split at the taper point: p1 above, p2 below, always summing to 1e6. Knob
    // 0.5 gives p1 = 93225 and p2 = 906775.
    const double p1 = 1000000.0 * tau;
    const double p2 = 1000000.0 * (1.0 - tau);
    // Value-initialised so that b[0] and b[4], never assigned, stay zero.
    AnalogueFilter<5> h{};
    h.b[1] = 2.2e-08 * p1;
    h.b[2] = 2.6055876e-11 * p1 + 2.2e-17 * p1 * p2;
    h.b[3] = 2.6055876e-20 * p1 * p2;
    h.a[0] = 1.0;
    h.a[1] = 0.012713347403 + 2.2236147666e-08 * p1 + 2.3e-08 * p2;
    h.a[2] = 1.39872819106e-06 + 3.14736602942e-11 * p1 + 4.12109902695e-11 * p2 +
             2.7431396318e-17 * p1 * p2;
    h.a[3] = 2.8919261224e-15 * p1 + 4.29065431347e-15 * p2 + 3.76266945972e-20 * p1 * p2;
    h.a[4] = 2.8919261224e-24 * p1 * p2;
    return h;
}

AnalogueFilter<5> toneStack(float master, float bass, float middle, float treble, float presence)
{
    using namespace murgo_tone_stack;
    const double m = middle;
    const double t = treble;
    double r[kNumResistances];
    r[0] = 1000000.0 * bassTaper(bass);                        // Rb
    r[1] = 25000.0 * m;                                        // Rm1
    r[2] = 25000.0 * (1.0 - m);                                // Rm2
    r[3] = 250000.0 * t;                                       // Rt1
    r[4] = 250000.0 * (1.0 - t);                               // Rt2
    // A fixed 22 kΩ in series with the 100 kΩ presence pot.
    r[5] = 22000.0 + 100000.0 * static_cast<double>(presence); // Rp
    AnalogueFilter<5> h;
    evaluateToneStack(kMonomials, r, kNumResistances, h.b, h.a);

    // The master pot's lower part Pm1 divides the signal: the numerator is proportional to it
    // (over the network's 2.76 scale), while the denominator sees only the pot's fixed total.
    const double pm1 = 1000000.0 * static_cast<double>(levelTaper(clampKnob(master)));
    // 0.3623188405797102 is 1/2.76, so scale = pm1 / 2.76; master 0 zeroes every numerator tap.
    const double scale = pm1 * 0.3623188405797102;
    for (double& b : h.b) b = scale * b;
    return h;
}

std::array<double, 8> stageFilter1Taps(double rate)
{
    // Taps come as four numerator entries, then four denominator entries, all divided by d so the
    // leading denominator entry is exactly 1.
    const double T = 1.0 / rate;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double d =
        0.000338620283723432 + 38.6887946098403 * T + 24064.1262654289 * T2 + 346199.0 * T3;
    return {
        (0.000381579734753607 + 45.7788045019617 * T + 13392.6857163049 * T2 + 196068.5 * T3) / d,
        (-0.00114473920426082 - 45.7788045019617 * T + 13392.6857163049 * T2 + 588205.5 * T3) / d,
        (0.00114473920426082 - 45.7788045019617 * T - 13392.6857163049 * T2 + 588205.5 * T3) / d,
        (-0.000381579734753607 + 45.7788045019617 * T - 13392.6857163049 * T2 + 196068.5 * T3) / d,
        1.0,
        (-0.00101586085117029 - 38.6887946098403 * T + 24064.1262654289 * T2 + 1338597.0 * T3) / d,
        (0.00101586085117029 - 38.6887946098403 * T - 24064.1262654289 * T2 + 1338597.0 * T3) / d,
        (-0.000338620283723432 + 38.6887946098403 * T - 24064.1262654289 * T2 + 346199.0 * T3) / d};
}

std::array<double, 6> outFilter2Taps(double sampleRate)
{
    // 10^0.3 is about 1.995, the linear gain of the +6 dB peak.
    const double A = std::pow(10.0, 0.3);
    const double w = 21991.14857512855 / sampleRate; // 2 pi 3500 Hz per sample
    // At 48000 Hz, w is about 0.458 and K = tan(0.1145).
    const double K = std::tan(w / 4.0);
    const double g = K * 4.0 / (A + 1.0);
    const double cosW = std::cos(w);
    const double c = (1.0 + g * A) / (1.0 + g);
    // The z^-1 numerator tap is formed through c; it equals the denominator's z^-1 tap.
    const double b1 = -2.0 * c * cosW / (1.0 + g * A);
    const double a1 = -2.0 * cosW / (1.0 + g);
    // Order is b0, b1, b2, a0, a1, a2, with a0 fixed at 1.
    return {c, b1, (1.0 - g * A) / (1.0 + g), 1.0, a1, (1.0 - g) / (1.0 + g)};
}
} // namespace murgo

void designMurgoGain(DvIIRFilter& filter, double rate, float knob)
{
    designAnalogue(filter, murgo::gain(knob), rate);
}

void designMurgoToneStack(DvIIRFilter& filter, double rate, float master, float bass, float middle,
                          float treble, float presence)
{
    designAnalogue(filter, murgo::toneStack(master, bass, middle, treble, presence), rate);
}

void designMurgoInFilter1(DvIIRFilter& filter, double rate)
{
    designAnalogue(filter, murgo::kInFilter1, rate);
}

void designMurgoStageFilter1(DvIIRFilter& filter, double rate)
{
    // These taps are already digital, so they go to the filter as they are, without
    // designAnalogue.
    filter.setCoefficients(murgo::stageFilter1Taps(rate).data());
}

void designMurgoStageFilter3(DvIIRFilter& filter, double rate)
{
    designAnalogue(filter, murgo::kStageFilter3, rate);
}

void designMurgoOutFilter1(DvIIRFilter& filter, double rate)
{
    designAnalogue(filter, murgo::kOutFilter1, rate);
}
