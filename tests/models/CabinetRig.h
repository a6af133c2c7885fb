// Fixtures of the cabinet tests: a temporary folder, impulse-response files written with JUCE's own
// writers, and a rig that drives a cabinet the way the processor does.
#pragma once

#include "ModelTestSupport.h"

#include "models/CabProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cstdint>
#include <vector>

class IRCabProcessor;

namespace cabtest
{
// A new folder under the system's temporary folder, deleted with its contents on destruction.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    juce::File file(const juce::String& name) const { return root.getChildFile(name); }

    const juce::File root;
};

// Writes mono samples with a format's writer (WAV, AIFF, FLAC ...). False when it cannot.
bool writeAudioFile(juce::AudioFormat& format, const juce::File& file,
                    const std::vector<float>& samples, double rate, int bits);
bool writeWav(const juce::File& file, const std::vector<float>& samples, double rate,
              int bits = 32);

// Noise under an exponential decay: a plausible cabinet response.
std::vector<float> decayingNoise(int length, std::uint32_t seed);

// Drives one cabinet like the processor: five work buffers, two button flags and one knob.
class CabRig
{
public:
    explicit CabRig(int maxBlock);

    void prepare(CabProcessor& cab, double rate, int blockSize);
    void run(CabProcessor& cab, float* samples, int n);
    // Runs `blocks` silent blocks of blockSize samples.
    void runSilence(CabProcessor& cab, int blocks);

    std::array<bool, 2> buttons{false, false};
    float knob = 0.5f;
    double rate = 48000.0;
    int blockSize = 512;

private:
    vtest::ModelWork work;
    std::vector<float> silence;
};

// With button 0 on, runs silent blocks (sleeping between them) until the convolution plays a
// response of `length` samples, then long enough for its cross-fade to end. False on a timeout.
bool waitForResponse(IRCabProcessor& cab, CabRig& rig, int length);
} // namespace cabtest
