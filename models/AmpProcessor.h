#pragma once

#include <juce_core/juce_core.h>

// An amplifier model: turns one mono block into the amplified block, in place. The processor owns
// one instance of every model per audio channel and drives them only through this interface.
//
// knobValues always points at seven values; a model reads its first getNumKnobs() of them and the
// last of those is its output level. work is the processor's five lent buffers: work[0] one block
// long, work[1] to work[4] twelve blocks long (room for twelvefold oversampling); a model may use
// all of them as scratch during a call and keeps no pointer into them.
class AmpProcessor
{
public:
    virtual ~AmpProcessor() = default;

    virtual juce::String getName() const = 0;
    virtual int getNumKnobs() const = 0;
    virtual int oversamplingFactor(double sampleRate, bool highQuality) const = 0;

    // Sets the model up for blocks of up to blockSize samples at sampleRate.
    virtual void prepare(double sampleRate, int blockSize, bool highQuality,
                         const float* knobValues, float** work) = 0;

    // Replaces samples[0..numSamples) by the model's output. Allocates nothing.
    virtual void process(float* samples, double sampleRate, int numSamples, bool highQuality,
                         const float* knobValues, float** work) = 0;

    // A stereo block: left through this model, right through twin, the same model's instance for
    // the right channel, with its own lent buffers rightWork. Each channel ends exactly as process
    // on it would leave it; a model may run the two channels' identical filters side by side.
    virtual void processStereo(AmpProcessor& twin, float* left, float* right, double sampleRate,
                               int numSamples, bool highQuality, const float* knobValues,
                               float** work, float** rightWork)
    {
        process(left, sampleRate, numSamples, highQuality, knobValues, work);
        twin.process(right, sampleRate, numSamples, highQuality, knobValues, rightWork);
    }

    // Spare entry; every model leaves it empty and nothing calls it.
    virtual void hook() = 0;
};
