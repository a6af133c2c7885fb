/*
 * Builds the amplifier panels. A shared knob-row base makes one image knob per tooltip, places the
 * knobs at fixed x positions and paints the model's background picture. Each model panel gives the
 * base its tooltip list, x positions and picture, and returns its own name. The knobs start at 0.5
 * until the main panel binds them to parameters.
 */
#include "editor/AmpPanels.h"

#include "editor/EditorStyle.h"
#include "plugin/ParameterIds.h"

#include <EditorArt.h>

namespace
{
// The multi-line tip of an output-level knob: the model's line, then a short explanation.
juce::String outputLevelTip(const juce::String& model)
{
    // For "Brakk" this gives "Adjust Brakk output level", a "---" line, then the two lines of
    // advice.
    return "Adjust " + model +
           " output level\n---\nUse this control to keep\nthe output VU meter out of the red";
}

// Knob x positions: steps of 85 pixels, centred on the middle of the 672-pixel panel.
const std::vector<int> fiveKnobs{136, 221, 306, 391, 476};
// With 60-pixel knobs, five knobs span 136 to 536 and seven span 51 to 621, and both spans have
// their middle at 336, half of 672.
const std::vector<int> sevenKnobs{51, 136, 221, 306, 391, 476, 561};
} // namespace

// The number of entries sets the number of knobs. Tovel has 5, to match fiveKnobs, and Brakk and
// Murgo have 7, to match sevenKnobs, because resized reads knobX[i] for every knob.
const juce::StringArray tovelTooltips{"Adjust Tovel volume", "Adjust Tovel bass",
                                      "Adjust Tovel mids", "Adjust Tovel treble",
                                      outputLevelTip("Tovel")};
const juce::StringArray brakkTooltips{"Adjust Brakk preamp volume", "Adjust Brakk master volume",
                                      "Adjust Brakk bass",          "Adjust Brakk mids",
                                      "Adjust Brakk treble",        "Adjust Brakk presence",
                                      outputLevelTip("Brakk")};
const juce::StringArray murgoTooltips{"Adjust Murgo gain",    "Adjust Murgo master volume",
                                      "Adjust Murgo bass",    "Adjust Murgo mids",
                                      "Adjust Murgo treble",  "Adjust Murgo presence",
                                      outputLevelTip("Murgo")};

KnobRowPanel::KnobRowPanel(const juce::StringArray& tooltips, std::vector<int> x, const void* bg,
                           int bgSize)
    : knobX(std::move(x)), background(bg), backgroundSize(bgSize)
{
    for (const auto& tip : tooltips)
    {
        auto knob =
            makeImageKnob(EditorArt::amp_knob_png, EditorArt::amp_knob_pngSize, tip, rotaryLook);
        // The main panel's attachment then sets the knob to its parameter's value.
        knob->setValue(0.5, juce::sendNotificationAsync);
        addAndMakeVisible(*knob);
        knobs.push_back(std::move(knob));
    }
}

KnobRowPanel::~KnobRowPanel()
{
    // rotaryLook is declared after knobs, so it is destroyed first. Clearing each knob's
    // look-and-feel here keeps the knobs from pointing at a destroyed LookAndFeel while they are
    // torn down.
    for (auto& knob : knobs) knob->setLookAndFeel(nullptr);
}

int KnobRowPanel::getNumKnobs() const
{
    return (int)knobs.size();
}

DvSlider* KnobRowPanel::getKnob(int i)
{
    return knobs[(size_t)i].get();
}

void KnobRowPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, background, backgroundSize);
}

void KnobRowPanel::resized()
{
    // Each knob sits at y = 40 and is 60 pixels tall, so it reaches y = 100 inside the 128-pixel
    // background.
    for (size_t i = 0; i < knobs.size(); ++i) knobs[i]->setBounds(knobX[i], 40, 60, 60);
}

// A single knob at 306 spans 306 to 366, which puts it in the middle of the panel.
NoAmpPanel::NoAmpPanel()
    : KnobRowPanel({noAmpTooltip}, {306}, EditorArt::amp_noamp_png, EditorArt::amp_noamp_pngSize)
{
}

juce::String NoAmpPanel::getName() const
{
    // This panel takes its name from the first entry of ampModelNames; the other panels return
    // modelName from their model base.
    return ampModelNames[0].toString();
}

TovelPanel::TovelPanel()
    : KnobRowPanel(tovelTooltips, fiveKnobs, EditorArt::amp_tovel_png, EditorArt::amp_tovel_pngSize)
{
}

juce::String TovelPanel::getName() const
{
    return modelName;
}

BrakkPanel::BrakkPanel()
    : KnobRowPanel(brakkTooltips, sevenKnobs, EditorArt::amp_brakk_png,
                   EditorArt::amp_brakk_pngSize)
{
}

juce::String BrakkPanel::getName() const
{
    return modelName;
}

MurgoPanel::MurgoPanel()
    : KnobRowPanel(murgoTooltips, sevenKnobs, EditorArt::amp_murgo_png,
                   EditorArt::amp_murgo_pngSize)
{
}

juce::String MurgoPanel::getName() const
{
    return modelName;
}
