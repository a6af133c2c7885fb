// The real mixed-radix transform record of each level as tests drive it: its six entries, a record
// built in blocks of exactly the reported sizes, the spectrum layouts of a double-precision
// reference (the DFT by its definition up to 4096 points, FFTW's r2c above) and the comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "MixedComplexTestSupport.h"
#include "dft/DftTransformRecords.h"
#include "dsp/DspStatus.h"

DSP_LEVEL_IMPORT(DspDftGetSizeRealMixed,
                 DspStatus(int32_t length, int32_t flag, int32_t hint, int32_t* specBytes,
                           int32_t* initBytes, int32_t* workBytes));
DSP_LEVEL_IMPORT(DspDftInitRealMixed, DspStatus(int32_t length, int32_t flag, int32_t hint,
                                                dsp::DspDftSpecMixed* spec, uint8_t* initBuffer));
DSP_LEVEL_IMPORT(DspDftPlanRealMixed, int32_t(dsp::DspDftSpecMixed* spec, int32_t length));
#define VTEST_IMPORT_REAL_MIXED_ENTRY(name)                                                        \
    DSP_LEVEL_IMPORT(name, DspStatus(const float* src, float* dst,                                 \
                                     const dsp::DspDftSpecMixed* spec, uint8_t* work));
VTEST_IMPORT_REAL_MIXED_ENTRY(DspDftRealForwardConjSym)
VTEST_IMPORT_REAL_MIXED_ENTRY(DspDftRealInverseConjSym)
VTEST_IMPORT_REAL_MIXED_ENTRY(DspDftRealForwardPacked)
VTEST_IMPORT_REAL_MIXED_ENTRY(DspDftRealInversePacked)
VTEST_IMPORT_REAL_MIXED_ENTRY(DspDftRealForwardPaired)
VTEST_IMPORT_REAL_MIXED_ENTRY(DspDftRealInversePaired)
#undef VTEST_IMPORT_REAL_MIXED_ENTRY

namespace vtest
{
enum class RealLayout
{
    ConjSym,
    Packed,
    Paired
};
constexpr RealLayout kRealLayouts[] = {RealLayout::ConjSym, RealLayout::Packed, RealLayout::Paired};

inline const char* layoutName(RealLayout layout)
{
    return layout == RealLayout::ConjSym  ? "conjugate-symmetric"
           : layout == RealLayout::Packed ? "packed"
                                          : "paired";
}

// Floats of a spectrum of n reals in a layout.
inline std::size_t spectrumFloats(RealLayout layout, int32_t n)
{
    const auto count = static_cast<std::size_t>(n);
    return layout == RealLayout::ConjSym ? (n % 2 == 0 ? count + 2 : count + 1) : count;
}

using RealEntryFn = RecordEntryFn;

inline RealEntryFn realEntry(int level, RealLayout layout, bool forward)
{
    switch (layout)
    {
    case RealLayout::ConjSym:
        return forward ? DSP_LEVEL_COPY(DspDftRealForwardConjSym, level)
                       : DSP_LEVEL_COPY(DspDftRealInverseConjSym, level);
    case RealLayout::Packed:
        return forward ? DSP_LEVEL_COPY(DspDftRealForwardPacked, level)
                       : DSP_LEVEL_COPY(DspDftRealInversePacked, level);
    default:
        return forward ? DSP_LEVEL_COPY(DspDftRealForwardPaired, level)
                       : DSP_LEVEL_COPY(DspDftRealInversePaired, level);
    }
}

// A level's real record of length n (see RecordBlocks).
struct RealRecord : RecordBlocks
{
    RealRecord(int level_, int32_t n_, int32_t flag, std::size_t offset = 0)
        : RecordBlocks(DSP_LEVEL_COPY(DspDftGetSizeRealMixed, level_),
                       DSP_LEVEL_COPY(DspDftInitRealMixed, level_), level_, n_, flag, offset)
    {
    }

    DspStatus run(RealLayout layout, bool forward, const float* src, float* dst)
    {
        return realEntry(level, layout, forward)(src, dst, record(), work.data());
    }
    // Out of place into a fresh array of the output's floats (filled with -7 first).
    std::vector<float> run(RealLayout layout, bool forward, const std::vector<float>& x)
    {
        std::vector<float> y(forward ? spectrumFloats(layout, n) : static_cast<std::size_t>(n),
                             -7.0f);
        EXPECT_EQ(run(layout, forward, x.data(), y.data()), DspOk);
        return y;
    }
};

// Bins 0 .. N/2 of the forward DFT of the reals x in double precision: by its definition up to
// 4096 points, FFTW's r2c above.
inline std::vector<std::complex<double>> referenceRealDft(const std::vector<float>& x)
{
    const int n = static_cast<int>(x.size());
    if (n > 4096) return ffttest::fftwRealDouble(x);
    std::vector<std::complex<double>> all = naiveRealDft(x.data(), n, -1);
    all.resize(static_cast<std::size_t>(n / 2 + 1));
    return all;
}

// Bins 0 .. N/2 of a spectrum of n reals in a layout.
template <typename T>
std::vector<T> inLayout(const std::vector<std::complex<double>>& bins, int32_t n, RealLayout layout)
{
    std::vector<T> out;
    const bool even = n % 2 == 0;
    out.push_back(static_cast<T>(bins[0].real()));
    if (layout == RealLayout::ConjSym) out.push_back(T(0));
    if (layout == RealLayout::Paired && even && n > 1)
        out.push_back(static_cast<T>(bins[n / 2].real()));
    for (int32_t k = 1; 2 * k < n; ++k)
    {
        out.push_back(static_cast<T>(bins[k].real()));
        out.push_back(static_cast<T>(bins[k].imag()));
    }
    if (even && n > 1 && layout != RealLayout::Paired)
        out.push_back(static_cast<T>(bins[n / 2].real()));
    if (even && layout == RealLayout::ConjSym) out.push_back(T(0));
    return out;
}

// Relative RMS error at most 2e-6 and largest error at most 1e-5 of the largest magnitude.
inline ::testing::AssertionResult closeToValues(const std::vector<float>& y,
                                                const std::vector<double>& want, double scale)
{
    if (y.size() != want.size())
        return ::testing::AssertionFailure() << y.size() << " floats, " << want.size() << " wanted";
    double errorSquares = 0.0, wantSquares = 0.0, largestError = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < want.size(); ++k)
    {
        const double w = scale * want[k];
        const double error = std::abs(y[k] - w);
        errorSquares += error * error;
        wantSquares += w * w;
        largestError = std::max(largestError, error);
        largest = std::max(largest, std::abs(w));
    }
    const double rms = std::sqrt(errorSquares / std::max(wantSquares, 1e-300));
    if (rms <= 2e-6 && largestError <= 1e-5 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "relative RMS " << rms << ", largest error " << largestError << " of " << largest;
}

inline std::string describeRealCase(int32_t n, int32_t flag, RealLayout layout, bool forward)
{
    return "real N = " + std::to_string(n) + ", flag " + std::to_string(flag) + ", " +
           layoutName(layout) + (forward ? " forward" : " inverse");
}
} // namespace vtest
