#pragma once

#include <array>

class DvIIRFilter;

// The cabinet's high-cut: a fourth-order low-pass built as two biquad sections, each with a
// transmission zero, tuned by the cabinet knob in 20 fixed steps. Every step is an analogue
// prototype that the bilinear transform maps to digital taps at the rate the filter runs at.

// One step: two analogue sections H(s) = (z·s² + 1) / (p·s² + q·s + 1), s in radians per second.
// Each has gain 1 at DC; the next row is this one with every frequency raised by 31/30.
struct HighCutPrototype
{
    double z1, z2, p1, p2, q1, q2;
};

constexpr int kHighCutRows = 20;

// The 3 dB point lies near 3.44 kHz in row 0 and near 6.42 kHz in row 19.
inline constexpr std::array<HighCutPrototype, kHighCutRows> highCutPrototypes{{
    {1.064383e-9, 2.208027e-10, 2.230728e-9, 3.293486e-9, 1.494373e-5, 8.643646e-5},
    {9.968209e-10, 2.067871e-10, 2.089131e-9, 3.084431e-9, 1.446168e-5, 8.364818e-5},
    {9.335472e-10, 1.936612e-10, 1.956522e-9, 2.888645e-9, 1.399517e-5, 8.094986e-5},
    {8.742898e-10, 1.813685e-10, 1.832331e-9, 2.705286e-9, 1.354371e-5, 7.833857e-5},
    {8.187937e-10, 1.69856e-10, 1.716023e-9, 2.533567e-9, 1.310682e-5, 7.581152e-5},
    {7.668204e-10, 1.590743e-10, 1.607097e-9, 2.372747e-9, 1.268402e-5, 7.336599e-5},
    {7.18146e-10, 1.48977e-10, 1.505086e-9, 2.222136e-9, 1.227486e-5, 7.099934e-5},
    {6.725613e-10, 1.395206e-10, 1.40955e-9, 2.081085e-9, 1.187889e-5, 6.870904e-5},
    {6.298701e-10, 1.306644e-10, 1.320078e-9, 1.948987e-9, 1.14957e-5, 6.649262e-5},
    {5.898888e-10, 1.223704e-10, 1.236285e-9, 1.825274e-9, 1.112487e-5, 6.43477e-5},
    {5.524453e-10, 1.146029e-10, 1.157811e-9, 1.709413e-9, 1.076601e-5, 6.227196e-5},
    {5.173785e-10, 1.073284e-10, 1.084319e-9, 1.600907e-9, 1.041872e-5, 6.026319e-5},
    {4.845376e-10, 1.005157e-10, 1.015491e-9, 1.499289e-9, 1.008263e-5, 5.831922e-5},
    {4.537813e-10, 9.41354e-11, 9.51032e-10, 1.404121e-9, 9.757383e-6, 5.643795e-5},
    {4.249773e-10, 8.81601e-11, 8.906647e-10, 1.314993e-9, 9.442629e-6, 5.461737e-5},
    {3.980016e-10, 8.256409e-11, 8.341293e-10, 1.231524e-9, 9.138028e-6, 5.285552e-5},
    {3.727383e-10, 7.732329e-11, 7.811825e-10, 1.153352e-9, 8.843253e-6, 5.115051e-5},
    {3.490785e-10, 7.241515e-11, 7.315965e-10, 1.080142e-9, 8.557987e-6, 4.950049e-5},
    {3.269206e-10, 6.781856e-11, 6.85158e-10, 1.01158e-9, 8.281923e-6, 4.79037e-5},
    {3.061691e-10, 6.351374e-11, 6.416672e-10, 9.473691e-10, 8.014764e-6, 4.635842e-5},
}};

// The row a knob value selects: the knob limited to 0..1, then floor((v + 0.000001) × 20) in
// single precision, so 0.95 and above give row 19 and 0.5 gives row 10. A value that is not a
// number selects row 0.
int highCutRow(float knob);

// The twelve taps of the knob's row at sampleRate: per section b0 b1 b2 a0 a1 a2, not normalised.
std::array<double, 12> highCutTaps(double sampleRate, float knob);

// Designs one filter (a cascade of two biquads) for the knob at sampleRate; it restarts from rest.
void designHighCut(DvIIRFilter& filter, double sampleRate, float knob);
