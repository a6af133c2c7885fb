/*
 * Builds the processor: the identifier table, the parameters named from it, one instance of each
 * model per audio channel, and the listener hookup, plus the fixed answers the host asks for. The
 * order matters. The table is filled before createParameters names parameters from it, and the
 * parameters exist before syncFromParameters reads their raw values. Listeners are added last. The
 * destructor frees the buffers, removes the same listener list, then releases the cabinets before
 * the amplifiers.
 */
#include "PelmorAudioProcessor.h"

#include "editor/PluginEditor.h"

#include "Folders.h"
#include "models/BrakkProcessor.h"
#include "models/IRCabProcessor.h"
#include "models/MurgoProcessor.h"
#include "models/NoAmpProcessor.h"
#include "models/NoCabProcessor.h"
#include "models/TovelProcessor.h"

#include "dsp/Dsp.h"

PelmorAudioProcessor::PelmorAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr)
{
    buildParameterIds(ids);

    // Choose the primitives' code level before any sample code runs; a failure only means the
    // baseline level, which every entry point handles itself.
    DspInit();

    // The user's folders and the factory impulse responses, then every channel's default file.
    prepareUserFolders(presetsFolder(), userIrFolder(), factoryIrFolder());
    cabFileState.resetToDefaults();

    createParameters();
    apvts.state = juce::ValueTree("Parameters");

    // One instance of every amplifier and cabinet model per audio channel.
    for (int i = 0; i < kNumAudioChannels; ++i)
    {
        // The row index is the model index of ampModelNames: 0 NoAmp, 1 Tovel, 2 Brakk, 3 Murgo.
        // The cabinet rows follow cabModelNames: 0 noCab, 1 irCab.
        amps[0][i] = std::make_unique<NoAmpProcessor>();
        amps[1][i] = std::make_unique<TovelProcessor>();
        amps[2][i] = std::make_unique<BrakkProcessor>();
        amps[3][i] = std::make_unique<MurgoProcessor>();
        cabs[0][i] = std::make_unique<NoCabProcessor>();
        cabs[1][i] = std::make_unique<IRCabProcessor>();
    }

    // This has to come after the models exist, because setChannel inside it calls loadCabFile,
    // which hands the active channel's slot-0 file to the cabinets. It also fills every plain copy
    // from the parameters' defaults.
    syncFromParameters();

    // Registered after the sync, so every plain copy already holds a value when the first reported
    // change arrives.
    for (const auto& id : listenedParameterIds()) apvts.addParameterListener(id, this);
}

PelmorAudioProcessor::~PelmorAudioProcessor()
{
    freeBuffers();
    // Removes exactly the list that was registered, rebuilt from the same unchanged table.
    for (const auto& id : listenedParameterIds()) apvts.removeParameterListener(id, this);

    for (auto& row : cabs)
        for (auto& cab : row) cab.reset();
    for (auto& row : amps)
        for (auto& amp : row) amp.reset();
}

void PelmorAudioProcessor::createParameters()
{
    // Every float parameter has the range 0..1 and default 0.5, so normalised and plain values
    // coincide. parameterChanged can therefore store a reported value as it arrives.
    const auto addFloat = [this](const juce::String& id, const juce::String& name)
    {
        apvts.createAndAddParameter(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{id, 1}, name, juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
    };
    const auto addBool = [this](const juce::String& id, const juce::String& name)
    {
        apvts.createAndAddParameter(
            std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 1}, name, false));
    };
    // Integer parameters run from 0 to maximum. parameterChanged receives them as floats and
    // truncates them.
    const auto addInt =
        [this](const juce::String& id, const juce::String& name, int maximum, int defaultValue)
    {
        apvts.createAndAddParameter(std::make_unique<juce::AudioParameterInt>(
            juce::ParameterID{id, 1}, name, 0, maximum, defaultValue));
    };

    addFloat(inLevelId, inLevelName);
    addBool(muteId, muteName);
    // Channel runs 0..2 and starts on 0, channel A.
    addInt(channelId, channelName, kNumChannels - 1, 0);

    for (int c = 0; c < kNumChannels; ++c)
    {
        // A starts on Tovel, B on Brakk, C on Murgo.
        addInt(ids.selectedAmpIds[c], ids.ampNames[c], kNumAmpModels - 1, c + 1);
        for (int k = 0; k < kNumAmpKnobs; ++k)
            addFloat(ids.ampSliderIds[c][k], ids.ampKnobNames[c][k]);
        addFloat(ids.cabSliderIds[c], ids.cabKnobNames[c]);
        for (int b = 0; b < kNumCabButtons; ++b)
            addBool(ids.cabButtonIds[c][b], ids.cabButtonNames[c][b]);
    }
}

// Lists 36 IDs: 3 global, 3 model choices, 21 amplifier knobs, 6 cabinet buttons and 3 cabinet
// knobs. The per-channel cabinet choice is not among them, since createParameters makes no
// parameter for it.
juce::StringArray PelmorAudioProcessor::listenedParameterIds() const
{
    juce::StringArray list{inLevelId, muteId, channelId};
    for (const auto& id : ids.selectedAmpIds) list.add(id);
    for (const auto& knobs : ids.ampSliderIds)
        for (const auto& id : knobs) list.add(id);
    for (const auto& buttons : ids.cabButtonIds)
        for (const auto& id : buttons) list.add(id);
    for (const auto& id : ids.cabSliderIds) list.add(id);
    return list;
}

const juce::String PelmorAudioProcessor::getName() const
{
    return "Vantorix";
}

double PelmorAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool PelmorAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const juce::AudioChannelSet input = layouts.getMainInputChannelSet();
    // Requires that input equal output, so a mono-in, stereo-out layout is refused.
    return input == layouts.getMainOutputChannelSet() &&
           (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

bool PelmorAudioProcessor::acceptsMidi() const
{
    return false;
}
bool PelmorAudioProcessor::producesMidi() const
{
    return false;
}

// Interim: the framework's generic editor stands in for the plug-in's own.
juce::AudioProcessorEditor* PelmorAudioProcessor::createEditor()
{
    return new PelmorAudioProcessorEditor(*this);
}

bool PelmorAudioProcessor::hasEditor() const
{
    return true;
}
int PelmorAudioProcessor::getNumPrograms()
{
    // There is one program, which cannot be switched or renamed: the setters below do nothing and
    // its name is empty.
    return 1;
}
int PelmorAudioProcessor::getCurrentProgram()
{
    return 0;
}
void PelmorAudioProcessor::setCurrentProgram(int) {}
const juce::String PelmorAudioProcessor::getProgramName(int)
{
    return {};
}
void PelmorAudioProcessor::changeProgramName(int, const juce::String&) {}

// The framework's VST3 client creates every instance through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Each call gives the host a new instance, built by the constructor above.
    return new PelmorAudioProcessor();
}
