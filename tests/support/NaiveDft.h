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
} // namespace vtest
