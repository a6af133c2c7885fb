// The complex mixed-radix drivers of levels 2 and 3 over plans built here from their formulas (no
// planner code): single-stage, breadth-first, depth-first one and two levels down, generic first
// stages (odd lengths, and 2, 4 and 10 over a table built here) and generic twiddle stages, both
// directions, against a double-precision oracle; the same bits in place and out, at both levels,
// between the directions on conjugated input and on two threads; guards around every buffer, a
// work buffer of exactly the plan's size, and no allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "MixedComplexTestSupport.h"
#include "WideLevelsTestSupport.h"
#include "dft/MixedDriversWide.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/MixedPlanReference.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspDftWideDrivers, const dsp::DspDftWideDrivers&());
DSP_LEVEL_IMPORT(DspDftMakeTwiddles, uint8_t*(int32_t, uint8_t*));

namespace
{
using Complex = std::complex<double>;
using vtest::GuardedBuffer;
using widetest::wideLevels;

constexpr float kUntouched = -7.0f;

// A 64-byte aligned copy of floats.
GuardedBuffer<float> alignedCopy(const std::vector<float>& values)
{
    GuardedBuffer<float> out(values.size());
    std::copy(values.begin(), values.end(), out.data());
    return out;
}

// The full-circle table of n values as a level builds it, 64-byte aligned.
GuardedBuffer<float> fullCircle(int level, int32_t n)
{
    GuardedBuffer<float> table(2 * size_t(n));
    DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(n, reinterpret_cast<uint8_t*>(table.data()));
    return table;
}

// A plan record of radices (records 0 .. L+1, after fold and swap) with its tables, built from
// the formulas over one level's full-circle table. A generic table is built for every odd radix
// from 15 and for a first-stage length of 2, 4 or 10 (which the planner never builds).
class HandPlan
{
public:
    HandPlan(int level, std::vector<int32_t> radices) : reference_{lengthOf(radices), radices}
    {
        reference_.wide = true;
        const int32_t n = reference_.length;
        const GuardedBuffer<float> circle = fullCircle(level, n);
        const std::vector<vtest::ReferenceStage> stages = reference_.stages();
        const int32_t last = reference_.last();
        spec_.header.orderOrLength = n;
        spec_.hasPlan = 1;
        spec_.lastStage = last;
        for (int32_t i = 0; i <= last; ++i)
        {
            const vtest::ReferenceStage& s = stages[i];
            dsp::DspDftMixedStage& record = spec_.stages[i];
            record = {s.radix, s.subLength, s.stride, s.blockCount, nullptr, nullptr};
            tables_.push_back(alignedCopy(reference_.twiddles(i, circle.data(), n)));
            record.twiddles =
                reinterpret_cast<const dsp::DspDftStageTwiddles*>(tables_.back().data());
            if (vtest::ReferencePlan::generic(s.radix))
                record.genericTable = genericTable(s.radix, circle);
        }
        const int32_t first = radices.back();
        spec_.stages[last + 1].radix = first;
        if (vtest::ReferencePlan::generic(first) || first == 2 || first == 4 || first == 10)
            spec_.stages[last + 1].genericTable = genericTable(first, circle);
        permutation_ = reference_.permutation();
        spec_.permutation = permutation_.data();
        spec_.header.workSize = reference_.workSize();
    }
    HandPlan(const HandPlan&) = delete;
    HandPlan& operator=(const HandPlan&) = delete;

    const dsp::DspDftSpecMixed& spec() const { return spec_; }
    int32_t length() const { return reference_.length; }
    size_t workBytes() const { return static_cast<size_t>(spec_.header.workSize); }

private:
    static int32_t lengthOf(const std::vector<int32_t>& radices)
    {
        int32_t n = 1;
        for (int32_t r : radices) n *= r;
        return n;
    }
    const void* genericTable(int32_t p, const GuardedBuffer<float>& circle)
    {
        // The roots of p points from the full circle of N: N / p apart.
        tables_.push_back(
            alignedCopy(vtest::referenceGenericTable(p, circle.data(), length(), true)));
        return tables_.back().data();
    }

