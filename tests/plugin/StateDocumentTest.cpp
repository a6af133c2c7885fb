/*
 * Checks how the processor's state is written and read back. A host blob is a four-byte magic, a
 * little-endian byte count, single-line UTF-8 XML and a closing zero byte; under the XML root sit
 * a Parameters tree and a NonParams file store. The helpers build blobs by hand (envelope),
 * snapshot everything a load may touch (observe) and move every parameter off its default
 * (setEveryParameter), so one equality compares before and after. The tests cover round trips
 * between instances, damaged blobs that must change nothing, the root's format attribute deciding
 * whether the store is read, the rules for single CabFile elements, and the indented preset text.
 */
#include "plugin/StateDocument.h"
#include "plugin/DocumentText.h"
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

juce::MemoryBlock stateOf(PelmorAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// The host's envelope around any text, with the length field the writer would put there.
juce::MemoryBlock envelope(const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    // writeInt stores little-endian, so these are the same four magic bytes the first test reads
    // as text.
    out.writeInt(0x21324356);
    // The count is of UTF-8 bytes, not characters, so multi-byte paths still give a length that
    // matches the text.
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The trailing zero makes the blob 8 + length + 1 bytes long; a 100-byte text gives 109, and
    // the length field reads size - 9.
    out.writeByte(0);
    out.flush();
    return block;
}

void setState(PelmorAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// Everything a document load may change: raw parameter values by ID, and the file store.
struct Observed
{
    std::map<juce::String, float> parameters;
    std::vector<std::pair<juce::String, int>> files;
    // uiDirty belongs in the snapshot because a load that reads the file store raises it, so a
    // failed load must not raise it.
    bool uiDirty = false;

    bool operator==(const Observed& o) const
    {
        return parameters == o.parameters && files == o.files && uiDirty == o.uiDirty;
    }
};

Observed observe(PelmorAudioProcessor& p)
{
    Observed o;
    for (auto* parameter : p.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // getRawParameterValue gives the value in the parameter's own range, not normalised, so
        // choices compare as indices such as 1.0 or 3.0.
        o.parameters[ranged->getParameterID()] =
            p.apvts.getRawParameterValue(ranged->getParameterID())->load();
    }
    // Only file slot 0 of each channel is recorded, since every CabFile element these tests write
    // uses file="0".
    for (int c = 0; c < kNumChannels; ++c)
        o.files.emplace_back(p.cabFileState.getCabFile(c, 0), p.cabFileState.getCabError(c, 0));
    o.uiDirty = p.cabFileState.uiDirty.load();
    return o;
}

// Every parameter at a value of its own, away from its default.
void setEveryParameter(PelmorAudioProcessor& p)
{
    int n = 0;
    for (auto* parameter : p.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // Choices and toggles (four steps or fewer) go to their top, normalised 1.0. Every other
        // parameter gets 0.01 times its position among the continuous ones (the third gets 0.03),
        // so no two share a value and a swapped ID would show.
        const float value = ranged->getNumSteps() <= 4 ? 1.0f : 0.01f * static_cast<float>(++n);
        setParameterNotifyingHost(p.apvts, ranged->getParameterID(), value);
    }
    // This overrides the top value the loop gave the channel choice, so the saved state is not on
    // the last channel.
    setParameterNotifyingHost(p.apvts, channelId, 0.5f); // channel B
}

std::map<juce::String, float> expectedDefaults(const ParameterIdTable& ids)
{
    // Values are raw: the input level and the sliders sit mid-range, and channel A (index 0) is
    // active.
    std::map<juce::String, float> d{{inLevelId, 0.5f}, {muteId, 0.0f}, {channelId, 0.0f}};
    for (int c = 0; c < kNumChannels; ++c)
    {
        // Channel c selects amplifier model c + 1 by default, so channel A starts on model 1.
        d[ids.selectedAmpIds[c]] = static_cast<float>(c + 1);
        for (const auto& id : ids.ampSliderIds[c]) d[id] = 0.5f;
        d[ids.cabSliderIds[c]] = 0.5f;
        for (const auto& id : ids.cabButtonIds[c]) d[id] = 0.0f;
    }
    return d;
}

TEST(StateDocument, NewInstanceWritesTheEnvelopeAndDocument)
{
    PelmorAudioProcessor p;
    const juce::MemoryBlock block = stateOf(p);
    const auto* bytes = static_cast<const char*>(block.getData());
    const size_t size = block.getSize();
    // More than nine bytes means a header, a terminator and at least one text byte, so the substr
    // calls below stay in bounds.
    ASSERT_GT(size, 9u);

    EXPECT_EQ(std::string(bytes, 4), "VC2!");
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), size - 9);
    EXPECT_EQ(bytes[size - 1], '\0');

    const std::string text(bytes + 8, size - 9);
    // The host form must be one line with no embedded zero, unlike the CRLF preset text tested
    // further on.
    EXPECT_EQ(text.find_first_of(std::string("\r\n\0", 3)), std::string::npos);

    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                             "<VantorixState format=\"2\" version=\"1.3.1\"><Parameters>";
    EXPECT_EQ(text.substr(0, head.size()), head);

    std::string tail = "</Parameters><NonParams>";
    for (int c = 0; c < kNumChannels; ++c)
    {
        // The default impulse response's path, or empty where that file is missing.
        const std::string path = p.cabFileState.getCabFile(c, 0).toStdString();
        // The expected tail is built by plain concatenation, which only matches if the default
        // path needs no XML escaping.
        ASSERT_EQ(path.find_first_of("&<>\"'"), std::string::npos);
        tail += "<CabFile channel=\"" + std::to_string(c) + "\" file=\"0\" name=\"" + path +
                "\" error=\"" + std::to_string(p.cabFileState.getCabError(c, 0)) + "\"/>";
    }
    tail += "</NonParams></VantorixState>";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    const auto document = juce::parseXML(juce::String::fromUTF8(text.data(), int(text.size())));
    ASSERT_NE(document, nullptr);
    const auto* parameters = document->getChildByName("Parameters");
    ASSERT_NE(parameters, nullptr);
    std::map<juce::String, float> written;
    for (const auto* param : parameters->getChildIterator())
    {
        EXPECT_EQ(param->getTagName(), "PARAM");
        // Exactly two attributes, id and value; a missing value would read as -1 and fail the map
        // comparison.
        EXPECT_EQ(param->getNumAttributes(), 2);
        written[param->getStringAttribute("id")] =
            static_cast<float>(param->getDoubleAttribute("value", -1.0));
    }
    // The count is checked apart from the map because the map would fold two PARAM elements with
    // the same id into one entry.
    EXPECT_EQ(parameters->getNumChildElements(), 36);
    EXPECT_EQ(written, expectedDefaults(p.ids));
}

