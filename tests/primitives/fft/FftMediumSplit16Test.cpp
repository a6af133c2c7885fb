// The medium complex FFT of the AVX-512 levels (2^17 and 2^18 points), both directions: against
// FFTW in double within the medium transforms' bound, with the tables the builders make from the
// order's own sine table and from the next order's (as the real transforms of twice the length
// build them); every placement (in place or not, aligned or 8 bytes off) gives the same bits, and
// so does the APX copy; the buffer serves only a misaligned destination (an aligned one runs with a
// null buffer); the padding at the end of the twiddle area and the bit-reverse table's closing
// entry are never used; nothing outside source, destination, buffer and tables changes; nothing is
// allocated; other sizes touch nothing. Every check runs at both AVX-512 levels, each on its own
// copy of the transform and the table builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "fft/FftMediumSplit16.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftAvx512Levels.h"
#include "primitives/fft/FftAvx512TransformRuns.h"
#include "primitives/fft/FftTestTables.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Avx512Direction;
using ffttest::Avx512Transform;
using ffttest::destinationAligned;
using ffttest::Placement;
using ffttest::tolerance;
using ffttest::TransformRun;
using ffttest::worstError;
using MediumSplit16 = ffttest::Avx512TransformTest;

constexpr Avx512Direction kDirections[] = {
    {"inverse", +1, {dsp::avx512::DspFftInverseMedium_Avx512, dsp::apx::DspFftInverseMedium_Apx}},
    {"forward", -1, {dsp::avx512::DspFftForwardMedium_Avx512, dsp::apx::DspFftForwardMedium_Apx}},
};

// The table builders the transform of each AVX-512 level reads: the narrow radix twiddles
// (exactly 8 n bytes).
constexpr ffttest::TableBuilders kBuilders[2] = {
    {dsp::avx512::DspFftMakeSineTable_Avx512, dsp::avx512::DspFftMakeBitReverseTable_Avx512,
     dsp::avx512::DspFftMakeRadixTwiddlesNarrow_Avx512},
    {dsp::apx::DspFftMakeSineTable_Apx, dsp::apx::DspFftMakeBitReverseTable_Apx,
     dsp::apx::DspFftMakeRadixTwiddlesLarge_Apx},
};

// The bit-reverse table and the narrow radix twiddle table of one order, the twiddles read from
// the quarter-wave sine table of sineOrder, all guarded; built by the AVX-512 builders (copy 0) or
// the APX ones (copy 1).
ffttest::MediumTables mediumTables(int order, int sineOrder, int copy)
{
    return ffttest::MediumTables(order, sineOrder, kBuilders[copy]);
}

constexpr Placement kAlignedOutOfPlace = {"out of place, aligned", false, 0, 0};
constexpr Placement kPlacements[] = {
    kAlignedOutOfPlace,
    {"out of place, source 8 off", false, 8, 0},
    {"out of place, both 8 off", false, 8, 8},
    {"in place, aligned", true, 0, 0},
    {"in place, 8 off", true, 8, 8},
};

// Against FFTW, in every placement, with the tables of the order and with twiddles from the sine
// table of the next order (read at every second entry); the tables are only read.
TEST_P(MediumSplit16, MatchesFftwInEveryPlacement)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const std::vector<float> in = ffttest::randomFloats(2 * n, 500 + order);
    for (const int sineOrder : {order, order + 1})
    {
        const ffttest::MediumTables tables = mediumTables(order, sineOrder, copy());
        const std::vector<float> tableFloats = tables.twiddleFloats();
        for (const Avx512Direction& d : kDirections)
        {
            const auto ref = ffttest::fftwDouble(in, d.sigma);
            for (const Placement& place : kPlacements)
            {
                const TransformRun run = ffttest::runTransform(d.copies[copy()], tables, in, place);
                const std::string what =
                    at(d) + ", sine order " + std::to_string(sineOrder) + ", " + place.name;
                EXPECT_LE(worstError(run.out, ref), tolerance(order)) << what;
                EXPECT_TRUE(run.sourceKept) << what;
                EXPECT_TRUE(run.guardsIntact) << what;
                EXPECT_EQ(run.allocations, 0u) << what;
                // An aligned destination holds the work itself.
                EXPECT_EQ(run.workTouched, !destinationAligned(place)) << what;
            }
        }
        EXPECT_TRUE(tables.guardsIntact()) << "order " << order;
        EXPECT_EQ(0, std::memcmp(tableFloats.data(), tables.twiddles(),
                                 tableFloats.size() * sizeof(float)))
            << "order " << order;
    }
}

// Both first passes (gathering and in place) give the same values in the same layout, and every
// later pass runs the same operations: every placement gives the same bits, and at level 3 the
// AVX-512 copy's bits (the same code). A 64-byte-aligned destination needs no buffer: a null one
// gives the same bits.
TEST_P(MediumSplit16, PlacementsAndCopiesGiveTheSameBits)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables = mediumTables(order, order, copy());
    const std::vector<float> in = ffttest::randomFloats(2 * n, 600 + order);
    for (const Avx512Direction& d : kDirections)
    {
        const TransformRun reference =
            ffttest::runTransform(d.copies[0], tables, in, kAlignedOutOfPlace);
        const std::size_t bytes = reference.out.size() * sizeof(float);
        for (const Placement& place : kPlacements)
        {
            const TransformRun run = ffttest::runTransform(d.copies[copy()], tables, in, place);
            EXPECT_EQ(0, std::memcmp(run.out.data(), reference.out.data(), bytes))
                << at(d) << ", " << place.name;
            if (!destinationAligned(place)) continue;
            const TransformRun noBuffer =
                ffttest::runTransform(d.copies[copy()], tables, in, place, true);
            EXPECT_EQ(0, std::memcmp(noBuffer.out.data(), reference.out.data(), bytes))
                << at(d) << ", " << place.name << ", null buffer";
        }
    }
}

