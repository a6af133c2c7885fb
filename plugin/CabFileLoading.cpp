// Setting a channel's impulse-response path and handing it to the cabinets.
#include "PelmorAudioProcessor.h"

#include "AbsolutePath.h"

#include <algorithm>

int PelmorAudioProcessor::loadCabFile(int forChannel, int /*slot*/, const juce::String& path)
{
    const int c = std::clamp(forChannel, 0, kNumChannels - 1);
    constexpr int slot = 0; // every slot number selects the only one

    // A blank path is kept as given (it clears the file); an unusable one is stored as "".
    const bool valid = path.trim().isEmpty() || isValidAbsolutePath(path);
    cabFileState.setCabFile(c, slot, valid ? path : juce::String());
    if (!valid) cabFileState.setCabError(c, slot, irLoadInvalidPath);

    if (c != channel.load(std::memory_order_relaxed)) return cabFileState.getCabError(c, slot);

    // The cabinets get the path as received: an invalid one makes them drop their file.
    const int model =
        std::clamp(selectedCab[c].load(std::memory_order_relaxed), 0, kNumCabModels - 1);
    int result = irLoadAccepted;
    for (int i = 0; i < numProcessedChannels(); ++i)
        if (CabProcessor* cabinet = cabs[model][i].get())
            result = std::max(result, cabinet->loadFile(slot, path));
    cabFileState.setCabError(c, slot, result);
    return result;
}
