#include "CabFileState.h"

#include "models/IrLoadResult.h"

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
