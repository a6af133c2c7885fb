// The circuit models take no input sample beyond +-1000: a larger one is heard, and remembered by
// the input networks, exactly as that limit, so that however large it was the model's filters
// hold no more of it than of a sample of 1000.
#include "models/BrakkProcessor.h"
#include "models/MurgoProcessor.h"
#include "models/TovelProcessor.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct LimitCase
{
    const char* name;
    std::function<std::unique_ptr<AmpProcessor>()> make;
};

const LimitCase kCircuitModels[] = {
    {"Tovel", [] { return std::make_unique<TovelProcessor>(); }},
    {"Brakk", [] { return std::make_unique<BrakkProcessor>(); }},
    {"Murgo", [] { return std::make_unique<MurgoProcessor>(); }},
};

class InputLimit : public ::testing::TestWithParam<int>
{
};

// Noise with one sample replaced by `peak`, rendered by a freshly prepared model.
std::vector<float> renderWithPeak(const LimitCase& model, float peak)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    const vtest::ModelKnobs knobs{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    vtest::ModelWork work(block);
    auto amp = model.make();
    amp->prepare(rate, block, true, knobs.data(), work.get());
    std::vector<float> x = vtest::whiteNoise(4 * block, 0.5f, 23);
    x[block + 17] = peak;
    vtest::runBlocks(*amp, x, block, rate, knobs, work);
    return x;
}

TEST_P(InputLimit, LargerSamplesActAsTheLimit)
{
    const LimitCase& model = kCircuitModels[GetParam()];
    const std::vector<float> atLimit = renderWithPeak(model, 1000.0f);
    for (float peak : {1001.0f, 1e6f, 1e30f, FLT_MAX})
        EXPECT_EQ(renderWithPeak(model, peak), atLimit) << peak;
    const std::vector<float> atNegativeLimit = renderWithPeak(model, -1000.0f);
    EXPECT_EQ(renderWithPeak(model, -FLT_MAX), atNegativeLimit);
    EXPECT_NE(renderWithPeak(model, 999.0f), atLimit);
}

INSTANTIATE_TEST_SUITE_P(CircuitModels, InputLimit, ::testing::Range(0, 3),
                         [](const auto& info)
                         { return std::string(kCircuitModels[info.param].name); });
} // namespace
