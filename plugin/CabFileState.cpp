#include "CabFileState.h"

#include "DefaultIrFile.h"
#include "Folders.h"
#include "models/IrLoadResult.h"
#include "platform/FileKind.h"

namespace
{
int channelSlot(int channel)
{
    return juce::jlimit(0, kNumChannels - 1, channel);
}
int fileSlot(int slot)
{
    return juce::jlimit(0, CabFileState::kNumSlots - 1, slot);
}
} // namespace

void CabFileState::setCabFile(int channel, int slot, const juce::String& path)
{
    const juce::ScopedLock held(lock);
    files[channelSlot(channel)][fileSlot(slot)] = path;
}

juce::String CabFileState::getCabFile(int channel, int slot) const
{
    const juce::ScopedLock held(lock);
    return files[channelSlot(channel)][fileSlot(slot)];
}

void CabFileState::setCabError(int channel, int slot, int code)
{
    const auto unsignedCode = static_cast<unsigned>(code);
    const juce::ScopedLock held(lock);
    errors[channelSlot(channel)][fileSlot(slot)] =
        unsignedCode <= irLoadNoSuchSlot ? code : irLoadNoSuchSlot;
}

int CabFileState::getCabError(int channel, int slot) const
{
    const juce::ScopedLock held(lock);
    return errors[channelSlot(channel)][fileSlot(slot)];
}

void CabFileState::resetToDefaults()
{
    const juce::ScopedLock held(lock);
    for (int c = 0; c < kNumChannels; ++c)
        for (int s = 0; s < kNumSlots; ++s)
        {
            files[c][s] = juce::String();
            errors[c][s] = irLoadAccepted;
        }

    // The folder text is built once per process, so this path is the same on every call.
    const juce::String folder = userIrFolder();
    const juce::String defaultIrPath =
        folder.isEmpty() ? juce::String() : folder + defaultIrFileName;

    // Only a regular file: a folder, FIFO or device of that name is no impulse response.
    if (platform::isRegularFile(defaultIrPath))
        for (int c = 0; c < kNumChannels; ++c) setCabFile(c, 0, defaultIrPath);

    uiDirty.store(false);
}
