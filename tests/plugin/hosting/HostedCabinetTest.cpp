// The impulse-response cabinet as a host hears it, through JUCE's VST3 hosting of the built bundle.
#include "HostedBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <ostream>
#include <thread>
#include <vector>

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

// The cabinet's first blocks after prepare, as a host renders them: one prepare or two in a row
// (no block between), channel A's convolution button switched on before prepare or a few blocks
// after it, blocks handed over as fast as the plug-in takes them (an offline bounce) or at
// real-time pace.
struct OnsetCase
{
    const char* name;
    double rate;
    int block;
    int prepares;
    int blocksBeforeSwitchOn;
    bool realTimePace;
};

void PrintTo(const OnsetCase& c, std::ostream* os)
{
    *os << c.name;
}

// A tone with a whole number of periods in every block, so that every stretch of whole blocks has
// the same level once the cabinet has settled. It starts as a note does, rising over 10 ms: a
// step from silence would itself give a broadband click that the cabinet makes louder than the
// tone.
float toneSample(const OnsetCase& c, long long at)
{
    const double pi = juce::MathConstants<double>::pi;
    const double periodsPerBlock = std::round(300.0 * c.block / c.rate);
    const double phase = 2.0 * pi * periodsPerBlock * static_cast<double>(at % c.block) / c.block;
    const double riseLength = 0.01 * c.rate;
    const double rise = at < riseLength ? 0.5 - 0.5 * std::cos(pi * at / riseLength) : 1.0;
    return static_cast<float>(0.2 * rise * std::sin(phase));
}

// Levels in dB of consecutive windows of whole blocks, each at least 10 ms long: a level meter's
// view, in which the convolution's own onset (it starts from silence when the button comes on)
// is not one short block's spike.
std::vector<double> windowLevelsDb(const std::vector<double>& blockEnergies, const OnsetCase& c)
{
    const int blocksPerWindow = static_cast<int>(std::ceil(0.01 * c.rate / c.block));
    std::vector<double> levels;
    for (std::size_t b = 0; b + blocksPerWindow <= blockEnergies.size(); b += blocksPerWindow)
    {
        double energy = 0.0;
        for (int k = 0; k < blocksPerWindow; ++k) energy += blockEnergies[b + k];
        const double meanSquare = energy / (2.0 * c.block * blocksPerWindow);
        levels.push_back(10.0 * std::log10(std::max(meanSquare, 1e-30)));
    }
    return levels;
}

double blockEnergy(const juce::AudioBuffer<float>& block)
{
    double energy = 0.0;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            energy += static_cast<double>(block.getSample(ch, i)) * block.getSample(ch, i);
    return energy;
}

class HostedCabinetOnset : public ::testing::TestWithParam<OnsetCase>
{
};

// No 10 ms window from the one the button comes on in is louder than the settled level (the
// mean level of the render's last half second) by more than 1 dB.
TEST_P(HostedCabinetOnset, NoWindowLouderThanTheSettledLevel)
{
    const OnsetCase c = GetParam();
    auto instance = instantiateBundle(c.rate, c.block);
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* button = parameterNamed(*instance, "A-CabButton1");
    ASSERT_NE(button, nullptr);
    if (c.blocksBeforeSwitchOn == 0) button->setValueNotifyingHost(1.0f);
    for (int p = 0; p < c.prepares; ++p) instance->prepareToPlay(c.rate, c.block);

    const int numBlocks = static_cast<int>(std::ceil(1.5 * c.rate / c.block));
    const auto blockTime = std::chrono::duration<double>(c.block / c.rate);
    std::vector<double> energies;
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == c.blocksBeforeSwitchOn) button->setValueNotifyingHost(1.0f);
        juce::AudioBuffer<float> buffer(2, c.block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.block; ++i)
                buffer.setSample(ch, i, toneSample(c, static_cast<long long>(b) * c.block + i));
        const auto start = std::chrono::steady_clock::now();
        instance->processBlock(buffer, midi);
        energies.push_back(blockEnergy(buffer));
        if (c.realTimePace) std::this_thread::sleep_until(start + blockTime);
    }
    instance->releaseResources();

    const std::vector<double> levels = windowLevelsDb(energies, c);
    const double windowSeconds =
        static_cast<double>(energies.size() / levels.size()) * c.block / c.rate;
    const std::size_t settledFrom = levels.size() - static_cast<std::size_t>(0.5 / windowSeconds);
    double settled = 0.0;
    for (std::size_t w = settledFrom; w < levels.size(); ++w) settled += levels[w];
    settled /= static_cast<double>(levels.size() - settledFrom);

    const std::size_t firstJudged =
        static_cast<std::size_t>(c.blocksBeforeSwitchOn * c.block / c.rate / windowSeconds);
    double worstExcess = -1e9;
    int loudWindows = 0;
    for (std::size_t w = firstJudged; w < levels.size(); ++w)
    {
        worstExcess = std::max(worstExcess, levels[w] - settled);
        if (levels[w] - settled > 1.0) ++loudWindows;
    }
    std::cout << "[ onset    ] " << c.name << ": settled " << settled << " dBFS, loudest window "
              << worstExcess << " dB over it, " << loudWindows * windowSeconds * 1000.0
              << " ms above +1 dB\n";
    EXPECT_LE(worstExcess, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Renders, HostedCabinetOnset,
    ::testing::Values(OnsetCase{"Offline48k", 48000.0, 512, 1, 0, false},
                      OnsetCase{"Offline44k", 44100.0, 256, 1, 0, false},
                      OnsetCase{"OfflineTwoPrepares", 48000.0, 512, 2, 0, false},
                      OnsetCase{"OfflineSwitchOnLater", 48000.0, 512, 1, 4, false},
                      OnsetCase{"OfflineTwoPreparesSwitchOnLater", 44100.0, 128, 2, 4, false},
                      OnsetCase{"RealTime48k", 48000.0, 512, 1, 0, true},
                      OnsetCase{"RealTimeTwoPrepares", 48000.0, 512, 2, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
