/*
 * Drives the full editor window created by the processor. It covers the fixed size and panels,
 * meter segments from peaks, channel and model switching, the information page, the tooltip window
 * and the presets view with its dialog. Most changes are made through the processor's parameters
 * and reach the window only when a test calls timerCallback, which is where the editor polls the
 * processor. TemporaryHome gives each test its own home folders, where presets and the trash are
 * written. Delayed actions are awaited by pumping the message loop.
 */
#include "EditorTestSupport.h"
#include "editor/PluginEditor.h"
#include "editor/PresetsPanel.h"
#include "plugin/PelmorAudioProcessor.h"
#include "plugin/platform/UserFolders.h"
#include "tests/plugin/TemporaryHome.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <limits>

namespace
{
using vtest::pumpMessages;
using vtest::pumpMessagesUntil;

// Members are built in order, so home exists before the processor and editor, and is destroyed
// after both.
struct EditorWindow : ::testing::Test
{
    vtest::TemporaryHome home;
    std::unique_ptr<PelmorAudioProcessor> processor = std::make_unique<PelmorAudioProcessor>();
    std::unique_ptr<PelmorAudioProcessorEditor> editor{
        static_cast<PelmorAudioProcessorEditor*>(processor->createEditor())};
    // A reference into the editor, valid only while editor is alive.
    MainPanel& main = *editor->mainPanel;

    // Destroys the editor before the processor that created it, while the temporary home still
    // exists.
    ~EditorWindow() override
    {
        editor.reset();
        processor.reset();
    }

    // Reads the parameter's normalised value, from 0 to 1.
    float value(const juce::String& id) const
    {
        return processor->apvts.getParameter(id)->getValue();
    }
    void set(const juce::String& id, float normalised)
    {
        // Sets a normalised value through setParameterNotifyingHost, the way these tests stand in
        // for a host change; the window follows it on the next timerCallback.
        setParameterNotifyingHost(processor->apvts, id, normalised);
    }
    const ParameterIdTable& ids() const { return processor->ids; }
};
} // namespace

TEST(EditorMeter, SegmentsFollowThePeakAndClampNonFiniteOnes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float peak;
        int segments;
    } cases[] = {{0.0f, 0},           {0.5f, 11}, {1.0f, 22},          {1.2f, 24}, {1e30f, 24},
                 {24.0f / 22.0f, 24}, {-0.5f, 0}, {std::nanf(""), 24}, {inf, 24},  {-inf, 0}};
    // Segments grow 22 per unit of peak and cap at 24: 0.5 gives 11, 1.0 gives 22, 1.2 gives 26.4
    // capped to 24, and 24/22 gives exactly 24. Negative values and -inf give 0, while NaN and
    // +inf give the full 24.
    for (const auto& c : cases)
        EXPECT_EQ(PelmorAudioProcessorEditor::meterSegments(c.peak), c.segments) << c.peak;
}

TEST_F(EditorWindow, IsAFixedWindowWithTheMainPanelAndTheRealEditor)
{
    // The window is 984 x 461, cannot be resized, and the main panel fills it.
    EXPECT_EQ(editor->getWidth(), 984);
    EXPECT_EQ(editor->getHeight(), 461);
    EXPECT_EQ(main.getBounds(), juce::Rectangle<int>(0, 0, 984, 461));
    EXPECT_FALSE(editor->isResizable());
    ASSERT_NE(main.ampPanel, nullptr);
    EXPECT_EQ(main.ampPanel->getName(), "Tovel");
    EXPECT_EQ(main.cabPanel->getName(), "irCab");
    // No tooltip window exists until tooltips are switched on, and lastSampleRate stays 0 until a
    // tick sees a rate.
    EXPECT_FALSE(main.tooltipWindow);
    EXPECT_EQ(main.lastSampleRate, 0.0);
}

TEST_F(EditorWindow, TickTakesThePeaksIntoTheMeters)
{
    // A NaN and a huge peak must be clamped as in the meter test, and timerCallback must reset
    // every peak to zero once it has read it.
    processor->inPeak[0] = 0.5f;
    processor->inPeak[1] = std::nanf("");
    processor->outPeak[0] = 1.0f;
    processor->outPeak[1] = 1e30f;
    editor->timerCallback();
    EXPECT_EQ(main.inputPanel->segments[0], 11);
    EXPECT_EQ(main.inputPanel->segments[1], 24);
    EXPECT_EQ(main.outputPanel->segments[0], 22);
    EXPECT_EQ(main.outputPanel->segments[1], 24);
    for (const auto& p : {&processor->inPeak, &processor->outPeak})
        for (const auto& v : *p) EXPECT_EQ(v.load(), 0.0f);
}

