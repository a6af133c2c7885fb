// The real split and merge passes and their tables at every level, at pass level: the split turns
// the half-length spectrum Z of z[n] = x[2n] + i x[2n + 1] into the real spectrum X of x, the merge
// turns X into 2 Z. Oracles: the naive double DFT and FFTW (double); the inputs of a pass are the
// oracle's spectra rounded to floats. Every value is computed by the same operations at every
// level, so the levels whose tables have one form (plain or blocked) agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "primitives/fft/FftRealSplitCopies.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;
using Spectrum = std::vector<std::complex<double>>;

using ffttest::RealSplitCopy;
const auto& kCopies = ffttest::kRealSplitCopies;
constexpr int kCopyCount = sizeof(ffttest::kRealSplitCopies) / sizeof(ffttest::kRealSplitCopies[0]);

// The copies that have table builders of their own (one a level).
std::vector<int> tableCopies()
{
    std::vector<int> copies;
    for (int c = 0; c < kCopyCount; ++c)
        if (!kCopies[c].large) copies.push_back(c);
    return copies;
}

const char* cannotRun(const RealSplitCopy& copy)
{
    return vtest::codeLevelRunnable(copy.level) ? nullptr : "this processor cannot run the level";
}

bool blocked(const RealSplitCopy& copy, int order)
{
    return order >= copy.firstBlockedOrder;
}

// Entry j of a table serves k = 2, 1, 4, 3, ... (pairs swapped) or k = j + 1.
int64_t kOfEntry(const RealSplitCopy& copy, int64_t j)
{
    return copy.pairSwapped ? (j % 2 == 0 ? j + 2 : j) : j + 1;
}

// Both tables of a real order, built from the sine table its initialisation would pass or from a
// finer one.
struct RealTables
{
    RealTables(const RealSplitCopy& copy, int order, int sineOrder = 0)
        : sine(std::max(order, sineOrder)),
          entries(blocked(copy, order) ? 1024 + (int64_t{1} << order) / 4096
                                       : (int64_t{1} << order) / 4),
          split(2 * entries), merge(2 * entries)
    {
        splitEnd = copy.makeHalf(order, sine.table(), sine.order(), split.data());
        mergeEnd = copy.makeRaw(order, sine.table(), sine.order(), merge.data());
    }
    ffttest::SineTableFor sine;
    int64_t entries;
    GuardedBuffer<float> split, merge;
    void* splitEnd;
    void* mergeEnd;
};

// ---- tables -------------------------------------------------------------------------------------

class RealSplitTables : public ::testing::TestWithParam<int>
{
protected:
    const RealSplitCopy& copy() const { return kCopies[GetParam()]; }
    void SetUp() override
    {
        if (const char* why = cannotRun(copy())) GTEST_SKIP() << copy().name << ": " << why;
    }
};

// The smallest order a level serves holds its entries in the level's order, each the sine
// table's cos/2, 1/2 - sin/2 or cos, -sin; the entry of k = N/4 is exactly (0, 0) and (0, -1).
TEST_P(RealSplitTables, SmallestOrderHoldsItsEntriesInTheLevelsOrder)
{
    const int order = copy().firstOrder;
    const int64_t n = int64_t{1} << order;
    const RealTables tables(copy(), order);
    ASSERT_EQ(tables.entries, n / 4);
    const std::vector<int64_t> swapped = {2, 1, 4, 3, 6, 5, 8, 7};
    for (int64_t j = 0; j < n / 4; ++j)
    {
        const int64_t k = kOfEntry(copy(), j);
        EXPECT_EQ(k, copy().pairSwapped ? swapped[j] : j + 1);
        const float c = ffttest::nearestCos(k, n), s = ffttest::nearestSin(k, n);
        EXPECT_EQ(tables.split.data()[2 * j], 0.5f * c) << "k " << k;
        EXPECT_EQ(tables.split.data()[2 * j + 1], static_cast<float>(0.5 - 0.5 * double{s}))
            << "k " << k;
        EXPECT_EQ(tables.merge.data()[2 * j], c) << "k " << k;
        EXPECT_EQ(tables.merge.data()[2 * j + 1], -s) << "k " << k;
        if (k == n / 4)
        {
            EXPECT_EQ(bitsOf(tables.split.data()[2 * j]), 0u);
            EXPECT_EQ(bitsOf(tables.split.data()[2 * j + 1]), 0u);
            EXPECT_EQ(bitsOf(tables.merge.data()[2 * j]), 0u);
            EXPECT_EQ(tables.merge.data()[2 * j + 1], -1.0f);
        }
    }
}

