// The in-cache complex FFT of the AVX-512 levels (2^8 to 2^16 points), both directions, against
// FFTW in double and a naive double DFT, within the medium transforms' bound: with the tables the
// builders make for the order and again with twiddles read from a longer sine table; every
// placement (in place or not, destination aligned or 8 bytes off, source at any offset) gives the
// same bits, and so does the APX copy; the work buffer serves only a misaligned destination (an
// aligned one runs with a null work buffer); nothing outside source, destination, work buffer and
// tables changes; nothing is allocated. Every check runs at both AVX-512 levels, each on its own
// copy of the transform and the table builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "fft/FftInCacheTransform.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftAvx512Levels.h"
#include "primitives/fft/FftAvx512TransformRuns.h"
#include "primitives/fft/FftTestTables.h"
#include "support/NaiveDft.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Avx512Direction;
using ffttest::destinationAligned;
using ffttest::Placement;
using ffttest::tolerance;
using ffttest::TransformRun;
using ffttest::worstError;
using InCacheTransform = ffttest::Avx512TransformTest;

constexpr Avx512Direction kDirections[] = {
    {"inverse", +1, {dsp::avx512::DspFftInverseInCache_Avx512, dsp::apx::DspFftInverseInCache_Apx}},
    {"forward", -1, {dsp::avx512::DspFftForwardInCache_Avx512, dsp::apx::DspFftForwardInCache_Apx}},
};

// The table builders the transform of each AVX-512 level reads: the wide radix twiddles.
constexpr ffttest::TableBuilders kBuilders[2] = {
    {dsp::avx512::DspFftMakeSineTable_Avx512, dsp::avx512::DspFftMakeBitReverseTable_Avx512,
     dsp::avx512::DspFftMakeRadixTwiddles_Avx512},
    {dsp::apx::DspFftMakeSineTable_Apx, dsp::apx::DspFftMakeBitReverseTable_Apx,
     dsp::apx::DspFftMakeRadixTwiddles_Apx},
};

// The bit-reverse table and the wide radix twiddle table of one order, the twiddles read from the
// quarter-wave sine table of sineOrder, all guarded; built by the AVX-512 builders (copy 0) or the
// APX ones (copy 1).
ffttest::MediumTables inCacheTables(int order, int sineOrder, int copy)
{
    return ffttest::MediumTables(order, sineOrder, kBuilders[copy]);
}

constexpr Placement kAlignedOutOfPlace = {"out of place, aligned", false, 0, 0};
constexpr Placement kMisalignedOutOfPlace = {"out of place, destination 8 off", false, 0, 8};
constexpr Placement kAlignedInPlace = {"in place, aligned", true, 0, 0};
constexpr Placement kMisalignedInPlace = {"in place, 8 off", true, 8, 8};
constexpr Placement kPlacements[] = {
    kAlignedOutOfPlace,
    {"out of place, source 4 off", false, 4, 0},
    {"out of place, source 36 off", false, 36, 0},
    kMisalignedOutOfPlace,
    {"out of place, source 12 off, destination 8 off", false, 12, 8},
    kAlignedInPlace,
    kMisalignedInPlace,
};

// Against FFTW (and the naive sum up to 4096 points), with the tables of the order and with
// twiddles from the sine table of the next order (read at every second entry).
TEST_P(InCacheTransform, MatchesTheDefinition)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const std::vector<float> in = ffttest::randomFloats(2 * n, 100 + order);
    for (const int sineOrder : {order, std::max(order + 1, 11)})
    {
        const ffttest::MediumTables tables = inCacheTables(order, sineOrder, copy());
        const std::vector<float> tableBytes = tables.twiddleFloats();
        for (const Avx512Direction& d : kDirections)
        {
            const TransformRun run =
                ffttest::runTransform(d.copies[copy()], tables, in, kAlignedOutOfPlace);
            const std::string what = at(d) + ", sine order " + std::to_string(sineOrder);
            EXPECT_LE(worstError(run.out, ffttest::fftwDouble(in, d.sigma)), tolerance(order))
                << what;
            if (n <= 4096)
            {
                EXPECT_LE(worstError(run.out, vtest::naiveDft(in.data(), int(n), d.sigma)),
                          tolerance(order))
                    << what;
            }
            EXPECT_TRUE(run.sourceKept) << what;
            EXPECT_TRUE(run.guardsIntact) << what;
            EXPECT_EQ(run.allocations, 0u) << what;
            // An aligned destination holds the work itself.
            EXPECT_FALSE(run.workTouched) << what;
        }
        EXPECT_TRUE(tables.guardsIntact()) << "order " << order;
        EXPECT_EQ(
            0, std::memcmp(tableBytes.data(), tables.twiddles(), tableBytes.size() * sizeof(float)))
            << "order " << order;
    }
}