TEST_F(EditorWindow, ChannelSwitchRebindsTheKnobsToTheNewChannel)
{
    // The amp selection has four steps over 0 to 1, so 1/3 selects model 1. The channel parameter
    // has three steps, 0, 0.5 and 1, so 0.5 selects channel B.
    auto* panel = main.ampPanel.get();
    set(ids().selectedAmpIds[1], 1.0f / 3.0f); // B uses A's model
    set(channelId, 0.5f);
    editor->timerCallback();
    // With the same model on both channels the panel object is kept and only its knobs are
    // rebound.
    EXPECT_EQ(main.ampPanel.get(), panel); // same model: the panel is kept
    EXPECT_EQ(main.channelSelectPanel->shownChannel, 1);
    EXPECT_TRUE(main.channelSelectPanel->channelButtons[1].getToggleState());
    EXPECT_FALSE(main.channelSelectPanel->channelButtons[0].getToggleState());

    const float a0 = value(ids().ampSliderIds[0][0]);
    // Sync notification makes the attachment write the parameter before the checks: the knob now
    // drives channel B's slider and leaves channel A's alone.
    main.ampPanel->getKnob(0)->setValue(0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(ids().ampSliderIds[1][0]), 0.9f);
    EXPECT_EQ(value(ids().ampSliderIds[0][0]), a0);
    set(ids().cabSliderIds[1], 0.25f);
    // The cabinet knob also follows channel B's parameter.
    EXPECT_FLOAT_EQ((float)main.cabPanel->getKnob(0)->getValue(), 0.25f);
}

TEST_F(EditorWindow, ModelButtonsStepWithoutWrapAndCentreTheKnobs)
{
    set(ids().selectedAmpIds[1], 1.0f / 3.0f);
    set(channelId, 0.5f);
    editor->timerCallback();
    // Channel C's selection is saved to show that stepping on channel B leaves it untouched.
    const float c = value(ids().selectedAmpIds[2]);
    set(ids().ampSliderIds[1][3], 0.1f);
    set(ids().cabSliderIds[1], 0.2f);
    // Stepping moves the shown channel's selection by 1/3 and puts every amp knob of that channel
    // at 0.5, while the cabinet knob keeps its value.
    main.ampSelectPanel->nextAmpClicked(); // Tovel -> Brakk on channel B
    EXPECT_FLOAT_EQ(value(ids().selectedAmpIds[1]), 2.0f / 3.0f);
    for (const auto& id : ids().ampSliderIds[1]) EXPECT_FLOAT_EQ(value(id), 0.5f);
    EXPECT_FLOAT_EQ(value(ids().cabSliderIds[1]), 0.2f);
    EXPECT_FLOAT_EQ(value(ids().selectedAmpIds[0]), 1.0f / 3.0f);
    EXPECT_EQ(value(ids().selectedAmpIds[2]), c);

    // The parameter changes at once, but the panel is replaced only on the next tick.
    EXPECT_EQ(main.ampPanel->getName(), "Tovel"); // the window follows on the next tick
    editor->timerCallback();
    EXPECT_EQ(main.ampPanel->getName(), "Brakk");
    EXPECT_EQ(main.ampSelectPanel->shownModel, 2);
    // The new panel is inserted below the presets panel in child order, so the presets overlay
    // still covers it.
    EXPECT_LT(main.getIndexOfChildComponent(main.ampPanel.get()),
              main.getIndexOfChildComponent(main.presetsPanel.get()));

    main.ampSelectPanel->nextAmpClicked();
    editor->timerCallback();
    // At 1.0 there is nothing after Murgo, so another step leaves the selection at 1.0 instead of
    // wrapping to 0.
    main.ampSelectPanel->nextAmpClicked(); // Murgo is the last: nothing
    EXPECT_FLOAT_EQ(value(ids().selectedAmpIds[1]), 1.0f);
    set(ids().selectedAmpIds[1], 0.0f);
    editor->timerCallback();
    EXPECT_EQ(main.ampPanel->getName(), "NoAmp");
    // Stepping back from NoAmp at 0 also stays put.
    main.ampSelectPanel->previousAmpClicked();
    EXPECT_EQ(value(ids().selectedAmpIds[1]), 0.0f);
}

