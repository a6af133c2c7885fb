#pragma once

#include <juce_core/juce_core.h>

// The folders the plug-in keeps its files under, found the freedesktop way. Each answers an
// absolute path without a trailing slash, or an empty string when the folder cannot be named (no
// usable HOME): callers then create nothing rather than writing under "/" or the working folder.
// Nothing here touches the file system except to read the user-dirs file; no folder is created.
namespace platform
{
// $HOME when it is an absolute path.
juce::String homeFolder();

// $XDG_DATA_HOME when absolute, else ~/.local/share.
juce::String dataHomeFolder();

// $XDG_CONFIG_HOME when absolute, else ~/.config.
juce::String configHomeFolder();

// XDG_DOCUMENTS_DIR from user-dirs.dirs in the configuration folder ("$HOME/..." or an absolute
// path), else ~/Documents.
juce::String documentsFolder();

// The shared object (or program) this code was loaded from, with symbolic links resolved.
juce::File loadedModuleFile();
} // namespace platform
