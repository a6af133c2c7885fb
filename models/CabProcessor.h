#pragma once

#include "models/IrLoadResult.h"

#include <juce_core/juce_core.h>

// A cabinet model: the last sound-shaping step, run in place on each audio channel after the
// amplifier model. The processor owns one instance of every cabinet model per audio channel.
//
// knobs points at the channel's cabinet knob value (0..1), buttons at its two button flags
// (convolution, high-cut). In process a model may use work[2] to work[4] as scratch of at least
// numSamples floats and keeps no pointer into them.
class CabProcessor
{
public:
    virtual ~CabProcessor() = default;

    virtual juce::String getName() const = 0;
    virtual int getNumKnobs() const = 0;
    virtual int getNumButtons() const = 0;
    virtual int getNumFiles() const = 0;

    // Accepts a file for a slot; answers an IrLoadResult. A model without file slots keeps this
    // answer for every slot and path.
    virtual int loadFile(int /*slot*/, const juce::String& /*path*/) { return irLoadNoSuchSlot; }

    virtual void prepare(double sampleRate, int blockSize, const float* knobs, float** work) = 0;
    virtual void process(float* samples, double sampleRate, int numSamples, const bool* buttons,
                         const float* knobs, float** work) = 0;

    // Spare entry; every model leaves it empty and nothing calls it.
    virtual void hook() = 0;
};
