/*
 * Implements the plug-in window: it owns the main panel and gives it callbacks for saving and
 * loading presets and loading impulse responses, each of which reaches the processor. A 100 ms
 * timer drains the processor's peak values into the meters, calls updateUi to bring the channel,
 * model panels and cabinet files in line with the parameters and the cabinet file store, and
 * refreshes the information text when the sample rate changes.
 */
#include "editor/PluginEditor.h"

#include "plugin/DocumentText.h"
#include "plugin/PelmorAudioProcessor.h"
#include "plugin/platform/FileKind.h"

#include <cmath>

PelmorAudioProcessorEditor::PelmorAudioProcessorEditor(PelmorAudioProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p), apvts(&p.apvts), ids(&p.ids),
      cabFileState(&p.cabFileState)
{
    EditorCallbacks callbacks;
    callbacks.savePreset = [this](juce::File* f) { return presetSaveCallback(f); };
    callbacks.loadPreset = [this](juce::File* f) { return presetLoadCallback(f); };
    callbacks.loadIr = [this](int slot, juce::String* path) { return irLoadCallback(slot, path); };
    // The callbacks capture this; the destructor stops the timer and destroys the main panel
    // before any other member goes.
    mainPanel = std::make_unique<MainPanel>(*apvts, *ids, std::move(callbacks));
    addAndMakeVisible(*mainPanel);
    // Forced, because the shown channel and models start at values that may already match the
    // parameters, and without forcing neither model panel would be built.
    updateUi(true);
    startTimer(100);
    setSize(kWidth, kHeight);
}

PelmorAudioProcessorEditor::~PelmorAudioProcessorEditor()
{
    stopTimer();
    mainPanel.reset();
}

void PelmorAudioProcessorEditor::resized()
{
    mainPanel->setBounds(0, 0, getWidth(), getHeight());
}

int PelmorAudioProcessorEditor::meterSegments(float peak)
{
    // Limited in floating point first: a NaN or a huge peak must not reach the integer conversion.
    const float n = peak * 22.0f;
    // Examples: a peak of 0.5 gives 11 segments, 1.0 gives 22, and 1.2 gives 26.4, which is capped
    // at 24. A NaN fails the comparison and gives 24, while a negative peak gives 0.
    if (!(n < 24.0f)) return 24;
    return n > 0.0f ? (int)n : 0;
}

void PelmorAudioProcessorEditor::timerCallback()
{
    for (int c = 0; c < kNumAudioChannels; ++c)
    {
        mainPanel->inputPanel->segments[c] =
            meterSegments(processor.inPeak[(size_t)c].exchange(0.0f));
        mainPanel->outputPanel->segments[c] =
            meterSegments(processor.outPeak[(size_t)c].exchange(0.0f));
    }
    mainPanel->inputPanel->repaint();
    mainPanel->outputPanel->repaint();

    // Forces a full rebind when the cabinet file store has flagged a change, clearing the flag in
    // the same step.
    updateUi(cabFileState->uiDirty.exchange(false));

    const double rate = processor.getSampleRate();
    if (!(rate == mainPanel->lastSampleRate))
    {
        mainPanel->lastSampleRate = rate;
        mainPanel->infoPanel->refreshInfoText();
    }
}

void PelmorAudioProcessorEditor::updateUi(bool force)
{
    auto& main = *mainPanel;
    const int ch = rawParameterIndex(*apvts, channelId, kNumChannels - 1);
    const int model = rawParameterIndex(*apvts, ids->selectedAmpIds[(size_t)ch], kNumAmpModels - 1);
    const auto& ampName = ampModelNames[(size_t)model];
    const auto& cabName = cabModelNames[1];

    const int oldChannel = main.channelSelectPanel->shownChannel;
    const auto& oldAmp =
        ampModelNames[(size_t)juce::jlimit(0, kNumAmpModels - 1, main.ampSelectPanel->shownModel)];
    const auto& oldCab =
        cabModelNames[(size_t)juce::jlimit(0, kNumCabModels - 1, main.cabSelectPanel->shownCab)];

    main.channelSelectPanel->shownChannel = ch;
    // Sets the button without notification, so channelButtonClicked does not write the parameter
    // back; the radio group switches the other channel buttons off.
    main.channelSelectPanel->channelButtons[ch].setToggleState(true, juce::dontSendNotification);
    if (force || ch != oldChannel || ampName != oldAmp) main.showAmpPanel(ch, ampName);
    if (force || ch != oldChannel || cabName != oldCab) main.showCabPanel(ch, cabName);

    auto& cab = *main.cabPanel;
    for (int slot = 0; slot < cab.getNumFiles(); ++slot)
    {
        const auto path = cabFileState->getCabFile(ch, 0); // copied out under the store's lock
        // A slot's file and error are pushed to the panel only when the stored path differs from
        // the one the panel shows.
        if (path != cab.getFile(slot)) cab.setFile(slot, path, cabFileState->getCabError(ch, slot));
    }
}

int PelmorAudioProcessorEditor::irLoadCallback(int slot, juce::String* path)
{
    // Loads into the processor's current channel as read at call time, not into the shown channel.
    return processor.loadCabFile(processor.channel.load(), slot, *path);
}

bool PelmorAudioProcessorEditor::presetLoadCallback(juce::File* file)
{
    std::unique_ptr<juce::XmlElement> document;
    const auto path = file != nullptr ? file->getFullPathName() : juce::String();
    // Only a regular file of sensible size is read: a folder, a device or a huge file loads
    // nothing, but the apply step below still runs as after any failed load.
    if (path.isNotEmpty() && platform::isRegularFile(path) && file->getSize() <= kMaxPresetBytes)
        document = parseDocumentText(file->loadFileAsString());

    if (document != nullptr)
    {
        const auto result = processor.loadStateDocument(*document);
        return result.parametersLoaded || result.filesLoaded;
    }
    // A failed or skipped read still applies an empty parse result, as after any failed load, and
    // then reports failure.
    processor.applyLoadedState(StateParseResult{});
    return false;
}

bool PelmorAudioProcessorEditor::presetSaveCallback(juce::File* file)
{
    const auto document = createStateXml(*apvts, *cabFileState);
    // Fails without writing when no document was built or no file was given.
    if (document == nullptr || file == nullptr) return false;
    return document->writeTo(*file);
}

juce::String PelmorAudioProcessorEditor::getPluginFormatName()
{
    return pluginFormatName(juce::PluginHostType::getPluginLoadedAs());
}