    vtest::ReferencePlan reference_;
    dsp::DspDftSpecMixed spec_{};
    std::vector<GuardedBuffer<float>> tables_;
    std::vector<int32_t> permutation_;
};

// A transform's result and whether it kept to its buffers.
struct DriverRun
{
    std::vector<float> out;
    bool guardsIntact = false;
    bool srcUnchanged = false;
};

// One transform through a level's driver: src, dst and a work buffer of exactly the plan's size,
// each between guards; in place runs on dst.
DriverRun runDriver(int level, bool forward, const HandPlan& plan, const std::vector<float>& x,
                    bool inPlace)
{
    const dsp::DspDftWideDrivers& drivers = DSP_LEVEL_COPY(DspDftWideDrivers, level)();
    GuardedBuffer<float> src(x.size()), dst(x.size());
    GuardedBuffer<uint8_t> work(plan.workBytes());
    std::copy(x.begin(), x.end(), src.data());
    if (inPlace)
        std::copy(x.begin(), x.end(), dst.data());
    else
        std::fill(dst.data(), dst.data() + dst.size(), kUntouched);
    (forward ? drivers.forward : drivers.inverse)(&plan.spec(), inPlace ? dst.data() : src.data(),
                                                  dst.data(), work.data());
    DriverRun run;
    run.out.assign(dst.data(), dst.data() + dst.size());
    run.guardsIntact = src.guardsIntact() && dst.guardsIntact() && work.guardsIntact();
    run.srcUnchanged = std::equal(x.begin(), x.end(), src.data());
    return run;
}

// Relative RMS at most 1e-6 and largest error at most 2e-6 of the largest magnitude.
::testing::AssertionResult closeTo(const std::vector<float>& y, const std::vector<Complex>& want)
{
    double errorSquares = 0.0, wantSquares = 0.0, worst = 0.0, largest = 0.0;
    for (size_t k = 0; k < want.size(); ++k)
    {
        const double error = std::abs(Complex(y[2 * k], y[2 * k + 1]) - want[k]);
        errorSquares += error * error;
        wantSquares += std::norm(want[k]);
        worst = std::max(worst, error);
        largest = std::max(largest, std::abs(want[k]));
    }
    const double rms = std::sqrt(errorSquares / std::max(wantSquares, 1e-300));
    if (rms <= 1e-6 && worst <= 2e-6 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "relative RMS " << rms << ", largest error " << worst << " of " << largest;
}

std::vector<float> conjugated(std::vector<float> x)
{
    for (size_t i = 1; i < x.size(); i += 2) x[i] = -x[i];
    return x;
}

std::string describe(int level, const std::vector<int32_t>& radices, bool forward)
{
    std::string text = "level " + std::to_string(level) + ", radices";
    for (int32_t r : radices) text += " " + std::to_string(r);
    return text + (forward ? ", forward" : ", inverse");
}

// Plans over every twiddle radix, generic and own first stages, each with what it shows.
const std::vector<std::vector<int32_t>> kPlans = {
    {47, 47},         // one stage, 2209 values: both generic kernels, the first one unpermuted
    {6, 17},          // one stage of an own radix over a generic first stage
    {5, 3, 17},       // 255 values breadth-first
    {5, 16, 25},      // 2000 values: still breadth-first
    {3, 23, 29},      // 2001 values: depth-first, a generic stage once per block below
    {19, 4, 17},      // a generic stage 0 of a breadth-first pass, work area to dst
    {2, 3, 5, 15},    // radix 2 at stage 0, a generic first stage of 15
    {16, 5, 3, 17},   // 4080 values: one step down, then breadth-first
    {5, 3, 3, 5, 47}, // 10575 values: two steps down before the breadth-first pass
    {5, 2},           // first-stage lengths 2, 4 and 10 run the generic kernel
    {3, 4},           // (the planner never sends them there)
    {16, 3, 10},      //
    {9, 7, 8, 17},    // 8568 values: the radices 7 to 16 in turn
    {10, 12, 15},     //
    {13, 14, 19},     //
    {11, 15},         // the one plan with radix 11
    {2, 3, 5, 3},     // 90 over an own first stage: permutation (0, 2, 4, 1, 3, 5)
    {3, 5, 7, 9, 16}, // 15120 values over an own first stage reached depth-first
};

bool hasRadix11(const std::vector<int32_t>& radices)
{
    return std::find(radices.begin(), radices.end(), 11) != radices.end();
}

TEST(WideMixedDrivers, MatchTheDoubleDftInPlaceAndOutWithTheSameBits)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const auto& radices : kPlans)
    {
        int32_t n = 1;
        for (int32_t r : radices) n *= r;
        const auto x = vtest::uniformNoise<float>(2 * size_t(n), 7u);
        for (bool forward : {true, false})
        {
            const std::vector<Complex> want = vtest::referenceDft(x, forward);
            for (int level : wideLevels())
            {
                const HandPlan plan(level, radices);
                const std::string what = describe(level, radices, forward);
                const DriverRun apart = runDriver(level, forward, plan, x, false);
                const DriverRun inPlace = runDriver(level, forward, plan, x, true);
                EXPECT_TRUE(closeTo(apart.out, want)) << what;
                EXPECT_TRUE(vtest::sameBits(apart.out, inPlace.out)) << what;
                EXPECT_TRUE(apart.guardsIntact && inPlace.guardsIntact) << what;
                EXPECT_TRUE(apart.srcUnchanged) << what;
            }
        }
    }
}

