#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

// Descriptor of the Tovel amplifier model: its name, "Tovel".
// Data only: the model's processor and its editor panel both derive from it, so both answer the
// same name.
struct TovelAmp
{
    juce::String modelName{ampModelNames[1].toString()};
};
