/*
 * Turns a stored scrambled text back into a JUCE string by unscrambling it into the second half of
 * a zero-filled buffer.
 */
#include "ScrambledText.h"

#include "Unscrambler.h"

#include <cstring>

juce::String unscrambled(const ScrambledText& text)
{
    juce::HeapBlock<char> buffer(2 * text.size + 1, true);
    std::memcpy(buffer.get(), text.bytes, text.size);
    char* plain = buffer.get() + text.size;
    unscrambleText(buffer.get(), plain, text.size, text.key);
    return juce::String::fromUTF8(plain, static_cast<int>(text.size));
}
