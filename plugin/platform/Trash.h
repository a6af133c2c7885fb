#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// The user's trash folder as the freedesktop trash convention names it: Trash under the data
// folder (platform::dataHomeFolder). Empty when that folder cannot be named.
juce::String homeTrashFolder();

// Moves a file or folder into the home trash: the item goes to Trash/files/ under a name no other
// trashed item uses, and Trash/info/<name>.trashinfo records its original absolute path and the
// time of deletion, so file managers can restore it. The trash folders are created when missing.
// Answers false and leaves the item where it was when it cannot be moved by a rename (another
// file system) or the trash cannot be created.
bool moveToTrash(const juce::String& path);
} // namespace platform
