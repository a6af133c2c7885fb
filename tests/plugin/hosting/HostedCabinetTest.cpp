// The impulse-response cabinet as a host hears it, through JUCE's VST3 hosting of the built bundle.
#include "HostedBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using vtest::instantiateBundle;
using vtest::parameterNamed;

// Two instances run the same blocks, one with channel A's convolution button on. Each starts with
// its default factory response; once the convolution's loader thread has prepared it, the wet
// instance's output differs from the dry one's, and stays finite.
TEST(HostedCabinet, DefaultResponseIsHeardWithButtonZeroOn)
{
    constexpr double rate = 48000.0;
    constexpr int n = 512;
    auto dry = instantiateBundle(rate, n);
    auto wet = instantiateBundle(rate, n);
    ASSERT_NE(dry, nullptr);
    ASSERT_NE(wet, nullptr);
    juce::AudioProcessorParameter* button = parameterNamed(*wet, "A-CabButton1");
    ASSERT_NE(button, nullptr);
    button->setValueNotifyingHost(1.0f);
    dry->prepareToPlay(rate, n);
    wet->prepareToPlay(rate, n);

    juce::MidiBuffer midi;
    juce::Random random(5);
    bool differs = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!differs && std::chrono::steady_clock::now() < deadline)
    {
        juce::AudioBuffer<float> input(2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i) input.setSample(ch, i, 0.2f * random.nextFloat() - 0.1f);
        juce::AudioBuffer<float> dryOut(input), wetOut(input);
        dry->processBlock(dryOut, midi);
        wet->processBlock(wetOut, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                ASSERT_TRUE(std::isfinite(wetOut.getSample(ch, i)));
                differs = differs || wetOut.getSample(ch, i) != dryOut.getSample(ch, i);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(differs);
    dry->releaseResources();
    wet->releaseResources();
}
} // namespace
