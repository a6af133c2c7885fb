/*
 * Draws the editor's knobs and buttons as frames cut from embedded image strips. drawRotarySlider
 * and drawToggleButton decode the widget's own strip through embeddedImage and copy one frame of
 * it. frameIndex and the frameFor overrides decide which frame, so the push-button variants change
 * only the frame arithmetic. The transparent button look paints nothing, and the text-editor look
 * only sets colours.
 */
#include "editor/ImageLooks.h"

#include "editor/DvWidgets.h"
#include "editor/EditorStyle.h"

DvLookAndFeel::DvLookAndFeel()
{
    // Every look here derives from this class, so the default text of all their widgets uses the
    // embedded regular face.
    setDefaultSansSerifTypeface(embeddedTypeface(false));
}

// --- knobs -------------------------------------------------------------------------------------

int LookAndFeel_RotaryKnob::frameIndex(float p, int n)
{
    // The 0.9999 factor keeps p = 1.0 inside the last frame. With n = 64, 1.0 gives 63.99, which
    // becomes 63, and 0.5 gives 31.99, which becomes 31.
    const float scaled = p * 0.9999f * (float)n;
    // The comparisons come first so that a NaN or an out-of-range position never reaches the cast.
    if (!(scaled >= 0.0f)) return 0;
    // Positions past the end clamp to the last frame.
    if (scaled >= (float)n) return n - 1;
    return juce::jlimit(0, n - 1, (int)scaled);
}

// Empty, so linear sliders drawn with this look show nothing.
void LookAndFeel_RotaryKnob::drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float,
                                                        float, float, juce::Slider::SliderStyle,
                                                        juce::Slider&)
{
}

void LookAndFeel_RotaryKnob::drawLinearSliderThumb(juce::Graphics&, int, int, int, int, float,
                                                   float, float, juce::Slider::SliderStyle,
                                                   juce::Slider&)
{
}

void LookAndFeel_RotaryKnob::drawRotarySlider(juce::Graphics& g, int x, int y, int width,
                                              int height, float p, float, float,
                                              juce::Slider& slider)
{
    const auto* knob = dynamic_cast<const DvSlider*>(&slider);
    // A widget of the wrong class, a missing strip or a zero height draws nothing.
    if (knob == nullptr || knob->imageData == nullptr || knob->imageSize <= 0 || height <= 0)
        return;
    const auto image = embeddedImage(knob->imageData, knob->imageSize);
    if (!image.isValid()) return;
    // Frames are stacked vertically, each as tall as the knob. A 1472-pixel strip on a 23-pixel
    // knob gives 64 frames; a strip shorter than the knob gives 0 frames and nothing is drawn.
    const int n = image.getHeight() / height;
    if (n <= 0) return;
    const int i = frameIndex(p, n);
    // The source frame is height by height, so frames are square and are scaled into the knob's
    // width.
    g.drawImage(image, x, y, width, height, 0, i * height, height, height);
}

// --- buttons -----------------------------------------------------------------------------------

void LookandFeel_TransparentButton::drawButtonBackground(juce::Graphics&, juce::Button&,
                                                         const juce::Colour&, bool, bool)
{
}

void LookandFeel_TransparentButton::drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool)
{
}

void LookandFeel_TransparentButton::drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool,
                                                     bool)
{
}

// Empty so that a toggle button keeps the bounds its panel sets.
void LookandFeel_TransparentButton::changeToggleButtonWidthToFitText(juce::ToggleButton&) {}

void LookandFeel_TransparentButton::drawTickBox(juce::Graphics&, juce::Component&, float, float,
                                                float, float, bool, bool, bool, bool)
{
}

void LookandFeel_TransparentButton::drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool,
                                                       bool)
{
}

void LookandFeel_toggleButton::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool,
                                                bool)
{
    const auto* b = dynamic_cast<const DvToggleButton*>(&button);
    const int w = button.getWidth(), h = button.getHeight();
    if (b == nullptr || b->imageData == nullptr || b->imageSize <= 0 || h <= 0) return;
    const auto image = embeddedImage(b->imageData, b->imageSize);
    if (!image.isValid()) return;
    // A frame below the end of the strip has no pixels and draws nothing.
    const int f = frameFor(button, b->frameGroup);
    // Copied unscaled from row f * h, so the strip must be as wide as the button and hold one
    // frame per state.
    g.drawImage(image, 0, 0, w, h, 0, f * h, w, h);
}

int LookandFeel_toggleButton::frameFor(const juce::Button& button, int) const
{
    // frameGroup is ignored because a toggle strip holds only an off frame and an on frame.
    return button.getToggleState() ? 1 : 0;
}

int LookandFeel_pushButton::frameFor(const juce::Button& button, int frameGroup) const
{
    // Hover counts as normal. Example: group 2 gives frame 4 when normal and frame 5 when pressed.
    return 2 * frameGroup + (button.getState() == juce::Button::buttonDown ? 1 : 0);
}

int LookandFeel_pushOverButton::frameFor(const juce::Button& button, int frameGroup) const
{
    switch (button.getState())
    {
    case juce::Button::buttonDown:
        // Example: group 1 gives frame 3 when normal, 4 when pressed and 5 when hovered.
        return 3 * frameGroup + 1;
    case juce::Button::buttonOver:
        return 3 * frameGroup + 2;
    case juce::Button::buttonNormal:
        break;
    }
    return 3 * frameGroup;
}

// --- text editors ------------------------------------------------------------------------------

LookAndFeel_TransparentTextEditor::LookAndFeel_TransparentTextEditor()
{
    // White at zero alpha, so the painted background shows through the fill, outline and
    // selection, while both plain and selected text stay dark brown.
    const juce::Colour clear(0x00FFFFFF);
    setColour(juce::TextEditor::backgroundColourId, clear);
    setColour(juce::TextEditor::textColourId, sharedTextColour);
    setColour(juce::TextEditor::highlightColourId, clear);
    setColour(juce::TextEditor::highlightedTextColourId, sharedTextColour);
    setColour(juce::TextEditor::outlineColourId, clear);
    setColour(juce::TextEditor::focusedOutlineColourId, clear);
}
