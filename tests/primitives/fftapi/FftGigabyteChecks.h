// The checks of the FFT orders of gigabytes, where FFTW's whole transform would need more memory
// than the machine has to spare: an impulse, a single exponential, eight bins of a random signal
// summed directly, the round trip and the in-place bits, each skipped when memory is short. Shared
// by the tests of every code level.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FftApiSupport.h"

namespace ffttest
{
// The memory the system can still hand out, from /proc/meminfo (0 when unknown).
inline int64_t availableBytes()
{
    std::ifstream info("/proc/meminfo");
    std::string key;
    int64_t kib = 0;
    std::string unit;
    while (info >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    return 0;
}

// Eight bins of the DFT of x (interleaved complex values), summed directly in double precision.
inline std::vector<std::complex<double>> someBins(const std::vector<float>& x, int sigma,
                                                  const std::vector<int64_t>& bins)
{
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    std::vector<std::complex<double>> out;
    for (int64_t k : bins)
    {
        std::complex<double> sum = 0.0;
        for (int64_t j = 0; j < n; ++j)
        {
            const double angle = sigma * 2.0 * M_PI * static_cast<double>((j * k) % n) / n;
            sum += std::complex<double>(x[2 * j], x[2 * j + 1]) *
                   std::complex<double>(std::cos(angle), std::sin(angle));
        }
        out.push_back(sum);
    }
    return out;
}

// A complex transform of 2^order points without a scale: an impulse gives ones, a single
// exponential one bin of N, eight bins of a random signal match the direct sums, the round trip
// gives N x, and in place gives the bits of out of place.
inline void checkComplexGiB(int order)
{
    const int64_t n = int64_t{1} << order;
    const int64_t bytes = 8 * n;
    if (availableBytes() < 3 * bytes + bytes / 2 + (int64_t{1} << 30))
        GTEST_SKIP() << "not enough memory for order " << order;
    SCOPED_TRACE(::testing::Message() << "order " << order);
    const Record record(Kind::Complex, order, 8);
    ASSERT_EQ(record.status, DspOk);
    uint8_t* work = const_cast<Record&>(record).work.data();

    std::vector<float> data(2 * n, 0.0f);
    data[0] = 1.0f;
    ASSERT_EQ(DspFftForwardComplex(data.data(), data.data(), record.record, work), DspOk);
    for (int64_t k = 0; k < n; ++k)
        ASSERT_TRUE(data[2 * k] == 1.0f && data[2 * k + 1] == 0.0f) << "bin " << k;

    const int64_t bin = n / 3;
    for (int64_t j = 0; j < n; ++j)
    {
        const double angle = 2.0 * M_PI * static_cast<double>((bin * j) % n) / n;
        data[2 * j] = static_cast<float>(std::cos(angle));
        data[2 * j + 1] = static_cast<float>(std::sin(angle));
    }
    ASSERT_EQ(DspFftForwardComplex(data.data(), data.data(), record.record, work), DspOk);
    double leak = 0.0;
    for (int64_t k = 0; k < n; ++k)
        if (k != bin)
            leak = std::max(leak, std::abs(std::complex<double>(data[2 * k], data[2 * k + 1])));
    EXPECT_NEAR(data[2 * bin], static_cast<double>(n), tolerance(order) * n);
    EXPECT_LE(leak, tolerance(order) * n);

    data = randomFloats(2 * n, 1300 + order);
    std::vector<float> out(2 * n);
    ASSERT_EQ(DspFftForwardComplex(data.data(), out.data(), record.record, work), DspOk);
    const std::vector<int64_t> bins = {0, 1, 7, n / 4 + 3, n / 2, n / 2 + 5, n - 64, n - 1};
    const auto exact = someBins(data, kForward, bins);
    for (std::size_t b = 0; b < bins.size(); ++b)
        EXPECT_LE(std::abs(std::complex<double>(out[2 * bins[b]], out[2 * bins[b] + 1]) - exact[b]),
                  tolerance(order) * std::sqrt(static_cast<double>(n)))
            << "bin " << bins[b];
    ASSERT_EQ(DspFftForwardComplex(data.data(), data.data(), record.record, work), DspOk);
    EXPECT_EQ(std::memcmp(data.data(), out.data(), 2 * n * sizeof(float)), 0) << "in place";
    ASSERT_EQ(DspFftInverseComplex(out.data(), out.data(), record.record, work), DspOk);
    data = randomFloats(2 * n, 1300 + order);
    double worst = 0.0;
    for (int64_t i = 0; i < 2 * n; ++i)
        worst = std::max(worst, std::abs(out[i] - static_cast<double>(n) * data[i]));
    EXPECT_LE(worst, tolerance(order) * n);
}

// The real transform of 2^order samples without a scale: an impulse gives ones, a cosine one bin
// of N/2, eight bins of a random signal match the direct sums, the round trip gives N x.
inline void checkRealGiB(int order)
{
    const int64_t n = int64_t{1} << order;
    const int64_t bytes = 4 * n;
    if (availableBytes() < 3 * bytes + (int64_t{1} << 30))
        GTEST_SKIP() << "not enough memory for order " << order;
    SCOPED_TRACE(::testing::Message() << "real order " << order);
    const Record record(Kind::Real, order, 8);
    ASSERT_EQ(record.status, DspOk);
    uint8_t* work = const_cast<Record&>(record).work.data();

    std::vector<float> data(n + 2, 0.0f);
    data[0] = 1.0f;
    ASSERT_EQ(DspFftForwardRealConjSymInPlace(data.data(), record.record, work), DspOk);
    for (int64_t k = 0; k <= n / 2; ++k)
        ASSERT_TRUE(data[2 * k] == 1.0f && data[2 * k + 1] == 0.0f) << "bin " << k;

    const int64_t bin = n / 5;
    for (int64_t j = 0; j < n; ++j)
        data[j] = static_cast<float>(std::cos(2.0 * M_PI * static_cast<double>((bin * j) % n) / n));
    data[n] = data[n + 1] = 0.0f;
    ASSERT_EQ(DspFftForwardRealConjSymInPlace(data.data(), record.record, work), DspOk);
    double leak = 0.0;
    for (int64_t k = 0; k <= n / 2; ++k)
        if (k != bin)
            leak = std::max(leak, std::abs(std::complex<double>(data[2 * k], data[2 * k + 1])));
    EXPECT_NEAR(data[2 * bin], static_cast<double>(n) / 2, tolerance(order) * n);
    EXPECT_LE(leak, tolerance(order) * n);

    const std::vector<float> samples = randomFloats(n, 1400 + order);
    data.assign(samples.begin(), samples.end());
    data.resize(n + 2, 0.0f);
    ASSERT_EQ(DspFftForwardRealConjSymInPlace(data.data(), record.record, work), DspOk);
    std::vector<float> asComplex(2 * n, 0.0f);
    for (int64_t j = 0; j < n; ++j) asComplex[2 * j] = samples[j];
    const std::vector<int64_t> bins = {0, 1, 3, n / 8 + 1, n / 4, n / 2 - 7, n / 2 - 1, n / 2};
    const auto exact = someBins(asComplex, kForward, bins);
    asComplex = {};
    for (std::size_t b = 0; b < bins.size(); ++b)
        EXPECT_LE(
            std::abs(std::complex<double>(data[2 * bins[b]], data[2 * bins[b] + 1]) - exact[b]),
            tolerance(order) * std::sqrt(static_cast<double>(n)))
            << "bin " << bins[b];
    ASSERT_EQ(DspFftInverseRealConjSymInPlace(data.data(), record.record, work), DspOk);
    double worst = 0.0;
    for (int64_t i = 0; i < n; ++i)
        worst = std::max(worst, std::abs(data[i] - static_cast<double>(n) * samples[i]));
    EXPECT_LE(worst, tolerance(order) * n);
}
} // namespace ffttest
