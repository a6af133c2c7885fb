/*
 * Names the user's home, data, configuration and documents folders from environment variables and
 * the user-dirs file, and locates the loaded shared object. Environment values count only when
 * absolute, and childOf turns an empty base into an empty answer, so a missing home never yields a
 * relative path. documentsFolder takes the first user-dirs line that names the documents folder as
 * a $HOME path or an absolute path. Otherwise it answers Documents under the home.
 */
#include "UserFolders.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace platform
{
namespace
{
juce::String absoluteEnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return juce::File(juce::CharPointer_UTF8(value)).getFullPathName();
}

juce::String childOf(const juce::String& base, const char* relative)
{
    return base.isEmpty() ? juce::String()
                          : juce::File(base).getChildFile(relative).getFullPathName();
}

// One line of user-dirs.dirs, XDG_DOCUMENTS_DIR="$HOME/Documents": the quoted value with its
// backslash escapes undone, or nothing when the line does not set the documents folder.
juce::String documentsValue(const juce::String& line)
{
    const juce::String trimmed = line.trim();
    if (!trimmed.startsWith("XDG_DOCUMENTS_DIR")) return {};
    const juce::String rest =
        trimmed.fromFirstOccurrenceOf("XDG_DOCUMENTS_DIR", false, false).trim();
    if (!rest.startsWithChar('=')) return {};
    const juce::String quoted = rest.substring(1).trim();
    if (!quoted.startsWithChar('"') || quoted.length() < 2) return {};

    juce::String value;
    // A backslash makes the next character literal, so an escaped quote does not end the value; a
    // backslash in last place is kept as it is.
    for (int i = 1; i < quoted.length(); ++i)
    {
        const juce::juce_wchar c = quoted[i];
        if (c == '"') return value;
        if (c == '\\' && i + 1 < quoted.length())
            value += quoted[++i];
        else
            value += c;
    }
    return {}; // no closing quote
}
} // namespace

juce::String homeFolder()
{
    return absoluteEnvironmentPath("HOME");
}

juce::String dataHomeFolder()
{
    const juce::String fromEnvironment = absoluteEnvironmentPath("XDG_DATA_HOME");
    return fromEnvironment.isNotEmpty() ? fromEnvironment : childOf(homeFolder(), ".local/share");
}

juce::String configHomeFolder()
{
    const juce::String fromEnvironment = absoluteEnvironmentPath("XDG_CONFIG_HOME");
    return fromEnvironment.isNotEmpty() ? fromEnvironment : childOf(homeFolder(), ".config");
}

juce::String documentsFolder()
{
    const juce::String home = homeFolder();
    const juce::String config = configHomeFolder();
    if (config.isNotEmpty())
    {
        juce::StringArray lines;
        juce::File(config).getChildFile("user-dirs.dirs").readLines(lines);
        for (const auto& line : lines)
        {
            const juce::String value = documentsValue(line);
            // Only a leading $HOME is replaced: "$HOME/Music" gives the home's Music child, while
            // "$HOME" or "$HOME/" gives the home itself; a line that sets nothing usable is passed
            // over.
            if (value.startsWith("$HOME"))
            {
                if (home.isEmpty()) return {};
                const juce::String relative = value.substring(5).trimCharactersAtStart("/");
                return relative.isEmpty() ? home : childOf(home, relative.toRawUTF8());
            }
            if (value.startsWithChar('/')) return juce::File(value).getFullPathName();
        }
    }
    return childOf(home, "Documents");
}

// dladdr on this function's own address names the file it was loaded from; a relative name falls
// back to the running executable, and a failed realpath keeps the unresolved path.
juce::File loadedModuleFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&loadedModuleFile), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    const juce::String path = juce::CharPointer_UTF8(info.dli_fname);
    if (!path.startsWithChar('/'))
        return juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved) == nullptr) return juce::File(path);
    return juce::File(juce::CharPointer_UTF8(resolved));
}
} // namespace platform
