#pragma once

#include "editor/ImageLooks.h"

// The tooltip window's look: centred text of up to 400 pixels a line, broken into lines of similar
// length, on a tan fill with a 2-pixel dark brown outline, placed beside the mouse pointer and
// kept inside the parent area.
class LookandFeel_ToolTip : public DvLookAndFeel
{
public:
    // Padding around the laid-out text.
    static constexpr float kPadX = 24.0f;
    static constexpr float kPadY = 18.0f;

    // The tip window for text laid out to layoutWidth x layoutHeight, with the mouse at mouse:
    // lower right of the pointer, left of it in the right half of the area, above it in the lower
    // half, then constrained to the area.
    static juce::Rectangle<int> placeTip(float layoutWidth, float layoutHeight,
                                         juce::Point<int> mouse, juce::Rectangle<int> parentArea);

    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    static juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour);
};
