/*
 * Builds the editor's main panel and its sub-panels: the model-name and model-step buttons, the
 * channel and presets buttons, the information page, the dimming layer, and whichever amp and
 * cabinet panels the active channel uses. The select panels only write parameters or schedule
 * overlays; the editor's timer reads the parameters back and calls showAmpPanel and showCabPanel,
 * which rebuild or rebind the model panels and record what is shown in shownModel and shownCab.
 * Overlays open through afterClickDelay, which runs them 100 ms later from a timer, and only if
 * the clicked panel still exists. Opening an overlay raises the fade layer first and then the
 * overlay above it; closing hides both and turns the opening button back off.
 */
#include "editor/MainPanel.h"

#include "editor/EditorStyle.h"
#include "editor/PresetsPanel.h"
#include "editor/WindowTexts.h"
#include "plugin/PelmorAudioProcessor.h"

#include <EditorArt.h>

#include <sstream>

namespace
{
// A button drawn from an embedded strip by look, with its tooltip, added to parent.
void setUpImageButton(juce::Component& parent, DvToggleButton& button, const void* image,
                      int imageSize, juce::LookAndFeel& look, const juce::String& tip)
{
    button.imageData = image;
    button.imageSize = imageSize;
    button.setLookAndFeel(&look);
    button.setTooltip(tip);
    parent.addAndMakeVisible(button);
}

// A button that stays on while its overlay is open and switches on as the mouse goes down.
void makeOverlayToggle(DvToggleButton& button)
{
    // With clickingTogglesState the button's state has already flipped by the time onClick runs,
    // so handlers can read getToggleState directly.
    button.setClickingTogglesState(true);
    button.setTriggeredOnMouseDown(true);
}

// Opens one of the main panel's overlays 100 ms from now, when the clicked select panel and the
// main panel both still exist.
template <typename Show>
void showOverlayLater(juce::Component& selectPanel,
                      juce::Component::SafePointer<juce::Component> main, Show show)
{
    afterClickDelay(selectPanel,
                    [main, show]
                    {
                        // main is a SafePointer, so this yields null once the main panel is
                        // deleted; the dynamic_cast then also yields null, and nothing is shown.
                        if (auto* m = dynamic_cast<MainPanel*>(main.getComponent())) show(*m);
                    });
}

template <size_t N>
int indexOf(const std::array<juce::Identifier, N>& names, const juce::Identifier& name)
{
    // Linear search over the fixed name list; the first match wins and -1 means the name is
    // absent, which callers map to a default model.
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return (int)i;
    return -1;
}
} // namespace

int rawParameterIndex(const juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                      int hi)
{
    // A missing id gives a null pointer and is treated as value 0 rather than read.
    const auto* raw = tree.getRawParameterValue(id);
    const float v = raw != nullptr ? raw->load() : 0.0f;
    // Examples with hi = 2: 2.7 gives 2, 1.9 gives 1, -0.3 gives 0; NaN fails both comparisons and
    // also lands on 0.
    return v >= (float)hi ? hi : v > 0.0f ? (int)v : 0; // NaN gives 0
}

void afterClickDelay(juce::Component& target, std::function<void()> action)
{
    juce::Component::SafePointer<juce::Component> weak(&target);
    // The action runs from a timer callback on the message thread, not inside the click handling;
    // the SafePointer check skips it if target was deleted in the meantime.
    juce::Timer::callAfterDelay(100,
                                [weak, action = std::move(action)]
                                {
                                    if (weak != nullptr) action();
                                });
}

juce::String pluginFormatName(juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
    case juce::AudioProcessor::wrapperType_VST3:
        return "VST3";
    case juce::AudioProcessor::wrapperType_AudioUnit:
        return "Audio Unit";
    case juce::AudioProcessor::wrapperType_AudioUnitv3:
        return "AUv3";
    case juce::AudioProcessor::wrapperType_Standalone:
        return "Standalone";
    // Every other wrapper type gives an empty name, and platformLine then adds no suffix.
    default:
        return {};
    }
}

void FadePanel::paint(juce::Graphics& g)
{
    // Fills the whole bounds, which MainPanel::resized sets to its full local area, so the layer
    // covers every panel beneath an overlay.
    g.fillAll(juce::Colour(kFadeColour));
}

// --- amp select ---------------------------------------------------------------------------------

