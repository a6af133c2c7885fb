// The even-length real forward split at levels 1 to 3: the half-length transform of a real
// sequence, computed by FFTW in double and rounded to float, split into FFTW's real spectrum of
// the whole length; the middle value; the three levels' bits from one full-circle table; and the
// bits of the power-of-two split where both serve a length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "../fft/FftRealSplitCopies.h"
#include "../fft/FftTestTables.h"
#include "core/DspLevelExport.h"
#include "dft/DftRealEven.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspDftRealForwardSplit, void(float* data, int32_t n, const float* table));

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;
using Spectrum = std::vector<std::complex<double>>;
using MakeHalfTable = void* (*)(int32_t n, const float* tw, void* table);

struct SplitLevel
{
    int level;
    const char* name;
    MakeHalfTable makeHalf;
};
const SplitLevel kLevels[] = {
    {1, "Avx2", dsp::avx2::DspDftMakeRealHalfTwiddles_Avx2},
    {2, "Avx512", dsp::avx512::DspDftMakeRealHalfTwiddles_Avx512},
    {3, "Apx", dsp::apx::DspDftMakeRealHalfTwiddles_Apx},
};

std::size_t count(int64_t n)
{
    return static_cast<std::size_t>(n);
}

// tw[k] = (cos, -sin) of 2 pi k / N, formed in double and rounded once.
std::vector<float> fullCircle(int bigN)
{
    std::vector<float> tw(2 * count(bigN));
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < bigN; ++k)
    {
        tw[2 * k] = static_cast<float>(std::cos(2.0 * pi * k / bigN));
        tw[2 * k + 1] = static_cast<float>(-std::sin(2.0 * pi * k / bigN));
    }
    return tw;
}

// A level's half split table of N = 2n points from the full-circle table, in a guarded block.
GuardedBuffer<float> halfTable(const SplitLevel& l, int n, const std::vector<float>& tw)
{
    GuardedBuffer<float> table(2 * count((2 * n + 3) / 4));
    l.makeHalf(2 * n, tw.data(), table.data());
    return table;
}

// The forward DFT of the n values x[2m] + i x[2m + 1], by FFTW in double, rounded to float.
std::vector<float> halfLengthSpectrum(const std::vector<float>& x)
{
    const Spectrum z = ffttest::fftwDouble(x, -1);
    std::vector<float> out(x.size());
    for (std::size_t k = 0; k < z.size(); ++k)
    {
        out[2 * k] = static_cast<float>(z[k].real());
        out[2 * k + 1] = static_cast<float>(z[k].imag());
    }
    return out;
}

// The split at one level of a half-length spectrum, in a guarded buffer 4 bytes past a boundary.
std::vector<float> splitAt(const SplitLevel& l, const std::vector<float>& z, const float* table)
{
    GuardedBuffer<float> data(z.size(), 4);
    std::copy(z.begin(), z.end(), data.data());
    DSP_LEVEL_COPY(DspDftRealForwardSplit, l.level)
    (data.data(), static_cast<int32_t>(z.size() / 2), table);
    EXPECT_TRUE(data.guardsIntact());
    return {data.data(), data.data() + data.size()};
}

// The paired layout against FFTW's bins 0 .. n of the whole length: every value within 1e-6 of
// the largest magnitude.
::testing::AssertionResult matchesRealSpectrum(const std::vector<float>& paired, const Spectrum& X)
{
    const std::size_t n = paired.size() / 2;
    double largest = 0.0;
    for (const auto& v : X) largest = std::max(largest, std::abs(v));
    double worst = std::max(std::abs(paired[0] - X[0].real()), std::abs(paired[1] - X[n].real()));
    for (std::size_t k = 1; k < n; ++k)
        worst = std::max(worst,
                         std::abs(std::complex<double>(paired[2 * k], paired[2 * k + 1]) - X[k]));
    if (worst <= 1e-6 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest error " << worst << " of " << largest;
}

// The levels of kLevels this processor runs.
std::vector<const SplitLevel*> runnableLevels()
{
    std::vector<const SplitLevel*> levels;
    for (const SplitLevel& l : kLevels)
        if (vtest::codeLevelRunnable(l.level)) levels.push_back(&l);
    return levels;
}

struct SplitCase
{
    int levelIndex;
    int n;
};

class DftRealForwardSplit : public ::testing::TestWithParam<SplitCase>
{
protected:
    const SplitLevel& level() const { return kLevels[GetParam().levelIndex]; }
    int n() const { return GetParam().n; }
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(level().level))
            GTEST_SKIP() << level().name << ": this processor cannot run the level";
    }
};

