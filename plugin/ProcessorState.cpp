// The processor's side of the state document: what the host stores and restores, and the one
// order in which every document is loaded, host state and preset file alike.
#include "PelmorAudioProcessor.h"

void PelmorAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    writeStateBinary(*createStateXml(apvts, cabFileState), destData);
}

void PelmorAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (const auto document = readStateBinary(data, sizeInBytes)) loadStateDocument(*document);
}

StateParseResult PelmorAudioProcessor::loadStateDocument(const juce::XmlElement& document)
{
    // The tree reports every parameter while it is replaced; one re-read follows instead.
    struct LoadingScope
    {
        std::atomic<bool>& flag;
        explicit LoadingScope(std::atomic<bool>& f) : flag(f) { flag.store(true); }
        ~LoadingScope() { flag.store(false); }
    };

    StateParseResult result;
    {
        const LoadingScope loading(loadingState);
        result = parseStateXml(document, apvts, ids, cabFileState);
    }
    applyLoadedState(result);
    return result;
}

void PelmorAudioProcessor::applyLoadedState(const StateParseResult& result)
{
    if (result.parametersLoaded) syncFromParameters();

    if (result.filesLoaded)
    {
        // The parameter's own range keeps it within 0..2; NaN cannot reach it, but reads as A.
        const float raw = rawParameterValue(channelId);
        const int c = std::isnan(raw) ? 0 : static_cast<int>(juce::jlimit(0.0f, 2.0f, raw));
        loadCabFile(c, 0, cabFileState.getCabFile(c, 0));
        cabFileState.uiDirty.store(true);
    }
}