AmpSelectPanel::AmpSelectPanel(MainPanel& main, juce::AudioProcessorValueTreeState& tree,
                               const ParameterIdTable& idTable)
    : apvts(&tree), ids(&idTable), mainPanel(&main)
{
    setUpImageButton(*this, nextButton, EditorArt::amp_next_png, EditorArt::amp_next_pngSize,
                     pushLook, windowText(WindowText::nextAmpTip));
    nextButton.onClick = [this] { nextAmpClicked(); };
    setUpImageButton(*this, previousButton, EditorArt::amp_previous_png,
                     EditorArt::amp_previous_pngSize, pushLook,
                     windowText(WindowText::previousAmpTip));
    previousButton.onClick = [this] { previousAmpClicked(); };
    // Made a toggle before setup so it stays on while the information page is open;
    // InfoPanel::close turns it off again.
    makeOverlayToggle(infoButton);
    setUpImageButton(*this, infoButton, EditorArt::info_button_png, EditorArt::info_button_pngSize,
                     toggleLook, windowText(WindowText::infoButtonTip));
    infoButton.onClick = [this] { infoButtonClicked(); };
    // A disabled, transparent button over the model-name strip whose only job is to carry the
    // model-name tooltip.
    tipArea.setLookAndFeel(&transparentLook);
    tipArea.setTooltip(windowText(WindowText::modelNameTip));
    tipArea.setEnabled(false);
    addAndMakeVisible(tipArea);
}

AmpSelectPanel::~AmpSelectPanel()
{
    // The look objects are declared after the buttons and so are destroyed before them; detaching
    // here keeps the buttons from holding a destroyed look while they are torn down.
    for (juce::Component* c : {(juce::Component*)&nextButton, (juce::Component*)&previousButton,
                               (juce::Component*)&infoButton, (juce::Component*)&tipArea})
        c->setLookAndFeel(nullptr);
}

void AmpSelectPanel::paint(juce::Graphics& g)
{
    const auto names = embeddedImage(EditorArt::model_names_png, EditorArt::model_names_pngSize);
    // The strip stacks one 19-pixel row per model, and shownModel picks the row: model 2 reads
    // source rows 38 to 56.
    if (names.isValid()) g.drawImage(names, 12, 38, 70, 19, 0, 19 * shownModel, 70, 19);
}

void AmpSelectPanel::resized()
{
    // Button positions are given in main-panel coordinates and shifted by this panel's origin;
    // with the panel at (49, 144) the next button lands at (31, 78). tipArea is placed in local
    // coordinates instead.
    const int x = getX(), y = getY();
    nextButton.setBounds(80 - x, 222 - y, 36, 32);
    previousButton.setBounds(80 - x, 260 - y, 36, 32);
    infoButton.setBounds(62 - x, 340 - y, 72, 42);
    tipArea.setBounds(8, 36, 81, 23);
}

void AmpSelectPanel::stepModel(int step)
{
    // Steps from the model shown, not from the parameter, so several clicks before the next timer
    // tick all start from the same model.
    const int model = shownModel + step;
    if (model < 0 || model >= kNumAmpModels) return;
    const int ch = rawParameterIndex(*apvts, channelId, kNumChannels - 1);
    // The model index is normalised over the model count; with four models, model 2 is sent as
    // 2/3.
    setParameterNotifyingHost(*apvts, ids->selectedAmpIds[(size_t)ch],
                              (float)model / (float)(kNumAmpModels - 1));
    // Each of the channel's amp knobs is reset to its normalised midpoint whenever the model
    // changes.
    for (const auto& id : ids->ampSliderIds[(size_t)ch])
        setParameterNotifyingHost(*apvts, id, 0.5f);
}

void AmpSelectPanel::nextAmpClicked()
{
    stepModel(1);
}

void AmpSelectPanel::previousAmpClicked()
{
    stepModel(-1);
}

void AmpSelectPanel::infoButtonClicked()
{
    // The presets overlay is not closed here; both overlays share the same bounds and setShown
    // brings the information page to the front.
    showOverlayLater(*this, mainPanel, [](MainPanel& m) { m.infoPanel->setShown(true); });
}

// --- channel select -----------------------------------------------------------------------------

