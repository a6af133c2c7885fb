/*
 * Lays out, places and draws the tooltip window. layoutTooltipText builds a centred, word-wrapped
 * layout with balanced line lengths at most 400 pixels wide. getTooltipBounds measures that
 * layout, and placeTip turns the size plus padding into a rectangle beside the mouse. drawTooltip
 * fills and outlines the window, then draws a fresh layout of the same text in the tooltip text
 * colour.
 */
#include "editor/TooltipLook.h"

#include "editor/EditorStyle.h"

juce::TextLayout LookandFeel_ToolTip::layoutTooltipText(const juce::String& text,
                                                        juce::Colour colour)
{
    constexpr float maxLineWidth = 400.0f;
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.setWordWrap(juce::AttributedString::byWord);
    s.setLineSpacing(0.0f);
    s.setReadingDirection(juce::AttributedString::natural);
    s.append(text, editorFont(15.0f, false), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, maxLineWidth);
    return layout;
}

juce::Rectangle<int> LookandFeel_ToolTip::placeTip(float layoutWidth, float layoutHeight,
                                                   juce::Point<int> mouse,
                                                   juce::Rectangle<int> parent)
{
    // Example: a 200 x 40 layout in an 800 x 600 area at the origin gives a 224 x 58 window. With
    // the mouse at (100, 100) the window sits at (124, 106), and with the mouse at (700, 500) it
    // sits at (464, 436).
    const int w = (int)(layoutWidth + kPadX);
    const int h = (int)(layoutHeight + kPadY);
    const int x = mouse.x > parent.getX() + parent.getWidth() / 2 ? mouse.x - w - 12 : mouse.x + 24;
    const int y = mouse.y > parent.getY() + parent.getHeight() / 2 ? mouse.y - h - 6 : mouse.y + 6;
    // The window is made no larger than the area. keepInside then clamps its corner between the
    // area's origin and the last position where the window still fits.
    const int cw = juce::jmin(w, parent.getWidth());
    const int ch = juce::jmin(h, parent.getHeight());
    const auto keepInside = [](int pos, int lo, int room)
    { return pos < lo ? lo : juce::jmin(pos, lo + room); };
    return {keepInside(x, parent.getX(), juce::jmax(0, parent.getWidth() - cw)),
            keepInside(y, parent.getY(), juce::jmax(0, parent.getHeight() - ch)), cw, ch};
}

juce::Rectangle<int> LookandFeel_ToolTip::getTooltipBounds(const juce::String& tipText,
                                                           juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    // Black is used only for measuring, since the colour does not change the layout's size.
    const auto layout = layoutTooltipText(tipText, juce::Colours::black);
    return placeTip(layout.getWidth(), layout.getHeight(), screenPos, parentArea);
}

void LookandFeel_ToolTip::drawTooltip(juce::Graphics& g, const juce::String& text, int width,
                                      int height)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, (float)width, (float)height);
    g.setColour(sharedFillColour);
    g.fillRect(area);
    g.setColour(sharedTextColour);
    g.drawRect(area, 2.0f);
    // A fresh layout in the look's tooltip text colour, drawn within the whole window.
    layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId)).draw(g, area);
}
