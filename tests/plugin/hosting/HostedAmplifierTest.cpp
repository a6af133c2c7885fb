// The amplifier models as a host hears them: each channel's default model turns noise into finite
// output that is audibly not the input, and comes back to its normal tone after an overload.
#include "HostedBundle.h"
#include "tests/support/OverloadRecovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace
{
struct ChannelCase
{
    const char* model;
    float channelValue; // the "channel" parameter, normalised: A, B, C
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.model;
}

class HostedAmplifier : public ::testing::TestWithParam<ChannelCase>
{
};

TEST_P(HostedAmplifier, DefaultModelShapesNoiseIntoFiniteOutput)
{
    constexpr double rate = 48000.0;
    constexpr int n = 512;
    auto instance = vtest::instantiateBundle(rate, n);
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* channel = vtest::parameterNamed(*instance, "Channel");
    ASSERT_NE(channel, nullptr);
    channel->setValueNotifyingHost(GetParam().channelValue);
    instance->prepareToPlay(rate, n);

    juce::MidiBuffer midi;
    juce::Random random(11);
    float largestChange = 0.0f;
    float peak = 0.0f;
    // One second: the model switch from the first channel's model has long finished by the end.
    for (int b = 0; b < static_cast<int>(rate) / n; ++b)
    {
        juce::AudioBuffer<float> input(2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i) input.setSample(ch, i, random.nextFloat() - 0.5f);
        juce::AudioBuffer<float> output(input);
        instance->processBlock(output, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float y = output.getSample(ch, i);
                ASSERT_TRUE(std::isfinite(y)) << "block " << b;
                largestChange = std::max(largestChange, std::abs(y - input.getSample(ch, i)));
                peak = std::max(peak, std::abs(y));
            }
    }
    instance->releaseResources();
    EXPECT_GT(largestChange, 1e-3f);
    EXPECT_GT(peak, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Channels, HostedAmplifier,
                         ::testing::Values(ChannelCase{"Tovel", 0.0f}, ChannelCase{"Brakk", 0.5f},
                                           ChannelCase{"Murgo", 1.0f}),
                         [](const auto& info) { return std::string(info.param.model); });
// Channel A's model (Tovel) through the bundle, cabinet stages off, both audio channels fed the
// test tone, the second instance with one sample of 1e30 laid over it: a second after that sample
// the tone's harmonics are those of the instance that never had it.
std::vector<float> renderHosted(const vtest::RecoveryTimeline& timeline)
{
    constexpr int n = 512;
    auto instance = vtest::instantiateBundle(vtest::kRecoveryRate, n);
    if (instance == nullptr) return {};
    for (const char* name : {"A-CabButton1", "A-CabButton2"})
        if (auto* button = vtest::parameterNamed(*instance, name))
            button->setValueNotifyingHost(0.0f);
    instance->prepareToPlay(vtest::kRecoveryRate, n);

    std::vector<float> signal = timeline.input();
    juce::MidiBuffer midi;
    for (size_t start = 0; start < signal.size(); start += n)
    {
        const int length = static_cast<int>(std::min<size_t>(n, signal.size() - start));
        juce::AudioBuffer<float> block(2, length);
        for (int ch = 0; ch < 2; ++ch) block.copyFrom(ch, 0, signal.data() + start, length);
        instance->processBlock(block, midi);
        std::copy_n(block.getReadPointer(0), length, signal.data() + start);
    }
    instance->releaseResources();
    return signal;
}

TEST(HostedOverload, ToneRecoversASecondAfterASampleOf1e30)
{
    const vtest::RecoveryTimeline overloaded(vtest::OverloadKind::sample, 1e30f);
    const vtest::RecoveryTimeline untouched(vtest::OverloadKind::none, 0.0f);
    const std::vector<float> heard = renderHosted(overloaded);
    const std::vector<float> fresh = renderHosted(untouched);
    ASSERT_FALSE(heard.empty());
    ASSERT_FALSE(fresh.empty());
    for (float y : heard) ASSERT_TRUE(std::isfinite(y));
    vtest::expectHarmonicsMatch(vtest::toneHarmonics(heard.data() + overloaded.windowStart()),
                                vtest::toneHarmonics(fresh.data() + untouched.windowStart()));
}
} // namespace
