/*
 * Path checks and the default folder that the cabinet file dialog relies on.
 */
#include "editor/IrFileQueries.h"

#include <sys/stat.h>

bool isValidAbsolutePath(const juce::String& path)
{
    // Blank paths and paths holding ", *, <, >, ? or | are refused; the loop below also refuses
    // control characters below 0x20.
    if (path.trim().isEmpty() || path.containsAnyOf("\"*<>?|"))
        return false;
    for (auto p = path.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20)
            return false;
    const int colon = path.indexOfChar(':');
    // A colon may appear only once, at index 1 after a letter. "C:\a.wav" passes, while "C:\a:b"
    // and "/x:y" fail.
    if (colon >= 0 && (colon != 1 || !juce::CharacterFunctions::isLetter(path[0])
                       || path.indexOfChar(2, ':') >= 0))
        return false;
    return juce::File::isAbsolutePath(path);
}

const juce::String& userIrFolder()
{
    // Built once, under the user's documents folder, with a '/' appended so that it ends in a
    // separator as folderPart results do.
    static const juce::String folder =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
            .getChildFile("Dravlen")
            .getChildFile("Vantorix")
            .getChildFile("IR")
            .getFullPathName()
        + "/";
    return folder;
}

bool isRegularFile(const juce::String& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts; the path is passed as UTF-8
    // bytes.
    return stat(path.toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}
