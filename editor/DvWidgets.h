#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

// A slider that the image looks draw from a strip of square knob frames. The image is a
// reference to PNG bytes compiled into the plug-in; changing it needs a repaint to show.
class DvSlider : public juce::Slider
{
public:
    ~DvSlider() override;

    const void* imageData = nullptr; // first byte of the PNG strip; null for none
    int32_t imageSize = 0;           // its length in bytes
};

// A toggle button that the image looks draw from a strip of frames as tall as the button.
// frameGroup picks a group of frames when several buttons share one strip.
class DvToggleButton : public juce::ToggleButton
{
public:
    DvToggleButton();
    ~DvToggleButton() override;

    const void* imageData = nullptr;
    int32_t imageSize = 0;
    int32_t frameGroup = 0;
};

std::unique_ptr<DvSlider> makeDvSlider();

// A knob of the editor: rotary with vertical drag over 0 to 1 (continuous), no text box, its
// tooltip, drawn by look from the PNG strip (data, size).
std::unique_ptr<DvSlider> makeImageKnob(const void* data, int size, const juce::String& tooltip,
                                        juce::LookAndFeel& look);
std::unique_ptr<DvToggleButton> makeDvToggleButton();