TEST_F(EditorWindow, ModelPanelIsRebuiltOnlyWhenSomethingChanged)
{
    // Pointers are kept to show that a tick with nothing changed keeps both the panel and its knob
    // attachments.
    auto* panel = main.ampPanel.get();
    auto* attachment = main.ampKnobAttachments[0].get();
    editor->timerCallback();
    EXPECT_EQ(main.ampPanel.get(), panel);
    EXPECT_EQ(main.ampKnobAttachments[0].get(), attachment);

    // A raised uiDirty makes the tick rebuild the attachments but keep the panel, since the model
    // is the same, and clears the flag.
    processor->cabFileState.uiDirty = true; // what a preset load raises
    editor->timerCallback();
    EXPECT_EQ(main.ampPanel.get(), panel);
    EXPECT_NE(main.ampKnobAttachments[0].get(), attachment);
    EXPECT_FALSE(processor->cabFileState.uiDirty.load());

    set(ids().selectedAmpIds[0], 1.0f); // a host change
    // A host change to channel A's selection, the channel shown, replaces the panel on the next
    // tick.
    editor->timerCallback();
    EXPECT_EQ(main.ampPanel->getName(), "Murgo");
}

TEST_F(EditorWindow, NamesOutsideTheTablesFallBack)
{
    // An index out of range falls back to NoAmp at model 0. A cabinet at index 0 is noCab with no
    // button or knob attachments, yet the same index with an unknown name gives irCab.
    main.showAmpPanel(7, "Nothing");
    EXPECT_EQ(main.ampPanel->getName(), "NoAmp");
    EXPECT_EQ(main.ampSelectPanel->shownModel, 0);
    main.showCabPanel(0, cabModelNames[0]);
    EXPECT_EQ(main.cabPanel->getName(), "noCab");
    EXPECT_EQ(main.cabSelectPanel->shownCab, 0);
    for (const auto& a : main.cabButtonAttachments) EXPECT_FALSE(a);
    EXPECT_FALSE(main.cabKnobAttachments[0]);
    main.showCabPanel(0, "Nothing");
    EXPECT_EQ(main.cabPanel->getName(), "irCab");
}

TEST_F(EditorWindow, ChannelButtonSetsTheChannelParameter)
{
    auto& c = main.channelSelectPanel->channelButtons[2];
    // The button is switched on first, as a click would; button 2 then sets the channel to the top
    // of its range, 1.0.
    c.setToggleState(true, juce::dontSendNotification);
    main.channelSelectPanel->channelButtonClicked(2);
    EXPECT_EQ(value(channelId), 1.0f);
}

TEST_F(EditorWindow, InformationTextShowsPlatformFormatAndRate)
{
    // platformLine adds " - " and the format only when a format is given; pluginFormatName returns
    // an empty string for VST and AAX.
    EXPECT_EQ(InfoPanel::platformLine("VST3"), "Linux 64 bit - VST3");
    EXPECT_EQ(InfoPanel::platformLine(""), "Linux 64 bit");
    using W = juce::AudioProcessor;
    EXPECT_EQ(pluginFormatName(W::wrapperType_VST3), "VST3");
    EXPECT_EQ(pluginFormatName(W::wrapperType_AudioUnit), "Audio Unit");
    EXPECT_EQ(pluginFormatName(W::wrapperType_AudioUnitv3), "AUv3");
    EXPECT_EQ(pluginFormatName(W::wrapperType_Standalone), "Standalone");
    EXPECT_EQ(pluginFormatName(W::wrapperType_VST), "");
    EXPECT_EQ(pluginFormatName(W::wrapperType_AAX), "");

    // The wrapper type is global, so it is saved and restored to keep VST3 from leaking into other
    // tests.
    const auto saved = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = W::wrapperType_VST3;
    processor->setRateAndBufferSizeDetails(48000.0, 256);
    editor->timerCallback();
    const auto lines = juce::StringArray::fromLines(main.infoPanel->infoText.getText());
    EXPECT_EQ(lines[0], "Linux 64 bit - VST3");
    // The second line carries the sample rate set off by spaces.
    EXPECT_TRUE(lines[1].contains(" 48000 ")) << lines[1];
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = saved;

    // The marker shows that a tick at an unchanged rate leaves the text alone, while a new rate
    // rebuilds it and is stored in lastSampleRate.
    main.infoPanel->infoText.setText("marker");
    editor->timerCallback(); // same rate: not rebuilt
    EXPECT_EQ(main.infoPanel->infoText.getText(), "marker");
    processor->setRateAndBufferSizeDetails(44100.0, 256);
    editor->timerCallback();
    EXPECT_TRUE(main.infoPanel->infoText.getText().contains(" 44100 "));
    EXPECT_EQ(main.lastSampleRate, 44100.0);
}