TEST(WideMixedDrivers, InverseIsTheConjugatedForwardOfConjugatedInputBitForBit)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
        for (const auto& radices : kPlans)
        {
            if (hasRadix11(radices)) continue; // its butterfly rounds the directions differently
            const HandPlan plan(level, radices);
            const auto x = vtest::uniformNoise<float>(2 * size_t(plan.length()), 9u);
            const auto inverse = runDriver(level, false, plan, x, false).out;
            const auto back = conjugated(runDriver(level, true, plan, conjugated(x), false).out);
            EXPECT_TRUE(vtest::sameBits(inverse, back)) << describe(level, radices, false);
        }
}

TEST(WideMixedDrivers, BothLevelsGiveTheSameBits)
{
    if (!vtest::codeLevelRunnable(3)) GTEST_SKIP() << "this processor does not run level 3";
    for (const auto& radices : kPlans)
    {
        const HandPlan plan(2, radices);
        const auto x = vtest::uniformNoise<float>(2 * size_t(plan.length()), 13u);
        for (bool forward : {true, false})
            EXPECT_TRUE(vtest::sameBits(runDriver(2, forward, plan, x, false).out,
                                        runDriver(3, forward, plan, x, false).out))
                << describe(2, radices, forward);
    }
}

TEST(WideMixedDrivers, TwoThreadsOnOnePlanGiveTheSameBits)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const int level = wideLevels().front();
    const std::vector<int32_t> radices = {16, 5, 3, 17};
    const HandPlan plan(level, radices);
    const auto x = vtest::uniformNoise<float>(2 * size_t(plan.length()), 17u);
    const auto alone = runDriver(level, true, plan, x, false).out;
    DriverRun first, second;
    std::thread a([&] { first = runDriver(level, true, plan, x, false); });
    std::thread b([&] { second = runDriver(level, true, plan, x, true); });
    a.join();
    b.join();
    EXPECT_TRUE(vtest::sameBits(alone, first.out));
    EXPECT_TRUE(vtest::sameBits(alone, second.out));
}

TEST(WideMixedDrivers, AllocateNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const int level = wideLevels().front();
    const HandPlan plan(level, {5, 3, 3, 5, 47});
    const dsp::DspDftWideDrivers& drivers = DSP_LEVEL_COPY(DspDftWideDrivers, level)();
    auto x = vtest::uniformNoise<float>(2 * size_t(plan.length()), 3u);
    std::vector<float> y(x.size());
    GuardedBuffer<uint8_t> work(plan.workBytes());
    vtest::ScopedAllocationCounter counter;
    drivers.forward(&plan.spec(), x.data(), y.data(), work.data());
    drivers.inverse(&plan.spec(), y.data(), y.data(), work.data());
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(WideMixedDrivers, ADamagedPlanWithNonPositiveCountsRunsNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : wideLevels())
    {
        const HandPlan plan(level, {5, 3, 17});
        const dsp::DspDftWideDrivers& drivers = DSP_LEVEL_COPY(DspDftWideDrivers, level)();
        const auto x = vtest::uniformNoise<float>(2 * size_t(plan.length()), 5u);
        GuardedBuffer<uint8_t> work(plan.workBytes());
        for (int32_t radix : {0, -5})
        {
            dsp::DspDftSpecMixed damaged = plan.spec();
            damaged.stages[0].radix = radix;
            std::vector<float> y(x.size(), kUntouched);
            drivers.forward(&damaged, x.data(), y.data(), work.data());
            EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == kUntouched; }))
                << "level " << level << ", stage-0 radix " << radix;
        }
    }
}
} // namespace
