/*
 * Tests how older preset documents are read: version parsing and comparison, the renaming and knob
 * conversions of upgradeLegacyPreset, the getPreset readers that replace unusable values, and
 * loadStateDocument on a fresh processor. Each preset is written as XML text, parsed with
 * juce::parseXML and turned into a ValueTree, so every input has the form a saved file has. The
 * upgrade tests inspect the tree's text afterwards. The import tests read the processor's raw
 * parameter values, its cab file store and its plain copies. Format-one documents wrap a
 * Parameters tree and a Preset element, and the tests fix which of the two supplies parameters and
 * which supplies files.
 */
#include "plugin/LegacyPresetImport.h"
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Malformed XML gives an invalid ValueTree instead of a null dereference, so a bad literal fails
// the checks rather than crashing.
juce::ValueTree treeOf(const juce::String& xml)
{
    const auto element = juce::parseXML(xml);
    return element != nullptr ? juce::ValueTree::fromXml(*element) : juce::ValueTree();
}

// grandchild may be null to read straight off the child; a missing node or property reads as empty
// text, which the expectations use to show that a property is gone.
juce::String textAt(const juce::ValueTree& preset, const char* child, const char* grandchild,
                    const char* property)
{
    juce::ValueTree node = preset.getChildWithName(child);
    if (grandchild != nullptr) node = node.getChildWithName(grandchild);
    return node[property].toString();
}

// An unparsable document returns a default-constructed StateParseResult without calling the
// processor.
StateParseResult load(PelmorAudioProcessor& p, const juce::String& xml)
{
    const auto element = juce::parseXML(xml);
    return element != nullptr ? p.loadStateDocument(*element) : StateParseResult{};
}

// The result of getRawParameterValue is dereferenced, so the id must name an existing parameter.
float raw(PelmorAudioProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue(id)->load();
}

