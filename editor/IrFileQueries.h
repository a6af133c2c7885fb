#pragma once

#include <juce_core/juce_core.h>

// What the cabinet panel asks of the platform layer about impulse-response files.

// A path that names a file absolutely and holds no character a file name may not hold; no
// file-system test.
bool isValidAbsolutePath(const juce::String& path);
// The user's impulse-response folder, ending in a separator.
const juce::String& userIrFolder();
// True for an existing regular file: not a folder, FIFO, device or socket.
bool isRegularFile(const juce::String& path);
