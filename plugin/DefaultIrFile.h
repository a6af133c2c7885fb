#pragma once

#include <juce_core/juce_core.h>

// The file name, inside the user impulse-response folder, that every channel starts with. It is
// one of the factory impulse responses, so the first start of the plug-in finds it there.
extern const juce::String defaultIrFileName;
