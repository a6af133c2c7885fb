#pragma once

#include "plugin/ParameterIds.h"

#include <juce_core/juce_core.h>

// Descriptor of the impulse-response cabinet model: its name, "irCab".
// Data only: the model's processor and its editor panel both derive from it, so both answer the
// same name.
struct IRCab
{
    juce::String modelName{cabModelNames[1].toString()};
};
