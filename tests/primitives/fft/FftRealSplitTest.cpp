// The SSE4.2 level's real split and merge passes and their tables, at pass level: the split turns
// the half-length spectrum Z of z[n] = x[2n] + i x[2n + 1] into the real spectrum X of x, the merge
// turns X into 2 Z. Oracles: the naive double DFT and FFTW (double); the inputs of a pass are the
// oracle's spectra rounded to floats.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "fft/FftMedium.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;
using Spectrum = std::vector<std::complex<double>>;

constexpr int kFirstBlockedOrder = 21;

// Entry m of a table serves k = 2, 1, 4, 3, ... (pairs swapped).
int64_t kOfEntry(int64_t m)
{
    return m % 2 == 0 ? m + 2 : m;
}

// Both tables of a real order, built from the sine table its initialisation would pass.
struct RealTables
{
    explicit RealTables(int order)
        : sine(order), entries(order >= kFirstBlockedOrder ? 1024 + (int64_t{1} << order) / 4096
                                                           : (int64_t{1} << order) / 4),
          split(2 * entries), merge(2 * entries)
    {
        splitEnd = dsp::sse42::DspFftMakeRealHalfTwiddles_Sse42(order, sine.table(), sine.order(),
                                                                split.data());
        mergeEnd = dsp::sse42::DspFftMakeRealTwiddles_Sse42(order, sine.table(), sine.order(),
                                                            merge.data());
    }
    ffttest::SineTableFor sine;
    int64_t entries;
    GuardedBuffer<float> split, merge;
    void* splitEnd;
    void* mergeEnd;
};

TEST(RealSplitTables, OrderFiveHoldsItsEntriesInPairSwappedOrder)
{
    const RealTables tables(5);
    ASSERT_EQ(tables.entries, 8);
    const int64_t expectedK[8] = {2, 1, 4, 3, 6, 5, 8, 7};
    for (int64_t m = 0; m < 8; ++m)
    {
        const int64_t k = kOfEntry(m);
        EXPECT_EQ(k, expectedK[m]);
        const float c = ffttest::nearestCos(k, 32), s = ffttest::nearestSin(k, 32);
        EXPECT_EQ(tables.split.data()[2 * m], 0.5f * c) << "k " << k;
        EXPECT_EQ(tables.split.data()[2 * m + 1], static_cast<float>(0.5 - 0.5 * double{s}))
            << "k " << k;
        EXPECT_EQ(tables.merge.data()[2 * m], c) << "k " << k;
        EXPECT_EQ(tables.merge.data()[2 * m + 1], -s) << "k " << k;
    }
    // k = N/4 = 8 (entry 6): exactly (0, 0) and (0, -1).
    EXPECT_EQ(bitsOf(tables.split.data()[12]), 0u);
    EXPECT_EQ(bitsOf(tables.split.data()[13]), 0u);
    EXPECT_EQ(bitsOf(tables.merge.data()[12]), 0u);
    EXPECT_EQ(tables.merge.data()[13], -1.0f);
}

// Every unblocked order up to 20 holds N/4 entries in 2N bytes; the builder returns the boundary
// after them and writes nothing else.
TEST(RealSplitTables, UnblockedTablesFollowTheSineTable)
{
    for (int order = 5; order <= 20; ++order)
    {
        const RealTables tables(order);
        const int64_t n = int64_t{1} << order;
        EXPECT_EQ(tables.splitEnd, ffttest::boundaryAfter(tables.split.data() + n / 2));
        EXPECT_EQ(tables.mergeEnd, ffttest::boundaryAfter(tables.merge.data() + n / 2));
        EXPECT_TRUE(tables.split.guardsIntact() && tables.merge.guardsIntact()) << order;
        // Up to order 10 the nearest floats (the stored sine table's), above within its error.
        const long double tolerance = 2.0L * std::ldexp(1.0L, -24);
        for (int64_t m = 0; m < tables.entries; ++m)
        {
            const int64_t k = kOfEntry(m);
            const float c = tables.merge.data()[2 * m], s = -tables.merge.data()[2 * m + 1];
            if (order <= 10)
            {
                ASSERT_EQ(c, ffttest::nearestCos(k, n)) << order << " k " << k;
                ASSERT_EQ(s, ffttest::nearestSin(k, n)) << order << " k " << k;
            }
            ASSERT_LE(std::fabs(c - ffttest::exactCos(k, n)), tolerance) << order << " k " << k;
            ASSERT_LE(std::fabs(s - ffttest::exactSin(k, n)), tolerance) << order << " k " << k;
            ASSERT_EQ(tables.split.data()[2 * m], 0.5f * c);
            ASSERT_EQ(tables.split.data()[2 * m + 1], static_cast<float>(0.5 - 0.5 * double{s}));
        }
    }
}