ChannelSelectPanel::ChannelSelectPanel(MainPanel& main, juce::AudioProcessorValueTreeState& tree)
    : apvts(&tree), mainPanel(&main)
{
    const void* images[] = {EditorArt::channel_a_png, EditorArt::channel_b_png,
                            EditorArt::channel_c_png};
    const int sizes[] = {EditorArt::channel_a_pngSize, EditorArt::channel_b_pngSize,
                         EditorArt::channel_c_pngSize};
    const WindowText tips[] = {WindowText::channelATip, WindowText::channelBTip,
                               WindowText::channelCTip};
    for (int i = 0; i < kNumChannels; ++i)
    {
        auto& b = channelButtons[i];
        makeOverlayToggle(b);
        // The three channel buttons share one radio group, so turning one on turns the others off.
        b.setRadioGroupId(1001);
        setUpImageButton(*this, b, images[i], sizes[i], toggleLook, windowText(tips[i]));
        b.onClick = [this, i] { channelButtonClicked(i); };
    }
    makeOverlayToggle(presetsButton);
    setUpImageButton(*this, presetsButton, EditorArt::presets_button_png,
                     EditorArt::presets_button_pngSize, toggleLook,
                     windowText(WindowText::presetsButtonTip));
    presetsButton.onClick = [this] { presetsButtonClicked(); };
}

ChannelSelectPanel::~ChannelSelectPanel()
{
    for (auto& b : channelButtons) b.setLookAndFeel(nullptr);
    presetsButton.setLookAndFeel(nullptr);
}

void ChannelSelectPanel::resized()
{
    const int x = getX(), y = getY();
    // Rows are in main-panel coordinates and are shifted by this panel's origin in the same way as
    // in AmpSelectPanel::resized.
    const int rows[] = {175, 221, 266};
    for (int i = 0; i < kNumChannels; ++i)
        channelButtons[i].setBounds(850 - x, rows[i] - y, 72, 32);
    presetsButton.setBounds(850 - x, 340 - y, 72, 42);
}

void ChannelSelectPanel::channelButtonClicked(int i)
{
    // Only a button that ends up on writes the parameter, so notifications from buttons being
    // switched off change nothing. Channels map to 0, 0.5 and 1.0.
    if (channelButtons[i].getToggleState())
        setParameterNotifyingHost(*apvts, channelId, (float)juce::jlimit(0, 2, i) * 0.5f);
}

void ChannelSelectPanel::presetsButtonClicked()
{
    showOverlayLater(*this, mainPanel, [](MainPanel& m) { m.presetsPanel->setShown(true); });
}

// --- information page ---------------------------------------------------------------------------

std::function<void(const juce::URL&)>& InfoPanel::urlOpenerForTests()
{
    // A function-local static shared by every InfoPanel; it stays empty unless a test assigns it,
    // and then it replaces the browser launch.
    static std::function<void(const juce::URL&)> opener;
    return opener;
}

InfoPanel::InfoPanel(MainPanel& main)
    : mainPanel(&main),
      links{{windowText(WindowText::link0Text), juce::URL(windowText(WindowText::link0Url))},
            {windowText(WindowText::link1Text), juce::URL(windowText(WindowText::link1Url))},
            {windowText(WindowText::link2Text), juce::URL(windowText(WindowText::link2Url))}}
{
    // Setting onClick before setUpImageButton is harmless, because setup never touches onClick.
    webButton.onClick = [this] { webLinkClicked(); };
    setUpImageButton(*this, webButton, EditorArt::web_button_png, EditorArt::web_button_pngSize,
                     pushLook, windowText(WindowText::webButtonTip));
    makeOverlayToggle(tooltipSwitch);
    setUpImageButton(*this, tooltipSwitch, EditorArt::tooltip_switch_png,
                     EditorArt::tooltip_switch_pngSize, toggleLook,
                     windowText(WindowText::tooltipSwitchTip));
    tooltipSwitch.onClick = [this] { tooltipSwitchClicked(); };
    closeButton.onClick = [this] { close(); };
    setUpImageButton(*this, closeButton, EditorArt::close_button_png,
                     EditorArt::close_button_pngSize, pushLook,
                     windowText(WindowText::closeInfoTip));

    infoText.setMultiLine(true, true);
    footerText.setMultiLine(false);
    const auto font = editorFont(15.0f, true);
    // Both text fields are display-only: no caret, no scrollbars, no context menu, and a normal
    // cursor, so they behave like labels.
    for (auto* t : {&infoText, &footerText})
    {
        t->setReadOnly(true);
        t->setCaretVisible(false);
        t->setScrollbarsShown(false);
        t->setPopupMenuEnabled(false);
        t->setAlwaysOnTop(true);
        t->setMouseCursor(juce::MouseCursor::NormalCursor);
        t->setJustification(juce::Justification::centredTop);
        t->setLookAndFeel(&textLook);
        t->setFont(font);
        addAndMakeVisible(*t);
    }

    for (auto& link : links)
    {
        link.setFont(font, true, juce::Justification::centred);
        link.setColour(juce::HyperlinkButton::textColourId, sharedTextColour.brighter(0.4f));
        addAndMakeVisible(link);
    }
    // Runs while the main panel's lastSampleRate still holds its initial 0.0, so the rate reads 0
    // until the editor's timer reports a real rate.
    refreshInfoText();
    // The panel listens to its own key events; keyPressed ignores events that originate elsewhere.
    addKeyListener(this);
}

