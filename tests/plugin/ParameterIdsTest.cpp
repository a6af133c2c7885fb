/*
 * Checks the parameter ID and name tables, the fixed global strings and model names, and the two
 * parsers that read a channel index from an ID's first character and a number from its last
 * digits. The table starts empty, so `buildParameterIds` must fill it before anything is read.
 * Channel letters A to C stand for indices 0 to 2. Knob IDs count from 0, while knob display names
 * count from 1.
 */
#include "plugin/ParameterIds.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

TEST(ParameterIdTable, HoldsEveryIdAndNameOfEachChannel)
{
    ParameterIdTable table;
    // The table is default-constructed, and every expectation below depends on this call having
    // filled it.
    buildParameterIds(table);

    const char* letters[] = {"A", "B", "C"};
    for (int c = 0; c < kNumChannels; ++c)
    {
        SCOPED_TRACE(letters[c]);
        const juce::String l = letters[c];
        EXPECT_EQ(table.selectedAmpIds[c], l + "-selectedamp");
        EXPECT_EQ(table.selectedCabIds[c], l + "-selectedcab");
        EXPECT_EQ(table.cabSliderIds[c], l + "-cabslider0");
        EXPECT_EQ(table.ampNames[c], l + "-Amp");
        EXPECT_EQ(table.cabKnobNames[c], l + "-CabKnob1");
        // Slider IDs count knobs from 0 and names count from 1, so knob k = 6 gives "A-ampslider6"
        // but "A-AmpKnob7". These strings hold only seven characters, so they cover `kNumAmpKnobs`
        // up to 7.
        const char* knobDigits = "0123456";
        const char* knobNumbers = "1234567";
        for (int k = 0; k < kNumAmpKnobs; ++k)
        {
            EXPECT_EQ(table.ampSliderIds[c][k],
                      l + "-ampslider" + juce::String::charToString(knobDigits[k]));
            EXPECT_EQ(table.ampKnobNames[c][k],
                      l + "-AmpKnob" + juce::String::charToString(knobNumbers[k]));
        }
        EXPECT_EQ(table.cabButtonIds[c][0], l + "-cabbutton0");
        EXPECT_EQ(table.cabButtonIds[c][1], l + "-cabbutton1");
        EXPECT_EQ(table.cabButtonNames[c][0], l + "-CabButton1");
        EXPECT_EQ(table.cabButtonNames[c][1], l + "-CabButton2");
    }
}

TEST(ParameterIds, GlobalStringsAndModelNames)
{
    EXPECT_EQ(inLevelId, "inlevel");
    EXPECT_EQ(muteId, "mute");
    EXPECT_EQ(channelId, "channel");
    EXPECT_EQ(inLevelName, "Input Level");
    EXPECT_EQ(muteName, "Mute");
    EXPECT_EQ(channelName, "Channel");
    EXPECT_EQ(stateVersion, "1.3.1");

    const char* amps[] = {"NoAmp", "Tovel", "Brakk", "Murgo"};
    // Each model name must sit at the index that selects it, so index 0 is the "NoAmp" entry.
    for (int m = 0; m < kNumAmpModels; ++m) EXPECT_EQ(ampModelNames[m].toString(), amps[m]);
    EXPECT_EQ(cabModelNames[0].toString(), "noCab");
    EXPECT_EQ(cabModelNames[1].toString(), "irCab");
}

// A raw UTF-8 input paired with the integer the parser under test must return.
struct IdCase
{
    const char* utf8;
    int expected;
};

class ChannelIndexFromId : public ::testing::TestWithParam<IdCase>
{
};

// The cases pin the result to 0..2: an empty ID or any character below 'A' (such as '-' or a low
// byte that is negative as signed) gives 0, and anything above 'C' (such as 'Z' or 'a') gives 2.
TEST_P(ChannelIndexFromId, TakesTheFirstCharactersLowByteAsSigned)
{
    // `fromUTF8` decodes multi-byte sequences, so the function sees one code point, e.g. U+0142,
    // rather than two separate bytes.
    EXPECT_EQ(channelIndexFromId(juce::String::fromUTF8(GetParam().utf8)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, ChannelIndexFromId,
    ::testing::Values(IdCase{"B-ampslider3", 1}, IdCase{"C-cabbutton1", 2}, IdCase{"", 0},
                      IdCase{"Z-x", 2}, IdCase{"-x", 0}, IdCase{"A-selectedamp", 0},
                      IdCase{"a-x", 2},          // lower case lies above 'C'
                      IdCase{"\xc3\xa9-x", 0},   // U+00E9: low byte 0xE9 is negative as signed
                      IdCase{"\xc5\x82-x", 1},   // U+0142: low byte 0x42 is 'B'
                      IdCase{"\xc5\x83-x", 2})); // U+0143: low byte 0x43 is 'C'

class TrailingIndexFromId : public ::testing::TestWithParam<IdCase>
{
};

// Only the unbroken run of digits at the very end counts: "4x" has none and gives 0, "x007" gives
// 7, and a run longer than an int can hold stops at `INT_MAX`.
TEST_P(TrailingIndexFromId, ReadsTheDigitsAtTheEnd)
{
    EXPECT_EQ(trailingIndexFromId(juce::String::fromUTF8(GetParam().utf8)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, TrailingIndexFromId,
    ::testing::Values(IdCase{"A-ampslider6", 6}, IdCase{"B-cabbutton1", 1},
                      IdCase{"A-selectedamp", 0}, IdCase{"A-ampslider12", 12}, IdCase{"", 0},
                      IdCase{"123", 123}, IdCase{"x007", 7}, IdCase{"4x", 0},
                      IdCase{"x-5", 5}, // a sign is not part of the run
                      IdCase{"x2147483647", INT_MAX},
                      IdCase{"x99999999999999999999", INT_MAX})); // saturates, never overflows

} // namespace
