#pragma once

#include "editor/MainPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PelmorAudioProcessor;
struct CabFileState;

// The plug-in's window: a fixed 984 x 461 main panel, the callbacks through which panels reach
// the processor, and a 100 ms timer that drives the meters and keeps the panels in line with the
// parameters, the impulse-response store and the sample rate.
class PelmorAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int kWidth = 984;
    static constexpr int kHeight = 461;
    // Largest preset file that is read; anything longer is refused unread.
    static constexpr juce::int64 kMaxPresetBytes = 1 << 20;

    explicit PelmorAudioProcessorEditor(PelmorAudioProcessor& p);
    ~PelmorAudioProcessorEditor() override;

    void resized() override;
    void timerCallback() override;

    // Aligns the panels with the parameters; force rebinds both model panels.
    void updateUi(bool force);

    bool presetSaveCallback(juce::File* file);
    bool presetLoadCallback(juce::File* file);
    int irLoadCallback(int slot, juce::String* path);

    static juce::String getPluginFormatName();

    // Lit meter segments 0..24 for a peak: 22 at full scale; NaN and infinities light them all.
    static int meterSegments(float peak);

    PelmorAudioProcessor& processor;
    juce::AudioProcessorValueTreeState* apvts;
    const ParameterIdTable* ids;
    CabFileState* cabFileState;
    std::unique_ptr<MainPanel> mainPanel;
};