InfoPanel::~InfoPanel()
{
    removeKeyListener(this);
    // Same reason as in AmpSelectPanel: the looks are destroyed before these components, so every
    // component using one is detached first.
    for (juce::Component* c : {(juce::Component*)&webButton, (juce::Component*)&tooltipSwitch,
                               (juce::Component*)&closeButton, (juce::Component*)&infoText,
                               (juce::Component*)&footerText, (juce::Component*)&links[0],
                               (juce::Component*)&links[1], (juce::Component*)&links[2]})
        c->setLookAndFeel(nullptr);
}

void InfoPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, EditorArt::info_background_png, EditorArt::info_background_pngSize);
}

void InfoPanel::resized()
{
    // The text fields and links use local coordinates, while the buttons are placed in main-panel
    // coordinates shifted by this panel's origin.
    const int x = getX(), y = getY();
    infoText.setBounds(28, 224, 410, 60);
    footerText.setBounds(28, getHeight() - 50, 410, 20);
    for (int i = 0; i < 3; ++i) links[i].setBounds(28, 284 + 20 * i, 410, 20);
    webButton.setBounds(635 - x, 87 - y, 139, 61);
    tooltipSwitch.setBounds(635 - x, 238 - y, 139, 31);
    closeButton.setBounds(657 - x, 365 - y, 95, 31);
}

bool InfoPanel::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    const auto mods = key.getModifiers();
    // Only a bare Escape is accepted; any other key or modifier returns false so the key passes
    // on.
    if (origin != this || key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() ||
        mods.isCtrlDown() || mods.isAltDown())
        return false;
    close();
    return true;
}

void InfoPanel::setShown(bool shown)
{
    if (!shown)
    {
        close();
        return;
    }
    // The fade layer is raised before this panel, so it ends up just beneath the page and above
    // everything else.
    mainPanel->fadePanel->toFront(true);
    mainPanel->fadePanel->setVisible(true);
    toFront(true);
    setVisible(true);
    // Focus is grabbed only when the page is actually on screen, so Escape can reach keyPressed.
    if (isShowing()) grabKeyboardFocus();
}

void InfoPanel::close()
{
    setVisible(false);
    mainPanel->fadePanel->setVisible(false);
    // dontSendNotification resets the toggle without running infoButtonClicked again, which would
    // reopen the page.
    mainPanel->ampSelectPanel->infoButton.setToggleState(false, juce::dontSendNotification);
}

juce::String InfoPanel::platformLine(const juce::String& formatName)
{
    juce::String line("Linux 64 bit");
    // For example, "VST3" gives "Linux 64 bit - VST3", and an empty name leaves just "Linux 64
    // bit".
    if (formatName.isNotEmpty()) line << " - " << formatName;
    return line;
}

void InfoPanel::refreshInfoText()
{
    std::ostringstream rate; // the stream's default format: at most six significant digits
    // Examples: 44100 prints as "44100", 44100.5 as "44100.5", and 1234567 as "1.23457e+06".
    rate << mainPanel->lastSampleRate;
    infoText.setText(platformLine(pluginFormatName(juce::PluginHostType::getPluginLoadedAs())) +
                     "\n" + windowText(WindowText::rateLabelBefore) + juce::String(rate.str()) +
                     windowText(WindowText::rateLabelAfter));
    footerText.setText(windowText(WindowText::footerText));
}

void InfoPanel::tooltipSwitchClicked()
{
    // The switch has already flipped its own state, so its current state is the requested tooltip
    // setting.
    mainPanel->setTooltipsOn(tooltipSwitch.getToggleState());
}