// The gathering first pass reads the bit-reverse table's closing entry with its last step but
// never uses it: any value there leaves the bits as they were.
TEST_P(MediumSplit16, ClosingBitReverseEntryIsNotUsed)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    ffttest::MediumTables tables = mediumTables(order, order, copy());
    const std::vector<float> in = ffttest::randomFloats(2 * n, 650 + order);
    for (const Avx512Direction& d : kDirections)
    {
        const TransformRun clean =
            ffttest::runTransform(d.copies[copy()], tables, in, kAlignedOutOfPlace);
        // An even entry inside the table's range, as a used entry would be.
        tables.setClosingEntry(static_cast<int32_t>(n / 4 - 2));
        const TransformRun changed =
            ffttest::runTransform(d.copies[copy()], tables, in, kAlignedOutOfPlace);
        tables.setClosingEntry(0);
        EXPECT_EQ(
            0, std::memcmp(clean.out.data(), changed.out.data(), clean.out.size() * sizeof(float)))
            << at(d);
    }
}

// The twiddle area ends 32 bytes before its 8 n: NaN there reaches no output.
TEST_P(MediumSplit16, NeverReadsTheTwiddlePadding)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    ffttest::MediumTables tables = mediumTables(order, order, copy());
    const std::vector<float> in = ffttest::randomFloats(2 * n, 700 + order);
    for (const Avx512Direction& d : kDirections)
    {
        tables.fillPadding(0.0f);
        const TransformRun clean =
            ffttest::runTransform(d.copies[copy()], tables, in, kAlignedOutOfPlace);
        tables.fillPadding(std::numeric_limits<float>::quiet_NaN());
        const TransformRun poisoned =
            ffttest::runTransform(d.copies[copy()], tables, in, kAlignedOutOfPlace);
        EXPECT_EQ(
            0, std::memcmp(clean.out.data(), poisoned.out.data(), clean.out.size() * sizeof(float)))
            << at(d);
    }
}

// An impulse at 0 gives all ones exactly; forward then inverse gives n times the input.
TEST_P(MediumSplit16, ImpulseAndRoundTrip)
{
    const int order = this->order();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables = mediumTables(order, order, copy());
    std::vector<float> impulse(2 * n, 0.0f);
    impulse[0] = 1.0f;
    for (const Avx512Direction& d : kDirections)
    {
        const TransformRun ones =
            ffttest::runTransform(d.copies[copy()], tables, impulse, kPlacements[4]);
        for (int64_t k = 0; k < n; ++k)
        {
            ASSERT_EQ(ones.out[2 * k], 1.0f) << at(d) << ", bin " << k;
            ASSERT_EQ(ones.out[2 * k + 1], 0.0f) << at(d) << ", bin " << k;
        }
    }
    const std::vector<float> in = ffttest::randomFloats(2 * n, 800 + order);
    const TransformRun spectrum =
        ffttest::runTransform(kDirections[1].copies[copy()], tables, in, kPlacements[2]);
    const TransformRun back =
        ffttest::runTransform(kDirections[0].copies[copy()], tables, spectrum.out, kPlacements[3]);
    double worst = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(back.out[i] / static_cast<double>(n) - in[i]));
    EXPECT_LE(worst, 2 * tolerance(order)) << levelName() << ", order " << order;
}

FFTTEST_AT_AVX512_LEVELS_AND_ORDERS(MediumSplit16, ::testing::Values(17, 18));

// Any other size returns at once: with null tables and buffer nothing can be read, and source and
// destination keep their bits.
TEST(MediumSplit16Sizes, OtherSizesTouchNothing)
{
    if (!vtest::codeLevelRunnable(2)) GTEST_SKIP() << "this processor lacks AVX-512";
    for (const int32_t n : {65536, 1 << 19, 131071, 0, -131072})
        for (const Avx512Direction& d : kDirections)
            for (const Avx512Transform transform : d.copies)
            {
                if (transform == d.copies[1] && !vtest::codeLevelRunnable(3)) continue;
                std::vector<float> src(2 * 65536), dst(2 * 65536);
                for (std::size_t i = 0; i < src.size(); ++i)
                {
                    src[i] = ffttest::workPattern(i);
                    dst[i] = -ffttest::workPattern(i);
                }
                const std::vector<float> srcBefore = src, dstBefore = dst;
                transform(src.data(), dst.data(), n, nullptr, nullptr, nullptr);
                EXPECT_EQ(src, srcBefore) << d.name << ", n " << n;
                EXPECT_EQ(dst, dstBefore) << d.name << ", n " << n;
            }
}
} // namespace
