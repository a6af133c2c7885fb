#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// A text kept in the module only in scrambled form (see Unscrambler.h), with its key.
struct ScrambledText
{
    const uint8_t* bytes;
    size_t size;
    uint64_t key;

    template <size_t N>
    constexpr ScrambledText(const uint8_t (&stored)[N], uint64_t textKey)
        : bytes(stored), size(N), key(textKey)
    {
    }
};

// The plain text, read as UTF-8. The stored bytes are placed in a zero-filled buffer and
// unscrambled into the bytes that follow them, which the zero fill terminates.
juce::String unscrambled(const ScrambledText& text);
