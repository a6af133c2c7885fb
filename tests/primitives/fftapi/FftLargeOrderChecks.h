// The checks of the large-order transforms shared by the tests of every code level: the same bits
// of two results, one complex or real transform in guarded buffers, and complex and real records
// against FFTW in double precision.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "FftApiSupport.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

namespace ffttest
{
inline void expectSameBits(const std::vector<float>& a, const std::vector<float>& b,
                           const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(vtest::bitsOf(a[i]), vtest::bitsOf(b[i])) << what << ", float " << i;
}

// Where one complex transform reads and writes: in place, or out of place with the destination
// some bytes past a 64-byte boundary.
struct Placement
{
    bool inPlace;
    std::size_t dstMisalign;
    const char* name;
};
constexpr Placement kInPlace{true, 0, "in place"};
constexpr Placement kOutOfPlace{false, 0, "out of place"};
constexpr Placement kDstOff8{false, 8, "destination 8 bytes off"};

// One complex transform of x on a record, placed as `at`, from a source `srcMisalign` bytes past a
// 64-byte boundary; checks the guards and that an out-of-place source is kept.
inline std::vector<float> runComplex(const Record& record, int sigma, const std::vector<float>& x,
                                     const Placement& at, std::size_t srcMisalign = 0)
{
    vtest::GuardedBuffer<float> src(x.size(), srcMisalign);
    std::memcpy(src.data(), x.data(), x.size() * sizeof(float));
    vtest::GuardedBuffer<float> dst(at.inPlace ? 0 : x.size(), at.dstMisalign);
    float* out = at.inPlace ? src.data() : dst.data();
    uint8_t* work = const_cast<Record&>(record).work.data();
    const DspStatus status = sigma < 0 ? DspFftForwardComplex(src.data(), out, record.record, work)
                                       : DspFftInverseComplex(src.data(), out, record.record, work);
    EXPECT_EQ(status, DspOk) << at.name;
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact()) << at.name;
    if (!at.inPlace)
    {
        EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(float)), 0)
            << "the source was written";
    }
    return std::vector<float>(out, out + x.size());
}

// The complex transform of `order` in the directions given under each flag: the values of the
// `checked` placement against FFTW times the flag's factor, and every placement of `sameBits` with
// its bits. The signal comes from seed `seedBase` + order.
inline void checkComplexAgainstFftw(int order, std::initializer_list<int> flags,
                                    std::initializer_list<int> directions, int seedBase,
                                    const Placement& checked,
                                    std::initializer_list<Placement> sameBits)
{
    const int64_t n = int64_t{1} << order;
    const std::vector<float> x = randomFloats(2 * n, seedBase + order);
    for (int sigma : directions)
    {
        const auto exact = fftwDouble(x, sigma);
        for (int flag : flags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag
                                              << (sigma < 0 ? " forward" : " inverse"));
            const Record record(Kind::Complex, order, flag);
            ASSERT_EQ(record.status, DspOk);
            const std::vector<float> got = runComplex(record, sigma, x, checked);
            std::vector<std::complex<double>> want(exact);
            for (auto& v : want) v *= flagScale(flag, sigma, order);
            EXPECT_LE(relativeError(got.data(), want), tolerance(order));
            for (const Placement& at : sameBits)
                expectSameBits(runComplex(record, sigma, x, at), got, at.name);
        }
    }
}

// The N + 2 floats of a real record's buffer: N samples in, the N/2 + 1 spectrum values out.
inline std::vector<float> runReal(const Record& record, int sigma, const std::vector<float>& in,
                                  std::size_t misalign = 0)
{
    vtest::GuardedBuffer<float> data(in.size(), misalign);
    std::memcpy(data.data(), in.data(), in.size() * sizeof(float));
    uint8_t* work = const_cast<Record&>(record).work.data();
    const DspStatus status =
        sigma < 0 ? DspFftForwardRealConjSymInPlace(data.data(), record.record, work)
                  : DspFftInverseRealConjSymInPlace(data.data(), record.record, work);
    EXPECT_EQ(status, DspOk);
    EXPECT_TRUE(data.guardsIntact());
    return std::vector<float>(data.data(), data.data() + in.size());
}

// The samples of the inverse real transform of the spectrum values X[0 .. N/2] (the imaginary
// parts of X[0] and X[N/2] are ignored), by FFTW's complex transform of the whole conjugate-
// symmetric spectrum.
inline std::vector<std::complex<double>> inverseRealReference(const std::vector<float>& spectrum,
                                                              int order)
{
    const int64_t n = int64_t{1} << order;
    std::vector<float> full(2 * n);
    for (int64_t k = 0; k <= n / 2; ++k)
    {
        const bool edge = k == 0 || k == n / 2;
        full[2 * k] = spectrum[2 * k];
        full[2 * k + 1] = edge ? 0.0f : spectrum[2 * k + 1];
        if (!edge)
        {
            full[2 * (n - k)] = spectrum[2 * k];
            full[2 * (n - k) + 1] = -spectrum[2 * k + 1];
        }
    }
    return fftwDouble(full, kInverse);
}

// Whether a real check also asks for exact zeros in the imaginary parts of X[0] and X[N/2].
enum class EdgeImaginaries
{
    Unchecked,
    Zero
};

// Both directions of a real record against FFTW times the flag's factor: the half-length complex
// transform's leaves are scaled once with the record's own flags and scale, nothing again. The
// samples come from seed `seedBase` + order, the spectrum from `seedBase` + 100 + order.
inline void checkRealAgainstFftw(int order, std::initializer_list<int> flags, int seedBase,
                                 EdgeImaginaries edges)
{
    const int64_t n = int64_t{1} << order;
    std::vector<float> samples = randomFloats(n, seedBase + order);
    samples.resize(n + 2, 0.0f);
    const auto forwardExact =
        fftwRealDouble(std::vector<float>(samples.begin(), samples.begin() + n));
    const std::vector<float> spectrum = randomFloats(n + 2, seedBase + 100 + order);
    const auto inverseExact = inverseRealReference(spectrum, order);
    for (int flag : flags)
    {
        SCOPED_TRACE(::testing::Message() << "real order " << order << " flag " << flag);
        const Record record(Kind::Real, order, flag);
        ASSERT_EQ(record.status, DspOk);
        const std::vector<float> forward = runReal(record, kForward, samples);
        std::vector<std::complex<double>> want(forwardExact);
        for (auto& v : want) v *= flagScale(flag, kForward, order);
        EXPECT_LE(relativeError(forward.data(), want), tolerance(order));
        if (edges == EdgeImaginaries::Zero)
        {
            EXPECT_EQ(forward[1], 0.0f);
            EXPECT_EQ(forward[n + 1], 0.0f);
        }

        const std::vector<float> inverse = runReal(record, kInverse, spectrum);
        const double scale = flagScale(flag, kInverse, order);
        double worst = 0.0, peak = 0.0;
        for (int64_t i = 0; i < n; ++i)
        {
            worst = std::max(worst, std::abs(inverse[i] - scale * inverseExact[i].real()));
            peak = std::max(peak, std::abs(scale * inverseExact[i].real()));
        }
        EXPECT_LE(worst / peak, tolerance(order));
    }
}
} // namespace ffttest
