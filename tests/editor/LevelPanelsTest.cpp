/*
 * Checks the level panels against their film-strip art: each test builds a fresh
 * PelmorAudioProcessor, puts an InputPanel or OutputPanel on its parameter tree, and places it at
 * its window bounds. The tests set the meter `segments` counts directly and compare snapshot
 * regions pixel by pixel with frames cut from the embedded strips. They also check that parameter
 * changes reach the knob and the mute button, and that those widgets write back to the parameters.
 * Reference snapshots are written composited on the main background.
 */
#include "editor/LevelPanels.h"
#include "EditorTestSupport.h"
#include "PelmorAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Reads the parameter's current atomic value straight from the tree, with no host or listener in
// between.
float rawValue(PelmorAudioProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue(id)->load();
}

// A panel drawn over its part of the main background, as the window shows it.
juce::Image onBackground(juce::Component& panel)
{
    // getClippedImage shares pixels with the embedded image, so createCopy keeps the drawing below
    // from altering that shared background.
    auto img =
        editortest::embedded("main_background_png").getClippedImage(panel.getBounds()).createCopy();
    juce::Graphics g(img);
    // The clipped background starts at the panel's own origin, so the panel-local snapshot lines
    // up when drawn at (0, 0).
    g.drawImageAt(editortest::snapshot(panel), 0, 0);
    return img;
}
} // namespace

TEST(LevelPanels, InputMeterRowsShowTheFramesOfTheirSegmentCounts)
{
    PelmorAudioProcessor processor;
    InputPanel panel(processor.apvts);
    panel.setBounds(49, 54, 319, 81);
    panel.segments[0] = 0;
    // Meter frames are 15 rows tall and the frame index is the segment count: 24 segments select
    // source rows 360..374 (24 * 15), and 0 segments select rows 0..14.
    panel.segments[1] = 24;
    const auto shot = editortest::snapshot(panel);
    const auto strip0 = editortest::embedded("meter_in_0_png");
    const auto strip1 = editortest::embedded("meter_in_1_png");
    EXPECT_EQ(editortest::differingPixels(strip0, {0, 0, 106, 15}, shot, {26, 14}), 0);
    EXPECT_EQ(editortest::differingPixels(strip1, {0, 360, 106, 15}, shot, {26, 41}), 0);
    // The knob follows "inlevel": at 0.5 it shows frame 30 of its strip at (162, 23).
    setParameterNotifyingHost(processor.apvts, "inlevel", 0.5f);
    EXPECT_FLOAT_EQ((float)panel.knob->getValue(), 0.5f);
    const auto knobShot = editortest::snapshot(panel);
    juce::Image expected(juce::Image::ARGB, 36, 36, true);
    {
        juce::Graphics g(expected);
        // Source row 1080 is 30 * 36, frame 30 of a strip of 36 x 36 frames, the frame a 61-frame
        // knob shows at 0.5.
        g.drawImage(editortest::embedded("input_knob_png"), 0, 0, 36, 36, 0, 30 * 36, 36, 36);
    }
    EXPECT_EQ(editortest::differingPixels(expected, {0, 0, 36, 36}, knobShot, {162, 23}), 0);
    EXPECT_EQ(panel.tipArea.getBounds(), juce::Rectangle<int>(21, 11, 114, 47));
    // The tip area must stay disabled while still carrying a non-empty tooltip.
    EXPECT_FALSE(panel.tipArea.isEnabled());
    EXPECT_TRUE(panel.tipArea.getTooltip().isNotEmpty());

    // These counts come after the assertions, so they only shape the written reference snapshot.
    panel.segments[0] = 17;
    panel.segments[1] = 12;
    editortest::writeSnapshot(onBackground(panel), "input_panel");
}

TEST(LevelPanels, OutputMeterRowsAndMuteButtonPlaces)
{
    PelmorAudioProcessor processor;
    OutputPanel panel(processor.apvts);
    panel.setBounds(706, 54, 229, 82);
    panel.segments[0] = 24;
    panel.segments[1] = 5;
    const auto shot = editortest::snapshot(panel);
    EXPECT_EQ(editortest::differingPixels(editortest::embedded("meter_out_0_png"),
                                          {0, 360, 106, 15}, shot, {99, 14}),
              0);
    // Source row 75 is 5 * 15, the frame for the row's 5 segments; the output rows sit at x 99
    // rather than the input's 26.
    EXPECT_EQ(editortest::differingPixels(editortest::embedded("meter_out_1_png"), {0, 75, 106, 15},
                                          shot, {99, 41}),
              0);
    EXPECT_EQ(panel.muteButton->getBounds(), juce::Rectangle<int>(23, 28, 48, 25));
    EXPECT_EQ(panel.tipArea.getBounds(), juce::Rectangle<int>(95, 11, 114, 47));
    editortest::writeSnapshot(onBackground(panel), "output_panel");
}

TEST(LevelPanels, MuteChangesOnMouseDownBeforeRelease)
{
    PelmorAudioProcessor processor;
    OutputPanel panel(processor.apvts);
    panel.setBounds(706, 54, 229, 82);
    ASSERT_EQ(rawValue(processor, "mute"), 0.0f);
    // The parameter is checked right after the press, with no release in between.
    editortest::pressMouse(*panel.muteButton);
    EXPECT_EQ(rawValue(processor, "mute"), 1.0f);
    EXPECT_TRUE(panel.muteButton->getToggleState());
    // The on frame shows at once.
    const auto shot = editortest::snapshot(panel);
    // Source row 25 is the second 25-row frame of the mute strip, drawn without waiting for a
    // repaint cycle.
    EXPECT_EQ(editortest::differingPixels(editortest::embedded("mute_button_png"), {0, 25, 48, 25},
                                          shot, {23, 28}),
              0);
}

TEST(LevelPanels, DraggingTheInputKnobMovesInLevelWithinItsRange)
{
    PelmorAudioProcessor processor;
    InputPanel panel(processor.apvts);
    panel.setBounds(49, 54, 319, 81);
    // Going 1.0, then 0.0, then 0.73 makes every step a real change and covers both ends of the
    // range plus an inner point.
    for (double v : {1.0, 0.0, 0.73})
    {
        // The knob's own drag path ends in setValue, which the attachment turns into a gesture.
        panel.knob->setValue(v, juce::sendNotificationSync);
        EXPECT_NEAR(rawValue(processor, "inlevel"), v, 1e-6);
    }
}
