/*
 * Defines the parameter ID strings, display names and model-name tables, fills the per-channel
 * table from them, and parses a per-channel ID back into its channel and trailing index. The
 * builder and the two parsers agree on one shape: a channel letter, a dash, a base and, for knobs
 * and buttons, a zero-based digit run. So "B-ampslider3" is channel 1, knob 3.
 */
#include "ParameterIds.h"

#include <climits>

const juce::String inLevelId{"inlevel"};
const juce::String muteId{"mute"};
const juce::String channelId{"channel"};
const juce::String selectedAmpBase{"selectedamp"};
const juce::String selectedCabBase{"selectedcab"};
const juce::String ampSliderBase{"ampslider"};
const juce::String cabSliderBase{"cabslider"};
const juce::String cabButtonBase{"cabbutton"};
const juce::String inLevelName{"Input Level"};
const juce::String muteName{"Mute"};
const juce::String channelName{"Channel"};
const juce::String stateVersion{"1.3.1"};

const std::array<juce::Identifier, kNumAmpModels> ampModelNames{
    juce::Identifier{"NoAmp"}, juce::Identifier{"Tovel"}, juce::Identifier{"Brakk"},
    juce::Identifier{"Murgo"}};
const std::array<juce::Identifier, kNumCabModels> cabModelNames{juce::Identifier{"noCab"},
                                                                juce::Identifier{"irCab"}};

void buildParameterIds(ParameterIdTable& table)
{
    for (int c = 0; c < kNumChannels; ++c)
    {
        // 'A' + c gives A, B and C for channels 0..2. The same letter starts both the ID and the
        // display name, so channelIndexFromId can read the channel back from the first character.
        const juce::String letter =
            juce::String::charToString(static_cast<juce::juce_wchar>('A' + c));
        const juce::String prefix = letter + "-";

        table.selectedAmpIds[c] = prefix + selectedAmpBase;
        table.selectedCabIds[c] = prefix + selectedCabBase;
        for (int k = 0; k < kNumAmpKnobs; ++k)
            table.ampSliderIds[c][k] = prefix + ampSliderBase + juce::String(k);
        // The single cabinet knob still carries the digit 0, so trailingIndexFromId reads 0 from
        // it, as it does from a first knob.
        table.cabSliderIds[c] = prefix + cabSliderBase + "0";
        for (int b = 0; b < kNumCabButtons; ++b)
            table.cabButtonIds[c][b] = prefix + cabButtonBase + juce::String(b);

        table.ampNames[c] = letter + "-Amp";
        for (int k = 0; k < kNumAmpKnobs; ++k)
            table.ampKnobNames[c][k] = letter + "-AmpKnob" + juce::String(k + 1);
        table.cabKnobNames[c] = letter + "-CabKnob1";
        for (int b = 0; b < kNumCabButtons; ++b)
            table.cabButtonNames[c][b] = letter + "-CabButton" + juce::String(b + 1);
    }
}

int channelIndexFromId(const juce::String& id)
{
    if (id.isEmpty()) return 0;
    // Masking to the low byte and reading it as signed turns a character above 0x7F into a
    // negative code, which the clamp maps to channel 0. For example, 'C' gives 67 - 65 = 2.
    const int code = static_cast<signed char>(static_cast<unsigned char>(id[0] & 0xFF));
    return juce::jlimit(0, kNumChannels - 1, code - 'A');
}

int trailingIndexFromId(const juce::String& id)
{
    // Walks back over the trailing digit run. For "A-cabbutton1" the walk stops on the '1'. An ID
    // ending in a non-digit leaves start at the length, so the loop below is skipped and the
    // result is 0.
    int start = id.length();
    while (start > 0 && id[start - 1] >= '0' && id[start - 1] <= '9') --start;

    // Decimal value of the run, saturating instead of overflowing as atoi would.
    long long value = 0;
    for (int i = start; i < id.length(); ++i)
    {
        value = value * 10 + (id[i] - '0');
        // The check runs after each digit, so value is at most INT_MAX before the next multiply,
        // and value * 10 + 9 still fits in a long long.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}
