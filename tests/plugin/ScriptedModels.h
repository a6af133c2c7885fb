// Stand-ins for the amplifier and cabinet models that the processor's tests install into its
// public model tables. They record what the processor hands them and shape the signal in ways a
// test can predict.
#pragma once

#include "plugin/PelmorAudioProcessor.h"

#include <xmmintrin.h>

#include <array>
#include <memory>
#include <vector>

namespace vtest
{
// y[k] = gain * x[k] + pole * y[k - 1]: a level stage that, with a pole, keeps state the way a
// filter does (a NaN once inside never leaves). Writes every work buffer over its whole length,
// so a buffer shorter than promised shows up under the address sanitizer.
class ScriptedAmp : public AmpProcessor
{
public:
    explicit ScriptedAmp(float gainIn, float poleIn = 0.0f) : gain(gainIn), pole(poleIn) {}

    juce::String getName() const override { return "Scripted"; }
    int getNumKnobs() const override { return kNumAmpKnobs; }
    int oversamplingFactor(double, bool) const override { return 1; }
    void hook() override {}

    void prepare(double sampleRate, int blockSize, bool, const float* knobs, float**) override
    {
        ++prepares;
        preparedRate = sampleRate;
        preparedBlock = blockSize;
        std::copy_n(knobs, kNumAmpKnobs, lastKnobs.begin());
        state = 0.0f;
    }

    void process(float* samples, double, int n, bool, const float* knobs, float** work) override
    {
        ++processes;
        mxcsr = _mm_getcsr();
        std::copy_n(knobs, kNumAmpKnobs, lastKnobs.begin());
        std::fill_n(work[0], n, 0.0f);
        for (int b = 1; b < PelmorAudioProcessor::kNumWorkBuffers; ++b)
            std::fill_n(work[b], 12 * n, 0.0f);
        for (int k = 0; k < n; ++k)
        {
            state = gain * samples[k] + pole * state;
            samples[k] = state;
        }
    }

    float gain, pole;
    float state = 0.0f;
    int prepares = 0, processes = 0, preparedBlock = 0;
    double preparedRate = 0.0;
    unsigned mxcsr = 0;
    std::array<float, kNumAmpKnobs> lastKnobs{};
};

// Multiplies by its gain when button 0 is on; answers loadFile with a scripted code.
class ScriptedCab : public CabProcessor
{
public:
    juce::String getName() const override { return "ScriptedCab"; }
    int getNumKnobs() const override { return 1; }
    int getNumButtons() const override { return kNumCabButtons; }
    int getNumFiles() const override { return 1; }
    void hook() override {}

    int loadFile(int slot, const juce::String& path) override
    {
        ++loads;
        preparesBeforeLastLoad = prepares;
        lastSlot = slot;
        lastPath = path;
        return answer;
    }

    void prepare(double, int blockSize, const float* knob, float**) override
    {
        ++prepares;
        preparedBlock = blockSize;
        lastKnob = *knob;
    }

    void process(float* samples, double, int n, const bool* buttons, const float* knob,
                 float**) override
    {
        ++processes;
        lastKnob = *knob;
        lastButtons = {buttons[0], buttons[1]};
        if (buttons[0])
            for (int k = 0; k < n; ++k) samples[k] *= gain;
    }

    int answer = irLoadAccepted;
    float gain = 2.0f;
    int loads = 0, lastSlot = -1, prepares = 0, processes = 0, preparedBlock = 0;
    int preparesBeforeLastLoad = -1; // prepare calls made when the last file came
    juce::String lastPath;
    float lastKnob = -1.0f;
    std::array<bool, kNumCabButtons> lastButtons{};
};

// Amplifier model m gets gain m + 2 (pole as given) and the impulse-response cabinet slot a
// scripted cabinet, for both audio channels. Answers the stand-ins by [model][channel].
struct ScriptedRig
{
    std::array<std::array<ScriptedAmp*, kNumAudioChannels>, kNumAmpModels> amps{};
    std::array<ScriptedCab*, kNumAudioChannels> cabs{};

    explicit ScriptedRig(PelmorAudioProcessor& p, float pole = 0.0f)
    {
        for (int m = 0; m < kNumAmpModels; ++m)
            for (int i = 0; i < kNumAudioChannels; ++i)
            {
                auto amp = std::make_unique<ScriptedAmp>(static_cast<float>(m + 2), pole);
                amps[m][i] = amp.get();
                p.amps[m][i] = std::move(amp);
            }
        for (int i = 0; i < kNumAudioChannels; ++i)
        {
            auto cab = std::make_unique<ScriptedCab>();
            cabs[i] = cab.get();
            p.cabs[1][i] = std::move(cab);
        }
    }
};
} // namespace vtest