TEST_F(EditorWindow, InformationPageOpensLateAndClosesWithPlainEscape)
{
    auto& info = *main.infoPanel;
    main.ampSelectPanel->infoButton.setToggleState(true, juce::dontSendNotification);
    main.ampSelectPanel->infoButtonClicked();
    EXPECT_FALSE(info.isVisible()); // deferred by 100 ms
    // The page appears only once the message loop runs, and the fade panel appears with it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return info.isVisible(); }));
    EXPECT_TRUE(main.fadePanel->isVisible());

    // Shift+Escape, or Escape arriving from another component, is not handled. Only plain Escape
    // on the page closes it, which also hides the fade panel and turns the info button off.
    EXPECT_FALSE(info.keyPressed(
        juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), &info));
    EXPECT_FALSE(info.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), main.fadePanel.get()));
    EXPECT_TRUE(info.isVisible());
    EXPECT_TRUE(info.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &info));
    EXPECT_FALSE(info.isVisible());
    EXPECT_FALSE(main.fadePanel->isVisible());
    EXPECT_FALSE(main.ampSelectPanel->infoButton.getToggleState());
}

TEST_F(EditorWindow, DeferredOpenAfterTheEditorClosedDoesNothing)
{
    // Both opens are delayed; the editor is destroyed first and the loop is pumped so the delayed
    // calls run. There are no checks: the test passes when they run without failing.
    main.ampSelectPanel->infoButtonClicked();
    main.channelSelectPanel->presetsButtonClicked();
    editor.reset();
    pumpMessages(250);
}

TEST_F(EditorWindow, TooltipSwitchMakesOneWindowAndRemovesIt)
{
    auto& info = *main.infoPanel;
    // Switching on creates one window with main.tooltipLook, a repeated click while on keeps that
    // same window, and switching off removes it.
    info.tooltipSwitch.setToggleState(true, juce::dontSendNotification);
    info.tooltipSwitchClicked();
    auto* window = main.tooltipWindow.get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(&window->getLookAndFeel(), &main.tooltipLook);
    info.tooltipSwitchClicked();
    EXPECT_EQ(main.tooltipWindow.get(), window);
    info.tooltipSwitch.setToggleState(false, juce::dontSendNotification);
    info.tooltipSwitchClicked();
    EXPECT_FALSE(main.tooltipWindow);
}

TEST_F(EditorWindow, WebButtonOpensTheThirdLinksAddress)
{
    juce::String opened;
    // The hook replaces the opener so no browser is launched, and it is cleared right after so it
    // does not outlive this test.
    InfoPanel::urlOpenerForTests() = [&](const juce::URL& u) { opened = u.toString(false); };
    main.infoPanel->webLinkClicked();
    InfoPanel::urlOpenerForTests() = nullptr;
    // The web button opens the URL of link 2, and that URL must start with https.
    EXPECT_EQ(opened, main.infoPanel->links[2].getURL().toString(false));
    EXPECT_TRUE(opened.startsWith("https://"));
    EXPECT_EQ(main.infoPanel->links[0].findColour(juce::HyperlinkButton::textColourId).getARGB(),
              0xFF7A5A51u);
}

TEST_F(EditorWindow, ClosingWithATooltipShowingIsClean)
{
    // The editor is put on the desktop so a tip can actually show; destroying it while the tip is
    // up must not fail.
    editor->addToDesktop(0);
    editor->setVisible(true);
    main.setTooltipsOn(true);
    main.tooltipWindow->displayTip({100, 100}, "tip");
    pumpMessages(50);
    editor.reset();
}

// --- presets -------------------------------------------------------------------------------------

namespace
{
// Shows the presets view and starts a listing at construction, so the tree begins reading the
// presets folder before each test.
struct PresetView : EditorWindow
{
    PresetsPanel& view = *main.presetsPanel;
    juce::File presets{presetsFolder()};

    PresetView()
    {
        view.setShown(true);
        view.browser->refresh();
    }

