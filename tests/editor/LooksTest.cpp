/*
 * Checks the image-strip look-and-feels. It pins the knob's value-to-frame mapping and shows that
 * the frame height comes from the component's height. It covers how button frames follow the look,
 * the frameGroup and the toggle and mouse state. It also shows that other widget classes or
 * widgets without image bytes draw nothing, that disabled buttons are not dimmed, and that the
 * transparent look still takes clicks. numberedStrip builds strips whose frames can be told apart,
 * and frameAt reads back which frame covers a pixel.
 */
#include "EditorTestSupport.h"
#include "editor/DvWidgets.h"
#include "editor/ImageLooks.h"

#include <gtest/gtest.h>

#include <cmath>

using editortest::frameAt;
using editortest::numberedStrip;
using editortest::snapshot;

TEST(RotaryKnobLook, FrameIndexTruncatesPositionTimesAlmostOneTimesFrames)
{
    struct Case
    {
        float p;
        int n, frame;
    };
    // The factor just under one keeps position 1.0 below n, so it maps to the last frame (60.9939
    // gives 60, not 61). Positions outside 0..1 clamp, and NaN gives frame 0.
    const Case cases[] = {
        {0.5f, 61, 30}, // 30.497
        {1.0f, 61, 60}, // 60.9939
        {0.0f, 61, 0},  {-0.2f, 61, 0}, {1.5f, 61, 60},
        {1.0f, 54, 53}, {0.5f, 1, 0},   {std::nanf(""), 61, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookAndFeel_RotaryKnob::frameIndex(c.p, c.n), c.frame) << c.p << " of " << c.n;
    // Each k/60 must land on frame k: for k = 1, 1/60 * 61 is about 1.0167, which truncates to 1
    // even after the slight scale-down.
    for (int k = 0; k <= 60; ++k)
        EXPECT_EQ(LookAndFeel_RotaryKnob::frameIndex((float)k / 60.0f, 61), k);
}

TEST(RotaryKnobLook, KnobShowsTheFrameOfItsValueAndStripHeightSetsTheFrameCount)
{
    // 61 frames of 36 x 36, 2196 rows in all, so the frame count is strip height over knob height:
    // 2196 / 36 = 61.
    const auto strip = numberedStrip(36, 36, 61); // 36 x 2196
    LookAndFeel_RotaryKnob look;
    DvSlider knob;
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setRange(0.0, 1.0, 0.0);
    knob.imageData = strip.getData();
    knob.imageSize = (int)strip.getSize();
    knob.setLookAndFeel(&look);

    knob.setSize(36, 36);
    // 0.25 * 61 * just under one is about 15.2, which truncates to frame 15.
    for (auto [value, frame] : {std::pair{0.5, 30}, {0.0, 0}, {1.0, 60}, {0.25, 15}})
    {
        knob.setValue(value, juce::dontSendNotification);
        const auto img = snapshot(knob);
        EXPECT_EQ(frameAt(img, 0, 0), frame) << value;
        // Opposite corners showing the same frame show the frame is drawn whole and unscaled.
        EXPECT_EQ(frameAt(img, 35, 35), frame) << value;
    }
    // 36 x 40: 2196 / 40 = 54 frames of 40 rows; at 1.0 the last one, rows 2120..2159, which
    // start in numbered frame 58 and end in 59.
    knob.setSize(36, 40);
    knob.setValue(1.0, juce::dontSendNotification);
    const auto tall = snapshot(knob);
    EXPECT_EQ(frameAt(tall, 18, 0), 58);
    EXPECT_EQ(frameAt(tall, 18, 39), 59);
    // Clears the knob's pointer to the local look before either object goes out of scope.
    knob.setLookAndFeel(nullptr);
}

TEST(ImageLooks, WidgetsOfAnotherClassOrWithoutImageDrawNothing)
{
    LookAndFeel_RotaryKnob knobLook;
    LookandFeel_toggleButton toggleLook;
    juce::Slider plain(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    DvSlider empty;
    empty.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    empty.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    juce::ToggleButton plainButton("text");
    DvToggleButton emptyButton;
    // A plain juce::Slider is not a DvSlider, and `empty` has no image bytes, so the knob look
    // must leave both fully transparent.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&plain, &empty})
    {
        c->setLookAndFeel(&knobLook);
        c->setSize(40, 40);
        EXPECT_TRUE(editortest::allTransparent(snapshot(*c)));
        c->setLookAndFeel(nullptr);
    }
    for (juce::Button* b : std::initializer_list<juce::Button*>{&plainButton, &emptyButton})
    {
        b->setLookAndFeel(&toggleLook);
        b->setSize(40, 20);
        // The on state makes sure an on frame would be chosen if anything were drawn.
        b->setToggleState(true, juce::dontSendNotification);
        EXPECT_TRUE(editortest::allTransparent(snapshot(*b)));
        b->setLookAndFeel(nullptr);
    }
}

TEST(ImageLooks, ButtonFramesFollowLookGroupAndState)
{
    // 18 frames of 20 x 10, numbered 0..17.
    const auto strip = numberedStrip(20, 10, 18);
    LookandFeel_toggleButton toggle;
    LookandFeel_pushButton push;
    LookandFeel_pushOverButton pushOver;
    struct Case
    {
        juce::LookAndFeel* look;
        int group;
        bool on;
        juce::Button::ButtonState state;
        int frame;
    };
    // Toggle: frame = on ? 1 : 0. Push: 2 * group, plus 1 when down, whatever the toggle state
    // (group 1 gives 2 or 3). PushOver: 3 * group, plus 1 when down or 2 when over (group 5 gives
    // 15, 16, 17). Group 6 would be frame 18, past the last frame, so frameAt finds nothing (-1).
    const Case cases[] = {
        {&toggle, 3, true, juce::Button::buttonNormal, 1}, // the group is ignored
        {&toggle, 0, false, juce::Button::buttonDown, 0},
        {&push, 1, false, juce::Button::buttonNormal, 2},
        {&push, 1, false, juce::Button::buttonDown, 3},
        {&push, 1, true, juce::Button::buttonOver, 2},
        {&pushOver, 5, false, juce::Button::buttonNormal, 15},
        {&pushOver, 5, false, juce::Button::buttonDown, 16},
        {&pushOver, 5, false, juce::Button::buttonOver, 17},
        {&pushOver, 6, false, juce::Button::buttonNormal, -1}, // past the strip's end
    };
    for (const auto& c : cases)
    {
        DvToggleButton b;
        b.imageData = strip.getData();
        b.imageSize = (int)strip.getSize();
        b.frameGroup = c.group;
        b.setSize(20, 10);
        b.setLookAndFeel(c.look);
        b.setToggleState(c.on, juce::dontSendNotification);
        // setState forces the button's state without any mouse events.
        b.setState(c.state);
        const auto img = snapshot(b);
        EXPECT_EQ(frameAt(img, 0, 0), c.frame) << "group " << c.group << " state " << (int)c.state;
        EXPECT_EQ(frameAt(img, 19, 9), c.frame);
        b.setLookAndFeel(nullptr);
    }
}

TEST(ImageLooks, DisabledButtonIsNotDimmed)
{
    const auto strip = numberedStrip(20, 10, 2);
    LookandFeel_toggleButton look;
    DvToggleButton b;
    b.imageData = strip.getData();
    b.imageSize = (int)strip.getSize();
    b.setSize(20, 10);
    b.setLookAndFeel(&look);
    b.setToggleState(true, juce::dontSendNotification);
    b.setEnabled(false);
    const auto img = snapshot(b);
    // A disabled button still shows its on frame at full opacity.
    EXPECT_EQ(frameAt(img, 10, 5), 1);
    EXPECT_EQ(img.getPixelAt(10, 5).getAlpha(), 255);
    b.setLookAndFeel(nullptr);
}

TEST(ImageLooks, TransparentButtonDrawsNothingButStillTakesClicks)
{
    LookandFeel_TransparentButton look;
    juce::ToggleButton b("label");
    b.setLookAndFeel(&look);
    b.setClickingTogglesState(true);
    // Triggering on mouse-down means the press alone toggles the state, with no release needed.
    b.setTriggeredOnMouseDown(true);
    b.setSize(40, 20);
    b.setVisible(true);
    EXPECT_TRUE(editortest::allTransparent(snapshot(b)));
    editortest::pressMouse(b);
    EXPECT_TRUE(b.getToggleState());
    b.setLookAndFeel(nullptr);
}
