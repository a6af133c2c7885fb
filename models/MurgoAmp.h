#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

// Descriptor of the Murgo amplifier model: its name, "Murgo".
// Data only: the model's processor and its editor panel both derive from it, so both answer the
// same name.
struct MurgoAmp
{
    juce::String modelName{ampModelNames[3].toString()};
};
