// What the tests of the medium FFTs share: a level's tables built for one order, the sines and
// cosines of whole fractions of a turn in extended precision, the pass plan, and FFTW in double
// precision as the second oracle.
#pragma once

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "fft/FftMedium.h"
#include "fft/FftTables.h"
#include "support/GuardedBuffer.h"
#include "support/RandomSignal.h"

namespace ffttest
{
// count floats, uniform in [-1, 1], one sequence per seed.
inline std::vector<float> randomFloats(int64_t count, unsigned seed)
{
    return vtest::uniformNoise<float>(static_cast<std::size_t>(count), seed);
}

// sin and cos of 2 pi u / n in extended precision; the quarter turns exactly.
inline long double exactSin(int64_t u, int64_t n)
{
    u %= n;
    if (4 * u % n == 0) return (4 * u / n) == 1 ? 1.0L : (4 * u / n) == 3 ? -1.0L : 0.0L;
    const long double pi = 3.141592653589793238462643383279502884L;
    return std::sin(2.0L * pi * static_cast<long double>(u) / static_cast<long double>(n));
}
inline long double exactCos(int64_t u, int64_t n)
{
    return exactSin(u + n / 4, n);
}
// The floats nearest to them.
inline float nearestSin(int64_t u, int64_t n)
{
    return static_cast<float>(exactSin(u, n));
}
inline float nearestCos(int64_t u, int64_t n)
{
    return static_cast<float>(exactCos(u, n));
}

// The first 64-byte boundary at or after p.
inline void* boundaryAfter(const void* p)
{
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t{63});
}

// The passes after the first of the medium transform of 2^order points: radix 4 while the bits
// left are not a multiple of 3, then radix 8.
struct PlanPass
{
    int radix;
    int64_t span;
};
inline std::vector<PlanPass> passPlan(int order)
{
    std::vector<PlanPass> plan;
    for (int done = 2; done < order;)
    {
        const int bits = (order - done) % 3 != 0 ? 2 : 3;
        done += bits;
        plan.push_back({1 << bits, int64_t{1} << done});
    }
    return plan;
}

// The table builders of one code level.
struct TableBuilders
{
    void* (*sine)(int32_t order, void* table);
    void* (*bitReverse)(int32_t order, void* table);
    void* (*twiddles)(int32_t order, const float* sineTable, int32_t sineOrder, void* table);
};
constexpr TableBuilders kLevel0Builders = {dsp::sse42::DspFftMakeSineTable_Sse42,
                                           dsp::sse42::DspFftMakeBitReverseTable_Sse42,
                                           dsp::sse42::DspFftMakeRadixTwiddles_Sse42};
constexpr TableBuilders kLevel1Builders = {dsp::avx2::DspFftMakeSineTable_Avx2,
                                           dsp::avx2::DspFftMakeBitReverseTable_Avx2,
                                           dsp::avx2::DspFftMakeRadixTwiddles_Avx2};

// The quarter-wave sine table that the tables of one order read: the stored one up to order 10,
// else one built for the order.
class SineTableFor
{
public:
    explicit SineTableFor(int order, const TableBuilders& builders = kLevel0Builders)
        // (The mask keeps the shift in range where the compiler cannot see that it is.)
        : built_(order > 10 ? (std::size_t{1} << (order & 31)) / 4 + 1 : 1)
    {
        if (order > 10)
        {
            builders.sine(order, built_.data());
            table_ = built_.data();
            order_ = order;
        }
    }
    const float* table() const { return table_; }
    int order() const { return order_; }
    bool guardsIntact() const { return built_.guardsIntact(); }

private:
    vtest::GuardedBuffer<float> built_;
    const float* table_ = dsp::DspFftSineTable1024;
    int order_ = 10;
};

// The sine table, bit-reverse table and radix twiddles of one order, each in a guarded block, from
// one level's builders (by default the SSE4.2 level's); the twiddles read from the sine table of
// the order, or of sineOrder where given (the stored one up to order 10).
class MediumTables
{
public:
    explicit MediumTables(int order, const TableBuilders& builders = kLevel0Builders)
        : MediumTables(order, order, builders)
    {
    }
    MediumTables(int order, int sineOrder, const TableBuilders& builders)
        : sine_(sineOrder, builders),
          bitReverse_((order >= 2 ? (int64_t{1} << (order - 2)) : 0) + 1),
          twiddles_(int64_t{2} << order)
    {
        builders.bitReverse(order, bitReverse_.data());
        builders.twiddles(order, sine_.table(), sine_.order(), twiddles_.data());
    }
    const float* twiddles() const { return twiddles_.data(); }
    const int32_t* bitReverse() const { return bitReverse_.data(); }
    std::vector<float> twiddleFloats() const
    {
        return {twiddles_.data(), twiddles_.data() + twiddles_.size()};
    }
    // The bit-reverse table's closing entry, after its n / 4 entries.
    void setClosingEntry(int32_t value) { bitReverse_[bitReverse_.size() - 1] = value; }
    // The last 32 bytes of the twiddles' 8 n, which the wide builders leave unwritten.
    void fillPadding(float value)
    {
        std::fill(twiddles_.data() + twiddles_.size() - 8, twiddles_.data() + twiddles_.size(),
                  value);
    }
    bool guardsIntact() const
    {
        return sine_.guardsIntact() && bitReverse_.guardsIntact() && twiddles_.guardsIntact();
    }

private:
    SineTableFor sine_;
    vtest::GuardedBuffer<int32_t> bitReverse_;
    vtest::GuardedBuffer<float> twiddles_;
};

// The DFT with exponent sign sigma of n interleaved complex values, by FFTW in double precision.
inline std::vector<std::complex<double>> fftwDouble(const std::vector<float>& in, int sigma)
{
    const int n = static_cast<int>(in.size() / 2);
    std::vector<std::complex<double>> x(n), y(n);
    for (int i = 0; i < n; ++i) x[i] = {in[2 * i], in[2 * i + 1]};
    fftw_plan plan = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(x.data()),
                                      reinterpret_cast<fftw_complex*>(y.data()),
                                      sigma < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return y;
}

// Bins 0 .. N/2 of the forward DFT of N real values, by FFTW in double precision.
inline std::vector<std::complex<double>> fftwRealDouble(const std::vector<float>& in)
{
    const int n = static_cast<int>(in.size());
    std::vector<double> x(in.begin(), in.end());
    std::vector<std::complex<double>> y(n / 2 + 1);
    fftw_plan plan =
        fftw_plan_dft_r2c_1d(n, x.data(), reinterpret_cast<fftw_complex*>(y.data()), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return y;
}
} // namespace ffttest
