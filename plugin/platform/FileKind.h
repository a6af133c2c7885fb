#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// What a path names on disk, following symbolic links. Only regular files are files: a FIFO,
// device or socket counts as `other`, which callers treat like a folder so that no thread ever
// blocks opening it.
enum class FileKind
{
    missing, // nothing there, an empty path, or the query failed
    regularFile,
    folder,
    other,
};

FileKind fileKind(const juce::String& path);

// True when anything at all sits at the path, a dangling symbolic link included.
bool entryExists(const juce::String& path);

inline bool isRegularFile(const juce::String& path)
{
    return fileKind(path) == FileKind::regularFile;
}
} // namespace platform
