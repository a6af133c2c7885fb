// The history path of the double direct forms of order 1 to 8 at levels 1 to 3: the fixed grid of
// four-output groups after each reset, whatever the call lengths; the warm-up through the
// one-sample step after a reset; the delay line between calls; a group tail that reads nothing
// past its block; and the small-order table against a long-double substitution.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "IirDoubleTestSupport.h"
#include "support/CodeLevels.h"
#include "support/PageEndArray.h"

DSP_LEVEL_IMPORT(DspIirDirectBlockDouble,
                 void(const double* window, const double* history, double* dst, int32_t count,
                      const DspIirState* state));
DSP_LEVEL_IMPORT(DspStorePartialDouble, void(double* dst, int32_t k, const double* v));

namespace
{
using namespace iirtest;

// Runs only at the levels that have the history path.
VTEST_LEVEL_COPY_SUITE(IirHistoryPath, DspIirDirectBlockDouble);

std::vector<int> randomCalls(unsigned seed, int total)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> shortCall(1, 13), longCall(14, 1500);
    std::vector<int> calls;
    for (int sum = 0; sum < total;)
    {
        const int len = rng() % 4 == 0 ? longCall(rng) : shortCall(rng);
        calls.push_back(len);
        sum += len;
    }
    return calls;
}

TEST_P(IirHistoryPath, WarmUpCallOfTheOrderRunsTheOneSampleStep)
{
    const DirectDesign design = wellConditionedDirect(4);
    const std::vector<double> x = noiseDouble(4, 2);
    DoubleFilter f = DoubleFilter::direct(design);
    DirectStepModel model(design, true);
    std::vector<double> expected;
    for (double v : x) expected.push_back(model.step(v));
    EXPECT_TRUE(sameBits(f.run(x, {4}), expected));
    EXPECT_EQ(f.state->historyCount, 4);
    EXPECT_EQ(f.state->groupPhase, 0);
    EXPECT_TRUE(sameBits(f.delayLine(), model.delay()));
}

// Every group starts on the same grid, so any split of the signal into calls gives the bits of
// one call (one block of at most 1024 samples after another), in place and out of place.
TEST_P(IirHistoryPath, CallSplitsGiveTheBitsOfOneCall)
{
    {
        const DirectDesign design = wellConditionedDirect(4);
        const std::vector<double> x = noiseDouble(11, 3);
        DoubleFilter whole = DoubleFilter::direct(design), split = DoubleFilter::direct(design);
        EXPECT_TRUE(sameBits(whole.run(x, {11}), split.run(x, {3, 5, 3})));
        EXPECT_TRUE(sameBits(whole.delayLine(), split.delayLine()));
    }
    const std::vector<double> x = noiseDouble(6000, 4);
    for (int order = 1; order <= 8; ++order)
    {
        const DirectDesign design = wellConditionedDirect(order);
        DoubleFilter whole = DoubleFilter::direct(design);
        const std::vector<double> reference = whole.run(x, {static_cast<int>(x.size())});
        for (unsigned seed = 0; seed < 4; ++seed)
        {
            const std::vector<int> calls = randomCalls(seed * 10 + order, 6000);
            const Placement placement = seed % 2 ? Placement::InPlace : Placement::OutOfPlace;
            DoubleFilter split = DoubleFilter::direct(design);
            EXPECT_TRUE(sameBits(split.run(x, calls, placement), reference))
                << "order " << order << ", seed " << seed;
            EXPECT_TRUE(sameBits(split.delayLine(), whole.delayLine()))
                << "order " << order << ", seed " << seed;
        }
    }
}

// One sample per call in the steady state: each call recomputes the earlier outputs of its group
// and leaves the transposed direct form state of the last samples.
TEST_P(IirHistoryPath, SingleSampleCallsKeepTheDelayLineCurrent)
{
    const DirectDesign design = wellConditionedDirect(8);
    const std::vector<double> x = noiseDouble(60, 5);
    DoubleFilter single = DoubleFilter::direct(design);
    Tdf2Reference reference(design.b, design.a);
    // Signal and state stay below 4 in magnitude here.
    const long double tolerance = 4e-13L * 4 * tapMagnitude(design);
    const std::vector<double> y = single.run(
        x, {1}, Placement::OutOfPlace,
        [&](size_t end)
        {
            reference.step(x[end - 1]);
            EXPECT_TRUE(closeToReference(single.delayLine(), reference.delay(), tolerance, "delay"))
                << "after sample " << end;
        });
    DoubleFilter whole = DoubleFilter::direct(design);
    EXPECT_TRUE(sameBits(whole.run(x, {60}), y));
}

// After a new delay line the warm-up starts again: the next N outputs are the one-sample steps'
// from that delay line, and the groups then restart on a grid N samples after the reset.
TEST_P(IirHistoryPath, NewDelayLineRestartsTheWarmUp)
{
    const std::vector<double> x = noiseDouble(700, 6);
    for (int order = 1; order <= 8; ++order)
    {
        const DirectDesign design = wellConditionedDirect(order);
        const std::vector<double> line = noiseDouble(static_cast<size_t>(order), 40 + order);
        for (const std::vector<int>& calls :
             {std::vector<int>{1}, std::vector<int>{3}, std::vector<int>{order + 5}, {300}})
        {
            DoubleFilter f = DoubleFilter::direct(design);
            f.run(std::vector<double>(x.begin(), x.begin() + 101), {7, 13});
            ASSERT_EQ(DspIirSetDelayLineDouble(f.state, line.data()), 0);
            const std::vector<double> rest(x.begin() + 101, x.end());
            const std::vector<double> y = f.run(rest, calls);

            DirectStepModel model(design, true, line.data());
            for (int i = 0; i < order; ++i)
                ASSERT_EQ(bitsOfDouble(y[i]), bitsOfDouble(model.step(rest[i])))
                    << "order " << order << ", output " << i;
            // The rest equals a fresh filter started from the same delay line.
            DoubleFilter fresh = DoubleFilter::direct(design, line.data());
            EXPECT_TRUE(sameBits(fresh.run(rest, {static_cast<int>(rest.size())}), y))
                << "order " << order;
        }
    }
}

