/*
 * Names the plug-in's presets, user impulse-response and factory impulse-response folders, and
 * prepares the user ones at start-up. Each name comes from a builder that joins a platform base
 * folder with unscrambled component names. FolderCache keeps each result in an optional, filled
 * under one mutex on the first public call, so later calls return the same text until
 * resetFolderCacheForTests clears all three. prepareUserFolders takes the three texts as
 * arguments: it creates the two user folders, then copies into the user folder each factory ".wav"
 * file whose name has no entry there yet.
 */
#include "Folders.h"

#include "ScrambledText.h"
#include "platform/FileCopy.h"
#include "platform/FileKind.h"
#include "platform/UserFolders.h"

#include <mutex>
#include <optional>

namespace
{
// Dravlen
constexpr uint8_t vendorFolderBytes[] = {0xC3, 0xBF, 0x19, 0x9D, 0xFF, 0x2D, 0xCE};
constexpr uint64_t vendorFolderKey = 0x5D3A9C17E2B4F608ULL;
// Vantorix
constexpr uint8_t productFolderBytes[] = {0x95, 0xAA, 0x60, 0x4E, 0x79, 0xF6, 0x67, 0x71};
constexpr uint64_t productFolderKey = 0xA41F7B2C9E6D3058ULL;
// Presets
constexpr uint8_t presetsFolderBytes[] = {0x1C, 0x77, 0x41, 0x36, 0x9E, 0x0F, 0x9D};
constexpr uint64_t presetsFolderKey = 0x3C8E51F0B7D2A946ULL;
// Vantorix
constexpr uint8_t irProductFolderBytes[] = {0x29, 0xC7, 0xC9, 0x18, 0x2C, 0x77, 0x77, 0x38};
constexpr uint64_t irProductFolderKey = 0x92D6E03B1A5C7F84ULL;

juce::String childPath(const juce::String& base, std::initializer_list<juce::String> components)
{
    // An empty base gives an empty result rather than a path relative to the working folder, so
    // callers can treat empty as "no folder".
    if (base.isEmpty()) return {};
    juce::File folder(base);
    for (const auto& component : components) folder = folder.getChildFile(component);
    return folder.getFullPathName();
}

juce::String buildPresetsFolder()
{
    return childPath(platform::dataHomeFolder(),
                     {unscrambled({vendorFolderBytes, vendorFolderKey}),
                      unscrambled({productFolderBytes, productFolderKey}),
                      unscrambled({presetsFolderBytes, presetsFolderKey})});
}

juce::String buildUserIrFolder()
{
    const juce::String folder =
        childPath(platform::documentsFolder(),
                  {unscrambled({irProductFolderBytes, irProductFolderKey}), "IR"});
    // The trailing '/' lets a file name be appended directly, as resetToDefaults does. An empty
    // name stays empty instead of becoming "/".
    return folder.isEmpty() ? folder : folder + "/";
}

juce::String buildFactoryIrFolder()
{
    // <bundle>.vst3/Contents/x86_64-linux/<module>.so
    const juce::File contents =
        platform::loadedModuleFile().getParentDirectory().getParentDirectory();
    // Two levels above the module file must be named "Contents". For example,
    // .../x.vst3/Contents/x86_64-linux/m.so gives .../x.vst3/Contents; any other layout gives no
    // factory folder.
    if (contents.getFileName() != "Contents") return {};
    return contents.getChildFile("Resources").getChildFile("IR").getFullPathName() + "/";
}

// One text per folder, built once under the cache's lock.
struct FolderCache
{
    std::mutex lock;
    std::optional<juce::String> presets, userIr, factoryIr;

    juce::String get(std::optional<juce::String>& slot, juce::String (*build)())
    {
        const std::lock_guard<std::mutex> held(lock);
        // build runs while the lock is held, so two threads making the first call still build the
        // text only once.
        if (!slot) slot = build();
        return *slot;
    }
};

FolderCache& cache()
{
    static FolderCache instance;
    return instance;
}

void createIfMissing(const juce::String& folder)
{
    // An existing entry of any kind, even a plain file, is left alone. An empty name means no
    // folder could be named, so nothing is created.
    if (folder.isNotEmpty() && !platform::entryExists(folder)) juce::File(folder).createDirectory();
}

juce::Array<juce::File> factoryFiles(const juce::String& factoryIr)
{
    juce::Array<juce::File> found;
    // An empty or non-folder factory path yields no files, and nothing is copied.
    if (platform::fileKind(factoryIr) != platform::FileKind::folder) return found;
    for (const auto& entry :
         juce::File(factoryIr).findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        if (entry.getFileExtension().equalsIgnoreCase(".wav") &&
            platform::isRegularFile(entry.getFullPathName()))
            found.add(entry);
    // Sorting gives a fixed copy order across runs.
    found.sort();
    return found;
}
} // namespace

juce::String presetsFolder()
{
    return cache().get(cache().presets, buildPresetsFolder);
}

juce::String userIrFolder()
{
    return cache().get(cache().userIr, buildUserIrFolder);
}

juce::String factoryIrFolder()
{
    return cache().get(cache().factoryIr, buildFactoryIrFolder);
}

void resetFolderCacheForTests()
{
    FolderCache& c = cache();
    const std::lock_guard<std::mutex> held(c.lock);
    c.presets.reset();
    c.userIr.reset();
    c.factoryIr.reset();
}

void prepareUserFolders(const juce::String& presets, const juce::String& userIr,
                        const juce::String& factoryIr)
{
    createIfMissing(presets);
    createIfMissing(userIr);
    // A user folder that could not be created, or is not a folder, gets no copies.
    if (platform::fileKind(userIr) != platform::FileKind::folder) return;

    for (const juce::File& source : factoryFiles(factoryIr))
    {
        const juce::String target =
            juce::File(userIr).getChildFile(source.getFileName()).getFullPathName();
        // An existing entry of that name is never overwritten, so a file the user replaced keeps
        // the user's content.
        if (!platform::entryExists(target)) platform::copyFile(source.getFullPathName(), target);
    }
}
