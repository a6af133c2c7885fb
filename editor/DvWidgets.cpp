/*
 * Out-of-line destructors and factories for the image widgets; makeImageKnob gives each editor
 * knob the same rotary setup and draws it with a look the caller owns.
 */
#include "editor/DvWidgets.h"

DvSlider::~DvSlider() = default;

DvToggleButton::DvToggleButton() : juce::ToggleButton(juce::String()) {}

DvToggleButton::~DvToggleButton() = default;

std::unique_ptr<DvSlider> makeDvSlider()
{
    return std::make_unique<DvSlider>();
}

std::unique_ptr<DvToggleButton> makeDvToggleButton()
{
    return std::make_unique<DvToggleButton>();
}

std::unique_ptr<DvSlider> makeImageKnob(const void* data, int size, const juce::String& tooltip,
                                        juce::LookAndFeel& look)
{
    auto knob = makeDvSlider();
    knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // An interval of 0 keeps the value continuous, so the look can pick any frame.
    knob->setRange(0.0, 1.0, 0.0);
    knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
    knob->setTooltip(tooltip);
    knob->imageData = data;
    knob->imageSize = size;
    // The look must outlive the knob, or be cleared from it first, as the panels' destructors do.
    knob->setLookAndFeel(&look);
    return knob;
}