void InfoPanel::webLinkClicked()
{
    const juce::URL page(windowText(WindowText::link2Url));
    // A test opener, when one has been assigned, takes the address instead of the default browser.
    if (auto& opener = urlOpenerForTests())
        opener(page);
    else
        page.launchInDefaultBrowser();
}

// --- main panel ---------------------------------------------------------------------------------

MainPanel::MainPanel(juce::AudioProcessorValueTreeState& tree, const ParameterIdTable& idTable,
                     EditorCallbacks&& editorCallbacks)
    : apvts(&tree), ids(&idTable), callbacks(std::move(editorCallbacks))
{
    tooltipLook.setColour(juce::TooltipWindow::textColourId, sharedTextColour);
    // The fade panel is created before the information page, because InfoPanel::setShown and close
    // dereference mainPanel->fadePanel.
    fadePanel = std::make_unique<FadePanel>();
    infoPanel = std::make_unique<InfoPanel>(*this);
    presetsPanel = std::make_unique<PresetsPanel>(callbacks, *this);
    inputPanel = std::make_unique<InputPanel>(tree);
    outputPanel = std::make_unique<OutputPanel>(tree);
    ampSelectPanel = makeAmpSelectPanel(*this, tree, idTable);
    channelSelectPanel = makeChannelSelectPanel(*this, tree);
    cabSelectPanel = makeCabSelectPanel();
    // These panels are visible from the start. The overlays and the fade layer below are added
    // hidden, and the fade layer is added last so it sits above both overlays until setShown
    // reorders them.
    for (juce::Component* c :
         {(juce::Component*)inputPanel.get(), (juce::Component*)outputPanel.get(),
          (juce::Component*)channelSelectPanel.get(), (juce::Component*)ampSelectPanel.get()})
        addAndMakeVisible(c);
    for (juce::Component* c :
         {(juce::Component*)infoPanel.get(), (juce::Component*)presetsPanel.get(),
          (juce::Component*)fadePanel.get()})
        addChildComponent(c);
}

MainPanel::~MainPanel()
{
    // Destroys the tooltip window here, detaching its look first, before the members are torn
    // down.
    setTooltipsOn(false);
}

void MainPanel::setTooltipsOn(bool on)
{
    // The call is idempotent: switching on twice keeps the one window, and switching off without a
    // window does nothing.
    if (on && tooltipWindow == nullptr)
    {
        // The window is owned by this panel and shows tips after the mouse rests for 200 ms.
        tooltipWindow = std::make_unique<juce::TooltipWindow>(this, 200);
        tooltipWindow->setLookAndFeel(&tooltipLook);
    }
    else if (!on && tooltipWindow != nullptr)
    {
        tooltipWindow->setLookAndFeel(nullptr);
        tooltipWindow.reset();
    }
}

void MainPanel::paint(juce::Graphics& g)
{
    paintBackground(g, *this, EditorArt::main_background_png, EditorArt::main_background_pngSize);
}

void MainPanel::resized()
{
    const int x = getX(), y = getY();
    inputPanel->setBounds(49, 54, 319, 81);
    outputPanel->setBounds(706, 54, 229, 82);
    ampSelectPanel->setBounds(49, 144, 98, 264);
    channelSelectPanel->setBounds(836, 144, 99, 264);
    // Both model panels are null until their first show call, which is why they are checked before
    // being placed.
    if (ampPanel != nullptr) ampPanel->setBounds(156, 208, 672, 128);
    if (cabPanel != nullptr) cabPanel->setBounds(156, 348, 672, 46);
    // Like the select panels' buttons, the overlays are placed in editor coordinates shifted by
    // this panel's origin; the editor puts the main panel at (0, 0), so the shift is zero.
    presetsPanel->setBounds(152 - x, 16 - y, 679, 429);
    infoPanel->setBounds(152 - x, 16 - y, 679, 429);
    fadePanel->setBounds(getLocalBounds());
}

void MainPanel::keepBehindPresets(juce::Component& panel)
{
    panel.setVisible(true);
    // A newly added child would otherwise sit above the overlays; putting it behind the presets
    // panel keeps both it and the fade layer from being covered.
    if (presetsPanel != nullptr) panel.toBehind(presetsPanel.get());
}

