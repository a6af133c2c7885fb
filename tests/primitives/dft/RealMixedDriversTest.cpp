// The drivers of the odd-length real mixed-radix transform at levels 1 to 3, over transform
// records built from the reference plan (tests/support/MixedPlanReference.h, none of the planner's
// code) of the radices the level's factoriser chooses: forward against FFTW's double r2c, inverse
// against its c2r, the round trip, in place against out of place and the levels against each other
// bit for bit, and the work buffer of exactly the plan's size under guards, the source unwritten
// and no allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MixedPlanTestSupport.h"
#include "RealMixedDriverTestSupport.h"
#include "dft/DftTransformRecords.h"
#include "support/AllocationCounter.h"
#include "support/RandomSignal.h"

namespace
{
using namespace realdrivertest;
using vtest::GuardedBuffer;

// The full-circle table of n values, (cos, -sin) of 2 pi m / n in double rounded once: one table
// for every level, so that the levels run the same plan.
std::vector<float> fullCircle(int32_t n)
{
    std::vector<float> table(2 * static_cast<size_t>(n));
    for (int32_t m = 0; m < n; ++m)
    {
        const double angle = 6.283185307179586476925286766559 * m / n;
        table[2 * m] = static_cast<float>(std::cos(angle));
        table[2 * m + 1] = static_cast<float>(-std::sin(angle));
    }
    return table;
}

// A real transform record of odd length n with the plan of the radices the level's factoriser
// chooses, its stage records, twiddles, generic tables and permutation from the reference plan.
class ReferenceRecord
{
public:
    ReferenceRecord(int level, int32_t n, const float* circle)
    {
        dsp::DspDftSpecMixed factorised{};
        planned_ = mixedtest::factorise(level, factorised, n, dsp::DspDftPlanKind::OddReal);
        if (!planned_) return;
        plan_ = {n, mixedtest::radicesOf(factorised), true, level >= 2};
        spec_.header.id = 15;
        spec_.header.orderOrLength = n;
        spec_.header.workSize = plan_.workSize();
        spec_.oddRealPlan = 1;
        spec_.hasPlan = 1;
        spec_.lastStage = plan_.last();
        const std::vector<vtest::ReferenceStage> stages = plan_.stages();
        for (int32_t i = 0; i <= plan_.last(); ++i)
        {
            const vtest::ReferenceStage& s = stages[i];
            dsp::DspDftMixedStage& record = spec_.stages[i];
            record = {s.radix, s.subLength, s.stride, s.blockCount, nullptr, nullptr};
            record.twiddles = reinterpret_cast<const dsp::DspDftStageTwiddles*>(
                keep(plan_.twiddles(i, circle, n)));
            record.genericTable = genericTable(s.radix, circle);
        }
        const int32_t r = plan_.radices.back();
        spec_.stages[plan_.last() + 1].radix = r;
        spec_.stages[plan_.last() + 1].genericTable = genericTable(r, circle);
        permutation_ = plan_.permutation();
        spec_.permutation = permutation_.data();
    }
    ReferenceRecord(const ReferenceRecord&) = delete;
    ReferenceRecord& operator=(const ReferenceRecord&) = delete;

    bool planned() const { return planned_; }
    const dsp::DspDftSpecMixed* spec() const { return &spec_; }
    int32_t workBytes() const { return spec_.header.workSize; }
    int32_t last() const { return spec_.lastStage; }
    std::string describe() const
    {
        std::string text = "N = " + std::to_string(plan_.length) + ", radices";
        for (int32_t r : plan_.radices) text += " " + std::to_string(r);
        return text;
    }

private:
    // A copy of the floats on a 64-byte boundary, kept for the record's life.
    const float* keep(const std::vector<float>& floats)
    {
        tables_.emplace_back(floats.size());
        std::memcpy(tables_.back().data(), floats.data(), floats.size() * sizeof(float));
        return tables_.back().data();
    }
    const void* genericTable(int32_t radix, const float* circle)
    {
        if (!vtest::ReferencePlan::generic(radix)) return nullptr;
        const int32_t n = plan_.length;
        return keep(vtest::referenceGenericTable(radix, circle, n, plan_.wide));
    }