    // Selects an item of the tree once the background reader has listed it.
    bool select(const juce::File& f)
    {
        // The browser's display component is assumed to be a tree; selection is made through it.
        auto* tree = dynamic_cast<juce::FileTreeComponent*>(view.browser->getDisplayComponent());
        view.browser->refresh();
        // The selection is retried on every poll because the background reader may not have listed
        // the file yet. The result is false if the wait ends before the file is highlighted.
        return pumpMessagesUntil(
            [&]
            {
                tree->setSelectedFile(f);
                return view.browser->getHighlightedFile() == f;
            });
    }
    PresetsDialogPanel& dialog() { return *view.dialog; }
    // Opens the action's dialog, types name and confirms at once.
    void run(int action, const juce::String& name)
    {
        // If no dialog opens, the ASSERT ends run early.
        view.performPresetAction(action);
        ASSERT_NE(view.dialog, nullptr);
        dialog().nameEditor.setText(name, false);
        dialog().confirmPresetDialog(dialog().kind, 1);
    }
    juce::Array<juce::File> everything() const
    {
        // Every file and folder under the scratch area, searched recursively; comparing two
        // listings proves an action changed nothing.
        return home.scratch().findChildFiles(juce::File::findFilesAndDirectories, true);
    }
    juce::File save(const juce::String& name)
    {
        run(presetSave, name);
        // Returns where the preset should be whether or not saving worked; callers check that it
        // exists.
        return presets.getChildFile(name + ".drvl");
    }
};
} // namespace

TEST_F(PresetView, SaveAppendsTheExtensionAndReplacesAnExistingPreset)
{
    ASSERT_TRUE(save("Lead").existsAsFile());
    ASSERT_TRUE(save("Lead.drvl").existsAsFile()); // Lead.drvl.drvl
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(view.fadePanel.isVisible());

    set(inLevelId, 0.8f);
    // Saving under an existing name replaces it: the preset is saved at 0.8, the level is moved to
    // 0.1, and loading brings back 0.8.
    save("Lead");
    set(inLevelId, 0.1f);
    auto f = presets.getChildFile("Lead.drvl");
    EXPECT_TRUE(view.callbacks.loadPreset(&f));
    EXPECT_FLOAT_EQ(value(inLevelId), 0.8f);
    EXPECT_TRUE(presets.getChildFile("Sub").createDirectory());
    // A name with a slash saves into an existing subfolder.
    save("Sub/Clean");
    EXPECT_TRUE(presets.getChildFile("Sub/Clean.drvl").existsAsFile());
}

