/*
 * Supplies the default impulse-response file name, rebuilt from a scrambled byte table and its key
 * during static initialization.
 */
#include "DefaultIrFile.h"

#include "ScrambledText.h"

namespace
{
// Closed 4x12.wav
constexpr uint8_t defaultIrBytes[] = {0x9A, 0xCB, 0x3E, 0xE3, 0x86, 0xA0, 0x52, 0x65,
                                      0x6F, 0xB2, 0x0E, 0x91, 0x51, 0xDE, 0x40};
constexpr uint64_t defaultIrKey = 0x6F1B4D8A2E9C0375ULL;
} // namespace

const juce::String defaultIrFileName = unscrambled({defaultIrBytes, defaultIrKey});