// Every unblocked order up to 20 holds N/4 entries in 2N bytes; the builder returns the boundary
// after them and writes nothing else. Each value is the sine table's, from the order's own table
// and from one two orders finer.
TEST_P(RealSplitTables, UnblockedTablesFollowTheSineTable)
{
    for (int order = copy().firstOrder; order <= std::min(20, copy().firstBlockedOrder - 1);
         ++order)
        for (const int finer : {0, std::max(order, 10) + 2})
        {
            const RealTables tables(copy(), order, finer);
            const int64_t n = int64_t{1} << order;
            EXPECT_EQ(tables.splitEnd, ffttest::boundaryAfter(tables.split.data() + n / 2));
            EXPECT_EQ(tables.mergeEnd, ffttest::boundaryAfter(tables.merge.data() + n / 2));
            EXPECT_TRUE(tables.split.guardsIntact() && tables.merge.guardsIntact()) << order;
            const float* sine = tables.sine.table();
            const int shift = tables.sine.order() - order;
            // Up to order 10 from the stored table the nearest floats, else within its error.
            const long double tolerance = 2.0L * std::ldexp(1.0L, -24);
            for (int64_t j = 0; j < tables.entries; ++j)
            {
                const int64_t k = kOfEntry(copy(), j);
                const float c = tables.merge.data()[2 * j], s = -tables.merge.data()[2 * j + 1];
                ASSERT_EQ(bitsOf(c), bitsOf(sine[(n / 4 - k) << shift])) << order << " k " << k;
                ASSERT_EQ(bitsOf(s), bitsOf(sine[k << shift])) << order << " k " << k;
                if (order <= 10 && finer == 0)
                {
                    ASSERT_EQ(c, ffttest::nearestCos(k, n)) << order << " k " << k;
                    ASSERT_EQ(s, ffttest::nearestSin(k, n)) << order << " k " << k;
                }
                ASSERT_LE(std::fabs(c - ffttest::exactCos(k, n)), tolerance) << order << " k " << k;
                ASSERT_LE(std::fabs(s - ffttest::exactSin(k, n)), tolerance) << order << " k " << k;
                ASSERT_EQ(tables.split.data()[2 * j], 0.5f * c);
                ASSERT_EQ(tables.split.data()[2 * j + 1],
                          static_cast<float>(0.5 - 0.5 * double{s}));
            }
        }
}