// The split of FFTW's half-length transform is FFTW's real transform of the whole length, and the
// middle value of an even n is exactly conj Z[n/2].
TEST_P(DftRealForwardSplit, GivesTheRealSpectrumOfTheWholeLength)
{
    const std::vector<float> x = ffttest::randomFloats(2 * n(), 500u + n());
    const std::vector<float> z = halfLengthSpectrum(x);
    const GuardedBuffer<float> table = halfTable(level(), n(), fullCircle(2 * n()));
    const std::vector<float> paired = splitAt(level(), z, table.data());
    EXPECT_TRUE(table.guardsIntact());
    EXPECT_TRUE(matchesRealSpectrum(paired, ffttest::fftwRealDouble(x)));
    EXPECT_EQ(paired[0], z[0] + z[1]);
    EXPECT_EQ(paired[1], z[0] - z[1]);
    if (n() % 2 == 0)
    {
        EXPECT_EQ(bitsOf(paired[n()]), bitsOf(z[n()]));
        EXPECT_EQ(bitsOf(paired[n() + 1]), bitsOf(-z[n() + 1]));
    }
}

std::vector<SplitCase> splitCases()
{
    std::vector<SplitCase> cases;
    for (int l = 0; l < 3; ++l)
        for (const int n : {1, 2, 9, 13, 15, 16, 20, 22, 33, 50, 51, 1000, 1001})
            cases.push_back({l, n});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Lengths, DftRealForwardSplit, ::testing::ValuesIn(splitCases()),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             return std::string(kLevels[info.param.levelIndex].name) + "_n" +
                                    std::to_string(info.param.n);
                         });

// Every half length up to 80 meets every rest of the vector groups at each level (up to 15 pairs
// after the full steps, with and without a middle value): each matches FFTW, and the levels give
// the same bits from one full-circle table.
TEST(DftRealForwardSplitAcrossLevels, EveryShortHalfLengthMatchesAndLevelsAgree)
{
    const std::vector<const SplitLevel*> levels = runnableLevels();
    if (levels.empty()) GTEST_SKIP() << "this processor runs none of levels 1 to 3";
    for (int n = 1; n <= 80; ++n)
    {
        SCOPED_TRACE("n = " + std::to_string(n));
        const std::vector<float> x = ffttest::randomFloats(2 * n, 900u + n);
        const std::vector<float> z = halfLengthSpectrum(x);
        const std::vector<float> tw = fullCircle(2 * n);
        const Spectrum X = ffttest::fftwRealDouble(x);
        std::vector<float> first;
        for (const SplitLevel* l : levels)
        {
            const GuardedBuffer<float> table = halfTable(*l, n, tw);
            const std::vector<float> result = splitAt(*l, z, table.data());
            EXPECT_TRUE(matchesRealSpectrum(result, X)) << l->name;
            if (first.empty()) first = result;
            for (std::size_t i = 0; i < first.size(); ++i)
                ASSERT_EQ(bitsOf(result[i]), bitsOf(first[i])) << l->name << ", float " << i;
        }
    }
}

