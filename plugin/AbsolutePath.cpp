/*
 * Checks a path's text character by character, refusing control and reserved characters and any
 * stray colon, then accepts it by its leading slash, backslash or drive letter.
 */
#include "AbsolutePath.h"

namespace
{
bool isAsciiLetter(juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isRefusedCharacter(juce::juce_wchar c)
{
    return c < 0x20 || c == '"' || c == '*' || c == '<' || c == '>' || c == '?' || c == '|';
}
} // namespace

bool isValidAbsolutePath(const juce::String& path)
{
    if (path.trim().isEmpty()) return false;

    int index = 0;
    juce::juce_wchar first = 0;
    for (auto p = path.getCharPointer(); !p.isEmpty(); ++index)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (index == 0) first = c;
        if (isRefusedCharacter(c)) return false;
        // "C:\IR" passes, while "ab:c" or "C:\a:b" fails, since a colon may only sit at index 1
        // after a letter.
        if (c == ':' && !(index == 1 && isAsciiLetter(first))) return false;
    }

    return first == '/' || first == '\\' || (path.length() >= 2 && path[1] == ':');
}

bool isLocalAbsolutePath(const juce::String& path)
{
    return isValidAbsolutePath(path) && path.startsWithChar('/');
}