// From the level's first blocked order on, both tables are the same 1024 fine twiddles (pairs
// swapped) and N/4096 coarse ones, 8192 + N/512 bytes. Levels 2 and 3 never block: order 22 still
// has its N/4 entries in 2N bytes.
TEST_P(RealSplitTables, BlockedTablesHoldFineAndCoarseTwiddles)
{
    if (copy().firstBlockedOrder > 22)
    {
        const int order = 22;
        const RealTables tables(copy(), order);
        EXPECT_EQ(tables.splitEnd, ffttest::boundaryAfter(tables.split.data() + (1 << order) / 2));
        EXPECT_EQ(tables.mergeEnd, ffttest::boundaryAfter(tables.merge.data() + (1 << order) / 2));
        EXPECT_EQ(tables.merge.data()[2 * ((1 << order) / 4 - 1) + 1], -1.0f); // k = N/4
        EXPECT_TRUE(tables.split.guardsIntact() && tables.merge.guardsIntact());
        return;
    }
    for (int order = copy().firstBlockedOrder; order <= 21; ++order)
    {
        const int64_t n = int64_t{1} << order;
        const RealTables tables(copy(), order);
        ASSERT_EQ(tables.entries, 1024 + n / 4096);
        const auto* start = reinterpret_cast<const char*>(tables.split.data());
        EXPECT_EQ(tables.splitEnd, ffttest::boundaryAfter(start + 8192 + n / 512));
        EXPECT_EQ(0, std::memcmp(tables.split.data(), tables.merge.data(), 8 * tables.entries));
        const float* t = tables.merge.data();
        for (int64_t e = 0; e < tables.entries; ++e)
        {
            const int64_t k = e < 1024 ? kOfEntry(copy(), e) : 1024 * (e - 1024);
            ASSERT_LE(std::fabs(t[2 * e] - ffttest::exactCos(k, n)), 2.0L * std::ldexp(1.0L, -24))
                << e;
            ASSERT_LE(std::fabs(t[2 * e + 1] + ffttest::exactSin(k, n)),
                      2.0L * std::ldexp(1.0L, -24))
                << e;
        }
        EXPECT_EQ(t[2 * 1024], 1.0f); // W^0
        EXPECT_TRUE(tables.split.guardsIntact() && tables.merge.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RealSplitTables, ::testing::ValuesIn(tableCopies()),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(kCopies[info.param].name); });

// From one sine table every level writes the same values for a k: levels 0 and 1 the same bytes
// where their tables have one form, levels 2 and 3 the same bytes, and level 2's entry j the
// value level 0 holds for k = j + 1.
TEST(RealSplitTablesAcrossLevels, OneValueForEveryK)
{
    for (int level = 1; level <= 3; ++level)
        if (!vtest::codeLevelRunnable(level))
            GTEST_SKIP() << "this processor cannot run level " << vtest::codeLevelName(level);
    for (int order = 6; order <= 22; ++order)
    {
        const RealTables sse42(kCopies[0], order), avx2(kCopies[1], order);
        const RealTables avx512(kCopies[2], order), apx(kCopies[4], order);
        const int64_t bytes = 8 * avx512.entries;
        EXPECT_EQ(0, std::memcmp(avx512.split.data(), apx.split.data(), bytes)) << order;
        EXPECT_EQ(0, std::memcmp(avx512.merge.data(), apx.merge.data(), bytes)) << order;
        if (blocked(kCopies[0], order) == blocked(kCopies[1], order))
        {
            EXPECT_EQ(0, std::memcmp(sse42.split.data(), avx2.split.data(), 8 * sse42.entries))
                << order;
            EXPECT_EQ(0, std::memcmp(sse42.merge.data(), avx2.merge.data(), 8 * sse42.entries))
                << order;
        }
        if (blocked(kCopies[0], order)) continue;
        for (int64_t j = 0; j < sse42.entries; ++j)
        {
            const int64_t k = kOfEntry(kCopies[0], j);
            for (int part = 0; part < 2; ++part)
            {
                ASSERT_EQ(bitsOf(sse42.split.data()[2 * j + part]),
                          bitsOf(avx512.split.data()[2 * (k - 1) + part]))
                    << order << " k " << k;
                ASSERT_EQ(bitsOf(sse42.merge.data()[2 * j + part]),
                          bitsOf(avx512.merge.data()[2 * (k - 1) + part]))
                    << order << " k " << k;
            }
        }
    }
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

// A signal of one order and its two spectra, kept while the cases of that order run (the cases
// go order by order).
struct Oracle
{
    int order = -1;
    unsigned seed = 0;
    std::vector<float> x;
    Spectrum half, real;
};
const Oracle& oracleFor(int order, unsigned seed)
{
    static Oracle cached;
    if (cached.order != order || cached.seed != seed)
    {
        cached.order = order;
        cached.seed = seed;
        cached.x = ffttest::randomFloats(int64_t{1} << order, seed);
        cached.half = halfSpectrum(cached.x);
        cached.real = realSpectrum(cached.x);
    }
    return cached;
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
std::vector<float> runPass(const RealSplitCopy& copy, Which which, const std::vector<float>& in,
                           const float* table, std::size_t misalign = 0, bool outOfPlace = false,
                           bool* guards = nullptr)
{
    const int64_t m = static_cast<int64_t>(in.size() / 2);
    GuardedBuffer<float> src(in.size(), misalign), dst(in.size(), misalign);
    std::memcpy(src.data(), in.data(), in.size() * sizeof(float));
    float* out = outOfPlace ? dst.data() : src.data();
    if (outOfPlace) std::memcpy(dst.data(), in.data(), in.size() * sizeof(float));
    if (which == Which::split)
        copy.split(src.data(), m, table);
    else
        copy.merge(src.data(), out, m, table);
    if (guards) *guards = src.guardsIntact() && dst.guardsIntact();
    if (outOfPlace)
    {
        for (std::size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(bitsOf(src[i]), bitsOf(in[i])) << "the merge changed its source";
    }
    return std::vector<float>(out, out + in.size());
}

// max |ours - reference| over values 1 .. m - 1, relative to sqrt(N) or to the reference's
// largest magnitude.
struct Errors
{
    double perRootN = 0.0, perPeak = 0.0;
};
Errors errorsOf(const std::vector<float>& ours, const Spectrum& ref, double factor)
{
    const int64_t m = static_cast<int64_t>(ours.size() / 2);
    double worst = 0.0, peak = 0.0;
    for (int64_t k = 1; k < m; ++k)
    {
        worst = std::max(
            worst, std::abs(std::complex<double>(ours[2 * k], ours[2 * k + 1]) - factor * ref[k]));
        peak = std::max(peak, std::abs(factor * ref[k]));
    }
    return {worst / std::sqrt(2.0 * static_cast<double>(m)), worst / peak};
}

// A case: a level's copy of the passes at one order.
struct PassCase
{
    int copy;
    int order;
};

class RealPasses : public ::testing::TestWithParam<PassCase>
{
protected:
    const RealSplitCopy& copy() const { return kCopies[GetParam().copy]; }
    int order() const { return GetParam().order; }
    // The middle value's entry is exact unless the twiddle is a product of two (blocked).
    bool middleExact() const { return !blocked(copy(), order()); }
    void SetUp() override
    {
        if (const char* why = cannotRun(copy())) GTEST_SKIP() << copy().name << ": " << why;
    }
};

TEST_P(RealPasses, SplitGivesTheRealSpectrum)
{
    const int64_t n = int64_t{1} << order(), m = n / 2;
    const RealTables tables(copy(), order());
    const Oracle& oracle = oracleFor(order(), 10 + order());
    const std::vector<float> z = asFloats(oracle.half, m, false);
    bool guards = false;
    const std::vector<float> out =
        runPass(copy(), Which::split, z, tables.split.data(), 0, false, &guards);
    const Errors errors = errorsOf(out, oracle.real, 1.0);
    EXPECT_LE(errors.perRootN, 4e-7);
    EXPECT_LE(errors.perPeak, 1e-6);
    EXPECT_TRUE(guards);
    // Value 0 is the caller's.
    EXPECT_EQ(bitsOf(out[0]), bitsOf(z[0]));
    EXPECT_EQ(bitsOf(out[1]), bitsOf(z[1]));
    // The N/4 term is the conjugate of Z[N/4]: exactly, where its entry is exact.
    if (middleExact())
    {
        EXPECT_EQ(out[m], z[m]);
        EXPECT_EQ(out[m + 1], -z[m + 1]);
    }
}

TEST_P(RealPasses, MergeGivesTwiceTheHalfLengthSpectrum)
{
    const int64_t n = int64_t{1} << order(), m = n / 2;
    const RealTables tables(copy(), order());
    const Oracle& oracle = oracleFor(order(), 20 + order());
    const std::vector<float> spectrum = asFloats(oracle.real, m, true);
    bool guards = false;
    const std::vector<float> out =
        runPass(copy(), Which::merge, spectrum, tables.merge.data(), 0, true, &guards);
    EXPECT_LE(errorsOf(out, oracle.half, 2.0).perRootN, 8e-7);
    EXPECT_TRUE(guards);
    EXPECT_EQ(bitsOf(out[0]), bitsOf(spectrum[0]));
    EXPECT_EQ(bitsOf(out[1]), bitsOf(spectrum[1]));
    if (middleExact())
    {
        EXPECT_EQ(out[m], 2.0f * spectrum[m]);
        EXPECT_EQ(out[m + 1], -2.0f * spectrum[m + 1]);
    }
}

// The merge of X (with the caller's bin-0 step) followed by the inverse complex DFT of N/2 points
// in double gives N x.
TEST_P(RealPasses, MergeThenHalfLengthInverseGivesTheSignal)
{
    const int64_t n = int64_t{1} << order(), m = n / 2;
    const RealTables tables(copy(), order());
    const Oracle& oracle = oracleFor(order(), 20 + order());
    const std::vector<float> merged =
        runPass(copy(), Which::merge, asFloats(oracle.real, m, true), tables.merge.data());
    const Spectrum y = ffttest::fftwDouble(merged, +1);
    double worst = 0.0, peak = 0.0;
    for (int64_t j = 0; j < m; ++j)
    {
        const std::complex<double> expected(double(n) * oracle.x[2 * j],
                                            double(n) * oracle.x[2 * j + 1]);
        worst = std::max(worst, std::abs(y[j] - expected));
        peak = std::max(peak, std::abs(expected));
    }
    EXPECT_LE(worst, 1e-6 * peak);
}

// The placement cases run to order 21, where both blocked layouts have started.
class RealPassPlacement : public RealPasses
{
};

// Floats 0 and 1 are the caller's: NaNs there reach no other value, and stay where they are.
TEST_P(RealPassPlacement, ValueZeroIsNeitherReadNorWritten)
{
    const int64_t n = int64_t{1} << order();
    const RealTables tables(copy(), order());
    std::vector<float> values = ffttest::randomFloats(n, 40 + order());
    for (Which which : {Which::split, Which::merge})
    {
        const float* table = which == Which::split ? tables.split.data() : tables.merge.data();
        const std::vector<float> reference = runPass(copy(), which, values, table);
        std::vector<float> poisoned = values;
        poisoned[0] = poisoned[1] = std::numeric_limits<float>::quiet_NaN();
        for (const bool outOfPlace : {false, true})
        {
            if (which == Which::split && outOfPlace) continue;
            const std::vector<float> out = runPass(copy(), which, poisoned, table, 0, outOfPlace);
            EXPECT_EQ(bitsOf(out[0]), bitsOf(poisoned[0]));
            EXPECT_EQ(bitsOf(out[1]), bitsOf(poisoned[1]));
            for (std::size_t i = 2; i < values.size(); ++i)
                ASSERT_EQ(bitsOf(out[i]), bitsOf(reference[i]))
                    << (which == Which::split ? "split" : "merge") << ", float " << i;
        }
    }
}

TEST_P(RealPassPlacement, PlacementNeverChangesABit)
{
    const int64_t n = int64_t{1} << order();
    const RealTables tables(copy(), order());
    const std::vector<float> values = ffttest::randomFloats(n, 30 + order());
    for (Which which : {Which::split, Which::merge})
    {
        const float* table = which == Which::split ? tables.split.data() : tables.merge.data();
        const std::vector<float> reference = runPass(copy(), which, values, table);
        struct Placement
        {
            std::size_t misalign;
            bool outOfPlace;
        };
        for (const Placement p :
             {Placement{4, false}, Placement{8, false}, Placement{12, false}, Placement{16, false},
              Placement{32, false}, Placement{0, true}, Placement{8, true}, Placement{32, true}})
        {
            if (which == Which::split && p.outOfPlace) continue;
            bool guards = false;
            const std::vector<float> out =
                runPass(copy(), which, values, table, p.misalign, p.outOfPlace, &guards);
            EXPECT_TRUE(guards);
            for (std::size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ(bitsOf(out[i]), bitsOf(reference[i]))
                    << (which == Which::split ? "split" : "merge") << ", +" << p.misalign
                    << (p.outOfPlace ? " out of place" : " in place") << ", float " << i;
        }
    }
}

// Every order each copy serves up to 22: levels 0 and 1 from 5, levels 2 and 3 from 6 (the 8-float
// passes from 20); order by order, so that the cases of an order share their oracle.
std::vector<PassCase> passCases(int lastOrder)
{
    std::vector<PassCase> cases;
    for (int order = 5; order <= lastOrder; ++order)
        for (int c = 0; c < kCopyCount; ++c)
            if (order >= kCopies[c].firstOrder && order <= kCopies[c].lastOrder)
                cases.push_back({c, order});
    return cases;
}
std::string passCaseName(const ::testing::TestParamInfo<PassCase>& info)
{
    return std::string(kCopies[info.param.copy].name) + "_Order" + std::to_string(info.param.order);
}
INSTANTIATE_TEST_SUITE_P(Orders, RealPasses, ::testing::ValuesIn(passCases(22)), passCaseName);
INSTANTIATE_TEST_SUITE_P(Orders, RealPassPlacement, ::testing::ValuesIn(passCases(21)),
                         passCaseName);

// Every copy that can run an order (its vectors fit), on one input: the copies whose tables have
// one form give the same bits, the 8- and 16-float passes of levels 2 and 3 included.
TEST(RealPassesAcrossLevels, OneTableFormGivesOneResult)
{
    for (int order = 5; order <= 21; ++order)
    {
        const int64_t n = int64_t{1} << order;
        const std::vector<float> values = ffttest::randomFloats(n, 50 + order);
        for (Which which : {Which::split, Which::merge})
        {
            // The first result of each table form, and which copy gave it.
            std::vector<float> first[2];
            const char* firstName[2] = {nullptr, nullptr};
            for (const RealSplitCopy& copy : kCopies)
            {
                if (cannotRun(copy) || order < copy.smallestOrder()) continue;
                const RealTables tables(copy, order);
                const std::vector<float> out =
                    runPass(copy, which, values,
                            which == Which::split ? tables.split.data() : tables.merge.data());
                const int form = blocked(copy, order) ? 1 : 0;
                if (!firstName[form])
                {
                    first[form] = out;
                    firstName[form] = copy.name;
                    continue;
                }
                for (std::size_t i = 0; i < values.size(); ++i)
                    ASSERT_EQ(bitsOf(out[i]), bitsOf(first[form][i]))
                        << (which == Which::split ? "split" : "merge") << ", order " << order
                        << ": " << copy.name << " and " << firstName[form] << ", float " << i;
            }
        }
    }
}

TEST(RealPassesAcrossLevels, NoPairsTouchNothing)
{
    for (const RealSplitCopy& copy : kCopies)
    {
        if (cannotRun(copy)) continue;
        copy.split(nullptr, 0, nullptr);
        copy.merge(nullptr, nullptr, 0, nullptr);
    }
}
} // namespace
