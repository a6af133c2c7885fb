// The level-1 mixed-radix drivers end to end, through the complex transform record's entries with
// the planner's plans: values against the DFT in double precision, round trips, the bits that two
// routes must share, the memory they may touch, and the re-interleave step on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <thread>
#include <vector>

#include "MixedComplexTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspDftQuadSplitToInterleaved, void(float* data, int32_t n));
DSP_LEVEL_IMPORT(DspDftMixedForwardDriver, void(const dsp::DspDftSpecMixed* spec, const float* src,
                                                float* dst, uint8_t* buffer));
DSP_LEVEL_IMPORT(DspDftMixedInverseDriver, void(const dsp::DspDftSpecMixed* spec, const float* src,
                                                float* dst, uint8_t* buffer));

namespace
{
using vtest::MixedRecord;

constexpr int kLevel = 1;
constexpr int32_t kUnscaled = 8;

class MixedDriverValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(kLevel)) GTEST_SKIP() << "level 1 cannot run here";
    }
};

std::vector<float> signal(int32_t n, unsigned seed)
{
    return vtest::uniformNoise<float>(2 * static_cast<std::size_t>(n), seed);
}

std::vector<float> conjugated(std::vector<float> x)
{
    for (std::size_t i = 1; i < x.size(); i += 2) x[i] = -x[i];
    return x;
}

// Relative RMS error at most 1e-6 and largest error at most 2e-6 of the largest magnitude (a
// float transform with correctly rounded twiddles stays under 1.6e-7).
::testing::AssertionResult close(const std::vector<float>& y,
                                 const std::vector<std::complex<double>>& want)
{
    double errorSquares = 0.0, wantSquares = 0.0, largestError = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < want.size(); ++k)
    {
        const double error = std::abs(std::complex<double>(y[2 * k], y[2 * k + 1]) - want[k]);
        errorSquares += error * error;
        wantSquares += std::norm(want[k]);
        largestError = std::max(largestError, error);
        largest = std::max(largest, std::abs(want[k]));
    }
    const double rms = std::sqrt(errorSquares / std::max(wantSquares, 1e-300));
    if (rms <= 1e-6 && largestError <= 2e-6 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "relative RMS " << rms << ", largest error " << largestError << " of " << largest;
}

// Lengths of one stage (51), of breadth-first plans up to 2000 and of depth-first ones, with and
// without groups of four, generic first and twiddle stages (51, 153, 596, 2001, 6006, 10010) and
// the radix-2 stage (2002).
constexpr int32_t kLengths[] = {20,   48,   51,   60,   100,  153,  360,  596,   1000,  1536,
                                1920, 2000, 2001, 2002, 3000, 4116, 6006, 10010, 44100, 48000};

// Both directions, out of place and in place (the same bits), against the DFT by its definition
// up to 4096 values and FFTW above; the source of an out-of-place transform stays as it was.
TEST_F(MixedDriverValues, PlannedLengthsMatchTheDft)
{
    for (const int32_t n : kLengths)
    {
        ASSERT_TRUE(vtest::hasPlan(kLevel, n)) << n;
        const std::vector<float> x = signal(n, 4000u + static_cast<unsigned>(n));
        MixedRecord r(kLevel, n, kUnscaled);
        ASSERT_TRUE(r.ready()) << n;
        for (const bool forward : {true, false})
        {
            SCOPED_TRACE(vtest::describeCase(n, kUnscaled, forward));
            const std::vector<float> source = x;
            std::vector<float> y(x.size());
            ASSERT_EQ(r.run(forward, source.data(), y.data()), DspOk);
            EXPECT_TRUE(vtest::sameBits(source, x)) << "the source was written";
            EXPECT_TRUE(close(y, vtest::referenceDft(x, forward)));
            std::vector<float> inPlace = x;
            ASSERT_EQ(r.run(forward, inPlace.data(), inPlace.data()), DspOk);
            EXPECT_TRUE(vtest::sameBits(inPlace, y));
            EXPECT_TRUE(r.guardsIntact());
        }
    }
}