// The longer lengths of the cases, levels against each other bit for bit.
TEST(DftRealForwardSplitAcrossLevels, LongLengthsAgreeBitForBit)
{
    const std::vector<const SplitLevel*> levels = runnableLevels();
    if (levels.size() < 2) GTEST_SKIP() << "this processor runs fewer than two of levels 1 to 3";
    for (const int n : {1000, 1001, 4093, 4096})
    {
        const std::vector<float> z = ffttest::randomFloats(2 * n, 1300u + n);
        const std::vector<float> tw = fullCircle(2 * n);
        std::vector<float> first;
        for (const SplitLevel* l : levels)
        {
            const GuardedBuffer<float> table = halfTable(*l, n, tw);
            const std::vector<float> result = splitAt(*l, z, table.data());
            if (first.empty()) first = result;
            EXPECT_TRUE(std::equal(first.begin(), first.end(), result.begin(),
                                   [](float a, float b) { return bitsOf(a) == bitsOf(b); }))
                << "n = " << n << ", " << l->name;
        }
    }
}

// Where a half length is a power of two, the split gives the bits of the power-of-two split after
// its caller's step on value 0, over tables of the same values: both read the sines of the
// power-of-two transforms' quarter-wave table.
TEST(DftRealForwardSplitAcrossLevels, PowerOfTwoHalfLengthsGiveThePowerOfTwoSplitsBits)
{
    for (const ffttest::RealSplitCopy& pow2 : ffttest::kRealSplitCopies)
    {
        if (pow2.level == 0 || pow2.large) continue;
        const SplitLevel& l = kLevels[pow2.level - 1];
        if (!vtest::codeLevelRunnable(l.level))
        {
            std::cout << "[ SKIPPED  ] " << l.name << ": this processor cannot run the level\n";
            continue;
        }
        for (const int order : {7, 11})
        {
            const int bigN = 1 << order, n = bigN / 2;
            SCOPED_TRACE(std::string(l.name) + ", N = " + std::to_string(bigN));
            const ffttest::SineTableFor sine(order);
            const int shift = sine.order() - order;
            std::vector<float> tw(2 * count(bigN / 4 + 1)); // k = 0 .. N/4, what either level reads
            for (int k = 0; k <= bigN / 4; ++k)
            {
                tw[2 * k] = sine.table()[(bigN / 4 - k) << shift];
                tw[2 * k + 1] = -sine.table()[k << shift];
            }
            const GuardedBuffer<float> table = halfTable(l, n, tw);
            GuardedBuffer<float> pow2Table(2 * count(bigN / 4) + 16);
            pow2.makeHalf(order, sine.table(), sine.order(), pow2Table.data());

            const std::vector<float> z = ffttest::randomFloats(bigN, 1700u + order);
            const std::vector<float> ours = splitAt(l, z, table.data());
            GuardedBuffer<float> theirs(z.size());
            std::copy(z.begin(), z.end(), theirs.data());
            pow2.split(theirs.data(), n, pow2Table.data());
            const float re0 = theirs[0], im0 = theirs[1];
            theirs[0] = re0 + im0;
            theirs[1] = re0 - im0;
            for (std::size_t i = 0; i < ours.size(); ++i)
                ASSERT_EQ(bitsOf(ours[i]), bitsOf(theirs[i])) << "float " << i;
        }
    }
}

// A half length of 0 or less touches nothing.
TEST(DftRealForwardSplitAcrossLevels, HalfLengthOfZeroOrLessTouchesNothing)
{
    const std::vector<float> tw = fullCircle(8);
    for (const SplitLevel& l : kLevels)
    {
        if (!vtest::codeLevelRunnable(l.level)) continue;
        for (const int n : {0, -3})
        {
            std::vector<float> data = {1.0f, 2.0f, 3.0f, 4.0f};
            DSP_LEVEL_COPY(DspDftRealForwardSplit, l.level)(data.data(), n, tw.data());
            EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f})) << l.name << ", " << n;
        }
    }
}
} // namespace
