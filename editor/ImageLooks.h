#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look-and-feels of the editor's image widgets. Every knob and button is drawn as one frame of
// an embedded image strip (DvSlider, DvToggleButton); a widget of another class, or one without
// an image, draws nothing. Nothing is dimmed when a widget is disabled. None of them holds data;
// each panel owns the looks of its children.

// Base of the editor's looks: the embedded typeface is the default sans-serif face.
class DvLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DvLookAndFeel();
};

// Rotary knobs: the frame that the slider's position selects. Linear sliders: nothing.
class LookAndFeel_RotaryKnob : public DvLookAndFeel
{
public:
    // Frame of an n-frame strip for position p (0..1): trunc(p * 0.9999 * n) in floats, kept in
    // 0..n-1, so that every frame covers an equal share of the travel and 1.0 is the last frame.
    static int frameIndex(float p, int n);

    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                    juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb(juce::Graphics&, int, int, int, int, float, float, float,
                               juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float p, float,
                          float, juce::Slider&) override;
};

// Buttons that draw nothing at all: invisible, yet they take clicks when enabled and show their
// tooltip.
class LookandFeel_TransparentButton : public DvLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                              bool) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool, bool) override;
    void changeToggleButtonWidthToFitText(juce::ToggleButton&) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float, float, float, float, bool, bool,
                     bool, bool) override;
    void drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool, bool) override;
};

// Toggle buttons: frame 0 when off, 1 when on; the frame group is not used. The framework's
// highlight and pressed flags are ignored: the frame comes from the button itself.
class LookandFeel_toggleButton : public LookandFeel_TransparentButton
{
public:
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool, bool) override;

    // The frame the button shows now.
    virtual int frameFor(const juce::Button& button, int frameGroup) const;
};

// Push buttons: two frames per group, normal then pressed.
class LookandFeel_pushButton : public LookandFeel_toggleButton
{
public:
    int frameFor(const juce::Button& button, int frameGroup) const override;
};

// Push buttons with a hover frame: three frames per group, normal, pressed, hovered.
class LookandFeel_pushOverButton : public LookandFeel_toggleButton
{
public:
    int frameFor(const juce::Button& button, int frameGroup) const override;
};

// Text editors on a painted background: no fill, outline or selection highlight.
class LookAndFeel_TransparentTextEditor : public DvLookAndFeel
{
public:
    LookAndFeel_TransparentTextEditor();
};
