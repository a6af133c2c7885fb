/*
 * Level-only model: prepare records the level knob, and process passes it with the recorded level,
 * gain 4 and work[0] to applyOutputLevel.
 */
#include "models/NoAmpProcessor.h"

#include "models/CircuitFrame.h"
#include "plugin/ParameterIds.h"

juce::String NoAmpProcessor::getName() const
{
    return ampModelNames[0].toString();
}

void NoAmpProcessor::prepare(double, int, bool, const float* knobValues, float**)
{
    lastLevel = knobValues[0];
}

void NoAmpProcessor::process(float* samples, double, int numSamples, bool, const float* knobValues,
                             float** work)
{
    // An empty block returns untouched.
    if (numSamples <= 0) return;
    applyOutputLevel(samples, numSamples, knobValues[0], lastLevel, 4.0f, work[0]);
}
