// How the plain per-channel copies follow the parameter tree: the listener that stores each
// reported change, the full re-read, the channel switch and the small setters.
#include "PelmorAudioProcessor.h"

#include <climits>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Truncation toward zero as the processor's conversion instruction does it: a value that is not
// a number or lies outside the int range gives INT_MIN, which every caller then clamps.
int truncateToInt(float value)
{
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(value);
}

int clampChannel(int c)
{
    return juce::jlimit(0, kNumChannels - 1, c);
}
int clampAmpModel(int m)
{
    return juce::jlimit(0, kNumAmpModels - 1, m);
}
} // namespace

float PelmorAudioProcessor::rawParameterValue(const juce::String& id) const
{
    const std::atomic<float>* raw = apvts.getRawParameterValue(id);
    return raw != nullptr ? raw->load(relaxed) : 0.0f;
}

void PelmorAudioProcessor::parameterChanged(const juce::String& id, float value)
{
    // A document replacing the tree reports every parameter; one re-read follows it instead.
    if (loadingState.load(relaxed)) return;

    if (id == inLevelId)
        inLevel.store(value, relaxed);
    else if (id == muteId)
        mute.store(value != 0.0f, relaxed); // NaN counts as on
    else if (id == channelId)
        setChannel(truncateToInt(value));
    else if (id.contains(selectedAmpBase))
        setSelectedAmp(channelIndexFromId(id), truncateToInt(value));
    else if (id.contains(ampSliderBase))
        setAmpSlider(channelIndexFromId(id), trailingIndexFromId(id), value);
    else if (id.contains(cabSliderBase))
        cabSliders[clampChannel(channelIndexFromId(id))].store(value, relaxed);
    else if (id.contains(cabButtonBase))
        cabButtons[clampChannel(channelIndexFromId(id))]
                  [juce::jlimit(0, kNumCabButtons - 1, trailingIndexFromId(id))]
                      .store(value != 0.0f, relaxed);
}

void PelmorAudioProcessor::syncFromParameters()
{
    const int active = clampChannel(truncateToInt(rawParameterValue(channelId)));

    for (int j = 0; j < kNumChannels; ++j)
    {
        selectedAmp[j].store(clampAmpModel(truncateToInt(rawParameterValue(ids.selectedAmpIds[j]))),
                             relaxed);
        selectedCab[j].store(1, relaxed);
    }

    setChannel(active);

    // Any running model switch is abandoned: the next block runs the selected model alone.
    const int amp = selectedAmp[active].load(relaxed);
    currentAmp.store(amp, relaxed);
    previousAmp.store(amp, relaxed);
    const int cab = selectedCab[active].load(relaxed);
    currentCab.store(cab, relaxed);
    previousCab.store(cab, relaxed);

    // The next block applies the level without a ramp.
    const float level = rawParameterValue(inLevelId);
    inLevel.store(level, relaxed);
    previousInLevel.store(level, relaxed);

    // Switches read as on from half travel, unlike a reported change (any value but 0).
    mute.store(rawParameterValue(muteId) >= 0.5f, relaxed);

    for (int j = 0; j < kNumChannels; ++j)
        for (int k = 0; k < kNumAmpKnobs; ++k)
            ampSliders[j][k].store(rawParameterValue(ids.ampSliderIds[j][k]), relaxed);

    for (int k = 0; k < kNumAmpKnobs; ++k)
    {
        const float knob = ampSliders[active][k].load(relaxed);
        currentAmpParams[k].store(knob, relaxed);
        previousAmpParams[k].store(knob, relaxed);
    }

    for (int j = 0; j < kNumChannels; ++j)
    {
        cabSliders[j].store(rawParameterValue(ids.cabSliderIds[j]), relaxed);
        for (int b = 0; b < kNumCabButtons; ++b)
            cabButtons[j][b].store(rawParameterValue(ids.cabButtonIds[j][b]) >= 0.5f, relaxed);
    }
}

void PelmorAudioProcessor::setChannel(int newChannel)
{
    const int c = clampChannel(newChannel);
    const int model = clampAmpModel(truncateToInt(rawParameterValue(ids.selectedAmpIds[c])));

    channel.store(c, relaxed);
    selectedAmp[c].store(model, relaxed);
    selectedCab[c].store(1, relaxed);

    // Another thread may have switched again meanwhile; only the channel still active loads.
    if (channel.load(relaxed) == c) loadCabFile(c, 0, cabFileState.getCabFile(c, 0));
}

void PelmorAudioProcessor::setSelectedAmp(int forChannel, int model)
{
    selectedAmp[clampChannel(forChannel)].store(clampAmpModel(model), relaxed);
}

void PelmorAudioProcessor::setAmpSlider(int forChannel, int knob, float value)
{
    ampSliders[clampChannel(forChannel)][juce::jlimit(0, kNumAmpKnobs - 1, knob)].store(value,
                                                                                        relaxed);
}

void setParameterNotifyingHost(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                               float normalisedValue)
{
    juce::RangedAudioParameter* parameter = tree.getParameter(id);
    if (parameter == nullptr || std::isnan(normalisedValue)) return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, normalisedValue));
    parameter->endChangeGesture();
}
