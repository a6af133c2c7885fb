#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

// Descriptor of the Brakk amplifier model: its name, "Brakk".
// Data only: the model's processor and its editor panel both derive from it, so both answer the
// same name.
struct BrakkAmp
{
    juce::String modelName{ampModelNames[2].toString()};
};
