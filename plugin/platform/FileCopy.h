#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// Copies a regular file, replacing whatever file the target names. The bytes go to a temporary
// file beside the target, which is then renamed over it, so a reader never sees half a copy and
// two concurrent copies leave one whole file. Answers false, leaving no temporary file, when the
// source is not a regular file or anything fails.
bool copyFile(const juce::String& source, const juce::String& target);
} // namespace platform
