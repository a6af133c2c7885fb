#include "editor/TooltipLook.h"
#include "EditorTestSupport.h"
#include "editor/AmpPanels.h"
#include "editor/EditorStyle.h"

#include <gtest/gtest.h>

TEST(TooltipLook, PlacementBesideThePointerKeptInsideTheArea)
{
    const juce::Rectangle<int> editor(0, 0, 984, 461);
    struct Case
    {
        float w, h;
        juce::Point<int> mouse;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        {80.4f, 15.0f, {100, 100}, {124, 106, 104, 33}}, // lower right of the pointer
        {80.4f, 15.0f, {900, 400}, {784, 361, 104, 33}}, // upper left in the lower right quarter
        {476.0f, 22.0f, {480, 10}, {484, 16, 500, 40}},  // pushed back from the right edge
        {576.0f, 22.0f, {480, 10}, {384, 16, 600, 40}},
        {1100.0f, 22.0f, {300, 10}, {0, 16, 984, 40}},   // wider than the area: cut, at its left
        {80.4f, 500.0f, {100, 100}, {124, 0, 104, 461}}, // taller than the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookandFeel_ToolTip::placeTip(c.w, c.h, c.mouse, editor), c.expected)
            << c.w << " x " << c.h << " at " << c.mouse.toString();
    // An area that does not start at the origin: the halves are measured from its own corner.
    EXPECT_EQ(LookandFeel_ToolTip::placeTip(76.0f, 15.0f, {600, 300}, {500, 200, 300, 300}),
              juce::Rectangle<int>(624, 306, 100, 33));
}

TEST(TooltipLook, LongTipsBreakIntoLinesOfAtMost400PixelsAndKeepTheirLineBreaks)
{
    LookandFeel_ToolTip look;
    const juce::Rectangle<int> editor(0, 0, 984, 461);
    const auto one = look.getTooltipBounds("Adjust Brakk bass", {100, 100}, editor);
    EXPECT_EQ(one.getHeight(), (int)(editorFont(15.0f, false).getHeight() + 18.0f));
    const auto longTip =
        look.getTooltipBounds(juce::String::repeatedString("a few words ", 30), {100, 100}, editor);
    EXPECT_LE(longTip.getWidth(), 424);
    EXPECT_GT(longTip.getHeight(), 3 * one.getHeight() - 3 * 18);
    // The output-level tips hold four lines.
    const auto four = look.getTooltipBounds(brakkTooltips[6], {100, 100}, editor);
    EXPECT_EQ(four.getHeight() - 18, 4 * (one.getHeight() - 18));
}

TEST(TooltipLook, TanFillWithTwoPixelBrownOutline)
{
    LookandFeel_ToolTip look;
    look.setColour(juce::TooltipWindow::textColourId, sharedTextColour);
    juce::Image img(juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g(img);
        look.drawTooltip(g, "", 120, 40);
    }
    for (auto p : {juce::Point<int>(0, 0), {1, 20}, {119, 39}, {60, 38}})
        EXPECT_EQ(img.getPixelAt(p.x, p.y).getARGB(), sharedTextColour.getARGB()) << p.toString();
    for (auto p : {juce::Point<int>(2, 2), {60, 20}, {117, 37}})
        EXPECT_EQ(img.getPixelAt(p.x, p.y).getARGB(), sharedFillColour.getARGB()) << p.toString();
}
