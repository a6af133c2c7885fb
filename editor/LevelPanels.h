#pragma once

#include "editor/DvWidgets.h"
#include "editor/ImageLooks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The strips at the top of the window: the input-level knob with the input meter, and the mute
// button with the output meter. Each meter shows up to 24 lit segments per audio channel; the
// editor's timer writes the counts into segments and repaints the panel.

class InputPanel : public juce::Component
{
public:
    explicit InputPanel(juce::AudioProcessorValueTreeState& tree);
    ~InputPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::AudioProcessorValueTreeState* apvts;
    std::unique_ptr<DvSlider> knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachment;
    juce::ToggleButton tipArea; // invisible and disabled: carries the meter's tooltip
    int segments[2]{0, 0};      // lit segments 0..24 of audio channels 0 and 1
    // Declared after the widgets, so destroyed before them: the destructor first clears the
    // widgets' references to them, then the looks go, the tip area, the attachment, the knob.
    LookAndFeel_RotaryKnob rotaryLook;
    LookandFeel_TransparentButton transparentLook;
};

class OutputPanel : public juce::Component
{
public:
    explicit OutputPanel(juce::AudioProcessorValueTreeState& tree);
    ~OutputPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::AudioProcessorValueTreeState* apvts;
    std::unique_ptr<DvToggleButton> muteButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment;
    juce::ToggleButton tipArea;
    int segments[2]{0, 0};
    LookandFeel_TransparentButton transparentLook;
    LookandFeel_toggleButton toggleLook;
};
