#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The three actions through which panels reach the processor without knowing it. The editor
// builds one set, the main panel owns it and hands copies to the preset browser and to every
// impulse-response cabinet panel; all holders live inside the editor, so none outlives it.
struct EditorCallbacks
{
    std::function<bool(juce::File*)> savePreset;   // true when the preset was written
    std::function<bool(juce::File*)> loadPreset;   // true when the preset was read
    std::function<int(int, juce::String*)> loadIr; // slot, path -> IrLoadResult
};