// Missing or empty parts count as 0 ("1." equals "1", "1..2" equals "1.0.2"), a part without
// leading digits is 0 ("x.y"), digits before trailing letters are kept ("1.2b"), a number too
// large for int compares equal to 2147483647, and a negative part sorts below an absent one.
TEST(LegacyVersions, CompareNumberByNumberWithMissingPartsAsZero)
{
    const struct
    {
        const char* a;
        const char* b;
        int result;
    } cases[] = {{"1.2", "1.10", -1},  {"1.0.0", "1", 0},  {"2", "1.9.9", 1},
                 {"", "0", 0},         {"", "1.1.99", -1}, {"1.3.1", "1.3.1", 0},
                 {"1..2", "1.0.2", 0}, {"1.", "1", 0},     {"1.1.100", "1.1.99", 1},
                 {"x.y", "0.0", 0},    {"1.2b", "1.2", 0}, {"99999999999", "2147483647", 0},
                 {"1.-1", "1", -1},    {"3", "", 1}};
    // Each pair is checked in both orders, so every row also fixes the reverse result.
    for (const auto& c : cases)
    {
        EXPECT_EQ(compareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
    // The empty middle part is kept as a 0 rather than dropped, while an empty string has no parts
    // at all.
    EXPECT_EQ(parseVersion("1..2"), (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(parseVersion("").empty());
}

TEST(LegacyUpgrade, ReproducesTheWorkedKnobLawValues)
{
    juce::ValueTree preset =
        treeOf("<Preset><Global inlevel=\"0.75\"/>"
               "<Amp0 model=\"Tovel\"><Sliders slider1=\"0.5\" slider2=\"0.5\"/></Amp0>"
               "<Amp1 model=\"Brakk\"><Sliders slider2=\"0.5\" slider4=\"0.5\"/></Amp1>"
               "<Amp2 model=\"Murgo\"><Sliders slider1=\"0.5\" slider2=\"0.5\"/></Amp2></Preset>");
    upgradeLegacyPreset(preset);

    EXPECT_EQ(textAt(preset, "Global", nullptr, "inlevel"), "0.50000");
    EXPECT_EQ(textAt(preset, "Amp0", "Sliders", "slider1"), "0.59284");
    EXPECT_EQ(textAt(preset, "Amp0", "Sliders", "slider2"), "0.5");
    EXPECT_EQ(textAt(preset, "Amp1", "Sliders", "slider2"), "0.63924");
    EXPECT_EQ(textAt(preset, "Amp1", "Sliders", "slider4"), "0.21975");
    EXPECT_EQ(textAt(preset, "Amp2", "Sliders", "slider1"), "0.5");
    EXPECT_EQ(textAt(preset, "Amp2", "Sliders", "slider2"), "0.5");
    // The upgrade stamps the version it has brought the preset to, which is why the second upgrade
    // below changes nothing.
    EXPECT_EQ(getPresetVersion(preset), "1.3.1");

    // A second upgrade changes nothing.
    const juce::ValueTree once = preset.createCopy();
    upgradeLegacyPreset(preset);
    EXPECT_TRUE(preset.isEquivalentTo(once));

    // The unrounded law agrees with the five-decimal text above.
    EXPECT_NEAR(tovelBassFromLegacy(0.5f), 0.5928434f, 1e-7f);
}

TEST(LegacyUpgrade, KnobLawsRiseFromZeroToOneAndKeepTheEnds)
{
    // Both bass laws map 0 to 0, map 1 to between 1 and 1.0006, and rise strictly over 1000 steps,
    // so no two legacy positions meet on one value.
    for (const auto law : {tovelBassFromLegacy, brakkBassFromLegacy})
    {
        EXPECT_NEAR(law(0.0f), 0.0f, 1e-6f);
        EXPECT_GE(law(1.0f), 1.0f - 1e-6f);
        EXPECT_LE(law(1.0f), 1.0006f);
        float previous = law(0.0f);
        for (int i = 1; i <= 1000; ++i)
        {
            const float y = law(static_cast<float>(i) / 1000.0f);
            ASSERT_GT(y, previous) << i;
            previous = y;
        }
    }
    EXPECT_EQ(brakkTrebleFromLegacy(0.0f), 0.0f);

    // The end points also go through the whole upgrade and come out as the exact text "0.00000"
    // and "1.00000".
    for (const char* end : {"0", "1"})
    {
        juce::ValueTree preset =
            treeOf(juce::String("<Preset><Amp0 model=\"Tovel\"><Sliders slider1=\"") + end +
                   "\"/></Amp0><Amp1 model=\"Brakk\"><Sliders slider2=\"" + end + "\" slider4=\"" +
                   end + "\"/></Amp1></Preset>");
        upgradeLegacyPreset(preset);
        const juce::String expected = juce::String(end) + ".00000";
        EXPECT_EQ(textAt(preset, "Amp0", "Sliders", "slider1"), expected);
        EXPECT_EQ(textAt(preset, "Amp1", "Sliders", "slider2"), expected);
        EXPECT_EQ(textAt(preset, "Amp1", "Sliders", "slider4"), expected);
    }
}

// A preset without a version is treated as the oldest and gets both steps. Below 1.0.99 inlevel is
// rescaled (0.75 to 0.50000). Below 1.1.99 the old name murgogain becomes slider0. From 1.1.99 on
// neither step runs, and every case ends stamped 1.3.1.
TEST(LegacyUpgrade, VersionThresholdsChooseTheSteps)
{
    const struct
    {
        const char* version; // attribute text, or null for none
        bool renames;
        bool rescales;
    } cases[] = {{nullptr, true, true},   {"1.0.98", true, true},   {"1.0.99", true, false},
                 {"1.1.98", true, false}, {"1.1.99", false, false}, {"1.3.1", false, false},
                 {"2", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version != nullptr ? c.version : "none");
        const juce::String version =
            c.version != nullptr ? juce::String(" version=\"") + c.version + "\"" : juce::String();
        juce::ValueTree preset = treeOf("<Preset" + version +
                                        "><Global inlevel=\"0.75\"/><Amp0 model=\"Murgo\">"
                                        "<Sliders murgogain=\"0.25\"/></Amp0></Preset>");
        upgradeLegacyPreset(preset);
        EXPECT_EQ(textAt(preset, "Amp0", "Sliders", "slider0"), c.renames ? "0.25" : "");
        EXPECT_EQ(textAt(preset, "Amp0", "Sliders", "murgogain"), c.renames ? "" : "0.25");
        EXPECT_EQ(textAt(preset, "Global", nullptr, "inlevel"), c.rescales ? "0.50000" : "0.75");
        EXPECT_EQ(getPresetVersion(preset), "1.3.1");
    }
}

TEST(LegacyUpgrade, MapsOlderNamesWithLaterNamesWinning)
{
    // Version 1.1.0 gets the renaming but not the rescale. Two pairs of old names land on one slot
    // each: brakkpreamp and murgogain on slider0, noampvol and brakklevel on slider6. The later
    // name's value wins and every old name is removed, leaving four properties.
    juce::ValueTree preset = treeOf(
        "<Preset version=\"1.1.0\">"
        "<Amp0><Sliders tovelbass=\"0.1\" murgobass=\"0.2\" brakkpreamp=\"0.3\" murgogain=\"0.4\" "
        "noampvol=\"0.5\" brakklevel=\"0.6\"/></Amp0>"
        "<Cab0><Sliders slider0=\"0.9\"/><Files/></Cab0>"
        "<Cab1><Sliders ircabhcfreq=\"0.7\"/><Buttons ircabir=\"1\" ircabhc=\"0\"/>"
        "<Files ircabirfile=\"/ir/x.wav\"/></Cab1></Preset>");
    upgradeLegacyPreset(preset);

    const juce::ValueTree amp = preset.getChildWithName("Amp0").getChildWithName("Sliders");
    EXPECT_EQ(amp["slider0"].toString(), "0.4");
    EXPECT_EQ(amp["slider1"].toString(), "0.1");
    EXPECT_EQ(amp["slider2"].toString(), "0.2");
    EXPECT_EQ(amp["slider6"].toString(), "0.6");
    EXPECT_EQ(amp.getNumProperties(), 4);

    // Cab0's slider0 of 0.9 does not survive the upgrade: the readers give 0.5, no file and button
    // 0 off.
    EXPECT_EQ(getPresetCabSlider(preset, 0, 0), 0.5f); // replaced although present
    EXPECT_EQ(getPresetFile(preset, 0, 0), "");
    EXPECT_FALSE(getPresetButton(preset, 0, 0));
    // Cab1's old names become cab slider 0, button 0, button 1 and file 0, and the old attribute
    // is removed.
    EXPECT_EQ(getPresetCabSlider(preset, 1, 0), 0.7f);
    EXPECT_TRUE(getPresetButton(preset, 1, 0));
    EXPECT_FALSE(getPresetButton(preset, 1, 1));
    EXPECT_EQ(getPresetFile(preset, 1, 0), "/ir/x.wav");
    EXPECT_FALSE(
        preset.getChildWithName("Cab1").getChildWithName("Buttons").hasProperty("ircabir"));
    EXPECT_FALSE(preset.getChildWithName("Cab2").isValid()); // looked up, not created
}

TEST(LegacyReaders, ReplaceUnusableValuesAndReadTheSameTwice)
{
    // The readers replace what they cannot use. inlevel 1.5 reads as 0.5 and channel 99999999999
    // as 0. Slider values -0.1, nan and 1e300 read as 0.5, while 1 is kept. mute "yes" and the
    // button value -2147483648 read as on. Lowercase "tovel" is no known model, so it reads as
    // NoAmp. An error code of 12 reads as 4.
    juce::ValueTree preset = treeOf(
        "<Preset><Global inlevel=\"1.5\" mute=\"yes\" channel=\"99999999999\"/>"
        "<Amp1 model=\"tovel\" bypass=\"true\"><Sliders slider3=\"-0.1\" slider4=\"nan\" "
        "slider5=\"1e300\" slider6=\"1\"/></Amp1>"
        "<Cab2><Buttons button1=\"-2147483648\"/><Files file0=\"rel.wav\" error0=\"12\"/></Cab2>"
        "</Preset>");
    // Two passes show that reading leaves the tree unchanged, so a second read gives the same
    // answers.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(getPresetInLevel(preset), 0.5f);
        EXPECT_TRUE(getPresetMute(preset));
        EXPECT_EQ(getPresetChannel(preset), 0);
        EXPECT_EQ(getPresetAmpModel(preset, 1), "NoAmp");
        EXPECT_EQ(getPresetAmpModel(preset, 7), "NoAmp"); // channel clamped to C
        EXPECT_EQ(getPresetSlider(preset, 1, 3), 0.5f);
        EXPECT_EQ(getPresetSlider(preset, 1, 4), 0.5f);
        EXPECT_EQ(getPresetSlider(preset, 1, 5), 0.5f);
        EXPECT_EQ(getPresetSlider(preset, 1, 6), 1.0f);
        EXPECT_TRUE(getPresetButton(preset, 2, 1));
        EXPECT_FALSE(getPresetButton(preset, 2, 0));
        EXPECT_EQ(getPresetFile(preset, 2, 0), "rel.wav");
        EXPECT_EQ(getPresetError(preset, 2, 0), 4);
        EXPECT_EQ(getPresetError(preset, 0, 0), 0);
    }
    EXPECT_TRUE(preset.getChildWithName("Amp1")[LegacyIds::bypass]);
}

// Even an empty <Preset/> loads in full: every parameter takes the default listed below and every
// channel's IR file is cleared, including the one set before the load.
TEST(LegacyImport, EmptyPresetImportsTheDefaultsOfAnOldRelease)
{
    PelmorAudioProcessor p;
    // Channel B and a file on B are set first, so the import is seen to overwrite both.
    setParameterNotifyingHost(p.apvts, channelId, 1.0f);
    p.cabFileState.setCabFile(1, 0, "/ir/old.wav");
    const StateParseResult result = load(p, "<Preset/>");
    EXPECT_TRUE(result.parametersLoaded);
    EXPECT_TRUE(result.filesLoaded);

    EXPECT_EQ(raw(p, inLevelId), 0.33333f);
    EXPECT_EQ(raw(p, muteId), 0.0f);
    EXPECT_EQ(raw(p, channelId), 0.0f);
    for (int c = 0; c < kNumChannels; ++c)
    {
        EXPECT_EQ(raw(p, p.ids.selectedAmpIds[c]), 0.0f);
        for (const auto& id : p.ids.ampSliderIds[c]) EXPECT_EQ(raw(p, id), 0.5f);
        EXPECT_EQ(raw(p, p.ids.cabSliderIds[c]), 0.5f);
        for (const auto& id : p.ids.cabButtonIds[c]) EXPECT_EQ(raw(p, id), 0.0f);
        EXPECT_EQ(p.cabFileState.getCabFile(c, 0), "");
    }
    EXPECT_EQ(p.cabFileState.getCabError(1, 0), 0);
    // The plain copies follow once the document is in.
    EXPECT_EQ(p.channel.load(), 0);
    EXPECT_EQ(p.inLevel.load(), 0.33333f);
    EXPECT_EQ(p.currentAmp.load(), 0);
    // loadingState is false again once loadStateDocument returns.
    EXPECT_FALSE(p.loadingState.load());
}

TEST(LegacyImport, SetsEveryParameterFromACurrentPreset)
{
    PelmorAudioProcessor p;
    // Model names map to indices: Murgo 3, Tovel 1, and an unknown name gives 0. Version 1.2.0 is
    // past both upgrade thresholds, so the values arrive as written.
    load(p, "<Preset version=\"1.2.0\"><Global inlevel=\"0.8\" mute=\"1\" channel=\"2\"/>"
            "<Amp0 model=\"Murgo\"><Sliders slider0=\"0.1\" slider6=\"0.7\"/></Amp0>"
            "<Amp1 model=\"Tovel\"><Sliders slider1=\"0.5\"/></Amp1>"
            "<Amp2 model=\"Unknown\"/>"
            "<Cab0><Sliders slider0=\"0.2\"/><Buttons button0=\"1\" button1=\"1\"/>"
            "<Files file0=\"/ir/a.wav\" error0=\"3\"/></Cab0></Preset>");
    EXPECT_EQ(raw(p, inLevelId), 0.8f);
    EXPECT_EQ(raw(p, muteId), 1.0f);
    EXPECT_EQ(raw(p, channelId), 2.0f);
    EXPECT_EQ(raw(p, "A-selectedamp"), 3.0f);
    EXPECT_EQ(raw(p, "B-selectedamp"), 1.0f);
    EXPECT_EQ(raw(p, "C-selectedamp"), 0.0f);
    EXPECT_EQ(raw(p, "A-ampslider0"), 0.1f);
    EXPECT_EQ(raw(p, "A-ampslider6"), 0.7f);
    EXPECT_EQ(raw(p, "B-ampslider1"), 0.5f); // current layout: no conversion
    EXPECT_EQ(raw(p, "A-cabslider0"), 0.2f);
    EXPECT_EQ(raw(p, "A-cabbutton0"), 1.0f);
    EXPECT_EQ(raw(p, "A-cabbutton1"), 1.0f);
    EXPECT_EQ(p.cabFileState.getCabFile(0, 0), "/ir/a.wav");
    EXPECT_EQ(p.cabFileState.getCabError(0, 0), 3);
    EXPECT_EQ(p.channel.load(), 2);
}

TEST(LegacyImport, ConvertedKnobsArriveAsTheirFiveDecimalText)
{
    PelmorAudioProcessor p;
    // Old names without a version get renamed and converted, and the tree stores exactly the value
    // of the five-decimal text.
    load(p,
         "<Preset><Amp0 model=\"Tovel\"><Sliders tovelbass=\"0.5\"/></Amp0>"
         "<Amp1 model=\"Brakk\"><Sliders brakkbass=\"0.5\" brakktreble=\"0.5\"/></Amp1></Preset>");
    EXPECT_EQ(raw(p, "A-ampslider1"), 0.59284f);
    EXPECT_EQ(raw(p, "B-ampslider2"), 0.63924f);
    EXPECT_EQ(raw(p, "B-ampslider4"), 0.21975f);
}

TEST(LegacyImport, ChannelOutsideTheRangeImportsAsA)
{
    // Fractions are truncated (1.9 to 1), and anything outside 0 to 2 becomes channel A.
    const std::map<const char*, float> cases{{"2", 2.0f}, {"1.9", 1.0f}, {"7", 0.0f}, {"-1", 0.0f}};
    for (const auto& [text, channel] : cases)
    {
        PelmorAudioProcessor p;
        load(p, juce::String("<Preset><Global channel=\"") + text + "\"/></Preset>");
        EXPECT_EQ(raw(p, channelId), channel) << text;
    }
}

TEST(LegacyFormatOne, ParametersComeFromTheTreeAndOnlyFilesFromThePreset)
{
    PelmorAudioProcessor p;
    // Format "1" with a Parameters element: parameters come only from that tree, so inlevel is 0.2
    // and not the preset's 0.9, and A's model stays at its default 1 instead of Murgo. The Preset
    // still supplies the cab files, including the old ircabirfile name and its error code.
    const StateParseResult result = load(
        p, "<VantorixState format=\"1\"><Parameters><PARAM id=\"inlevel\" value=\"0.2\"/>"
           "</Parameters><Preset><Global inlevel=\"0.9\"/><Amp0 model=\"Murgo\"/>"
           "<Cab1><Files ircabirfile=\"/ir/b.wav\" error0=\"2\"/></Cab1></Preset></VantorixState>");
    EXPECT_TRUE(result.parametersLoaded);
    EXPECT_TRUE(result.filesLoaded);
    EXPECT_EQ(raw(p, inLevelId), 0.2f);
    EXPECT_EQ(raw(p, "A-selectedamp"), 1.0f); // default: absent from the tree
    EXPECT_EQ(p.cabFileState.getCabFile(1, 0), "/ir/b.wav");
    EXPECT_EQ(p.cabFileState.getCabError(1, 0), 2);
}

TEST(LegacyFormatOne, WithoutParametersThePresetSetsThem)
{
    PelmorAudioProcessor p;
    // A format that is no number and no Parameters element: the Preset sets the parameters as well
    // as the files.
    const StateParseResult result =
        load(p, "<VantorixState format=\"x\"><Preset version=\"1.3.1\"><Global inlevel=\"0.6\"/>"
                "<Amp0 model=\"Brakk\"/><Cab2><Files file0=\"/ir/c.wav\"/></Cab2></Preset>"
                "</VantorixState>");
    EXPECT_TRUE(result.parametersLoaded);
    EXPECT_TRUE(result.filesLoaded);
    EXPECT_EQ(raw(p, inLevelId), 0.6f);
    EXPECT_EQ(raw(p, "A-selectedamp"), 2.0f);
    EXPECT_EQ(p.cabFileState.getCabFile(2, 0), "/ir/c.wav");
}

TEST(LegacyFormatOne, APresetElementOfAnotherTypeLoadsOnlyTheParameters)
{
    PelmorAudioProcessor p;
    p.cabFileState.setCabFile(0, 0, "/ir/kept.wav");
    const StateParseResult result =
        load(p, "<VantorixState format=\"0\"><Parameters><PARAM id=\"mute\" value=\"1\"/>"
                "</Parameters><preset><Cab0><Files file0=\"/ir/new.wav\"/></Cab0></preset>"
                "</VantorixState>");
    EXPECT_TRUE(result.parametersLoaded);
    EXPECT_FALSE(result.filesLoaded);
    EXPECT_EQ(raw(p, muteId), 1.0f);
    EXPECT_EQ(p.cabFileState.getCabFile(0, 0), "/ir/kept.wav");
}

} // namespace
