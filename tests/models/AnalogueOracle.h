#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace vtest
{
// |H(j 2 pi f)| of an analogue transfer function given by ascending coefficients.
template <typename Coefficients>
double analogueMagnitude(const Coefficients& b, const Coefficients& a, double f)
{
    const std::complex<double> s(0.0, 2.0 * M_PI * f);
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    for (std::size_t k = 0; k < b.size(); ++k, power *= s)
    {
        num += b[k] * power;
        den += a[k] * power;
    }
    return std::abs(num / den);
}

// The analogue transfer function whose bilinear image (s = (2/T)(1 - z^-1)/(1 + z^-1)) has the
// given taps (numerator z^0..z^-N, then denominator): z^-1 = (1 - sT/2)/(1 + sT/2), multiplied
// through by (1 + sT/2)^N. Long double, so the inversion adds little to the taps' own rounding.
struct AnaloguePolynomials
{
    std::vector<long double> b, a;
};

inline AnaloguePolynomials analogueFromTaps(const double* taps, int order, double rate)
{
    const long double h = 0.5L / rate; // T/2
    const int m = order + 1;
    AnaloguePolynomials out{std::vector<long double>(m, 0.0L), std::vector<long double>(m, 0.0L)};
    for (int k = 0; k <= order; ++k)
    {
        // (1 - h s)^k (1 + h s)^(order - k), ascending powers of s.
        std::vector<long double> p(m, 0.0L);
        p[0] = 1.0L;
        for (int f = 0; f < order; ++f)
        {
            const long double c = f < k ? -h : h;
            for (int j = f + 1; j > 0; --j) p[j] += c * p[j - 1];
        }
        for (int j = 0; j < m; ++j)
        {
            out.b[j] += taps[k] * p[j];
            out.a[j] += taps[m + k] * p[j];
        }
    }
    return out;
}

// How far the recovered polynomials are from the expected ones once scaled by one common factor.
// With s measured in units of 2 pi 1 kHz, each side's error is the largest coefficient difference
// relative to that side's largest expected coefficient, so exact zeros are checked too.
template <typename Coefficients>
double commonFactorMismatch(const AnaloguePolynomials& got, const Coefficients& b,
                            const Coefficients& a)
{
    const long double w = 2.0L * M_PI * 1000.0L;
    auto sideError = [w](const std::vector<long double>& g, const Coefficients& want,
                         long double factor) {
        long double largest = 0.0L, worst = 0.0L, unit = 1.0L;
        for (std::size_t k = 0; k < want.size(); ++k, unit *= w)
        {
            largest = std::max(largest, std::fabs(want[k] * unit));
            worst = std::max(worst, std::fabs((g[k] * factor - want[k]) * unit));
        }
        return static_cast<double>(worst / largest);
    };
    std::size_t lead = 0;
    long double leadSize = 0.0L, unit = 1.0L;
    for (std::size_t k = 0; k < a.size(); ++k, unit *= w)
        if (std::fabs(a[k] * unit) > leadSize)
        {
            leadSize = std::fabs(a[k] * unit);
            lead = k;
        }
    const long double factor = a[lead] / got.a[lead];
    return std::max(sideError(got.b, b, factor), sideError(got.a, a, factor));
}
} // namespace vtest
