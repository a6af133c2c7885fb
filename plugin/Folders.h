#pragma once

#include <juce_core/juce_core.h>

// The plug-in's three folders, '/' as separator. Each text is built on its first call and kept
// for the life of the process; any thread may call. An empty text means the folder could not be
// named (no usable home folder), and nothing is then created in its place.

// Where the preset browser keeps ".drvl" files: <data home>/Dravlen/Vantorix/Presets.
juce::String presetsFolder();

// The user's impulse responses, ending with '/': <documents>/Vantorix/IR/.
juce::String userIrFolder();

// The impulse responses that come with the plug-in, ending with '/': Contents/Resources/IR/ of
// the bundle this module was loaded from; empty when the module is not inside a bundle.
juce::String factoryIrFolder();

// Test seam: forgets the built texts so that the next calls read the environment again.
void resetFolderCacheForTests();

// The start-up step of every processor: creates the presets and user impulse-response folders
// when missing (with their parents), then copies each factory "*.wav" file (extension in any
// case, regular files only, no sub-folders) that the user folder has no entry of that name for.
// Failures are silent and leave whatever exists.
void prepareUserFolders(const juce::String& presets, const juce::String& userIr,
                        const juce::String& factoryIr);