    bool planned_ = false;
    vtest::ReferencePlan plan_{0, {}};
    dsp::DspDftSpecMixed spec_{};
    std::vector<GuardedBuffer<float>> tables_;
    std::vector<int32_t> permutation_;
};

// ---- against FFTW -------------------------------------------------------------------------------

// Both directions, in and out of place, every level: FFTW's double result within single-precision
// rounding, the guards of the exactly sized work buffer intact, the source unwritten, nothing
// allocated, and in place bit for bit equal to out of place.
TEST(RealMixedDrivers, BothDirectionsMatchFftwInAndOutOfPlace)
{
    const std::vector<int> levels = mixedtest::planLevels();
    if (levels.empty()) GTEST_SKIP() << "no level 1 to 3 on this processor";
    for (const int32_t n : kLengths)
    {
        const std::vector<float> circle = fullCircle(n);
        for (const Direction direction : {Direction::Forward, Direction::Inverse})
        {
            const std::vector<float> x = inputOf(direction, n);
            const std::vector<double> want = oracleOf(direction, x);
            for (const int level : levels)
            {
                const ReferenceRecord record(level, n, circle.data());
                ASSERT_TRUE(record.planned()) << "N = " << n;
                SCOPED_TRACE(record.describe() + ", level " + std::to_string(level) + ", " +
                             nameOf(direction));
                const DriverRun apart =
                    runDriver(level, record.spec(), direction, Placement::OutOfPlace, x);
                const DriverRun inPlace =
                    runDriver(level, record.spec(), direction, Placement::InPlace, x);
                EXPECT_LE(vtest::relativeRms(apart.out, want), kRmsTolerance);
                EXPECT_LE(vtest::largestError(apart.out, want), kLargestTolerance);
                EXPECT_TRUE(apart.guardsIntact);
                EXPECT_TRUE(inPlace.guardsIntact);
                EXPECT_TRUE(apart.sourceKept);
                EXPECT_EQ(apart.allocations, 0u);
                EXPECT_EQ(inPlace.allocations, 0u);
                EXPECT_TRUE(sameBits(apart.out, inPlace.out)) << "in place differs";
            }
        }
    }
}

// The forward driver and then the inverse driver give N times the input.
TEST(RealMixedDrivers, RoundTripGivesNTimesTheInput)
{
    for (const int level : mixedtest::planLevels())
        for (const int32_t n : kLengths)
        {
            const ReferenceRecord record(level, n, fullCircle(n).data());
            SCOPED_TRACE(record.describe() + ", level " + std::to_string(level));
            const std::vector<float> x = inputOf(Direction::Forward, n);
            const std::vector<float> y =
                runDriver(level, record.spec(), Direction::Forward, Placement::OutOfPlace, x).out;
            const std::vector<float> back =
                runDriver(level, record.spec(), Direction::Inverse, Placement::InPlace, y).out;
            std::vector<double> scaled(x.begin(), x.end());
            for (double& v : scaled) v *= n;
            EXPECT_LE(vtest::relativeRms(back, scaled), kRmsTolerance);
        }
}

// ---- bits ---------------------------------------------------------------------------------------

// The three levels run the same operations on the same plan: their results are equal bit for bit.
TEST(RealMixedDrivers, LevelsGiveTheSameBits)
{
    const std::vector<int> levels = mixedtest::planLevels();
    if (levels.size() < 2) GTEST_SKIP() << "fewer than two of levels 1 to 3 on this processor";
    for (const int32_t n : kLengths)
    {
        const std::vector<float> circle = fullCircle(n);
        for (const Direction direction : {Direction::Forward, Direction::Inverse})
        {
            SCOPED_TRACE("N = " + std::to_string(n) + ", " + nameOf(direction));
            const std::vector<float> x = inputOf(direction, n);
            std::vector<float> first;
            for (const int level : levels)
            {
                const ReferenceRecord record(level, n, circle.data());
                const std::vector<float> y =
                    runDriver(level, record.spec(), direction, Placement::OutOfPlace, x).out;
                if (first.empty())
                    first = y;
                else
                    EXPECT_TRUE(sameBits(y, first))
                        << "level " << level << " differs from level " << levels[0];
            }
        }
    }
}

// The record of the level's own planner (factoriser, size query, plan initialisation over the
// level's full-circle table, its tables in guarded memory): the drivers give the bits they give on
// the reference plan over the same table, and read nothing outside the plan's tables.
TEST(RealMixedDrivers, PlannerRecordsGiveTheReferencePlanBits)
{
    for (const int level : mixedtest::planLevels())
        for (const int32_t n : kLengths)
        {
            SCOPED_TRACE("N = " + std::to_string(n) + ", level " + std::to_string(level));
            const mixedtest::FullCircle circle(level, n);
            mixedtest::BuiltPlan planned;
            ASSERT_TRUE(mixedtest::factorise(level, planned.spec, n, dsp::DspDftPlanKind::OddReal));
            mixedtest::buildPlan(level, planned, n, circle);
            ASSERT_EQ(planned.sizeStatus, DspOk);
            ASSERT_EQ(planned.initStatus, DspOk);
            const ReferenceRecord reference(level, n, circle.data());
            EXPECT_EQ(planned.spec.header.workSize, reference.workBytes());
            for (const Direction direction : {Direction::Forward, Direction::Inverse})
            {
                const std::vector<float> x = inputOf(direction, n);
                const std::vector<float> viaPlanner =
                    runDriver(level, &planned.spec, direction, Placement::OutOfPlace, x).out;
                const std::vector<float> viaReference =
                    runDriver(level, reference.spec(), direction, Placement::OutOfPlace, x).out;
                EXPECT_TRUE(sameBits(viaPlanner, viaReference)) << nameOf(direction);
            }
            EXPECT_TRUE(planned.tables.guardsIntact());
        }
}

// The case table reaches the paths it is there for: 153 in place with an odd L runs its second
// area behind the primary one; 2001 and 2025 recurse (above 2000 floats), 2025 into steps that run
// breadth-first.
TEST(RealMixedDrivers, CaseTableReachesTheOddLastStageAndTheRecursion)
{
    for (const int level : mixedtest::planLevels())
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const ReferenceRecord n153(level, 153, fullCircle(153).data());
        EXPECT_EQ(n153.last() % 2, 1);
        const ReferenceRecord n2001(level, 2001, fullCircle(2001).data());
        EXPECT_EQ(n2001.spec()->stages[1].blockCount, 1);
        const ReferenceRecord n2025(level, 2025, fullCircle(2025).data());
        EXPECT_EQ(n2025.spec()->stages[1].blockCount, 1);
        EXPECT_GT(n2025.spec()->stages[n2025.last()].blockCount, 1);
    }
}

