// The real mixed-radix drivers as the real entries of each level call them: the packed entries of
// a record built through the level's size query and initialisation, unscaled, against FFTW's r2c
// and c2r, in place against out of place, and against the drivers called on the same record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MixedRealTestSupport.h"
#include "RealMixedDriverTestSupport.h"
#include "support/CodeLevels.h"

namespace
{
using namespace realdrivertest;

VTEST_LEVEL_COPY_SUITE(RealMixedDriversViaEntries, DspDftRealMixedForward);

TEST_P(RealMixedDriversViaEntries, PackedEntriesMatchFftwAndGiveTheDriversBits)
{
    for (const int32_t n : kLengths)
    {
        SCOPED_TRACE("N = " + std::to_string(n));
        vtest::RealRecord entries(level(), n, 8);
        ASSERT_TRUE(entries.ready()) << entries.sizeStatus << " " << entries.initStatus;
        for (const Direction direction : {Direction::Forward, Direction::Inverse})
        {
            SCOPED_TRACE(nameOf(direction));
            const bool forward = direction == Direction::Forward;
            const std::vector<float> x = inputOf(direction, n);
            const std::vector<float> y = entries.run(vtest::RealLayout::Packed, forward, x);
            std::vector<float> inPlace = x;
            EXPECT_EQ(
                entries.run(vtest::RealLayout::Packed, forward, inPlace.data(), inPlace.data()),
                DspOk);
            const std::vector<double> want = oracleOf(direction, x);
            EXPECT_LE(vtest::relativeRms(y, want), kRmsTolerance);
            EXPECT_LE(vtest::largestError(y, want), kLargestTolerance);
            EXPECT_TRUE(sameBits(inPlace, y)) << "in place differs";
            const DriverRun driver =
                runDriver(level(), entries.record(), direction, Placement::OutOfPlace, x);
            EXPECT_TRUE(sameBits(y, driver.out)) << "the entry differs from its driver";
            EXPECT_TRUE(driver.guardsIntact);
            EXPECT_TRUE(entries.guardsIntact());
        }
        // The round trip through the entries gives N x.
        const std::vector<float> x = inputOf(Direction::Forward, n);
        const std::vector<float> back = entries.run(
            vtest::RealLayout::Packed, false, entries.run(vtest::RealLayout::Packed, true, x));
        std::vector<double> scaled(x.begin(), x.end());
        for (double& v : scaled) v *= n;
        EXPECT_LE(vtest::relativeRms(back, scaled), kRmsTolerance) << "round trip";
    }
}
} // namespace
