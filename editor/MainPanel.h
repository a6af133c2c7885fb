#pragma once

#include "editor/AmpPanels.h"
#include "editor/CabPanels.h"
#include "editor/DvWidgets.h"
#include "editor/EditorCallbacks.h"
#include "editor/ImageLooks.h"
#include "editor/LevelPanels.h"
#include "editor/TooltipLook.h"
#include "plugin/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class MainPanel;
class PresetsPanel;

// The dimming layer behind an open overlay: it takes the clicks meant for what lies beneath.
class FadePanel : public juce::Component
{
public:
    static constexpr juce::uint32 kFadeColour = 0x50000000;
    void paint(juce::Graphics& g) override;
};

// Left of the model panels: the active channel's model name, the buttons that step the model and
// the button that opens the information page. The model buttons only change parameters; the
// editor's next tick brings the window in line.
class AmpSelectPanel : public juce::Component
{
public:
    AmpSelectPanel(MainPanel& main, juce::AudioProcessorValueTreeState& tree,
                   const ParameterIdTable& idTable);
    ~AmpSelectPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    void nextAmpClicked();
    void previousAmpClicked();
    void infoButtonClicked();

    juce::AudioProcessorValueTreeState* apvts;
    const ParameterIdTable* ids;
    juce::Component::SafePointer<juce::Component> mainPanel;
    DvToggleButton nextButton;
    DvToggleButton previousButton;
    DvToggleButton infoButton;
    juce::ToggleButton tipArea;
    LookandFeel_TransparentButton transparentLook;
    LookandFeel_toggleButton toggleLook;
    LookandFeel_pushButton pushLook;
    int shownModel = 0;

private:
    // Selects model shownModel + step on the active channel with its knobs centred; nothing when
    // that leaves 0..3 (the list does not wrap).
    void stepModel(int step);
};

// Right of the model panels: the channel buttons A, B, C and the button that opens the presets.
class ChannelSelectPanel : public juce::Component
{
public:
    ChannelSelectPanel(MainPanel& main, juce::AudioProcessorValueTreeState& tree);
    ~ChannelSelectPanel() override;

    void resized() override;

    void channelButtonClicked(int i);
    void presetsButtonClicked();

    juce::AudioProcessorValueTreeState* apvts;
    juce::Component::SafePointer<juce::Component> mainPanel;
    int shownChannel = 0;
    DvToggleButton channelButtons[kNumChannels];
    DvToggleButton presetsButton;
    LookandFeel_toggleButton toggleLook;
};

// The information page: platform, plug-in format and sample rate, links, the web-page button, the
// tooltip switch and a close button. Escape closes it.
class InfoPanel : public juce::Component, public juce::KeyListener
{
public:
    explicit InfoPanel(MainPanel& main);
    ~InfoPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    void setShown(bool shown);
    void close();
    void refreshInfoText();
    void tooltipSwitchClicked();
    void webLinkClicked();

    // The first line of the information text for a plug-in format name.
    static juce::String platformLine(const juce::String& formatName);

    // Test seam: when set, receives the web page's address instead of the browser.
    static std::function<void(const juce::URL&)>& urlOpenerForTests();

    MainPanel* mainPanel;
    DvToggleButton webButton;
    DvToggleButton tooltipSwitch;
    DvToggleButton closeButton;
    juce::TextEditor infoText;
    juce::TextEditor footerText;
    // Built with their addresses: the framework's later assignment of an address copies an empty
    // block through a null pointer.
    juce::HyperlinkButton links[3];
    LookandFeel_pushButton pushLook;
    LookandFeel_toggleButton toggleLook;
    LookAndFeel_TransparentTextEditor textLook;
};

// The editor's only child: the background, the meters, the select panels, the model panels of the
// active channel bound to its parameters, and the two overlays with their fade layer.
class MainPanel : public juce::Component
{
public:
    MainPanel(juce::AudioProcessorValueTreeState& tree, const ParameterIdTable& idTable,
              EditorCallbacks&& editorCallbacks);
    ~MainPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // Shows the model's panel (another name: NoAmp / irCab) bound to channel's parameters; the
    // panel is rebuilt only when the model differs from the one shown.
    void showAmpPanel(int channel, const juce::Identifier& name);
    void showCabPanel(int channel, const juce::Identifier& name);

    std::unique_ptr<AmpPanel> makeAmpPanel(const juce::Identifier& name);
    std::unique_ptr<CabPanel> makeCabPanel(const juce::Identifier& name);
    static std::unique_ptr<AmpSelectPanel> makeAmpSelectPanel(MainPanel& main,
                                                              juce::AudioProcessorValueTreeState& t,
                                                              const ParameterIdTable& idTable);
    static std::unique_ptr<ChannelSelectPanel>
    makeChannelSelectPanel(MainPanel& main, juce::AudioProcessorValueTreeState& t);
    static std::unique_ptr<CabSelectPanel> makeCabSelectPanel();

    // Turns tooltips on (a window with a 200 ms delay, once) or off.
    void setTooltipsOn(bool on);

    juce::AudioProcessorValueTreeState* apvts;
    const ParameterIdTable* ids;
    EditorCallbacks callbacks;
    std::unique_ptr<FadePanel> fadePanel;
    std::unique_ptr<InfoPanel> infoPanel;
    std::unique_ptr<PresetsPanel> presetsPanel;
    std::unique_ptr<AmpPanel> ampPanel;
    std::unique_ptr<CabPanel> cabPanel;
    std::unique_ptr<InputPanel> inputPanel;
    std::unique_ptr<OutputPanel> outputPanel;
    std::unique_ptr<ChannelSelectPanel> channelSelectPanel;
    std::unique_ptr<AmpSelectPanel> ampSelectPanel;
    std::unique_ptr<CabSelectPanel> cabSelectPanel;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, kNumAmpKnobs>
        ampKnobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 1>
        cabKnobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>,
               kNumCabButtons>
        cabButtonAttachments;
    LookandFeel_ToolTip tooltipLook;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    double lastSampleRate = 0.0;

private:
    // Puts a model panel just behind the presets view.
    void keepBehindPresets(juce::Component& panel);
};

// The plug-in format's display name for the information page: "VST3", "Audio Unit", "AUv3",
// "Standalone", else empty.
juce::String pluginFormatName(juce::AudioProcessor::WrapperType type);

// Runs action on the message thread 100 ms from now, when target still exists then.
void afterClickDelay(juce::Component& target, std::function<void()> action);

// The raw value of a parameter truncated towards zero and kept in 0..hi; 0 for a missing one.
int rawParameterIndex(const juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                      int hi);