TEST(RealSplitTables, BlockedTablesHoldFineAndCoarseTwiddles)
{
    const int order = kFirstBlockedOrder;
    const int64_t n = int64_t{1} << order;
    const RealTables tables(order);
    ASSERT_EQ(tables.entries, 1024 + 512);
    EXPECT_EQ(tables.splitEnd, ffttest::boundaryAfter(tables.split.data() + 2 * tables.entries));
    EXPECT_EQ(0, std::memcmp(tables.split.data(), tables.merge.data(), 8 * tables.entries));
    const float* t = tables.merge.data();
    for (int64_t e = 0; e < tables.entries; ++e)
    {
        const int64_t k = e < 1024 ? kOfEntry(e) : 1024 * (e - 1024);
        ASSERT_LE(std::fabs(t[2 * e] - ffttest::exactCos(k, n)), 2.0L * std::ldexp(1.0L, -24)) << e;
        ASSERT_LE(std::fabs(t[2 * e + 1] + ffttest::exactSin(k, n)), 2.0L * std::ldexp(1.0L, -24))
            << e;
    }
    EXPECT_EQ(t[2 * 1024], 1.0f); // W^0
    EXPECT_TRUE(tables.split.guardsIntact() && tables.merge.guardsIntact());
}

// ---- passes -------------------------------------------------------------------------------------

// The half-length spectrum Z of x read as complex values, and the real spectrum X (bins 0 .. N/2).
Spectrum halfSpectrum(const std::vector<float>& x)
{
    return x.size() <= 4096 ? vtest::naiveDft(x.data(), static_cast<int>(x.size() / 2), -1)
                            : ffttest::fftwDouble(x, -1);
}
Spectrum realSpectrum(const std::vector<float>& x)
{
    if (x.size() > 4096) return ffttest::fftwRealDouble(x);
    Spectrum full = vtest::naiveRealDft(x.data(), static_cast<int>(x.size()), -1);
    full.resize(x.size() / 2 + 1);
    return full;
}

// Values 0 .. m - 1 of a spectrum as floats; value 0 is (re + im of bin 0, re - im of bin 0) for Z,
// and (X0 + X(N/2), X0 - X(N/2)) for X, as the entry points fold them.
std::vector<float> asFloats(const Spectrum& s, int64_t m, bool real)
{
    std::vector<float> out(2 * m);
    for (int64_t k = 1; k < m; ++k)
    {
        out[2 * k] = static_cast<float>(s[k].real());
        out[2 * k + 1] = static_cast<float>(s[k].imag());
    }
    out[0] = static_cast<float>(real ? s[0].real() + s[m].real() : s[0].real() + s[0].imag());
    out[1] = static_cast<float>(real ? s[0].real() - s[m].real() : s[0].real() - s[0].imag());
    return out;
}

enum class Which
{
    split,
    merge
};

