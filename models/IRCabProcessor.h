#pragma once

#include "models/CabProcessor.h"
#include "models/FilterPair.h"
#include "models/IRCab.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstddef>

// The impulse-response cabinet, the one every channel uses: convolution with a response read from
// an audio file and a fixed gain of 2.5 (button 0), then a high-cut filter tuned by the knob
// (button 1). With both buttons off the block passes unchanged.
//
// A file reaches the convolution in one of two ways. prepare queues the accepted file before it
// prepares the convolution, which then builds that response itself, so the first block after
// prepare already plays it. A file accepted later takes three steps on three threads: loadFile
// (any thread) validates it and records it as pending; process (the audio thread), while button 0
// is on, takes the pending file and asks the convolution to load it; the convolution's own loader
// thread reads and prepares the response, and the convolution cross-fades to it by itself.
//
// The convolution starts out passing its input through (a unit impulse). Until a response of ours
// has replaced that, the gain is never applied to what it gives: the channel plays as with button
// 0 off, then fades over one block to the convolved signal.
class IRCabProcessor final : public CabProcessor, public IRCab
{
public:
    IRCabProcessor();
    ~IRCabProcessor() override;

    juce::String getName() const override { return modelName; }
    int getNumKnobs() const override { return 1; }
    int getNumButtons() const override { return 2; }
    int getNumFiles() const override { return 1; }

    // Validates a file for slot 0 and makes it the pending response; a blank path clears the
    // response. Any failure but a wrong slot also clears it, so the channel plays dry at once.
    int loadFile(int slot, const juce::String& path) override;

    void prepare(double sampleRate, int blockSize, const float* knobs, float** work) override;
    void process(float* samples, double sampleRate, int numSamples, const bool* buttons,
                 const float* knobs, float** work) override;
    void hook() override {}

    // What the cabinet is doing: a file waits for the next block with button 0 on; the current
    // file has been handed to the convolution; the length in samples of the response the
    // convolution plays (1 before any file); whether the convolution plays nothing but responses
    // of ours, so that its output is heard. The last two only on the thread that runs process.
    bool loadIsPending() const { return loadPending.load(); }
    bool responseHandedOver() const { return irLoaded.load(); }
    int playingResponseLength() const { return convolution.getCurrentIRSize(); }
    bool responseIsLive() const { return responseLive; }

    static constexpr float kConvolutionGain = 2.5f;
    static constexpr juce::int64 kMaxFileBytes = 2000000;
    // Longest stretch of a response the convolution is given. Cabinet responses last well below a
    // second; a longer file (the byte limit still admits minutes of 8-bit mono) could not be
    // convolved in real time.
    static constexpr double kMaxResponseSeconds = 10.0;
    static constexpr int kHighCutFadeLength = 20000;
    // The convolution's own cross-fade from one response to the next.
    static constexpr double kConvolutionFadeSeconds = 0.05;

private:
    void clearResponse();
    void handOverPendingFile();
    void queueResponse(const juce::File& file, std::size_t length);
    void runConvolution(float* samples, int numSamples);
    void convolve(float* samples, int numSamples);
    void bringInFirstResponse(float* samples, int numSamples, float** work);
    void runHighCut(float* samples, double sampleRate, int numSamples, float knob, float** work);

    float currentKnob = 0.0f; // knob value the heard high-cut filter was designed for
    float targetKnob = 0.0f;  // knob value of the running high-cut fade
    PairFade highCutFade;     // which filter is heard, how far a fade has come
    FilterPair highCut;       // two cascades of two biquads

    // The last accepted file, empty when there is none. Held as a juce::File (whose full path is
    // the normalised path) so the audio thread can copy it without building a path string.
    // pendingLength: the most samples, at the file's own rate, the convolution is asked to read.
    juce::CriticalSection pathLock;
    juce::File pendingFile;
    std::size_t pendingLength = 0;

    std::atomic<bool> irLoaded{false};    // the current file went to the convolution
    std::atomic<bool> loadPending{false}; // an accepted file still has to go to the convolution

    int preparedBlock = 0; // largest block the convolution takes per call; 0 before prepare

    // Kept by prepare and process, which never run at the same time. Once one of our files has
    // been queued the convolution is never again given its pass-through: its loader builds each
    // response from a file of ours, and prepare rebuilds the last one.
    bool responseQueued = false; // a file of ours was queued to the convolution
    bool responseLive = false;   // the convolution fades only between responses of ours
    // Samples the convolution still needs to finish fading in its first response: -1 while it
    // passes through, 0 once the fade is over.
    int firstFadeLeft = -1;
    int convolutionFadeLength = 0; // kConvolutionFadeSeconds at the prepared rate, rounded up
    juce::dsp::Convolution convolution;
    juce::AudioFormatManager formatManager;
};
