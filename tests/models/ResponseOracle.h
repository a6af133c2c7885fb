// Frequency responses and the inverse bilinear transform, in double precision, for checking
// filter designs against their analogue prototypes.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace vtest
{
using Complex = std::complex<double>;

// Polynomial sum c[k] x^k.
inline Complex polyAt(const double* c, std::size_t count, Complex x)
{
    Complex acc = 0.0;
    for (std::size_t k = count; k-- > 0;) acc = acc * x + c[k];
    return acc;
}

// Digital response at w (radians per sample) of taps b0..bN a0..aN (2(N+1) values).
template <typename Taps> Complex digitalResponse(const Taps& taps, double w)
{
    const std::size_t m = taps.size() / 2;
    const Complex zInv = std::polar(1.0, -w);
    return polyAt(&taps[0], m, zInv) / polyAt(&taps[m], m, zInv);
}

// Cascade of biquads, six taps per section.
template <typename Taps> Complex cascadeResponse(const Taps& taps, double w)
{
    Complex h = 1.0;
    for (std::size_t s = 0; s + 6 <= taps.size(); s += 6)
    {
        const std::vector<double> section(&taps[s], &taps[s] + 6);
        h *= digitalResponse(section, w);
    }
    return h;
}

// The analogue polynomial (coefficients of s^0..s^N) that a digital polynomial d (z^0..z^-N) comes
// from under s = (2/T)(1 - z^-1)/(1 + z^-1): z^-1 = (1 - sT/2)/(1 + sT/2), multiplied through by
// (1 + sT/2)^N.
inline std::vector<double> inverseBilinear(const double* d, std::size_t count, double T)
{
    const std::size_t n = count - 1;
    std::vector<double> out(count, 0.0);
    for (std::size_t k = 0; k <= n; ++k)
    {
        std::vector<double> p(count, 0.0); // (1 - sT/2)^k (1 + sT/2)^(n-k)
        p[0] = 1.0;
        for (std::size_t f = 0; f < n; ++f)
        {
            const double c = (f < k ? -T : T) / 2.0;
            for (std::size_t j = f + 1; j > 0; --j) p[j] += c * p[j - 1];
        }
        for (std::size_t j = 0; j <= n; ++j) out[j] += d[k] * p[j];
    }
    return out;
}
} // namespace vtest