// One pass over a copy of `in` placed misalign bytes past a 64-byte boundary; the merge out of
// place when asked, into a destination with the same misalignment.
std::vector<float> runPass(Which which, const std::vector<float>& in, const float* table,
                           std::size_t misalign = 0, bool outOfPlace = false,
                           bool* guards = nullptr)
{
    const int64_t m = static_cast<int64_t>(in.size() / 2);
    GuardedBuffer<float> src(in.size(), misalign), dst(in.size(), misalign);
    std::memcpy(src.data(), in.data(), in.size() * sizeof(float));
    float* out = outOfPlace ? dst.data() : src.data();
    if (outOfPlace) std::memcpy(dst.data(), in.data(), in.size() * sizeof(float));
    if (which == Which::split)
        dsp::sse42::DspFftRealForwardSplit_Sse42(src.data(), m, table);
    else
        dsp::sse42::DspFftRealInverseMerge_Sse42(src.data(), out, m, table);
    if (guards) *guards = src.guardsIntact() && dst.guardsIntact();
    if (outOfPlace)
    {
        for (std::size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(bitsOf(src[i]), bitsOf(in[i])) << "the merge changed its source";
    }
    return std::vector<float>(out, out + in.size());
}

// max |ours - reference| over values 1 .. m - 1, relative to sqrt(N).
double worstError(const std::vector<float>& ours, const Spectrum& ref, double factor)
{
    const int64_t m = static_cast<int64_t>(ours.size() / 2);
    double worst = 0.0;
    for (int64_t k = 1; k < m; ++k)
        worst = std::max(
            worst, std::abs(std::complex<double>(ours[2 * k], ours[2 * k + 1]) - factor * ref[k]));
    return worst / std::sqrt(2.0 * static_cast<double>(m));
}

class RealPasses : public ::testing::TestWithParam<int>
{
};

TEST_P(RealPasses, SplitGivesTheRealSpectrum)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order, m = n / 2;
    const RealTables tables(order);
    const std::vector<float> x = ffttest::randomFloats(n, 10 + order);
    const std::vector<float> z = asFloats(halfSpectrum(x), m, false);
    bool guards = false;
    const std::vector<float> out = runPass(Which::split, z, tables.split.data(), 0, false, &guards);
    EXPECT_LE(worstError(out, realSpectrum(x), 1.0), 4e-7) << "order " << order;
    EXPECT_TRUE(guards);
    // Value 0 is the caller's.
    EXPECT_EQ(bitsOf(out[0]), bitsOf(z[0]));
    EXPECT_EQ(bitsOf(out[1]), bitsOf(z[1]));
    // The N/4 term is the conjugate of Z[N/4]: exactly, unblocked.
    if (order < kFirstBlockedOrder)
    {
        EXPECT_EQ(out[m], z[m]);
        EXPECT_EQ(out[m + 1], -z[m + 1]);
    }
}

TEST_P(RealPasses, MergeGivesTwiceTheHalfLengthSpectrum)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order, m = n / 2;
    const RealTables tables(order);
    const std::vector<float> x = ffttest::randomFloats(n, 20 + order);
    const std::vector<float> spectrum = asFloats(realSpectrum(x), m, true);
    bool guards = false;
    const std::vector<float> out =
        runPass(Which::merge, spectrum, tables.merge.data(), 0, true, &guards);
    EXPECT_LE(worstError(out, halfSpectrum(x), 2.0), 8e-7) << "order " << order;
    EXPECT_TRUE(guards);
    EXPECT_EQ(bitsOf(out[0]), bitsOf(spectrum[0]));
    EXPECT_EQ(bitsOf(out[1]), bitsOf(spectrum[1]));
    if (order < kFirstBlockedOrder)
    {
        EXPECT_EQ(out[m], 2.0f * spectrum[m]);
        EXPECT_EQ(out[m + 1], -2.0f * spectrum[m + 1]);
    }
}

TEST_P(RealPasses, PlacementNeverChangesABit)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const RealTables tables(order);
    const std::vector<float> values = ffttest::randomFloats(n, 30 + order);
    for (Which which : {Which::split, Which::merge})
    {
        const float* table = which == Which::split ? tables.split.data() : tables.merge.data();
        const std::vector<float> reference = runPass(which, values, table);
        struct Placement
        {
            std::size_t misalign;
            bool outOfPlace;
        };
        for (const Placement p : {Placement{4, false}, Placement{8, false}, Placement{12, false},
                                  Placement{0, true}, Placement{8, true}})
        {
            if (which == Which::split && p.outOfPlace) continue;
            bool guards = false;
            const std::vector<float> out =
                runPass(which, values, table, p.misalign, p.outOfPlace, &guards);
            EXPECT_TRUE(guards);
            for (std::size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ(bitsOf(out[i]), bitsOf(reference[i]))
                    << (which == Which::split ? "split" : "merge") << ", order " << order << ", +"
                    << p.misalign << (p.outOfPlace ? " out of place" : " in place") << ", float "
                    << i;
        }
    }
}

// Orders 5 to 13 (naive DFT up to 2^12 points, FFTW above), 20 (the last unblocked order) and 21
// (the first blocked one).
INSTANTIATE_TEST_SUITE_P(Orders, RealPasses,
                         ::testing::Values(5, 6, 7, 8, 9, 10, 11, 12, 13, 20, kFirstBlockedOrder),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Order" + std::to_string(info.param); });

TEST(RealPasses, NoPairsTouchNothing)
{
    dsp::sse42::DspFftRealForwardSplit_Sse42(nullptr, 0, nullptr);
    dsp::sse42::DspFftRealInverseMerge_Sse42(nullptr, nullptr, 0, nullptr);
}
} // namespace
