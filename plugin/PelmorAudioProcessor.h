#pragma once

#include "CabFileState.h"
#include "ParameterIds.h"
#include "StateDocument.h"
#include "models/AmpProcessor.h"
#include "models/CabProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// The plug-in: one instance per host instance. Owns the parameter tree, the identifier table, the
// impulse-response file store, one instance of every model per audio channel and plain copies of
// the parameter values, which is all the audio thread reads.
//
// The copies are written by parameterChanged on whichever thread changed a parameter and read by
// the audio thread at the start of its next block, so they are relaxed atomics: a block may see one
// field changed and a related one not yet, and the next block sees both.
class PelmorAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener
{
public:
    PelmorAudioProcessor();
    ~PelmorAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    // Mono in and mono out, or stereo in and stereo out; nothing else, whatever its channel count.
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Stores one reported change (value in the parameter's own range). Ignored while loadingState.
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    // Re-reads every parameter, abandoning a running model switch and input-level ramp.
    void syncFromParameters();
    // Makes a channel (clamped to 0..2) active with its model taken from its parameter, and hands
    // its impulse response to the cabinets.
    void setChannel(int newChannel);
    void setSelectedAmp(int forChannel, int model);
    void setAmpSlider(int forChannel, int knob, float value);

    // Loads a state or preset document: raises loadingState, reads the document, lowers the flag
    // and applies the result.
    StateParseResult loadStateDocument(const juce::XmlElement& document);
    // Makes the plain copies and the cabinets follow a document that was just read.
    void applyLoadedState(const StateParseResult& result);

    // Sets a channel's impulse-response path and, for the active channel, hands it to the
    // cabinets; answers an IrLoadResult. A blank path is stored as it is and clears the cabinets'
    // file; a path that fails isValidAbsolutePath is stored as "" with code 1, and the cabinets
    // are still asked so that they drop the file they had. Another channel's code is answered
    // from the store without asking any cabinet.
    int loadCabFile(int forChannel, int slot, const juce::String& path);

    // Makes the seven buffers hold blocks of n samples. The new buffers are all allocated before
    // the old ones are freed; when any allocation fails the old buffers stay and the answer is
    // false.
    bool allocateBuffers(int n);

    // The parameter IDs this processor listens to, in registration order.
    juce::StringArray listenedParameterIds() const;

    static constexpr int kNumWorkBuffers = 5;

    // Scratch lent to every model call: [0] one block, [1]..[4] twelve blocks. Null until
    // allocated.
    std::array<float*, kNumWorkBuffers> workBuffers{};
    // The right channel's own set, of the same sizes, for a model that runs both channels at once.
    std::array<float*, kNumWorkBuffers> rightWorkBuffers{};
    juce::AudioProcessorValueTreeState apvts;
    ParameterIdTable ids;
    CabFileState cabFileState;
    float* rampBuffer = nullptr;    // one block: input-level and model cross-fade ramps
    float* scratchBuffer = nullptr; // one block: the incoming model's copy during a switch
    int allocatedBlock = 0;         // block size the twelve buffers hold; 0 when none
    // [model index][audio channel]; filled by the model code, empty until then.
    std::array<std::array<std::unique_ptr<AmpProcessor>, kNumAudioChannels>, kNumAmpModels> amps;
    std::array<std::array<std::unique_ptr<CabProcessor>, kNumAudioChannels>, kNumCabModels> cabs;
    int fadeBlocksLeft = 0; // audio thread only

    std::atomic<bool> loadingState{false}; // raised while a document is parsed
    std::atomic<bool> mute{false};
    const bool highQuality = true; // selects the larger oversampling factor
    std::atomic<int> channel{0};
    std::array<std::atomic<int>, kNumChannels> selectedAmp{};
    std::array<std::atomic<int>, kNumChannels>
        selectedCab{};               // always 1, the impulse-response cabinet
    std::atomic<int> currentAmp{1};  // model the audio path runs (the incoming one during a switch)
    std::atomic<int> previousAmp{1}; // model being faded out; equal to currentAmp otherwise
    std::atomic<int> currentCab{1};
    std::atomic<int> previousCab{1};
    std::atomic<float> inLevel{0.5f};
    std::atomic<float> previousInLevel{0.5f}; // start of the next block's input-gain ramp
    std::array<std::array<std::atomic<float>, kNumAmpKnobs>, kNumChannels> ampSliders{};
    std::array<std::atomic<float>, kNumChannels> cabSliders{};
    std::array<std::array<std::atomic<bool>, kNumCabButtons>, kNumChannels> cabButtons{};
    std::array<std::atomic<float>, kNumAmpKnobs> currentAmpParams{};  // given to the current model
    std::array<std::atomic<float>, kNumAmpKnobs> previousAmpParams{}; // frozen for the outgoing one
    std::array<std::atomic<float>, kNumAudioChannels> inPeak{};  // taken by the editor by exchange
    std::array<std::atomic<float>, kNumAudioChannels> outPeak{}; // likewise

private:
    void createParameters();
    float rawParameterValue(const juce::String& id) const;
    void freeBuffers();
    int numProcessedChannels() const;

    float lastCabKnob = 0.5f; // audio thread only: the cabinet knob kept over a non-finite value

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PelmorAudioProcessor)
};

// Sets a parameter as a user would: begin gesture, set the normalised value clamped to 0..1, end
// gesture. Does nothing for an unknown ID or a value that is not a number.
void setParameterNotifyingHost(juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                               float normalisedValue);