// ---- the depth-first steps ----------------------------------------------------------------------

// A step for a stage outside the plan (above L, or negative) does nothing: neither its source,
// its destination nor its work area is written.
TEST(RealMixedDrivers, StepOutsideThePlanWritesNothing)
{
    for (const int level : mixedtest::planLevels())
    {
        const int32_t n = 2001;
        const ReferenceRecord record(level, n, fullCircle(n).data());
        for (const int32_t depth : {record.last() + 1, -1})
        {
            SCOPED_TRACE("level " + std::to_string(level) + ", depth " + std::to_string(depth));
            const std::vector<float> samples = inputOf(Direction::Forward, n);
            const std::vector<float> untouched(static_cast<size_t>(n), vtest::unreadSlot());
            std::vector<float> src = samples, dst = untouched, work = untouched;
            DSP_LEVEL_COPY(DspDftRealMixedForwardRecurse, level)
            (record.spec(), src.data(), dst.data(), depth, work.data());
            DSP_LEVEL_COPY(DspDftRealMixedInverseRecurse, level)
            (record.spec(), src.data(), dst.data(), depth, work.data());
            EXPECT_TRUE(sameBits(src, samples));
            EXPECT_TRUE(sameBits(dst, untouched));
            EXPECT_TRUE(sameBits(work, untouched));
        }
    }
}

