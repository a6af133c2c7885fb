#pragma once

#include "ParameterIds.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Per channel the impulse-response path and the result code of its last load attempt.
// Any channel is clamped to 0..2 and any slot selects slot 0, the only one.
struct CabFileState
{
    static constexpr int kNumSlots = 1;

    // Raised when a loaded document replaced the paths; the editor takes it by exchange.
    std::atomic<bool> uiDirty{false};
    std::array<std::array<juce::String, kNumSlots>, kNumChannels> files;
    std::array<std::array<int, kNumSlots>, kNumChannels> errors{};
    // Guards files and errors; re-entrant because defaults are stored while it is held.
    juce::CriticalSection lock;

    void setCabFile(int channel, int slot, const juce::String& path);
    juce::String getCabFile(int channel, int slot) const;
    // Codes outside 0..4 (negative ones included) are stored as 4.
    void setCabError(int channel, int slot, int code);
    int getCabError(int channel, int slot) const;

    // Every channel without a file and with code 0, then the default file for each channel when
    // it exists in the user impulse-response folder as a regular file. Lowers uiDirty.
    void resetToDefaults();
};
