// The discrete Fourier transform by its definition, in double precision: the oracle of the FFT
// kernels' tests.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace vtest
{
// X[k] = scale * sum_n x[n] exp(sigma 2 pi i n k / N) over N complex values given as interleaved
// floats (real part first). sigma is -1 for the forward, +1 for the inverse transform.
inline std::vector<std::complex<double>> naiveDft(const float* x, int n, int sigma,
                                                  double scale = 1.0)
{
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> out(n);
    for (int k = 0; k < n; ++k)
    {
        std::complex<double> sum = 0.0;
        for (int j = 0; j < n; ++j)
        {
            // The angle of j k mod N, so it stays exact for any size.
            const double angle =
                sigma * 2.0 * pi * static_cast<double>((static_cast<long long>(j) * k) % n) / n;
            sum += std::complex<double>(x[2 * j], x[2 * j + 1]) * std::polar(1.0, angle);
        }
        out[k] = scale * sum;
    }
    return out;
}

// The same transform of N real values, as N complex values.
inline std::vector<std::complex<double>> naiveRealDft(const float* x, int n, int sigma,
                                                      double scale = 1.0)
{
    std::vector<float> complexInput(2 * n, 0.0f);
    for (int j = 0; j < n; ++j) complexInput[2 * j] = x[j];
    return naiveDft(complexInput.data(), n, sigma, scale);
}

// The forward transform of N real values in the paired layout: R0, then R(N/2) for even N, then
// Re X[k], Im X[k] for 0 < k < N/2 (N = 1: R0; N = 2: R0, R1).
inline std::vector<double> naivePairedRealDft(const float* x, int n, double scale = 1.0)
{
    const std::vector<std::complex<double>> spectrum = naiveRealDft(x, n, -1, scale);
    std::vector<double> out;
    out.push_back(spectrum[0].real());
    if (n % 2 == 0 && n > 1) out.push_back(spectrum[n / 2].real());
    for (int k = 1; 2 * k < n; ++k)
    {
        out.push_back(spectrum[k].real());
        out.push_back(spectrum[k].imag());
    }
    return out;
}

// The inverse of a paired spectrum of N reals by its definition, bins above N/2 the conjugates:
// y[n] = R0 + (-1)^n R(N/2) + 2 sum over 0 < k < N/2 of (Re X[k] cos - Im X[k] sin).
inline std::vector<double> naivePairedRealInverse(const float* p, int n, double scale = 1.0)
{
    const double pi = 3.14159265358979323846;
    const int first = n % 2 == 0 && n > 1 ? 2 : 1; // float of Re X[1]
    std::vector<double> y(n);
    for (int j = 0; j < n; ++j)
    {
        double sum = p[0];
        if (first == 2) sum += j % 2 ? -p[1] : p[1];
        for (int k = 1; 2 * k < n; ++k)
        {
            const double angle = 2.0 * pi * static_cast<double>((k * j) % n) / n;
            const float re = p[first + 2 * (k - 1)], im = p[first + 2 * (k - 1) + 1];
            sum += 2.0 * (re * std::cos(angle) - im * std::sin(angle));
        }
        y[j] = scale * sum;
    }
    return y;
}
} // namespace vtest
