#pragma once

#include "editor/DvWidgets.h"
#include "editor/ImageLooks.h"
#include "models/BrakkAmp.h"
#include "models/MurgoAmp.h"
#include "models/NoAmp.h"
#include "models/TovelAmp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// An amplifier model's panel: its knobs over a picture of the amplifier's front. The main panel
// asks for the knobs and binds them to the active channel's parameters; the panel knows nothing of
// parameters.
class AmpPanel : public juce::Component
{
public:
    // The model's name, as in ampModelNames.
    virtual juce::String getName() const = 0;
    virtual int getNumKnobs() const = 0;
    // Knob i, owned by the panel; i in 0..getNumKnobs()-1 (not tested).
    virtual DvSlider* getKnob(int i) = 0;
};

// One row of 60 x 60 knobs at y = 40 over a 672 x 128 background picture.
class KnobRowPanel : public AmpPanel
{
public:
    ~KnobRowPanel() override;

    int getNumKnobs() const override;
    DvSlider* getKnob(int i) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    std::vector<std::unique_ptr<DvSlider>> knobs;
    LookAndFeel_RotaryKnob rotaryLook;

protected:
    // One knob per entry of tooltips, at the given x positions.
    KnobRowPanel(const juce::StringArray& tooltips, std::vector<int> knobX, const void* background,
                 int backgroundSize);

private:
    std::vector<int> knobX;
    const void* background;
    int backgroundSize;
};

class NoAmpPanel : public KnobRowPanel, public NoAmp
{
public:
    NoAmpPanel();
    juce::String getName() const override;
};

class TovelPanel : public KnobRowPanel, public TovelAmp
{
public:
    TovelPanel();
    juce::String getName() const override;
};

class BrakkPanel : public KnobRowPanel, public BrakkAmp
{
public:
    BrakkPanel();
    juce::String getName() const override;
};

class MurgoPanel : public KnobRowPanel, public MurgoAmp
{
public:
    MurgoPanel();
    juce::String getName() const override;
};

// Knob tooltips, entry i for knob i.
extern const juce::String noAmpTooltip;
extern const juce::StringArray tovelTooltips;
extern const juce::StringArray brakkTooltips;
extern const juce::StringArray murgoTooltips;