TEST(StateDocument, NonParamsEscapesPathsAndWritesCodes)
{
    CabFileState store;
    store.setCabFile(0, 0, "/ir/a&b \"c\" <d>.wav");
    store.setCabError(0, 0, 3);
    store.setCabFile(2, 0, "C:\\IR\\e'f.wav");
    store.setCabError(2, 0, 4);

    // The single-line writer escapes &, double quotes and angle brackets but leaves apostrophes
    // and backslashes as they are; channel 1 was never set, so it is written with an empty name
    // and code 0.
    EXPECT_EQ(createNonParamsXml(store)->toString(
                  juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<NonParams>"
              "<CabFile channel=\"0\" file=\"0\" name=\"/ir/a&amp;b &quot;c&quot; &lt;d&gt;.wav\" "
              "error=\"3\"/>"
              "<CabFile channel=\"1\" file=\"0\" name=\"\" error=\"0\"/>"
              "<CabFile channel=\"2\" file=\"0\" name=\"C:\\IR\\e'f.wav\" error=\"4\"/>"
              "</NonParams>");
}

TEST(StateDocument, GetThenSetRestoresEveryParameterAndPath)
{
    PelmorAudioProcessor source;
    setEveryParameter(source);
    // The paths include a space and backslashes to show they survive the round trip unchanged.
    const juce::String paths[] = {"/ir/a.wav", "/ir/b b.wav", "C:\\IR\\c.wav"};
    for (int c = 0; c < kNumChannels; ++c)
    {
        source.cabFileState.setCabFile(c, 0, paths[c]);
        // Codes 2, 3 and 4 differ per channel, so a channel's code landing on another channel
        // would show.
        source.cabFileState.setCabError(c, 0, c + 2);
    }
    const Observed written = observe(source);
    // Without this the round trip could pass just by restoring defaults on both sides.
    ASSERT_NE(written.parameters, expectedDefaults(source.ids));

    PelmorAudioProcessor restored;
    setState(restored, stateOf(source));
    const Observed read = observe(restored);

    EXPECT_EQ(read.parameters, written.parameters);
    for (int c = 0; c < kNumChannels; ++c)
    {
        EXPECT_EQ(read.files[size_t(c)].first, paths[c]);
        // The active channel's code is whatever the cabinets answer when it is reloaded.
        if (c != restored.channel.load())
        {
            EXPECT_EQ(read.files[size_t(c)].second, c + 2);
        }
    }
    EXPECT_TRUE(read.uiDirty);
    // The loading flag must be lowered after every load, successful or not.
    EXPECT_FALSE(restored.loadingState.load());

    // The plain copies follow the loaded parameters.
    EXPECT_EQ(restored.channel.load(), 1);
    EXPECT_EQ(restored.inLevel.load(), written.parameters.at(inLevelId));
    // Channel index 2 goes with the "C-" prefix of its parameter IDs, as index 0 goes with "A-".
    EXPECT_EQ(restored.ampSliders[2][6].load(), written.parameters.at("C-ampslider6"));
    // Every selected-amp choice was pushed to normalised 1.0, its last model, which restores as
    // index 3.
    EXPECT_EQ(restored.currentAmp.load(), 3);
}

TEST(StateDocument, DamagedHostStateChangesNothing)
{
    PelmorAudioProcessor other;
    setEveryParameter(other);
    other.cabFileState.setCabFile(0, 0, "/ir/other.wav");
    const juce::MemoryBlock valid = stateOf(other);
    const auto* validBytes = static_cast<const char*>(valid.getData());

    const auto withLength = [&](juce::uint32 length)
    {
        juce::MemoryBlock block(valid);
        // swapIfBigEndian turns the host-order length into the little-endian bytes the header
        // stores at offset 4.
        const juce::uint32 le = juce::ByteOrder::swapIfBigEndian(length);
        block.copyFrom(&le, 4, 4);
        return block;
    };
    juce::MemoryBlock wrongMagic(valid);
    // Byte 3 is the last magic byte; changing it keeps the length and text valid, so only the
    // magic check can reject the blob.
    static_cast<char*>(wrongMagic.getData())[3] = '?';

    juce::String deep = "<VantorixState format=\"2\"><NonParams/>";
    // With the root counted, these elements nest one level deeper than kMaxDocumentDepth.
    for (int i = 0; i < kMaxDocumentDepth; ++i) deep += "<a>";
    for (int i = 0; i < kMaxDocumentDepth; ++i) deep += "</a>";
    deep += "</VantorixState>";

    const std::vector<std::pair<const char*, juce::MemoryBlock>> blobs = {
        {"empty", {}},
        {"header only", juce::MemoryBlock(validBytes, 8)},
        {"wrong magic", wrongMagic},
        {"length 0", withLength(0)},
        {"length with its top bit set",
         withLength(0x80000000u | juce::uint32(valid.getSize() - 9))},
        {"cut inside its text", juce::MemoryBlock(validBytes, valid.getSize() / 2)},
        {"length cutting the text", withLength(juce::uint32(valid.getSize() / 2))},
        {"nesting beyond the bound", envelope(deep)},
        {"another root", envelope("<Vantorix format=\"2\"><NonParams/></Vantorix>")},
        {"preset root of another case", envelope("<preset><Global inlevel=\"0.1\"/></preset>")},
        {"no XML", envelope("VantorixState format=2")},
    };

    PelmorAudioProcessor p;
    setParameterNotifyingHost(p.apvts, inLevelId, 0.3f);
    p.cabFileState.setCabFile(1, 0, "/ir/kept.wav");
    const Observed before = observe(p);
    for (const auto& [name, blob] : blobs)
    {
        SCOPED_TRACE(name);
        setState(p, blob);
        // Each damaged blob must leave parameters, file store and uiDirty exactly as they were, so
        // one good value, inLevel at 0.3 and one path, is enough to show any reset.
        EXPECT_EQ(observe(p), before);
        EXPECT_FALSE(p.loadingState.load());
    }
    // A null pointer with a nonzero size must also be ignored without touching the state.
    p.setStateInformation(nullptr, 100);
    EXPECT_EQ(observe(p), before);
}

// A document with one parameter and one file, under a root whose "format" varies.
juce::String twoPartDocument(const juce::String& rootAttributes)
{
    // The attributes are pasted straight after the tag name, so each case starts with its own
    // space.
    return "<VantorixState" + rootAttributes +
           "><Parameters><PARAM id=\"inlevel\" value=\"0.25\"/></Parameters>"
           "<NonParams><CabFile channel=\"1\" file=\"0\" name=\"/ir/new.wav\" error=\"2\"/>"
           "</NonParams></VantorixState>";
}

TEST(StateDocument, FormatTwoOrMoreReadsTheFileStoreAndLessOnlyTheParameters)
{
    const struct
    {
        const char* attributes;
        bool formatTwo;
    } cases[] = {{"", false},
                 {" format=\"abc\"", false},
                 {" format=\"1\"", false},
                 {" format=\"-5\"", false},
                 {" Format=\"2\"", false}, // attribute names are exact
                 {" format=\"2\"", true},
                 {" format=\"2.5\"", true},
                 {" format=\"10\"", true},
                 {" format=\" +3\"", true},
                 {" format=\"99999999999\"", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        PelmorAudioProcessor p;
        p.cabFileState.setCabFile(1, 0, "/ir/old.wav");
        setState(p, envelope(twoPartDocument(c.attributes)));
        // The parameters load whatever the format, so inlevel is 0.25 in every case.
        EXPECT_EQ(p.apvts.getRawParameterValue(inLevelId)->load(), 0.25f);
        EXPECT_EQ(p.cabFileState.getCabFile(1, 0), c.formatTwo ? "/ir/new.wav" : "/ir/old.wav");
        // uiDirty follows the file store: it is raised only when NonParams was read.
        EXPECT_EQ(p.cabFileState.uiDirty.load(), c.formatTwo);
    }
}

TEST(StateDocument, TagsAreReadWithoutRegardToCaseButTheParameterTreeTypeIsExact)
{
    PelmorAudioProcessor p;
    setState(p,
             envelope("<vantorixstate format=\"2\"><parameters><PARAM id=\"inlevel\" "
                      "value=\"0.25\"/></parameters><nonparams><cabfile channel=\"2\" "
                      "file=\"0\" name=\"/ir/x.wav\" error=\"1\"/></nonparams></vantorixstate>"));
    // The lower-case "parameters" element is not taken as the parameter tree, so inlevel keeps its
    // default 0.5, while the lower-case root, nonparams and cabfile are read.
    EXPECT_EQ(p.apvts.getRawParameterValue(inLevelId)->load(), 0.5f);
    EXPECT_EQ(p.cabFileState.getCabFile(2, 0), "/ir/x.wav");
    EXPECT_EQ(p.cabFileState.getCabError(2, 0), 1);
}

TEST(StateDocument, ParametersMissingFromTheTreeReturnToTheirDefaults)
{
    PelmorAudioProcessor p;
    setEveryParameter(p);
    p.cabFileState.setCabFile(0, 0, "/ir/kept.wav");
    setState(p,
             envelope("<VantorixState format=\"2\"><Parameters>"
                      "<PARAM id=\"A-ampslider3\" value=\"0.125\"/></Parameters></VantorixState>"));
    std::map<juce::String, float> expected = expectedDefaults(p.ids);
    // A Parameters tree resets every parameter it leaves out, so only A-ampslider3 keeps a value
    // other than its default.
    expected["A-ampslider3"] = 0.125f;
    EXPECT_EQ(observe(p).parameters, expected);
    // Without "NonParams" the store is left as it was and the editor is not told.
    EXPECT_EQ(p.cabFileState.getCabFile(0, 0), "/ir/kept.wav");
    EXPECT_FALSE(p.cabFileState.uiDirty.load());
    // The channel returns to A, and the plain slider copy for channel 0 picks up the one value
    // given.
    EXPECT_EQ(p.channel.load(), 0);
    EXPECT_EQ(p.ampSliders[0][3].load(), 0.125f);
}

TEST(StateDocument, FilesWithoutParametersReloadTheActiveChannelAndTellTheEditor)
{
    PelmorAudioProcessor p;
    setEveryParameter(p); // channel B active
    const Observed before = observe(p);
    setState(p, envelope("<VantorixState format=\"2\"><NonParams>"
                         "<CabFile channel=\"1\" file=\"0\" name=\"relative.wav\"/>"
                         "<CabFile channel=\"2\" file=\"0\" name=\"also relative.wav\" "
                         "error=\"3\"/></NonParams></VantorixState>"));
    const Observed after = observe(p);
    EXPECT_EQ(after.parameters, before.parameters);
    EXPECT_TRUE(after.uiDirty);
    // The active channel's path is checked as it is handed to the cabinets, which set its code;
    // the others are stored as written until a channel switch hands them over.
    EXPECT_EQ(after.files[0], (std::pair<juce::String, int>{"", 0}));
    // Channel 1 is active, so its relative path goes to the cabinets at once and ends up empty.
    EXPECT_EQ(after.files[1].first, "");
    EXPECT_EQ(after.files[2], (std::pair<juce::String, int>{"also relative.wav", 3}));

    setParameterNotifyingHost(p.apvts, channelId, 1.0f);
    // Normalised 1.0 selects channel C; handing its relative path to the cabinets clears it the
    // same way.
    EXPECT_EQ(p.cabFileState.getCabFile(2, 0), "");
}

TEST(StateDocument, CabFileElementsOutsideTheStoreAreSkipped)
{
    const struct
    {
        const char* elements;
        std::optional<std::pair<const char*, int>> channelOne; // none: all three cleared
    } cases[] = {
        {"<CabFile channel=\"1\" file=\"0\" name=\"/n.wav\" error=\"3\"/>", {{"/n.wav", 3}}},
        {"<cabfile channel=\"1\" file=\"0\" name=\"/n.wav\" error=\"3\"/>", {{"/n.wav", 3}}},
        {"<CabFile channel=\"1\" file=\"0\" error=\"3\"/>", {{"", 3}}},
        {"<CabFile channel=\"1\" file=\"0\" name=\"rel.wav\"/>", {{"rel.wav", 0}}},
        {"<CabFile channel=\"1\" file=\"0\" name=\"/n.wav\" error=\"9\"/>", {{"/n.wav", 4}}},
        {"<CabFile channel=\"1\" file=\"0\" name=\"/n.wav\" error=\"-2\"/>", {{"/n.wav", 4}}},
        {"<CabFile channel=\"1\" file=\"0\" name=\"/n.wav\" error=\"99999999999\"/>",
         {{"/n.wav", 4}}},
        {"<CabFile channel=\"1\" file=\"0\" name=\"/1.wav\"/><CabFile channel=\"1\" file=\"0\" "
         "name=\"/2.wav\" error=\"2\"/>",
         {{"/2.wav", 2}}},
        {"<CabFile channel=\"3\" file=\"0\" name=\"/n.wav\"/>", std::nullopt},
        {"<CabFile channel=\"-1\" file=\"0\" name=\"/n.wav\"/>", std::nullopt},
        {"<CabFile channel=\"4294967297\" file=\"0\" name=\"/n.wav\"/>", std::nullopt},
        {"<CabFile file=\"0\" name=\"/n.wav\"/>", std::nullopt},
        {"<CabFile Channel=\"1\" file=\"0\" name=\"/n.wav\"/>", std::nullopt},
        {"<CabFile channel=\"1\" file=\"1\" name=\"/n.wav\"/>", std::nullopt},
        {"<CabFile channel=\"1\" name=\"/n.wav\"/>", std::nullopt},
        {"<File channel=\"1\" file=\"0\" name=\"/n.wav\"/>", std::nullopt},
        {"", std::nullopt},
    };

    PelmorAudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.elements);
        for (int ch = 0; ch < kNumChannels; ++ch)
        {
            // The store is filled with a marked path and code before every case, so a clearing by
            // the load can be seen even though p is reused.
            p.cabFileState.setCabFile(ch, 0, "/old.wav");
            p.cabFileState.setCabError(ch, 0, 1);
        }
        const auto document =
            juce::parseXML(juce::String("<VantorixState format=\"2\"><NonParams>") + c.elements +
                           "</NonParams></VantorixState>");
        ASSERT_NE(document, nullptr);
        const StateParseResult result = parseStateFormat2(*document, p.apvts, p.cabFileState);
        EXPECT_FALSE(result.parametersLoaded);
        // filesLoaded is true whenever a NonParams element exists, even one that is empty or holds
        // only skipped elements.
        EXPECT_TRUE(result.filesLoaded);

        // When no value is expected, channel 1 must read empty with code 0, the same as channels 0
        // and 2.
        const auto one = c.channelOne.value_or(std::pair{"", 0});
        EXPECT_EQ(p.cabFileState.getCabFile(1, 0), one.first);
        EXPECT_EQ(p.cabFileState.getCabError(1, 0), one.second);
        for (const int ch : {0, 2})
        {
            EXPECT_EQ(p.cabFileState.getCabFile(ch, 0), "");
            EXPECT_EQ(p.cabFileState.getCabError(ch, 0), 0);
        }
    }
}

