// The complex mixed-radix transform record at levels 2 and 3 end to end over the planner's plans:
// both directions against the DFT in double (FFTW above 4096 points), round trips, the same bits in
// place and out and at both levels, the block counts of worked plans, a record and buffers of
// exactly the reported sizes between guards, and no allocation; a sweep of every planned length
// up to 20000 as a disabled test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "MixedComplexTestSupport.h"
#include "WideLevelsTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/RunnableLevels.h"

namespace
{
using Complex = std::complex<double>;
using vtest::MixedRecord;
using widetest::wideLevels;

constexpr int32_t kUnscaled = 8;

// Relative RMS at most 1e-6 and largest error at most 2e-6 of the largest magnitude.
::testing::AssertionResult closeTo(const std::vector<float>& y, const std::vector<Complex>& want,
                                   double scale = 1.0)
{
    double errorSquares = 0.0, wantSquares = 0.0, worst = 0.0, largest = 0.0;
    for (size_t k = 0; k < want.size(); ++k)
    {
        const Complex w = scale * want[k];
        const double error = std::abs(Complex(y[2 * k], y[2 * k + 1]) - w);
        errorSquares += error * error;
        wantSquares += std::norm(w);
        worst = std::max(worst, error);
        largest = std::max(largest, std::abs(w));
    }
    const double rms = std::sqrt(errorSquares / std::max(wantSquares, 1e-300));
    if (rms <= 1e-6 && worst <= 2e-6 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "relative RMS " << rms << ", largest error " << worst << " of " << largest;
}

std::vector<Complex> asComplex(const std::vector<float>& x)
{
    std::vector<Complex> out(x.size() / 2);
    for (size_t k = 0; k < out.size(); ++k) out[k] = {x[2 * k], x[2 * k + 1]};
    return out;
}

std::string describe(int level, int32_t n, bool forward)
{
    return "level " + std::to_string(level) + ", N = " + std::to_string(n) +
           (forward ? ", forward" : ", inverse");
}

// The planner's plans: breadth-first (up to 2000 values) and depth-first, generic stages and first
// stages among them.
constexpr int32_t kPlannedLengths[] = {60,   100,  360,  420,   1000,  1536,  2000, 2001,
                                       2016, 3000, 6006, 44100, 48000, 49152, 65520};

TEST(WideMixedRecord, PlannedLengthsMatchTheDftBothWaysInPlaceAndOut)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const int32_t n : kPlannedLengths)
    {
        ASSERT_TRUE(vtest::hasPlan(2, n)) << n;
        const auto x = vtest::uniformNoise<float>(2 * size_t(n), 500u + unsigned(n));
        for (const bool forward : {true, false})
        {
            const std::vector<Complex> want = vtest::referenceDft(x, forward);
            std::vector<std::vector<float>> results;
            for (const int level : wideLevels())
            {
                const std::string what = describe(level, n, forward);
                MixedRecord r(level, n, kUnscaled);
                ASSERT_TRUE(r.ready()) << what;
                const std::vector<float> apart = r.run(forward, x);
                std::vector<float> inPlace = x;
                EXPECT_EQ(r.run(forward, inPlace.data(), inPlace.data()), DspOk) << what;
                EXPECT_TRUE(closeTo(apart, want)) << what;
                EXPECT_TRUE(vtest::sameBits(apart, inPlace)) << what;
                EXPECT_TRUE(r.guardsIntact()) << what;
                results.push_back(apart);
            }
            if (results.size() == 2)
            {
                EXPECT_TRUE(vtest::sameBits(results[0], results[1])) << "levels 2 and 3, N = " << n;
            }
        }
    }
}

TEST(WideMixedRecord, RoundTripsGiveNTimesTheInput)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const int level : wideLevels())
        for (const int32_t n : {60, 2001, 6006, 49152})
        {
            MixedRecord r(level, n, kUnscaled);
            ASSERT_TRUE(r.ready()) << n;
            const auto x = vtest::uniformNoise<float>(2 * size_t(n), 3u);
            EXPECT_TRUE(closeTo(r.run(false, r.run(true, x)), asComplex(x), n))
                << "level " << level << ", N = " << n;
        }
}

TEST(WideMixedRecord, InverseIsTheConjugatedForwardOfConjugatedInputWithoutRadix11)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const int level : wideLevels())
        for (const int32_t n : kPlannedLengths)
        {
            MixedRecord r(level, n, kUnscaled);
            ASSERT_TRUE(r.ready()) << n;
            const dsp::DspDftSpecMixed& spec = *r.record();
            bool radix11 = false;
            for (int32_t i = 0; i <= spec.lastStage + 1; ++i) radix11 |= spec.stages[i].radix == 11;
            if (radix11) continue; // its butterfly rounds the two directions differently
            auto conj = [](std::vector<float> v)
            {
                for (size_t i = 1; i < v.size(); i += 2) v[i] = -v[i];
                return v;
            };
            const auto x = vtest::uniformNoise<float>(2 * size_t(n), 8u);
            EXPECT_TRUE(vtest::sameBits(r.run(false, x), conj(r.run(true, conj(x)))))
                << "level " << level << ", N = " << n;
        }
}

// The block counts the drivers rely on, as the worked plans give them: breadth-first up to 2000
// values, counts restarting at 1 below every stage of more.
TEST(WideMixedRecord, WorkedPlansCarryTheirBlockCounts)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    struct Worked
    {
        int32_t n;
        std::vector<int32_t> blocks;
    };
    const Worked worked[] = {{2000, {1, 5, 25}}, {2016, {1, 1, 4}}, {49152, {1, 1, 1, 4, 16, 64}}};
    for (const int level : wideLevels())
        for (const Worked& w : worked)
        {
            MixedRecord r(level, w.n, kUnscaled);
            ASSERT_TRUE(r.ready()) << w.n;
            const dsp::DspDftSpecMixed& spec = *r.record();
            std::vector<int32_t> blocks;
            for (int32_t i = 0; i <= spec.lastStage; ++i)
                blocks.push_back(spec.stages[i].blockCount);
            EXPECT_EQ(blocks, w.blocks) << "level " << level << ", N = " << w.n;
        }
}

TEST(WideMixedRecord, TransformsAllocateNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const int level = wideLevels().front();
    MixedRecord r(level, 6006, kUnscaled);
    ASSERT_TRUE(r.ready());
    auto x = vtest::uniformNoise<float>(2 * 6006, 1u);
    std::vector<float> y(x.size());
    vtest::ScopedAllocationCounter counter;
    EXPECT_EQ(r.run(true, x.data(), y.data()), DspOk);
    EXPECT_EQ(r.run(false, y.data(), y.data()), DspOk);
    EXPECT_EQ(counter.allocations(), 0u);
}

// Every length from 17 to 20000 with a plan, both directions and levels, against FFTW.
TEST(WideMixedRecord, DISABLED_EveryPlannedLengthTo20000MatchesFftw)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int32_t n = 17; n <= 20000; ++n)
    {
        if ((n & (n - 1)) == 0 || !vtest::hasPlan(2, n)) continue;
        const auto x = vtest::uniformNoise<float>(2 * size_t(n), unsigned(n));
        for (const bool forward : {true, false})
        {
            const auto want = ffttest::fftwDouble(x, forward ? -1 : 1);
            for (const int level : wideLevels())
            {
                MixedRecord r(level, n, kUnscaled);
                ASSERT_TRUE(r.ready()) << n;
                EXPECT_TRUE(closeTo(r.run(forward, x), want)) << describe(level, n, forward);
            }
        }
    }
}
} // namespace
