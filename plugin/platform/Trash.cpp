/*
 * Moves an item into the user's home trash in the freedesktop layout: Trash/files receives it
 * under a free name, and Trash/info/<name>.trashinfo records its percent-encoded original path and
 * local deletion time. moveToTrash creates the trash folders and builds the record. It then lets
 * reserveName claim a name by creating the info file exclusively, and only after that renames the
 * item into files/. A failed rename deletes the reserved info file again.
 */
#include "Trash.h"

#include "FileKind.h"
#include "UserFolders.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Percent-encodes everything but the unreserved characters and '/', byte by byte of the UTF-8.
juce::String encodedPath(const juce::String& path)
{
    // Byte by byte over the UTF-8: a space becomes %20, a non-ASCII character becomes one escape
    // per byte, and '/' stays as a separator.
    juce::String out;
    for (const char* p = path.toRawUTF8(); *p != '\0'; ++p)
    {
        const auto byte = static_cast<unsigned char>(*p);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' ||
                           byte == '_' || byte == '.' || byte == '~';
        if (plain)
            out += static_cast<char>(byte);
        else
            out +=
                "%" +
                juce::String::toHexString(static_cast<int>(byte)).paddedLeft('0', 2).toUpperCase();
    }
    return out;
}

juce::String localDeletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// An existing entry is accepted only when it is a folder after following links, so a file sitting
// in the way fails the move.
bool makeFolder(const juce::String& path)
{
    if (::mkdir(path.toRawUTF8(), 0700) == 0 || errno == EEXIST)
        return fileKind(path) == FileKind::folder;
    return false;
}

// Reserves a trash name free in files/ by creating its info file exclusively: "name", then
// "name.2", "name.3"... Answers the reserved name, or an empty string when no info file can be
// created.
juce::String reserveName(const juce::String& filesFolder, const juce::String& infoFolder,
                         const juce::String& baseName, const juce::String& contents)
{
    // A candidate is skipped when files/ already has that entry, dangling links included, or when
    // its info file already exists.
    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const juce::String name = attempt == 1 ? baseName : baseName + "." + juce::String(attempt);
        if (entryExists(filesFolder + "/" + name)) continue;
        const juce::String infoPath = infoFolder + "/" + name + ".trashinfo";
        // O_EXCL makes creation the reservation: of two movers racing for one name, only one can
        // create the info file.
        const int fd = ::open(infoPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST) continue;
            return {};
        }
        const char* bytes = contents.toRawUTF8();
        const auto size = static_cast<ssize_t>(contents.getNumBytesAsUTF8());
        const bool written = ::write(fd, bytes, static_cast<size_t>(size)) == size;
        // A short write or a failed close would leave a partial record, so the file is removed and
        // no name is given.
        if (::close(fd) != 0 || !written)
        {
            ::unlink(infoPath.toRawUTF8());
            return {};
        }
        return name;
    }
    return {};
}
} // namespace

juce::String homeTrashFolder()
{
    const juce::String data = dataHomeFolder();
    return data.isEmpty() ? juce::String() : data + "/Trash";
}

bool moveToTrash(const juce::String& path)
{
    // Relative paths are refused; the item may be a dangling link, since existence is tested with
    // lstat.
    if (!path.startsWithChar('/') || !entryExists(path)) return false;
    const juce::String original = juce::File(path).getFullPathName();
    const juce::String trash = homeTrashFolder();
    if (trash.isEmpty()) return false;

    const juce::String filesFolder = trash + "/files";
    const juce::String infoFolder = trash + "/info";
    if (!juce::File(trash).getParentDirectory().createDirectory() || !makeFolder(trash) ||
        !makeFolder(filesFolder) || !makeFolder(infoFolder))
        return false;

    const juce::String info = "[Trash Info]\nPath=" + encodedPath(original) +
                              "\nDeletionDate=" + localDeletionDate() + "\n";
    const juce::String name =
        reserveName(filesFolder, infoFolder, juce::File(original).getFileName(), info);
    if (name.isEmpty()) return false;

    // A rename never copies: an item on another file system stays where it is.
    const juce::String target = filesFolder + "/" + name;
    // Rechecked just before renaming, because rename would replace an entry that appeared at the
    // target since the reservation.
    if (!entryExists(target) && ::rename(original.toRawUTF8(), target.toRawUTF8()) == 0)
        return true;
    ::unlink((infoFolder + "/" + name + ".trashinfo").toRawUTF8());
    return false;
}
} // namespace platform