TEST(StateDocument, PresetTextIsIndentedWithCrLfAndWrapsLongLines)
{
    CabFileState store;
    store.setCabFile(0, 0, "/a/rather/long/path/to/an/impulse/response.wav");
    auto document = std::make_unique<juce::XmlElement>("VantorixState");
    document->setAttribute("format", "2");
    document->addChildElement(createNonParamsXml(store).release());

    // The preset form uses CRLF, a blank line after the declaration and two-space indents. The
    // over-long CabFile line wraps before error, indented 13 columns: the element's 4 spaces plus
    // the 9 characters of "<CabFile ".
    EXPECT_EQ(presetText(*document),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "\r\n"
              "<VantorixState format=\"2\">\r\n"
              "  <NonParams>\r\n"
              "    <CabFile channel=\"0\" file=\"0\" "
              "name=\"/a/rather/long/path/to/an/impulse/response.wav\"\r\n"
              "             error=\"0\"/>\r\n"
              "    <CabFile channel=\"1\" file=\"0\" name=\"\" error=\"0\"/>\r\n"
              "    <CabFile channel=\"2\" file=\"0\" name=\"\" error=\"0\"/>\r\n"
              "  </NonParams>\r\n"
              "</VantorixState>\r\n");
}

TEST(StateDocument, PresetTextOfAStateLoadsBackIntoAnotherInstance)
{
    PelmorAudioProcessor source;
    setEveryParameter(source);
    source.cabFileState.setCabFile(2, 0, "/ir/preset.wav");
    const juce::String text = presetText(*createStateXml(source.apvts, source.cabFileState));

    PelmorAudioProcessor loaded;
    const auto document = parseDocumentText(text);
    ASSERT_NE(document, nullptr);
    // The preset text goes through parseDocumentText and loadStateDocument rather than the host
    // envelope, and must restore both the parameters and the store.
    const StateParseResult result = loaded.loadStateDocument(*document);
    EXPECT_TRUE(result.parametersLoaded);
    EXPECT_TRUE(result.filesLoaded);
    EXPECT_EQ(observe(loaded).parameters, observe(source).parameters);
    EXPECT_EQ(loaded.cabFileState.getCabFile(2, 0), "/ir/preset.wav");
}

} // namespace
