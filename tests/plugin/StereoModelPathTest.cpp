// A stereo block runs both channels' amplifier models at once, their twin filters side by side.
// Each channel must come out exactly as a mono processor gives it for that channel's signal alone:
// every model, distinct signals left and right, blocks of several lengths, knob moves (the
// models' filter fades) and a model switch (whose three blocks run one channel at a time).
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kMaxBlock = 512;
constexpr int kBlocks = 48;
// Block lengths in turn: whole blocks and odd lengths, down to a single sample.
constexpr int kLengths[] = {512, 97, 512, 1, 300, 512, 64};

std::unique_ptr<PelmorAudioProcessor> preparedProcessor(int model, bool stereo)
{
    auto p = std::make_unique<PelmorAudioProcessor>();
    const auto set = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    EXPECT_TRUE(p->setBusesLayout(layout));
    for (auto& button : p->cabButtons[0]) button = false; // the models alone are heard
    p->setSelectedAmp(0, model);
    p->currentAmp = model;
    p->previousAmp = model;
    p->setRateAndBufferSizeDetails(kRate, kMaxBlock);
    p->prepareToPlay(kRate, kMaxBlock);
    return p;
}

// Left a tone with a quiet second one, right another tone with a burst that drives the valve
// stages hard: the two channels' filter states differ from the first block on.
std::vector<float> channelSignal(int ch, int length)
{
    std::vector<float> x(static_cast<size_t>(length));
    for (int k = 0; k < length; ++k)
    {
        const double t = k / kRate;
        x[k] = ch == 0 ? static_cast<float>(0.4 * std::sin(2.0 * M_PI * 220.0 * t) +
                                            0.05 * std::sin(2.0 * M_PI * 3100.0 * t))
                       : static_cast<float>((k > 6000 && k < 9000 ? 0.9 : 0.2) *
                                            std::sin(2.0 * M_PI * 331.0 * t));
    }
    return x;
}

// The same knob moves and model switch on a processor, before block b.
void moveControls(PelmorAudioProcessor& p, int b, int model)
{
    if (b == 8) p.ampSliders[0][0] = 0.8f; // a gain or volume fade
    if (b == 14)
    {
        p.ampSliders[0][2] = 0.2f; // a tone-stack fade
        p.ampSliders[0][6] = 0.7f; // and the output level
    }
    if (b == 24) p.setSelectedAmp(0, model == 3 ? 1 : model + 1);
    if (b == 32) p.setSelectedAmp(0, model);
}

// Renders the channels' signals block by block through p (mono: one channel, stereo: two).
std::vector<std::vector<float>> render(PelmorAudioProcessor& p, int model,
                                       std::vector<std::vector<float>> channels)
{
    juce::MidiBuffer midi;
    size_t start = 0;
    for (int b = 0; b < kBlocks; ++b)
    {
        moveControls(p, b, model);
        const int n = kLengths[b % std::size(kLengths)];
        float* pointers[2] = {};
        for (size_t ch = 0; ch < channels.size(); ++ch) pointers[ch] = channels[ch].data() + start;
        juce::AudioBuffer<float> block(pointers, static_cast<int>(channels.size()), n);
        p.processBlock(block, midi);
        start += static_cast<size_t>(n);
    }
    return channels;
}

int totalLength()
{
    int length = 0;
    for (int b = 0; b < kBlocks; ++b) length += kLengths[b % std::size(kLengths)];
    return length;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class StereoModelPath : public ::testing::TestWithParam<int>
{
};

TEST_P(StereoModelPath, EachChannelGetsTheBitsOfAMonoRender)
{
    const int model = GetParam();
    const int length = totalLength();
    const std::vector<float> left = channelSignal(0, length), right = channelSignal(1, length);

    auto stereo = preparedProcessor(model, true);
    const auto both = render(*stereo, model, {left, right});
    auto monoLeft = preparedProcessor(model, false);
    const auto aloneLeft = render(*monoLeft, model, {left});
    auto monoRight = preparedProcessor(model, false);
    const auto aloneRight = render(*monoRight, model, {right});

    EXPECT_TRUE(sameBits(both[0], aloneLeft[0]));
    EXPECT_TRUE(sameBits(both[1], aloneRight[0]));
    // The render is not trivially equal: the model changed the signals, and differently.
    EXPECT_FALSE(sameBits(both[0], left));
    EXPECT_FALSE(sameBits(both[0], both[1]));
}

std::string modelName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"LevelOnly", "Tovel", "Brakk", "Murgo"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryModel, StereoModelPath, ::testing::Values(0, 1, 2, 3), modelName);
} // namespace