// Blocks that end at an inaccessible page: no group tail reads past the block's last sample,
// whether the block starts fresh, in the warm-up or inside a group.
TEST_P(IirHistoryPath, GroupTailsReadNothingPastTheBlock)
{
    const std::vector<double> lead = noiseDouble(40, 7);
    for (int order = 1; order <= 8; ++order)
        for (int before : {0, 1, 2, 3, order + 1, order + 2, 17})
            for (int len = 1; len <= 13; ++len)
                for (bool inPlace : {false, true})
                {
                    DoubleFilter f = DoubleFilter::direct(wellConditionedDirect(order));
                    if (before > 0)
                        f.run(std::vector<double>(lead.begin(), lead.begin() + before), {before});
                    vtest::PageEndArray page(2 * len);
                    ASSERT_NE(page.data(), nullptr);
                    auto* src = reinterpret_cast<double*>(page.data());
                    for (int i = 0; i < len; ++i) src[i] = lead[static_cast<size_t>(i)];
                    std::vector<double> dst(static_cast<size_t>(len));
                    ASSERT_EQ(inPlace ? DspIirFilterInPlaceDouble(src, len, f.state)
                                      : DspIirFilterDouble(src, dst.data(), len, f.state),
                              0);
                }
}

// The table entries against the same substitution in long double: within a few roundings of the
// size of the terms they sum, and exactly zero where an input lies after the output.
TEST_P(IirHistoryPath, SmallOrderTableMatchesALongDoubleSubstitution)
{
    for (int n = 1; n <= 8; ++n)
    {
        const DirectDesign design = wellConditionedDirect(n);
        DoubleFilter f = DoubleFilter::direct(design);
        const auto* table = reinterpret_cast<const double*>(
            (reinterpret_cast<uintptr_t>(f.state->fbMatrix) + 63) & ~uintptr_t{63});
        const int rows = 2 * n + 8;
        // The normalised taps, as the filter holds them.
        std::vector<long double> b(n + 1), a(n + 1);
        for (int i = 0; i <= n; ++i) b[i] = f.state->taps[i], a[i] = i ? f.state->taps[n + i] : 1;
        // Each column, and beside it the same sums of magnitudes, which bound the rounding.
        std::vector<std::vector<long double>> col(8, std::vector<long double>(rows, 0.0L));
        std::vector<std::vector<long double>> mag = col;
        for (int p = 0; p < 8; ++p)
        {
            for (int i = 0; i <= n; ++i)
                col[p][n + p - i] += b[i], mag[p][n + p - i] += std::fabs(b[i]);
            for (int i = 1; i <= n; ++i)
            {
                if (p - i >= 0)
                    for (int r = 0; r < rows; ++r)
                        col[p][r] -= a[i] * col[p - i][r],
                            mag[p][r] += std::fabs(a[i]) * mag[p - i][r];
                else
                    col[p][2 * n + 8 + p - i] -= a[i], mag[p][2 * n + 8 + p - i] += std::fabs(a[i]);
            }
        }
        for (int p = 0; p < 8; ++p)
            for (int r = 0; r < rows; ++r)
            {
                const double entry = table[r * 8 + p];
                if (r < n + 8 && r > n + p)
                {
                    EXPECT_EQ(bitsOfDouble(entry), 0u) << "order " << n << ", row " << r;
                    continue;
                }
                // A few roundings of the terms' size per substitution step.
                EXPECT_LE(std::fabs(entry - col[p][r]), 4 * (p + 1) * std::ldexp(mag[p][r], -53))
                    << "order " << n << ", row " << r << ", output " << p;
            }
    }
}

TEST_P(IirHistoryPath, GroupRoutineAndPartialStoreWriteOnlyWhatTheyAreAsked)
{
    DoubleFilter f = DoubleFilter::direct(wellConditionedDirect(3));
    const std::vector<double> window = noiseDouble(20, 9), history = noiseDouble(3, 10);
    std::vector<double> dst(8, 5.0);
    copy(window.data(), history.data(), dst.data(), 0, f.state);
    EXPECT_EQ(dst, std::vector<double>(8, 5.0)) << "a count of 0";
    DoubleFilter order9 = DoubleFilter::direct(wellConditionedDirect(9));
    copy(window.data(), history.data(), dst.data(), 4, order9.state);
    EXPECT_EQ(dst, std::vector<double>(8, 5.0)) << "an order without a table";

    const auto store = DSP_LEVEL_COPY(DspStorePartialDouble, level());
    const double v[4] = {1, 2, 3, 4};
    for (int k = -1; k <= 5; ++k)
    {
        std::vector<double> out(6, 0.0);
        store(out.data() + 1, k, v);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[i], (k >= 1 && k <= 4 && i >= 1 && i <= k) ? v[i - 1] : 0.0)
                << "k " << k << ", element " << i;
    }
}
} // namespace
