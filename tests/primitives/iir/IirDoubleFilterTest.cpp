// Filtering through double states: accuracy against a long-double transposed direct form II at
// every level (outputs and the delay line after every call), the switch between the per-sample
// and the block paths, the fused one-sample steps of levels 1 to 3 against a scalar fma model, in
// place against out of place, and identical bits at levels 1 to 3.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IirDoubleTestSupport.h"
#include "support/CodeLevels.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspIirDirectOneSampleDouble,
                 void(const double* in, double* out, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirBiquadOneSampleDouble,
                 void(const double* in, double* out, DspIirState* state));

namespace
{
using namespace iirtest;

class IirDoubleFilter : public vtest::CodeLevelTest
{
protected:
    bool fused() const { return level() >= 1; }
};

// Call lengths that mix every path and split blocks and groups at odd places.
const std::vector<int> kMixedCalls{1, 3, 7, 16, 17, 100, 1023, 1025, 5, 2048, 333, 12, 13, 4000};

// Runs x through a fresh filter in the given calls and checks the outputs, and the delay line
// after every call, against the long-double reference. The tolerance is 4e-13 of the terms the
// values sum (the peak of signal and state times the taps' magnitudes): double rounding amplified
// by the recursion, far below what a wrong coefficient, sample or path would give.
constexpr long double kRelativeError = 4e-13L;

template <class Form>
void expectMatchesReference(const Form& form, const std::vector<double>& x,
                            const std::vector<int>& calls, const std::string& what)
{
    DoubleFilter f = [&]
    {
        if constexpr (std::is_same_v<Form, DirectDesign>)
            return DoubleFilter::direct(form);
        else
            return DoubleFilter::cascade(form);
    }();
    Reference ref(form);
    std::vector<long double> expected;
    long double peak = 0;
    const long double taps = tapMagnitude(form);
    const std::vector<double> y =
        f.run(x, calls, Placement::OutOfPlace,
              [&](size_t end)
              {
                  while (expected.size() < end) expected.push_back(ref.step(x[expected.size()]));
                  const std::vector<long double> z = ref.delay();
                  peak = std::max({peak, peakOf(expected), peakOf(z), 1.0L});
                  EXPECT_TRUE(closeToReference(f.delayLine(), z, kRelativeError * peak * taps,
                                               "delay value"))
                      << what << ", after " << end << " samples";
              });
    EXPECT_TRUE(closeToReference(y, expected, kRelativeError * peak * taps, "output")) << what;
}

TEST_P(IirDoubleFilter, DirectFormsMatchTheLongDoubleReference)
{
    const std::vector<double> x = noiseDouble(7000, 11);
    for (int order = 1; order <= 12; ++order)
    {
        const DirectDesign design = wellConditionedDirect(order);
        for (int len : {1, 8, 9, 36, 37, 1025})
            expectMatchesReference(design, std::vector<double>(x.begin(), x.begin() + len), {len},
                                   "order " + std::to_string(order) + ", " + std::to_string(len) +
                                       " samples");
        expectMatchesReference(design, x, kMixedCalls, "order " + std::to_string(order));
    }
}

TEST_P(IirDoubleFilter, CascadesMatchTheLongDoubleReference)
{
    const std::vector<double> x = noiseDouble(7000, 12);
    for (int sections = 1; sections <= 4; ++sections)
    {
        const std::vector<Section> form = cascadeOfSize(sections);
        for (int len : {1, 8, 9, 36, 37, 1025})
            expectMatchesReference(form, std::vector<double>(x.begin(), x.begin() + len), {len},
                                   std::to_string(sections) + " sections, " + std::to_string(len) +
                                       " samples");
        expectMatchesReference(form, x, kMixedCalls, std::to_string(sections) + " sections");
    }
}

// A unit impulse gives the impulse response of the normalised taps.
TEST_P(IirDoubleFilter, ImpulseGivesTheImpulseResponse)
{
    std::vector<double> x(300, 0.0);
    x[0] = 1.0;
    for (int order : {1, 4, 8, 11})
        expectMatchesReference(wellConditionedDirect(order), x, {300},
                               "order " + std::to_string(order));
    expectMatchesReference(cascadeOfSize(3), x, {300}, "3 sections");
}

// Blocks no longer than four times the order (or section count) run sample by sample: their
// outputs and delay line are the one-sample steps' bits. One sample more takes the block path,
// which the reference still checks.
TEST_P(IirDoubleFilter, PathSwitchAtFourTimesTheOrder)
{
    struct Case
    {
        int order, sections, perSampleLength;
        bool level0Only;
    };
    const Case cases[] = {{9, 0, 36, false}, {3, 0, 12, true}, {0, 2, 8, false}};
    for (const Case& c : cases)
    {
        if (c.level0Only && level() != 0) continue;
        const std::vector<double> x = noiseDouble(c.perSampleLength + 1, 5);
        const std::vector<double> perSample(x.begin(), x.end() - 1);
        std::vector<double> modelOut, modelDelay;
        if (c.sections)
        {
            BiquadStepModel model(cascadeOfSize(c.sections), fused());
            for (double v : perSample) modelOut.push_back(model.step(v));
            modelDelay = model.delay();
        }
        else
        {
            DirectStepModel model(wellConditionedDirect(c.order), fused());
            for (double v : perSample) modelOut.push_back(model.step(v));
            modelDelay = model.delay();
        }
        DoubleFilter f = c.sections ? DoubleFilter::cascade(cascadeOfSize(c.sections))
                                    : DoubleFilter::direct(wellConditionedDirect(c.order));
        EXPECT_TRUE(sameBits(f.run(perSample, {c.perSampleLength}), modelOut))
            << "order " << c.order << ", sections " << c.sections;
        EXPECT_TRUE(sameBits(f.delayLine(), modelDelay));

        if (c.sections)
            expectMatchesReference(cascadeOfSize(c.sections), x, {c.perSampleLength + 1},
                                   "block path");
        else
            expectMatchesReference(wellConditionedDirect(c.order), x, {c.perSampleLength + 1},
                                   "block path");
    }
}

// The one-sample steps: level 0 rounds every product and sum, levels 1 to 3 fuse as the scalar
// fma model does, from any delay line and with the extra slot never written.
TEST_P(IirDoubleFilter, OneSampleStepsEqualTheirScalarModel)
{
    const auto directStep = DSP_LEVEL_COPY(DspIirDirectOneSampleDouble, level());
    const auto biquadStep = DSP_LEVEL_COPY(DspIirBiquadOneSampleDouble, level());
    const std::vector<double> x = noiseDouble(200, 8);
    for (int order = 1; order <= 13; ++order)
    {
        const DirectDesign design = wellConditionedDirect(std::min(order, 12));
        const std::vector<double> delay = noiseDouble(static_cast<size_t>(design.order()), order);
        DoubleFilter f = DoubleFilter::direct(design, delay.data());
        DirectStepModel model(design, fused(), delay.data());
        for (double v : x)
        {
            double y = 0;
            directStep(&v, &y, f.state);
            ASSERT_EQ(bitsOfDouble(y), bitsOfDouble(model.step(v))) << "order " << order;
        }
        EXPECT_TRUE(sameBits(f.delayLine(), model.delay()));
        EXPECT_EQ(bitsOfDouble(f.state->delayLine[design.order()]), 0u);
    }
    for (int sections = 1; sections <= 5; ++sections)
    {
        DoubleFilter f = DoubleFilter::cascade(cascadeOfSize(sections));
        BiquadStepModel model(cascadeOfSize(sections), fused());
        for (double v : x)
        {
            double y = v;
            biquadStep(&y, &y, f.state); // in and out the same place
            ASSERT_EQ(bitsOfDouble(y), bitsOfDouble(model.step(v))) << sections << " sections";
        }
        EXPECT_TRUE(sameBits(f.delayLine(), model.delay()));
    }
}

// In place, out of place and the out-of-place call with one buffer give the same bits.
TEST_P(IirDoubleFilter, InPlaceEqualsOutOfPlace)
{
    const std::vector<double> x = noiseDouble(9000, 21);
    const auto check = [&](auto make, const std::string& what)
    {
        DoubleFilter a = make(), b = make(), c = make();
        const std::vector<double> outOfPlace = a.run(x, kMixedCalls, Placement::OutOfPlace);
        EXPECT_TRUE(sameBits(b.run(x, kMixedCalls, Placement::InPlace), outOfPlace)) << what;
        EXPECT_TRUE(sameBits(c.run(x, kMixedCalls, Placement::SameBufferCall), outOfPlace)) << what;
        EXPECT_TRUE(sameBits(a.delayLine(), b.delayLine()) &&
                    sameBits(a.delayLine(), c.delayLine()))
            << what;
    };
    for (int order = 1; order <= 12; ++order)
        check([&] { return DoubleFilter::direct(wellConditionedDirect(order)); },
              "order " + std::to_string(order));
    for (int sections = 1; sections <= 4; ++sections)
        check([&] { return DoubleFilter::cascade(cascadeOfSize(sections)); },
              std::to_string(sections) + " sections");
}

// Non-finite samples run through the arithmetic without a failure.
TEST_P(IirDoubleFilter, NonFiniteSamplesPropagate)
{
    std::vector<double> x = noiseDouble(64, 4);
    x[10] = std::numeric_limits<double>::infinity();
    for (int order : {2, 9})
    {
        DoubleFilter f = DoubleFilter::direct(wellConditionedDirect(order));
        const std::vector<double> y = f.run(x, {64});
        EXPECT_TRUE(std::isfinite(y[9]));
        EXPECT_FALSE(std::isfinite(y[63]));
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirDoubleFilter);

// Levels 1 to 3 run the same steps and the same group sums: their outputs and delay lines are
// the same bits, whatever the form and the call lengths.
TEST(IirDoubleFilterLevels, LevelsOneToThreeGiveIdenticalBits)
{
    const std::vector<double> x = noiseDouble(9000, 31);
    std::vector<std::vector<double>> first;
    for (int lvl = 1; lvl < vtest::kCodeLevels; ++lvl)
    {
        if (!vtest::codeLevelRunnable(lvl))
        {
            std::cout << "skipping the " << vtest::codeLevelName(lvl) << " level\n";
            continue;
        }
        const vtest::ScopedCodeLevel forced(lvl);
        std::vector<std::vector<double>> results;
        for (int order = 1; order <= 12; ++order)
        {
            DoubleFilter f = DoubleFilter::direct(wellConditionedDirect(order));
            results.push_back(f.run(x, kMixedCalls));
            results.push_back(f.delayLine());
        }
        for (int sections = 1; sections <= 4; ++sections)
        {
            DoubleFilter f = DoubleFilter::cascade(cascadeOfSize(sections));
            results.push_back(f.run(x, kMixedCalls));
            results.push_back(f.delayLine());
        }
        if (first.empty())
        {
            first = results;
            continue;
        }
        for (size_t i = 0; i < results.size(); ++i)
            EXPECT_TRUE(sameBits(results[i], first[i]))
                << vtest::codeLevelName(lvl) << ", result " << i;
    }
}
} // namespace