TEST_F(PresetView, NamesThatLeaveThePresetsFolderAreRefused)
{
    const auto before = everything();
    // Names that climb out of the folder, are absolute, or are empty or only dots are tried with
    // both save and new folder, and the tree must stay as it was.
    for (const char* name : {"../x", "/x", "a/../../x", "..", ".", ""})
    {
        for (int action : {presetSave, presetNewFolder}) run(action, name);
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(PresetView, LoadClosesTheViewAndDoubleClickLoadsNothing)
{
    set(inLevelId, 0.7f);
    // The file is renamed to an upper-case extension; it still lists and loads. A double click
    // loads nothing, leaving 0.3, while the load action restores 0.7.
    const auto file = save("Crunch");
    ASSERT_TRUE(file.moveFileTo(presets.getChildFile("Crunch.DRVL")));
    set(inLevelId, 0.3f);
    view.browser->refresh();
    ASSERT_TRUE(select(presets.getChildFile("Crunch.DRVL")));
    EXPECT_TRUE(view.actionButtons[presetLoad].isEnabled());
    view.fileDoubleClicked(presets.getChildFile("Crunch.DRVL"));
    EXPECT_FLOAT_EQ(value(inLevelId), 0.3f);

    view.performPresetAction(presetLoad);
    // The load dialog shows the name without its extension, and the name cannot be edited.
    EXPECT_EQ(dialog().nameEditor.getText(), "Crunch");
    EXPECT_TRUE(dialog().nameEditor.isReadOnly());
    EXPECT_EQ(dialog().titleLabel.getText(), "Load preset from");
    // The presets button is switched on so the test can see a confirmed load turn it off, along
    // with hiding the view and the fade panel.
    main.channelSelectPanel->presetsButton.setToggleState(true, juce::dontSendNotification);
    dialog().confirmPresetDialog(dialogLoad, 1);
    EXPECT_FLOAT_EQ(value(inLevelId), 0.7f);
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(main.fadePanel->isVisible());
    EXPECT_FALSE(main.channelSelectPanel->presetsButton.getToggleState());
}

TEST_F(PresetView, BadFilesLoadNothingAndKeepTheViewOpen)
{
    juce::String deep;
    // One hundred nested opening tags with no closing ones.
    for (int i = 0; i < 100; ++i) deep << "<a>";
    const auto valid = save("Good").loadFileAsString();
    // The valid saved text with a comment of 1 << 20 characters inserted before the root element,
    // so it stays well-formed but is over a megabyte.
    juce::String padded =
        valid.replace("<VantorixState", "<!-- " + juce::String::repeatedString("x", 1 << 20) +
                                            " -->\r\n<VantorixState");
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {{"NotXml", "this is no document"},
                 {"OtherRoot", "<Something a=\"1\"/>"},
                 {"Deep", deep},
                 {"Huge", padded}};
    set(inLevelId, 0.42f);
    for (const auto& c : cases)
    {
        auto f = presets.getChildFile(juce::String(c.name) + ".drvl");
        ASSERT_TRUE(f.replaceWithText(c.text));
        ASSERT_TRUE(select(f)) << c.name;
        view.performPresetAction(presetLoad);
        dialog().confirmPresetDialog(dialogLoad, 1);
        // Every bad file must leave the view open and the level at 0.42.
        EXPECT_TRUE(view.isVisible()) << c.name;
        EXPECT_FLOAT_EQ(value(inLevelId), 0.42f) << c.name;
    }
    auto folder = presets;
    // A folder and an empty File are refused by loadPreset.
    EXPECT_FALSE(view.callbacks.loadPreset(&folder));
    juce::File none;
    EXPECT_FALSE(view.callbacks.loadPreset(&none));
    EXPECT_FLOAT_EQ(value(inLevelId), 0.42f);
}

TEST_F(PresetView, RenameMovesIntoTheRootAndNeverReplaces)
{
    const auto lead = save("Lead");
    const auto clean = save("Clean");
    ASSERT_TRUE(presets.getChildFile("Sub").createDirectory());
    // A preset in a subfolder, renamed to a bare name, moves to the root of the presets folder.
    const auto inSub = save("Sub/Deep");
    ASSERT_TRUE(select(inSub));
    run(presetRename, "Moved");
    EXPECT_FALSE(inSub.exists());
    EXPECT_TRUE(presets.getChildFile("Moved.drvl").existsAsFile());

    ASSERT_TRUE(select(lead));
    const auto cleanText = clean.loadFileAsString();
    set(inLevelId, 0.9f);
    save("Lead");
    // Renaming onto an existing preset changes neither file, and the dialog still closes.
    run(presetRename, "Clean"); // onto an existing preset: nothing
    EXPECT_TRUE(lead.existsAsFile());
    EXPECT_EQ(clean.loadFileAsString(), cleanText);
    EXPECT_FALSE(dialog().isVisible());

    ASSERT_TRUE(select(presets.getChildFile("Sub")));
    // The dialog keeps the kind of its last use until the next action; renaming a selected folder
    // adds no extension.
    EXPECT_EQ(dialog().kind, dialogRename);
    view.performPresetAction(presetRename);
    EXPECT_EQ(dialog().titleLabel.getText(), "Rename folder");
    dialog().nameEditor.setText("Live", false);
    dialog().confirmPresetDialog(dialogRename, 1);
    EXPECT_TRUE(presets.getChildFile("Live").isDirectory()); // no extension for a folder
}

TEST_F(PresetView, NewFolderMakesNestedFoldersAndNothingForAnEmptyName)
{
    const auto before = everything();
    // An empty name creates nothing, and a slash-separated name creates both levels.
    run(presetNewFolder, "");
    EXPECT_EQ(everything(), before);
    run(presetNewFolder, "Live/Set 1");
    EXPECT_TRUE(presets.getChildFile("Live/Set 1").isDirectory());
}

TEST_F(PresetView, DeleteMovesToTheTrashOrLeavesTheItem)
{
    const auto lead = save("Lead");
    ASSERT_TRUE(select(lead));
    view.performPresetAction(presetDelete);
    EXPECT_EQ(dialog().titleLabel.getText(), "Delete preset");
    dialog().confirmPresetDialog(dialogDelete, 1);
    EXPECT_FALSE(lead.exists());
    // The trash follows the freedesktop layout: the item goes under files and a .trashinfo record
    // goes under info.
    const juce::File trash(platform::dataHomeFolder() + "/Trash");
    EXPECT_TRUE(trash.getChildFile("info/Lead.drvl.trashinfo").existsAsFile());
    EXPECT_TRUE(trash.getChildFile("files/Lead.drvl").existsAsFile());

    // A trash that cannot be made: the item stays.
    ASSERT_TRUE(trash.deleteRecursively());
    // A plain file where the trash folder belongs makes the trash impossible to create, so the
    // deletion leaves the preset in place.
    ASSERT_TRUE(trash.replaceWithText("in the way"));
    const auto clean = save("Clean");
    ASSERT_TRUE(select(clean));
    run(presetDelete, "Clean");
    EXPECT_TRUE(clean.existsAsFile());
}

TEST_F(PresetView, ReadOnlyPresetsFolderRefusesSavingAndKeepsThePreset)
{
    // The superuser ignores file permissions, so the read-only check would not hold.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes anywhere";
    const auto lead = save("Lead");
    const auto text = lead.loadFileAsString();
    // Only the presets folder itself is made read-only; savePreset must refuse and leave the old
    // preset text unchanged.
    ASSERT_TRUE(presets.setReadOnly(true, false));
    set(inLevelId, 0.9f);
    auto target = lead;
    EXPECT_FALSE(view.callbacks.savePreset(&target));
    presets.setReadOnly(false, false);
    EXPECT_EQ(lead.loadFileAsString(), text);
}

TEST_F(PresetView, ButtonsAreEnabledByTheSelectionAndTheRoot)
{
    // One character per action button, 1 when enabled, in button order.
    auto enabled = [&]
    {
        juce::String s;
        for (auto& b : view.actionButtons) s << (b.isEnabled() ? "1" : "0");
        return s;
    };
    // With nothing selected only three actions are enabled; selecting a folder enables two more,
    // and selecting a preset enables all six.
    EXPECT_EQ(enabled(), "100101");
    EXPECT_FALSE(view.goUpButton.isEnabled());
    const auto sub = presets.getChildFile("Sub");
    ASSERT_TRUE(sub.createDirectory());
    const auto lead = save("Lead");
    ASSERT_TRUE(select(sub));
    EXPECT_EQ(enabled(), "111101");
    ASSERT_TRUE(select(lead));
    EXPECT_EQ(enabled(), "111111");

    // Below the root, go-up is enabled; after the delayed step the root is the presets folder
    // again and go-up is disabled.
    view.browser->setRoot(sub);
    EXPECT_TRUE(view.goUpButton.isEnabled());
    view.goUpButton.onClick();
    EXPECT_EQ(view.browser->getRoot(), sub); // goes up 100 ms later
    ASSERT_TRUE(pumpMessagesUntil([&] { return view.browser->getRoot() == presets; }));
    EXPECT_FALSE(view.goUpButton.isEnabled());
}

TEST_F(PresetView, KeysActAtOnceAndOkAfterTheDelay)
{
    view.performPresetAction(presetSave);
    dialog().nameEditor.setText("Typed", false);
    // OK acts only after a delay, so the preset does not exist straight after the click.
    dialog().dialogButtons[1].onClick();
    EXPECT_FALSE(presets.getChildFile("Typed.drvl").exists());
    ASSERT_TRUE(pumpMessagesUntil([&] { return presets.getChildFile("Typed.drvl").exists(); }));

    view.performPresetAction(presetSave);
    dialog().nameEditor.setText("Returned", false);
    EXPECT_TRUE(dialog().nameEditor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    pumpMessages(20);
    EXPECT_TRUE(presets.getChildFile("Returned.drvl").exists());

    ASSERT_TRUE(select(presets.getChildFile("Typed.drvl")));
    view.performPresetAction(presetDelete);
    auto& d = dialog();
    const juce::KeyPress ret(juce::KeyPress::returnKey), esc(juce::KeyPress::escapeKey);
    // In the delete dialog Return and Ctrl+Escape are not handled; plain Escape closes it and
    // deletes nothing.
    EXPECT_FALSE(d.keyPressed(ret, &d)); // delete only through OK
    EXPECT_FALSE(d.keyPressed(
        juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), &d));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.keyPressed(esc, &d));
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(presets.getChildFile("Typed.drvl").exists());

    set(inLevelId, 0.6f);
    // In the load dialog Return confirms the load and closes the presets view.
    view.performPresetAction(presetLoad);
    EXPECT_TRUE(dialog().keyPressed(ret, &dialog()));
    EXPECT_FALSE(view.isVisible());

    view.setShown(true);
    // Alt+Escape is ignored by the view, and plain Escape hides it.
    EXPECT_FALSE(view.keyPressed(
        juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), &view));
    EXPECT_TRUE(view.keyPressed(esc, &view));
    EXPECT_FALSE(view.isVisible());
}

