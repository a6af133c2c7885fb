// Checks of bilinear designs against the analogue networks they come from.
#pragma once

#include "ResponseOracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vtest
{
// |H(j 2 pi f)| of an analogue transfer function given by ascending coefficients.
template <std::size_t M>
double analogueMagnitude(const std::array<double, M>& b, const std::array<double, M>& a, double f)
{
    const Complex s(0.0, 2.0 * M_PI * f);
    return std::abs(polyAt(b.data(), M, s) / polyAt(a.data(), M, s));
}

// The analogue numerator and denominator whose bilinear image at `rate` are the taps.
struct AnaloguePolynomials
{
    std::vector<double> b, a;
};

inline AnaloguePolynomials analogueFromTaps(const double* taps, int order, double rate)
{
    const std::size_t m = static_cast<std::size_t>(order) + 1;
    return {inverseBilinear(taps, m, 1.0 / rate), inverseBilinear(taps + m, m, 1.0 / rate)};
}

// How far recovered polynomials are from the expected ones once scaled by one common factor.
// With s measured in units of 2 pi 1 kHz, each side's error is the largest coefficient difference
// relative to that side's largest expected coefficient, so exact zeros are checked too.
template <std::size_t M>
double commonFactorMismatch(const AnaloguePolynomials& got, const std::array<double, M>& b,
                            const std::array<double, M>& a)
{
    const double w = 2.0 * M_PI * 1000.0;
    const auto sideError =
        [w](const std::vector<double>& g, const std::array<double, M>& want, double factor)
    {
        double largest = 0.0, worst = 0.0, unit = 1.0;
        for (std::size_t k = 0; k < M; ++k, unit *= w)
        {
            largest = std::max(largest, std::fabs(want[k] * unit));
            worst = std::max(worst, std::fabs((g[k] * factor - want[k]) * unit));
        }
        return worst / largest;
    };
    std::size_t lead = 0;
    double leadSize = 0.0, unit = 1.0;
    for (std::size_t k = 0; k < M; ++k, unit *= w)
        if (std::fabs(a[k] * unit) > leadSize)
        {
            leadSize = std::fabs(a[k] * unit);
            lead = k;
        }
    const double factor = a[lead] / got.a[lead];
    return std::max(sideError(got.b, b, factor), sideError(got.a, a, factor));
}
} // namespace vtest
