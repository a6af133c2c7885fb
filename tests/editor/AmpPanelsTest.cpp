/*
 * Checks each amp panel against a table of what it should show: its model name, how many knobs it
 * has and where, the tooltip of each knob, and its background picture. panelCases gives one entry
 * per panel type. The first test checks the names, the knob bounds, the knob settings and the
 * tooltips. The second test sets the knobs to chosen values, takes a snapshot of the panel, and
 * compares it pixel by pixel with the background plus the knob-strip frames those values should
 * pick.
 */
#include "editor/AmpPanels.h"
#include "EditorTestSupport.h"
#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// make builds a fresh panel, modelIndex indexes ampModelNames, knobX holds each knob's left edge
// in panel coordinates (every knob sits at y 40, 60 by 60), and tips lists the tooltips in knob
// order.
struct PanelCase
{
    std::function<std::unique_ptr<AmpPanel>()> make;
    int modelIndex;
    std::vector<int> knobX;
    const char* background;
    juce::StringArray tips;
};

// Knob left edges step by 85 around 306, so Tovel's five knobs run from 136 to 476.
std::vector<PanelCase> panelCases()
{
    return {
        {[] { return std::make_unique<NoAmpPanel>(); }, 0, {306}, "amp_noamp_png", {noAmpTooltip}},
        {[] { return std::make_unique<TovelPanel>(); },
         1,
         {136, 221, 306, 391, 476},
         "amp_tovel_png",
         {"Adjust Tovel volume", "Adjust Tovel bass", "Adjust Tovel mids", "Adjust Tovel treble",
          "Adjust Tovel output level\n---\nUse this control to keep\nthe output VU meter out of "
          "the red"}},
        {[] { return std::make_unique<BrakkPanel>(); },
         2,
         {51, 136, 221, 306, 391, 476, 561},
         "amp_brakk_png",
         {"Adjust Brakk preamp volume", "Adjust Brakk master volume", "Adjust Brakk bass",
          "Adjust Brakk mids", "Adjust Brakk treble", "Adjust Brakk presence",
          "Adjust Brakk output level\n---\nUse this control to keep\nthe output VU meter out of "
          "the red"}},
        {[] { return std::make_unique<MurgoPanel>(); },
         3,
         {51, 136, 221, 306, 391, 476, 561},
         "amp_murgo_png",
         {"Adjust Murgo gain", "Adjust Murgo master volume", "Adjust Murgo bass",
          "Adjust Murgo mids", "Adjust Murgo treble", "Adjust Murgo presence",
          "Adjust Murgo output level\n---\nUse this control to keep\nthe output VU meter out of "
          "the red"}},
    };
}
} // namespace

TEST(AmpPanels, NamesKnobsPositionsAndTooltips)
{
    for (const auto& c : panelCases())
    {
        auto panel = c.make();
        SCOPED_TRACE(panel->getName().toStdString());
        EXPECT_EQ(panel->getName(), ampModelNames[(size_t)c.modelIndex].toString());
        // Both tests give the panel the 672 by 128 size of its background picture before they read
        // knob bounds or take a snapshot.
        panel->setBounds(156, 208, 672, 128);
        // This is an assertion, not an expectation, so the loop below never reads past knobX or
        // tips.
        ASSERT_EQ(panel->getNumKnobs(), (int)c.knobX.size());
        for (int i = 0; i < panel->getNumKnobs(); ++i)
        {
            auto* knob = panel->getKnob(i);
            EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(c.knobX[(size_t)i], 40, 60, 60));
            EXPECT_EQ(knob->getTooltip(), c.tips[i]);
            EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
            EXPECT_EQ(knob->getMinimum(), 0.0);
            EXPECT_EQ(knob->getMaximum(), 1.0);
            EXPECT_EQ(knob->getValue(), 0.5);
            EXPECT_TRUE(knob->isVisible());
        }
    }
}

// Each panel drawn with its knobs at assorted positions: the snapshot equals the background with
// the selected knob frames laid over it at the knob positions. A snapshot is written per panel.
TEST(AmpPanels, SnapshotShowsBackgroundAndTheFrameEachKnobSelects)
{
    const auto strip = editortest::embedded("amp_knob_png");
    for (const auto& c : panelCases())
    {
        auto panel = c.make();
        SCOPED_TRACE(panel->getName().toStdString());
        panel->setBounds(156, 208, 672, 128);
        juce::Image expected = editortest::embedded(c.background).createCopy();
        {
            juce::Graphics g(expected);
            for (int i = 0; i < panel->getNumKnobs(); ++i)
            {
                // For example, knob 1 gets frame 17 and knob 4 gets 68 mod 61 = 7. A value of
                // frame / 60 picks that frame of the 61-frame strip.
                const int frame = i == 0 ? 30 : (i * 17) % 61; // knob 0 keeps its starting 0.5
                if (i > 0) panel->getKnob(i)->setValue(frame / 60.0, juce::dontSendNotification);
                // Each strip frame is 60 rows tall, so frame f starts at row 60 f.
                g.drawImage(strip, c.knobX[(size_t)i], 40, 60, 60, 0, 60 * frame, 60, 60);
            }
        }
        const auto shot = editortest::snapshot(*panel);
        EXPECT_EQ(editortest::differingPixels(shot, shot.getBounds(), expected, {0, 0}), 0);
        // The snapshot is written whether or not the comparison passed.
        editortest::writeSnapshot(shot, "amp_" + panel->getName());
    }
}
