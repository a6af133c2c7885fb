#pragma once

#include "models/AmpProcessor.h"
#include "models/NoAmp.h"

// Amplifier model 0: the output level alone, gain 4 × g(level), with no oversampling, filtering
// or waveshaping.
class NoAmpProcessor final : public AmpProcessor, public NoAmp
{
public:
    juce::String getName() const override;
    int getNumKnobs() const override { return 1; }
    int oversamplingFactor(double, bool) const override { return 1; }
    void prepare(double sampleRate, int blockSize, bool highQuality, const float* knobValues,
                 float** work) override;
    // Uses work[0] for the level ramp when the level changes.
    void process(float* samples, double sampleRate, int numSamples, bool highQuality,
                 const float* knobValues, float** work) override;
    void hook() override {}

private:
    float lastLevel = 0.0f; // the level value last applied, raw (unclamped)
};
