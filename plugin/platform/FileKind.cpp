/*
 * Classifies a path with stat, which follows symbolic links, and tests bare existence with lstat,
 * which does not, so a dangling link counts as existing while its kind is missing.
 */
#include "FileKind.h"

#include <sys/stat.h>

namespace platform
{
FileKind fileKind(const juce::String& path)
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::stat(path.toRawUTF8(), &info) != 0) return FileKind::missing;
    if (S_ISREG(info.st_mode)) return FileKind::regularFile;
    if (S_ISDIR(info.st_mode)) return FileKind::folder;
    return FileKind::other;
}

bool entryExists(const juce::String& path)
{
    struct stat info
    {
    };
    return path.isNotEmpty() && ::lstat(path.toRawUTF8(), &info) == 0;
}
} // namespace platform