TEST(PresetBrowserLook, RowsHideOnlyTheExactExtension)
{
    using L = LookandFeel_FileBrowser;
    // Only an exact lower-case .drvl on a file is removed, and only once. Folders keep their full
    // name, and a dot in the parent folder does not count.
    EXPECT_EQ(L::shownName("/p/Lead.drvl", false), "Lead");
    EXPECT_EQ(L::shownName("/p/Lead.drvl.drvl", false), "Lead.drvl");
    EXPECT_EQ(L::shownName("/p/Crunch.DRVL", false), "Crunch.DRVL");
    EXPECT_EQ(L::shownName("/p/Set.drvl", true), "Set.drvl");
    EXPECT_EQ(L::shownName("/p.x/Lead", false), "Lead");
}

TEST(PresetBrowserLook, TrianglesPointAndColourByState)
{
    LookandFeel_FileBrowser look;
    for (bool open : {false, true})
    {
        // The centre pixel's colour depends only on the open state, not on the red colour passed
        // in.
        juce::Image img(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(img);
        look.drawTreeviewPlusMinusBox(g, {0.0f, 0.0f, 20.0f, 20.0f}, juce::Colours::red, open,
                                      true);
        EXPECT_EQ(img.getPixelAt(10, 10).getARGB(), open ? 0xFFC3AE83u : 0xFFAC8E52u);
        // Open points down: the top corners are filled; closed points right: the right edge
        // is filled only at mid-height.
        EXPECT_EQ(img.getPixelAt(13, 6).getAlpha() != 0, open);
    }
}

// --- snapshots -----------------------------------------------------------------------------------

TEST_F(EditorWindow, SnapshotsOfTheWindow)
{
    // The window is put on the desktop for snapshots. Each amp model is selected on channel A at
    // its step m / 3 and written under that model's name.
    editor->addToDesktop(0);
    editor->setVisible(true);
    const auto plain = editortest::snapshot(*editor);
    editortest::writeSnapshot(plain, "editor_default");
    for (int m = 0; m < kNumAmpModels; ++m)
    {
        set(ids().selectedAmpIds[0], (float)m / 3.0f);
        editor->timerCallback();
        EXPECT_EQ(main.ampSelectPanel->shownModel, m);
        editortest::writeSnapshot(editortest::snapshot(*editor),
                                  "editor_model_" + ampModelNames[(size_t)m].toString());
    }
    // The overlays dim what lies around them.
    const auto dimmed = [&](const juce::Image& shot) {
        return shot.getPixelAt(100, 200).getBrightness() <
               plain.getPixelAt(100, 200).getBrightness();
    };
    const juce::File presets(presetsFolder());
    // Empty presets, one of them in a subfolder, are created and the loop is pumped so the tree
    // can list and select them.
    for (const char* name : {"Clean.drvl", "Crunch.drvl", "Lead.drvl", "Live/Solo.drvl"})
        presets.getChildFile(name).create();
    main.presetsPanel->setShown(true);
    main.presetsPanel->browser->refresh();
    pumpMessages(300);
    auto* tree =
        dynamic_cast<juce::FileTreeComponent*>(main.presetsPanel->browser->getDisplayComponent());
    tree->setSelectedFile(presets.getChildFile("Crunch.drvl"));
    pumpMessages(100);
    const auto presetView = editortest::snapshot(*editor);
    EXPECT_TRUE(dimmed(presetView));
    editortest::writeSnapshot(presetView, "editor_presets");
    // The presets view is hidden before the information page opens, so each snapshot shows a
    // single overlay.
    main.presetsPanel->setShown(false);
    main.infoPanel->setShown(true);
    const auto infoView = editortest::snapshot(*editor);
    EXPECT_TRUE(dimmed(infoView));
    editortest::writeSnapshot(infoView, "editor_info");
}
