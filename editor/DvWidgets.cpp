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