// Forward then inverse, both unscaled, gives N x.
TEST_F(MixedDriverValues, RoundTripsGiveNTimesTheInput)
{
    for (const int32_t n : kLengths)
    {
        SCOPED_TRACE(n);
        const std::vector<float> x = signal(n, 17u + static_cast<unsigned>(n));
        MixedRecord r(kLevel, n, kUnscaled);
        ASSERT_TRUE(r.ready());
        const std::vector<float> back = r.run(false, r.run(true, x));
        std::vector<std::complex<double>> want(static_cast<std::size_t>(n));
        for (int32_t k = 0; k < n; ++k)
            want[k] = double(n) * std::complex<double>(x[2 * k], x[2 * k + 1]);
        EXPECT_TRUE(close(back, want));
    }
}

// The two directions run the same operations with the twiddles' signs turned, so
// forward(conj x) = conj(inverse(x)) bit for bit, for plans whose stages all share their
// operation order between the directions (no radix-11 or radix-13 twiddle stage on interleaved
// data).
TEST_F(MixedDriverValues, ForwardOfTheConjugateIsTheConjugateOfTheInverse)
{
    for (const int32_t n : {60, 100, 596, 1920, 2001})
    {
        SCOPED_TRACE(n);
        const std::vector<float> x = signal(n, 300u + static_cast<unsigned>(n));
        MixedRecord r(kLevel, n, kUnscaled);
        ASSERT_TRUE(r.ready());
        EXPECT_TRUE(vtest::sameBits(r.run(true, conjugated(x)), conjugated(r.run(false, x))));
    }
}

// One plan, two threads, each with its own buffers, at the same time: the bits of one thread
// alone.
TEST_F(MixedDriverValues, ThreadsSharingOnePlanGetTheSameBits)
{
    for (const int32_t n : {2002, 10010})
    {
        SCOPED_TRACE(n);
        MixedRecord r(kLevel, n, kUnscaled);
        ASSERT_TRUE(r.ready());
        const std::vector<float> x = signal(n, 55u);
        const std::vector<float> want = r.run(true, x);
        const auto work = [&](std::vector<float>& y)
        {
            vtest::OffsetBytes buffer(static_cast<std::size_t>(r.workBytes), 0);
            for (int round = 0; round < 20; ++round) DSP_LEVEL_COPY(DspDftForwardMixed, kLevel)
            (x.data(), y.data(), r.record(), buffer.data());
        };
        std::vector<float> a(x.size()), b(x.size());
        std::thread other(work, std::ref(b));
        work(a);
        other.join();
        EXPECT_TRUE(vtest::sameBits(a, want));
        EXPECT_TRUE(vtest::sameBits(b, want));
    }
}

// A work buffer of exactly the plan's work size (aligned, so the entry uses it as given), guards
// after it; nothing allocates.
TEST_F(MixedDriverValues, WorkBufferOfThePlansSizeSufficesAndNothingAllocates)
{
    for (const int32_t n : {51, 596, 2001, 2002, 4116, 10010})
    {
        MixedRecord r(kLevel, n, kUnscaled);
        ASSERT_TRUE(r.ready());
        const int32_t workSize = r.record()->header.workSize;
        const std::vector<float> x = signal(n, 9u);
        const std::vector<float> want = r.run(true, x);
        for (const bool inPlace : {false, true})
        {
            SCOPED_TRACE(std::to_string(n) + (inPlace ? " in place" : " out of place"));
            vtest::GuardedBuffer<uint8_t> work(static_cast<std::size_t>(workSize));
            std::vector<float> y = x;
            float* const dst = y.data();
            const float* const src = inPlace ? y.data() : x.data();
            {
                vtest::ScopedAllocationCounter allocations;
                ASSERT_EQ(
                    DSP_LEVEL_COPY(DspDftForwardMixed, kLevel)(src, dst, r.record(), work.data()),
                    DspOk);
                EXPECT_EQ(allocations.allocations(), 0u);
            }
            EXPECT_TRUE(work.guardsIntact());
            EXPECT_TRUE(vtest::sameBits(y, want));
        }
    }
}