void MainPanel::showAmpPanel(int channel, const juce::Identifier& name)
{
    const int ch = juce::jlimit(0, kNumChannels - 1, channel);
    // An unknown name gives index -1, which jmax turns into model 0, the no-amp panel.
    const int model = juce::jmax(0, indexOf(ampModelNames, name));
    const auto& modelName = ampModelNames[(size_t)model];
    // Attachments are dropped before the panel can be replaced, because they refer to the old
    // panel's knobs. Dropping them even when the panel is kept lets them be rebound to the new
    // channel's ids.
    for (auto& a : ampKnobAttachments) a.reset();
    if (ampPanel == nullptr || ampPanel->getName() != modelName.toString())
    {
        if (ampPanel != nullptr) removeChildComponent(ampPanel.get());
        ampPanel = makeAmpPanel(modelName);
        addChildComponent(*ampPanel);
    }
    // Binds at most kNumAmpKnobs knobs, or fewer when the panel has fewer, to the channel's amp
    // slider ids in order.
    for (int i = 0; i < juce::jmin(ampPanel->getNumKnobs(), kNumAmpKnobs); ++i)
        ampKnobAttachments[(size_t)i] =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                *apvts, ids->ampSliderIds[(size_t)ch][(size_t)i], *ampPanel->getKnob(i));
    // Records the shown model, which the model buttons step from and updateUi compares against;
    // the repaint redraws the name strip.
    ampSelectPanel->shownModel = model;
    ampSelectPanel->repaint();
    keepBehindPresets(*ampPanel);
    resized();
}

void MainPanel::showCabPanel(int channel, const juce::Identifier& name)
{
    const int ch = juce::jlimit(0, kNumChannels - 1, channel);
    const int found = indexOf(cabModelNames, name);
    // An unknown cabinet name falls back to model 1, unlike amps, which fall back to model 0.
    const int model = found < 0 ? 1 : found;
    const auto& modelName = cabModelNames[(size_t)model];
    for (auto& a : cabKnobAttachments) a.reset();
    for (auto& a : cabButtonAttachments) a.reset();
    if (cabPanel == nullptr || cabPanel->getName() != modelName.toString())
    {
        if (cabPanel != nullptr) removeChildComponent(cabPanel.get());
        cabPanel = makeCabPanel(modelName);
        addChildComponent(*cabPanel);
    }
    // The cabinet knob array holds a single slot, so at most one knob is bound, to the channel's
    // single cabinet slider id.
    for (int i = 0; i < juce::jmin(cabPanel->getNumKnobs(), 1); ++i)
        cabKnobAttachments[(size_t)i] =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
                *apvts, ids->cabSliderIds[(size_t)ch], *cabPanel->getKnob(i));
    for (int j = 0; j < juce::jmin(cabPanel->getNumButtons(), kNumCabButtons); ++j)
        cabButtonAttachments[(size_t)j] =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
                *apvts, ids->cabButtonIds[(size_t)ch][(size_t)j], *cabPanel->getButton(j));
    cabSelectPanel->shownCab = model;
    keepBehindPresets(*cabPanel);
    resized();
}

std::unique_ptr<AmpPanel> MainPanel::makeAmpPanel(const juce::Identifier& name)
{
    // Index 0 and unknown names (-1) both get the no-amp panel.
    switch (indexOf(ampModelNames, name))
    {
    case 1:
        return std::make_unique<TovelPanel>();
    case 2:
        return std::make_unique<BrakkPanel>();
    case 3:
        return std::make_unique<MurgoPanel>();
    default:
        return std::make_unique<NoAmpPanel>();
    }
}

std::unique_ptr<CabPanel> MainPanel::makeCabPanel(const juce::Identifier& name)
{
    // Only model 0 gives the no-cabinet panel; every other index, including -1, gives the
    // impulse-response panel, which gets the callbacks it needs to load files.
    if (indexOf(cabModelNames, name) == 0) return std::make_unique<NoCabPanel>();
    return std::make_unique<IRCabPanel>(callbacks);
}

std::unique_ptr<AmpSelectPanel> MainPanel::makeAmpSelectPanel(MainPanel& main,
                                                              juce::AudioProcessorValueTreeState& t,
                                                              const ParameterIdTable& idTable)
{
    return std::make_unique<AmpSelectPanel>(main, t, idTable);
}

std::unique_ptr<ChannelSelectPanel>
MainPanel::makeChannelSelectPanel(MainPanel& main, juce::AudioProcessorValueTreeState& t)
{
    return std::make_unique<ChannelSelectPanel>(main, t);
}

std::unique_ptr<CabSelectPanel> MainPanel::makeCabSelectPanel()
{
    return std::make_unique<CabSelectPanel>();
}
