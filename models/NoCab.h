#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

// Descriptor of the empty cabinet model: its name, "noCab".
// Data only: the model's processor and its editor panel both derive from it, so both answer the
// same name.
struct NoCab
{
    juce::String modelName{cabModelNames[0].toString()};
};
