/*
 * Copies a regular file by streaming it into a uniquely named temporary file beside the target,
 * flushing that file to disk and renaming it over the target. Descriptor closes each opened file
 * on every early return, and the read and write loops retry calls interrupted by a signal.
 */
#include "FileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
// A descriptor closed on every way out.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (written <= 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyContents(int from, int to)
{
    char chunk[65536];
    for (;;)
    {
        const ssize_t got = ::read(from, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // Zero bytes read is the end of the file.
        if (got == 0) return true;
        if (!writeAll(to, chunk, got)) return false;
    }
}
} // namespace

bool copyFile(const juce::String& source, const juce::String& target)
{
    if (source.isEmpty() || target.isEmpty()) return false;

    // Non-blocking open: a FIFO put where a file was expected must not hang the caller.
    Descriptor in{::open(source.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info
    {
    };
    // Directories, devices and FIFOs are refused here.
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;

    // The process id and a random 64-bit value keep concurrent copies from choosing the same name.
    const juce::String temporary = target + ".part-" + juce::String(::getpid()) + "-" +
                                   juce::String::toHexString(juce::Random().nextInt64());
    bool ok;
    {
        Descriptor out{
            ::open(temporary.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
        if (out.fd < 0) return false;
        ok = copyContents(in.fd, out.fd) && ::fsync(out.fd) == 0;
        // Errors may surface only when the file is closed; the descriptor is then reset so the
        // destructor does not close it a second time.
        ok = (::close(out.fd) == 0) && ok;
        out.fd = -1;
    }
    if (ok) ok = ::rename(temporary.toRawUTF8(), target.toRawUTF8()) == 0;
    // Also removes the temporary file when the rename fails.
    if (!ok) ::unlink(temporary.toRawUTF8());
    return ok;
}
} // namespace platform
