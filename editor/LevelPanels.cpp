/*
 * Builds the input and output level strips, each pairing one parameter-bound control with two
 * meter rows drawn from image strips. The editor's timer writes segments and repaints, and paint
 * then copies the matching frame for each count through paintMeters. A disabled, transparent
 * toggle lies over the meters to carry their tooltip. Each destructor clears the widgets' look
 * references before the member looks are destroyed.
 */
#include "editor/LevelPanels.h"

#include "editor/EditorStyle.h"
#include "editor/EditorTexts.h"
#include "plugin/ParameterIds.h"

#include <EditorArt.h>

namespace
{
constexpr int kMeterWidth = 106;
// Each meter frame is 106 x 15 and frame k shows k lit segments. So 24 segments read from y = 360,
// and a strip needs 375 pixels to hold counts 0 to 24.
constexpr int kMeterRow = 15;

// The transparent area over a panel's meters that carries the meter's tooltip.
void setUpTipArea(juce::Component& panel, juce::ToggleButton& tipArea, juce::LookAndFeel& look,
                  const juce::String& tip)
{
    tipArea.setLookAndFeel(&look);
    // Disabled, so a click over the meters never toggles it.
    tipArea.setEnabled(false);
    tipArea.setTooltip(tip);
    panel.addAndMakeVisible(tipArea);
}

// Draws the two meter rows of a panel: for channel c, frame segments[c] of its strip at rows[c].
void paintMeters(juce::Graphics& g, const int (&segments)[2], const void* const (&strips)[2],
                 const int (&stripSizes)[2], juce::Point<int> row0, juce::Point<int> row1)
{
    const juce::Point<int> rows[2]{row0, row1};
    for (int c = 0; c < 2; ++c)
    {
        const auto image = embeddedImage(strips[c], stripSizes[c]);
        // A strip that fails to decode leaves its row unpainted while the other row still draws.
        if (image.isValid())
            g.drawImage(image, rows[c].x, rows[c].y, kMeterWidth, kMeterRow, 0,
                        kMeterRow * segments[c], kMeterWidth, kMeterRow);
    }
}
} // namespace

// --- input -------------------------------------------------------------------------------------

InputPanel::InputPanel(juce::AudioProcessorValueTreeState& tree) : apvts(&tree)
{
    knob = makeImageKnob(EditorArt::input_knob_png, EditorArt::input_knob_pngSize,
                         editorTexts::inputKnobTip, rotaryLook);
    addAndMakeVisible(*knob);
    // The attachment refers to the knob, so it must be destroyed first; declaring it after the
    // knob gives that order.
    knobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        tree, inLevelId, *knob);
    setUpTipArea(*this, tipArea, transparentLook, editorTexts::inputMeterTip);
}

InputPanel::~InputPanel()
{
    knob->setLookAndFeel(nullptr);
    tipArea.setLookAndFeel(nullptr);
}

void InputPanel::paint(juce::Graphics& g)
{
    // Static, so the strip table is built once; index c is audio channel c.
    static const void* const strips[2]{EditorArt::meter_in_0_png, EditorArt::meter_in_1_png};
    static const int sizes[2]{EditorArt::meter_in_0_pngSize, EditorArt::meter_in_1_pngSize};
    // The two rows sit 27 pixels apart at y 14 and 41, each spanning x 26 to 132.
    paintMeters(g, segments, strips, sizes, {26, 14}, {26, 41});
}

void InputPanel::resized()
{
    knob->setBounds(162, 23, 36, 36);
    // Covers x 21 to 135 and y 11 to 58, enclosing both meter rows (26 to 132 by 14 to 29, and 26
    // to 132 by 41 to 56).
    tipArea.setBounds(21, 11, 114, 47);
}

// --- output ------------------------------------------------------------------------------------

OutputPanel::OutputPanel(juce::AudioProcessorValueTreeState& tree) : apvts(&tree)
{
    muteButton = makeDvToggleButton();
    muteButton->setClickingTogglesState(true);
    // Flips on mouse-down like the cabinet switches; the attachment then writes the new state to
    // the mute parameter.
    muteButton->setTriggeredOnMouseDown(true);
    muteButton->setTooltip(editorTexts::muteTip);
    muteButton->imageData = EditorArt::mute_button_png;
    muteButton->imageSize = EditorArt::mute_button_pngSize;
    muteButton->setLookAndFeel(&toggleLook);
    addAndMakeVisible(*muteButton);
    // Declared after muteButton, so it is destroyed before the button it refers to.
    muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        tree, muteId, *muteButton);
    setUpTipArea(*this, tipArea, transparentLook, editorTexts::outputMeterTip);
}

OutputPanel::~OutputPanel()
{
    muteButton->setLookAndFeel(nullptr);
    tipArea.setLookAndFeel(nullptr);
}

void OutputPanel::paint(juce::Graphics& g)
{
    static const void* const strips[2]{EditorArt::meter_out_0_png, EditorArt::meter_out_1_png};
    static const int sizes[2]{EditorArt::meter_out_0_pngSize, EditorArt::meter_out_1_pngSize};
    // The output rows span x 99 to 205, inside the tip area set in resized.
    paintMeters(g, segments, strips, sizes, {99, 14}, {99, 41});
}

void OutputPanel::resized()
{
    muteButton->setBounds(23, 28, 48, 25);
    // Covers x 95 to 209 and y 11 to 58, around both output rows.
    tipArea.setBounds(95, 11, 114, 47);
}
