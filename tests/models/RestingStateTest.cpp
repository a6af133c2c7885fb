// A filter designed at rest on a constant input gives its resting output H(1) × input from the
// first sample on, in the library's block path and in its per-sample path, and holds the delay
// line that a long run on that constant leaves.
#include "models/RestingState.h"
#include "models/BrakkDesigns.h"
#include "models/MurgoDesigns.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kOversampledRate = 576000.0; // 48 kHz × 12

struct RestCase
{
    const char* name;
    std::vector<double> taps; // b0..bN a0..aN
    float input;
    double dcGain;    // analogue H(0): the oracle of the resting output
    double tolerance; // on the output, relative to the input
};

template <std::size_t L> std::array<double, L> toArray(const std::vector<double>& v)
{
    std::array<double, L> a{};
    for (std::size_t i = 0; i < L; ++i) a[i] = v[i];
    return a;
}

template <std::size_t L> std::vector<double> asVector(const std::array<double, L>& a)
{
    return std::vector<double>(a.begin(), a.end());
}

const std::vector<RestCase>& restCases()
{
    static const std::vector<RestCase> cases{
        // The 0.159 Hz blocker after a Murgo valve stage resting at 191.7: exactly zero.
        {"DcBlocker", asVector(bilinearTaps(murgo::kDcBlocker, kOversampledRate)), 191.696212f, 0.0,
         0.0},
        // Third order with a zero at 0 Hz: the residue of the taps' rounding only.
        {"ThirdOrderZeroAtDc", asVector(brakkStageFilter2Taps(kOversampledRate)), 1.422854f, 0.0,
         1e-9},
        // A low-pass passes the constant with its DC gain 220000/288000.
        {"LowPass", asVector(brakkStageFilter6Taps(kOversampledRate)), 0.830096f,
         220000.0 / 288000.0, 1e-7},
    };
    return cases;
}

// Designs a filter of the case's order at rest; returns it with its resting delay line.
std::unique_ptr<DvIIRFilter> designed(const RestCase& c, std::vector<double>& delayLine)
{
    std::unique_ptr<DvIIRFilter> filter;
    const int order = static_cast<int>(c.taps.size()) / 2 - 1;
    makeIirFilter(filter, order, false);
    const auto design = [&](auto taps)
    {
        designAtRest(*filter, taps, c.input);
        delayLine = asVector(restingDelayLine(taps, c.input));
    };
    if (order == 1) design(toArray<4>(c.taps));
    if (order == 3) design(toArray<8>(c.taps));
    return filter;
}

class RestingState : public ::testing::TestWithParam<int>
{
protected:
    const RestCase& restCase() const { return restCases()[static_cast<size_t>(GetParam())]; }
};

TEST_P(RestingState, GivesTheRestingOutputFromTheFirstSample)
{
    const RestCase& c = restCase();
    const double expected = c.dcGain * c.input;
    // 6144 samples take the block path; blocks of 3 the per-sample path.
    for (const int block : {6144, 3})
    {
        std::vector<double> delayLine;
        auto filter = designed(c, delayLine);
        std::vector<float> x(6144, c.input);
        for (size_t start = 0; start < x.size(); start += static_cast<size_t>(block))
            filter->processInPlace(x.data() + start, block);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_LE(std::fabs(x[i] - expected),
                      c.tolerance * c.input + 1e-7 * std::fabs(expected))
                << c.name << ", blocks of " << block << ", sample " << i;
    }
}

// The oracle of the delay line: the filter run from an empty delay line on the constant until its
// slowest pole has died away (the low-pass only: the others take seconds).
TEST(RestingStateLowPass, MatchesTheDelayLineALongRunLeaves)
{
    const RestCase& c = restCases()[2];
    std::vector<double> resting;
    auto filter = designed(c, resting);
    std::unique_ptr<DvIIRFilter> fromEmpty;
    makeIirFilter(fromEmpty, 1, false);
    fromEmpty->setCoefficients(c.taps.data());
    std::vector<float> x(4096, c.input);
    fromEmpty->processInPlace(x.data(), 4096);
    std::array<double, 1> settled{};
    fromEmpty->getDelayLine(settled.data());
    EXPECT_NEAR(settled[0], resting[0], 1e-12 * std::fabs(resting[0]));
}

INSTANTIATE_TEST_SUITE_P(Filters, RestingState, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(restCases()[static_cast<size_t>(info.param)].name);
                         });
} // namespace
