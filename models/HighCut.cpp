/*
 * Turns the cabinet knob into high-cut taps: the knob picks a prototype row, whose two analogue
 * sections are each mapped by the bilinear transform and handed to the filter.
 */
#include "models/HighCut.h"

#include "models/DvIIRFilter.h"

#include <cmath>

int highCutRow(float knob)
{
    // Checked first because NaN fails both clamp comparisons.
    if (std::isnan(knob)) return 0;
    const float v = knob < 0.0f ? 0.0f : (knob > 1.0f ? 1.0f : knob);
    const int row = static_cast<int>(std::floor((v + 0.000001f) * 20.0f));
    return row < 0 ? 0 : (row > kHighCutRows - 1 ? kHighCutRows - 1 : row);
}

namespace
{
// Bilinear transform without prewarping, s = (2/T)(1 − z⁻¹)/(1 + z⁻¹), of a·s² + b·s + 1,
// multiplied through by T²(1 + z⁻¹)²: the taps of z⁰, z⁻¹ and z⁻².
void bilinearQuadratic(double a, double b, double t, double* taps)
{
    const double t2 = t * t;
    // Each triple sums to 4T² whatever a and b are, so every section keeps unity DC gain.
    taps[0] = 4.0 * a + 2.0 * b * t + t2;
    taps[1] = 2.0 * t2 - 8.0 * a;
    taps[2] = 4.0 * a - 2.0 * b * t + t2;
}
} // namespace

std::array<double, 12> highCutTaps(double sampleRate, float knob)
{
    const HighCutPrototype& row = highCutPrototypes[static_cast<std::size_t>(highCutRow(knob))];
    const double t = 1.0 / sampleRate;
    std::array<double, 12> taps{};
    bilinearQuadratic(row.z1, 0.0, t, &taps[0]);
    bilinearQuadratic(row.p1, row.q1, t, &taps[3]);
    bilinearQuadratic(row.z2, 0.0, t, &taps[6]);
    bilinearQuadratic(row.p2, row.q2, t, &taps[9]);
    return taps;
}

void designHighCut(DvIIRFilter& filter, double sampleRate, float knob)
{
    const std::array<double, 12> taps = highCutTaps(sampleRate, knob);
    filter.setCoefficients(taps.data());
}
