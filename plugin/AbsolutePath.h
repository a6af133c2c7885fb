#pragma once

#include <juce_core/juce_core.h>

// Whether a stored impulse-response path is an acceptable absolute path, by its text alone (the
// file system is not asked). Paths written on Windows stay acceptable so that documents move
// between systems: a drive letter and colon ("C:", "C:\IR\a.wav") or a leading backslash ("\\server
// \share"). A POSIX path starting with '/' is acceptable too; "~" and relative paths are not.
// Refused anywhere: control characters, " * < > ? | and a colon other than a drive letter's.
bool isValidAbsolutePath(const juce::String& path);

// Whether an acceptable path can name a file on this system: only the POSIX form can. A path valid
// only by the Windows rules is kept in the file store and documents but never opened.
bool isLocalAbsolutePath(const juce::String& path);