// The depth-1 steps of a recursing plan, called as the driver calls them: step j transforms the
// subsequence x[j + c0 m] (m = 0 .. d0 - 1), forward from the samples into d0 floats of its own,
// inverse from its d0 floats into the samples, which it writes at stride c0.
TEST(RealMixedDrivers, DepthOneStepsTransformTheirSubsequences)
{
    for (const int level : mixedtest::planLevels())
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const int32_t n = 2025;
        const ReferenceRecord record(level, n, fullCircle(n).data());
        const int32_t c0 = record.spec()->stages[0].radix, d0 = record.spec()->stages[0].subLength;
        const std::vector<float> samples = inputOf(Direction::Forward, n);
        const std::vector<float> spectra = inputOf(Direction::Inverse, n);
        std::vector<float> halves(static_cast<size_t>(n)), written(static_cast<size_t>(n));
        std::vector<float> areas = spectra; // the inverse steps may overwrite their input
        GuardedBuffer<float> work(static_cast<size_t>(n));
        for (int32_t j = 0; j < c0; ++j)
        {
            DSP_LEVEL_COPY(DspDftRealMixedForwardRecurse, level)
            (record.spec(), samples.data() + j, halves.data() + j * d0, 1, work.data());
            DSP_LEVEL_COPY(DspDftRealMixedInverseRecurse, level)
            (record.spec(), areas.data() + j * d0, written.data() + j, 1, work.data());
        }
        EXPECT_TRUE(work.guardsIntact());
        for (int32_t j = 0; j < c0; ++j)
        {
            SCOPED_TRACE("step " + std::to_string(j));
            std::vector<float> subsequence(d0), got(d0);
            for (int32_t m = 0; m < d0; ++m)
            {
                subsequence[m] = samples[j + c0 * m];
                got[m] = written[j + c0 * m];
            }
            const auto own = [&](const std::vector<float>& v)
            { return std::vector<float>(v.begin() + j * d0, v.begin() + (j + 1) * d0); };
            EXPECT_LE(vtest::relativeRms(own(halves), vtest::fftwForwardPacked(subsequence)),
                      kRmsTolerance);
            EXPECT_LE(vtest::relativeRms(got, vtest::fftwInversePacked(own(spectra))),
                      kRmsTolerance);
        }
    }
}

// ---- every planned length -----------------------------------------------------------------------

// Every odd length up to 65535 with a plan, each level: forward against FFTW's r2c, the round trip.
TEST(RealMixedDrivers, DISABLED_EveryOddPlannedLengthTo65535)
{
    for (int32_t n = 17; n <= 65535; n += 2)
    {
        const std::vector<float> circle = fullCircle(n);
        const std::vector<float> x = inputOf(Direction::Forward, n);
        std::vector<double> want, scaled(x.begin(), x.end());
        for (double& v : scaled) v *= n;
        for (const int level : mixedtest::planLevels())
        {
            const ReferenceRecord record(level, n, circle.data());
            if (!record.planned()) break;
            SCOPED_TRACE(record.describe() + ", level " + std::to_string(level));
            if (want.empty()) want = vtest::fftwForwardPacked(x);
            const std::vector<float> y =
                runDriver(level, record.spec(), Direction::Forward, Placement::OutOfPlace, x).out;
            EXPECT_LE(vtest::relativeRms(y, want), kRmsTolerance);
            EXPECT_LE(vtest::largestError(y, want), kLargestTolerance);
            const std::vector<float> back =
                runDriver(level, record.spec(), Direction::Inverse, Placement::InPlace, y).out;
            EXPECT_LE(vtest::relativeRms(back, scaled), kRmsTolerance);
        }
    }
}
} // namespace