// Every placement runs the same operations in the same order: at 1024 points the compact first
// pass (in place) and the wide one (out of place) meet here too. The APX copy is the same code as
// the AVX-512 one, so at level 3 every placement also gives the AVX-512 copy's bits. A 64-byte
// aligned destination needs no work buffer: a null one gives the same bits.
TEST_P(InCacheTransform, PlacementsAndCopiesGiveTheSameBits)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables = inCacheTables(order, order, copy());
    const std::vector<float> in = ffttest::randomFloats(2 * n, 200 + order);
    for (const Avx512Direction& d : kDirections)
    {
        const TransformRun reference =
            ffttest::runTransform(d.copies[0], tables, in, kAlignedOutOfPlace);
        const std::size_t bytes = reference.out.size() * sizeof(float);
        for (const Placement& place : kPlacements)
        {
            const TransformRun run = ffttest::runTransform(d.copies[copy()], tables, in, place);
            const std::string what = at(d) + ", " + place.name;
            EXPECT_EQ(0, std::memcmp(run.out.data(), reference.out.data(), bytes)) << what;
            EXPECT_TRUE(run.guardsIntact) << what;
            EXPECT_TRUE(run.sourceKept) << what;
            EXPECT_EQ(run.allocations, 0u) << what;
            EXPECT_EQ(run.workTouched, !destinationAligned(place)) << what;
            if (!destinationAligned(place)) continue;
            const TransformRun noWork =
                ffttest::runTransform(d.copies[copy()], tables, in, place, true);
            EXPECT_EQ(0, std::memcmp(noWork.out.data(), reference.out.data(), bytes))
                << what << ", null work buffer";
        }
    }
}

// An impulse at 0 gives all ones exactly; forward then inverse gives n times the input (the
// transforms never scale).
TEST_P(InCacheTransform, ImpulseAndRoundTrip)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables = inCacheTables(order, order, copy());
    std::vector<float> impulse(2 * n, 0.0f);
    impulse[0] = 1.0f;
    for (const Avx512Direction& d : kDirections)
    {
        const TransformRun ones =
            ffttest::runTransform(d.copies[copy()], tables, impulse, kMisalignedInPlace);
        for (int64_t k = 0; k < n; ++k)
        {
            ASSERT_EQ(ones.out[2 * k], 1.0f) << at(d) << ", bin " << k;
            ASSERT_EQ(ones.out[2 * k + 1], 0.0f) << at(d) << ", bin " << k;
        }
    }
    const std::vector<float> in = ffttest::randomFloats(2 * n, 300 + order);
    const TransformRun spectrum =
        ffttest::runTransform(kDirections[1].copies[copy()], tables, in, kMisalignedOutOfPlace);
    const TransformRun back =
        ffttest::runTransform(kDirections[0].copies[copy()], tables, spectrum.out, kAlignedInPlace);
    double worst = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(back.out[i] / static_cast<double>(n) - in[i]));
    EXPECT_LE(worst, 2 * tolerance(order)) << levelName() << ", order " << order;
}

FFTTEST_AT_AVX512_LEVELS_AND_ORDERS(InCacheTransform, ::testing::Range(8, 17));
} // namespace
