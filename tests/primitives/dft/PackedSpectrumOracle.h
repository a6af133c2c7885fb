// What the real mixed-radix tests compare against. A real signal of odd length n has its spectrum
// stored in n floats: the value at frequency 0, which is real, then the real and imaginary part of
// each frequency from 1 up to n / 2 rounded down; the frequencies above are the conjugates of
// those. pack and unpack convert between that storage and the whole spectrum, and FFTW's
// double-precision forward and inverse real transforms are given in it.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <fftw3.h>

namespace vtest
{
// The full spectrum of odd length n from a packed half-spectrum.
inline std::vector<std::complex<double>> unpack(const float* x, int n)
{
    std::vector<std::complex<double>> out(n);
    out[0] = x[0];
    for (int f = 1; f <= (n - 1) / 2; ++f)
    {
        out[f] = {x[2 * f - 1], x[2 * f]};
        out[n - f] = std::conj(out[f]);
    }
    return out;
}

// Terms 0 .. (n - 1) / 2 of y (n values) packed into out.
inline void pack(const std::vector<std::complex<double>>& y, double* out)
{
    const int n = static_cast<int>(y.size());
    out[0] = y[0].real();
    for (int f = 1; f <= (n - 1) / 2; ++f)
    {
        out[2 * f - 1] = y[f].real();
        out[2 * f] = y[f].imag();
    }
}

// FFTW's double r2c of x, packed.
inline std::vector<double> fftwForwardPacked(const std::vector<float>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<double> in(x.begin(), x.end());
    std::vector<std::complex<double>> y(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(y.data()),
                                          FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    y.resize(n);
    std::vector<double> out(n);
    pack(y, out.data());
    return out;
}

// FFTW's double c2r (unscaled) of a packed half-spectrum.
inline std::vector<double> fftwInversePacked(const std::vector<float>& packed)
{
    const int n = static_cast<int>(packed.size());
    std::vector<std::complex<double>> y = unpack(packed.data(), n);
    y.resize(n / 2 + 1);
    std::vector<double> out(n);
    fftw_plan plan = fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(y.data()), out.data(),
                                          FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

// The RMS of got - expected relative to the RMS of expected (absolute when expected is zero).
inline double relativeRms(const std::vector<float>& got, const std::vector<double>& expected)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        error += (got[i] - expected[i]) * (got[i] - expected[i]);
        energy += expected[i] * expected[i];
    }
    return energy == 0.0 ? std::sqrt(error) : std::sqrt(error / energy);
}

// The largest error relative to the largest magnitude of expected.
inline double largestError(const std::vector<float>& got, const std::vector<double>& expected)
{
    double error = 0.0, largest = 0.0;
    for (size_t i = 0; i < got.size(); ++i)
    {
        error = std::max(error, std::abs(got[i] - expected[i]));
        largest = std::max(largest, std::abs(expected[i]));
    }
    return error / largest;
}
} // namespace vtest