// A damaged plan (no stages, more stages than the record holds, a radix or sub-length of 0 or
// less at stage 0) runs nothing: destination and work buffer stay as they were.
TEST_F(MixedDriverValues, DamagedPlansWriteNothing)
{
    MixedRecord r(kLevel, 60, kUnscaled);
    ASSERT_TRUE(r.ready());
    const auto damage = [&](auto change)
    {
        dsp::DspDftSpecMixed spec = *r.record();
        change(spec);
        return spec;
    };
    const dsp::DspDftSpecMixed damaged[] = {
        damage([](dsp::DspDftSpecMixed& s) { s.lastStage = -1; }),
        damage([](dsp::DspDftSpecMixed& s) { s.lastStage = dsp::kDspDftMixedStages - 1; }),
        damage([](dsp::DspDftSpecMixed& s) { s.stages[0].radix = 0; }),
        damage([](dsp::DspDftSpecMixed& s) { s.stages[0].radix = -5; }),
        damage([](dsp::DspDftSpecMixed& s) { s.stages[0].subLength = 0; }),
    };
    const std::vector<float> x = signal(60, 2u);
    for (const auto driver : {DSP_LEVEL_COPY(DspDftMixedForwardDriver, kLevel),
                              DSP_LEVEL_COPY(DspDftMixedInverseDriver, kLevel)})
        for (const dsp::DspDftSpecMixed& spec : damaged)
        {
            vtest::GuardedBuffer<uint8_t> work(static_cast<std::size_t>(r.workBytes));
            std::fill_n(work.data(), work.size(), uint8_t{0xEE});
            std::vector<float> y(x.size(), -3.0f);
            driver(&spec, x.data(), y.data(), work.data());
            EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == -3.0f; }));
            EXPECT_TRUE(std::all_of(work.data(), work.data() + work.size(),
                                    [](uint8_t b) { return b == 0xEE; }));
            EXPECT_TRUE(work.guardsIntact());
        }
}

// Groups of four values (four real parts, four imaginary parts) back to interleaved pairs, in
// place: pairs of groups, then a last single group when n mod 8 = 4; nothing outside n values.
TEST_F(MixedDriverValues, QuadSplitToInterleavedRewritesEveryGroup)
{
    const auto reinterleave = DSP_LEVEL_COPY(DspDftQuadSplitToInterleaved, kLevel);
    for (const int32_t n : {0, 4, 8, 12, 16, 20, 596, 2000})
    {
        SCOPED_TRACE(n);
        for (const std::size_t misalign : {0u, 8u})
        {
            vtest::GuardedBuffer<float> data(2 * static_cast<std::size_t>(n), misalign);
            for (int32_t i = 0; i < 2 * n; ++i) data[i] = static_cast<float>(i);
            reinterleave(data.data(), n);
            for (int32_t g = 0; g < n / 4; ++g)
                for (int32_t j = 0; j < 4; ++j)
                {
                    const float* value = data.data() + 8 * g + 2 * j;
                    EXPECT_EQ(value[0], static_cast<float>(8 * g + j)) << g << " " << j;
                    EXPECT_EQ(value[1], static_cast<float>(8 * g + 4 + j)) << g << " " << j;
                }
            EXPECT_TRUE(data.guardsIntact());
        }
    }
}

// Every planned length from 17 to 65536, both directions, against FFTW.
TEST_F(MixedDriverValues, DISABLED_EveryPlannedLengthMatchesFftw)
{
    for (int32_t n = 17; n <= 65536; ++n)
    {
        if ((n & (n - 1)) == 0 || !vtest::hasPlan(kLevel, n)) continue;
        MixedRecord r(kLevel, n, kUnscaled);
        ASSERT_TRUE(r.ready()) << n;
        const std::vector<float> x = signal(n, static_cast<unsigned>(n));
        for (const bool forward : {true, false})
        {
            SCOPED_TRACE(vtest::describeCase(n, kUnscaled, forward));
            EXPECT_TRUE(close(r.run(forward, x), ffttest::fftwDouble(x, forward ? -1 : 1)));
        }
    }
}
} // namespace
