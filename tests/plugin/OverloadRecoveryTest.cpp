// Recovery after an overload, through the processor: every amplifier model, after any finite input
// however large, plays a test tone as a freshly prepared instance does once the overload has been
// over for a second.
#include "support/OverloadRecovery.h"
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace
{
using vtest::OverloadKind;

constexpr double kRate = vtest::kRecoveryRate;
constexpr int kBlock = 512;

struct RecoveryCase
{
    int model; // 0 level-only, 1 Tovel, 2 Brakk, 3 Murgo
    OverloadKind kind;
    float amplitude;
    float inputLevel;
};

void PrintTo(const RecoveryCase& c, std::ostream* os)
{
    static const char* const models[] = {"level-only", "Tovel", "Brakk", "Murgo"};
    *os << models[c.model] << (c.kind == OverloadKind::sample ? ", one sample of " : ", sine of ")
        << c.amplitude << ", input level " << c.inputLevel;
}

// A freshly prepared processor, mono, running the model on channel A with every knob at half
// travel and the cabinet's two stages off, so the model alone is heard.
std::unique_ptr<PelmorAudioProcessor> preparedProcessor(int model, float inputLevel)
{
    auto p = std::make_unique<PelmorAudioProcessor>();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    p->setBusesLayout(mono);
    for (auto& button : p->cabButtons[0]) button = false;
    p->inLevel = inputLevel;
    p->previousInLevel = inputLevel;
    p->setSelectedAmp(0, model);
    p->currentAmp = model;
    p->previousAmp = model;
    p->setRateAndBufferSizeDetails(kRate, kBlock); // as a host does before preparing
    p->prepareToPlay(kRate, kBlock);
    return p;
}

std::vector<float> render(PelmorAudioProcessor& p, std::vector<float> signal)
{
    juce::MidiBuffer midi;
    for (size_t start = 0; start < signal.size(); start += kBlock)
    {
        const int n = static_cast<int>(std::min<size_t>(kBlock, signal.size() - start));
        float* channels[] = {signal.data() + start};
        juce::AudioBuffer<float> block(channels, 1, n);
        p.processBlock(block, midi);
    }
    return signal;
}

// The tone's harmonics as a freshly prepared instance plays them at the same point of the same
// timeline, with the overload brought into the working range: no sample at all, and a sine of
// full scale in place of the loud one. A note that drives the first valve stage to its rails
// leaves a charge on the 0.159 Hz coupling filters of Brakk and Murgo that takes its own time
// to go (harmonic 2 of Brakk is still 1.5 dB off a second after half a second of a full-scale
// sine); the overload must leave nothing more. Computed once per model, level and kind.
const vtest::Harmonics& referenceHarmonics(int model, float inputLevel, OverloadKind kind)
{
    static std::map<std::tuple<int, float, OverloadKind>, vtest::Harmonics> cache;
    const auto key = std::make_tuple(model, inputLevel, kind);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    auto p = preparedProcessor(model, inputLevel);
    const vtest::RecoveryTimeline inRange(kind == OverloadKind::sine ? kind : OverloadKind::none,
                                          1.0f);
    const std::vector<float> out = render(*p, inRange.input());
    return cache[key] = vtest::toneHarmonics(out.data() + inRange.windowStart());
}

class OverloadRecovery : public ::testing::TestWithParam<RecoveryCase>
{
};

TEST_P(OverloadRecovery, ToneMatchesAnInRangeRenderOneSecondAfter)
{
    const RecoveryCase& c = GetParam();
    auto p = preparedProcessor(c.model, c.inputLevel);
    const vtest::RecoveryTimeline timeline(c.kind, c.amplitude);
    const std::vector<float> out = render(*p, timeline.input());
    for (float y : out) ASSERT_TRUE(std::isfinite(y));

    const vtest::Harmonics heard = vtest::toneHarmonics(out.data() + timeline.windowStart());
    vtest::expectHarmonicsMatch(heard, referenceHarmonics(c.model, c.inputLevel, c.kind));
}

std::vector<RecoveryCase> recoveryCases()
{
    std::vector<RecoveryCase> cases;
    for (int model = 0; model < 4; ++model)
        for (float level : {0.5f, 1.0f})
        {
            for (float size : {1e3f, 1e6f, 1e30f, FLT_MAX})
                cases.push_back({model, OverloadKind::sample, size, level});
            cases.push_back({model, OverloadKind::sine, 300.0f, level});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, OverloadRecovery, ::testing::ValuesIn(recoveryCases()));
} // namespace
