// A bounded random-mutation loop over the readers of host state, preset text and legacy
// documents: whatever the bytes, nothing crashes, the loading flag ends lowered and the store
// keeps codes of its table. Run in the sanitizer build too, where a fault aborts the test.
#include "plugin/DocumentText.h"
#include "plugin/PelmorAudioProcessor.h"
#include "plugin/StateDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::string;

Bytes bytesOf(const juce::MemoryBlock& block)
{
    return Bytes(static_cast<const char*>(block.getData()), block.getSize());
}

Bytes envelope(const Bytes& text, juce::uint32 length)
{
    Bytes out = "VC2!";
    for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xff);
    return out + text + '\0';
}

Bytes envelope(const Bytes& text)
{
    return envelope(text, static_cast<juce::uint32>(text.size()));
}

Bytes repeated(const Bytes& piece, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Real documents of every kind the readers meet, plus the shapes that broke readers before.
std::vector<Bytes> seeds()
{
    PelmorAudioProcessor source;
    for (auto* parameter : source.getParameters()) parameter->setValueNotifyingHost(0.75f);
    source.cabFileState.setCabFile(0, 0, "/ir/a & b.wav");
    source.cabFileState.setCabError(2, 0, 3);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    const Bytes hostText = bytesOf(state).substr(8, state.getSize() - 9);
    const Bytes preset =
        presetText(*createStateXml(source.apvts, source.cabFileState)).toStdString();

    const Bytes legacy =
        "<?xml version=\"1.0\"?>\r\n<Preset version=\"1.0.5\"><Global inlevel=\"0.75\" mute=\"1\" "
        "channel=\"2\"/><Amp0 model=\"Tovel\" bypass=\"0\"><Sliders tovelvol=\"0.2\" "
        "tovelbass=\"0.5\"/></Amp0><Amp1 model=\"Brakk\"><Sliders brakkbass=\"0.5\" "
        "brakktreble=\"0.3\"/></Amp1><Amp2 model=\"Murgo\"><Sliders murgogain=\"0.9\"/></Amp2>"
        "<Cab0><Sliders ircabhcfreq=\"0.4\"/><Buttons ircabir=\"1\" ircabhc=\"0\"/>"
        "<Files ircabirfile=\"C:\\IR\\x.wav\" error0=\"2\"/></Cab0></Preset>";
    const Bytes formatOne = "<VantorixState format=\"1\"><Parameters><PARAM id=\"inlevel\" "
                            "value=\"0.2\"/></Parameters>" +
                            legacy.substr(legacy.find("<Preset")) + "</VantorixState>";

    return {hostText,
            preset,
            legacy,
            formatOne,
            "<VantorixState format=\"2\"><NonParams>" + repeated("<a>", 40) + repeated("</a>", 40) +
                "</NonParams></VantorixState>",
            "<VantorixState format=\"2\"><NonParams/>" + repeated("<a>&x</a>;", 40) +
                "</VantorixState>"};
}

class Mutator
{
public:
    explicit Mutator(unsigned seed) : random(seed) {}

    Bytes mutate(Bytes text)
    {
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i) mutateText(text);
        return text;
    }

    // The envelope around the text, damaged one time in three.
    Bytes wrap(const Bytes& text)
    {
        Bytes blob = envelope(text);
        switch (below(9))
        {
        case 0: // another length field, oversized ones included
        {
            const juce::uint32 lengths[] = {0u,          1u,          0x7fffffffu,
                                            0x80000000u, 0xffffffffu, juce::uint32(below(1 << 16))};
            blob = envelope(text, lengths[below(6)]);
            break;
        }
        case 1: // a damaged header
            blob[size_t(below(8))] ^= static_cast<char>(1 << below(8));
            break;
        case 2: // cut short
            blob.resize(static_cast<size_t>(below(int(blob.size()))));
            break;
        default:
            break;
        }
        return blob;
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

private:
    std::mt19937 random;

    size_t at(const Bytes& b) { return b.empty() ? 0 : static_cast<size_t>(below(int(b.size()))); }

    void mutateText(Bytes& b)
    {
        static const char markup[] = "<>/&;\"'=!?[]-#x0 \r\n\xc3\xff";
        switch (below(12))
        {
        case 0: // flip a bit
            if (!b.empty()) b[at(b)] ^= static_cast<char>(1 << below(8));
            break;
        case 1:
        case 2: // a character that means something to a reader
            if (!b.empty()) b[at(b)] = markup[below(sizeof(markup) - 1)];
            break;
        case 3:
        case 4: // repeat a piece: nesting, duplicate elements and attributes
        {
            const Bytes piece = b.substr(at(b), size_t(1 + below(64)));
            b.insert(at(b), repeated(piece, 1 + below(3)));
            break;
        }
        case 5:
        case 6: // cut a piece out
            if (!b.empty()) b.erase(at(b), size_t(1 + below(32)));
            break;
        case 7: // cut the end off
            b.resize(at(b));
            break;
        default: // a number that readers convert
        {
            static const char* const numbers[] = {"99999999999", "-2147483648", "1e999", "nan",
                                                  "-0",          "4294967298",  "2.5",   "1.1.99"};
            const size_t quote = b.find('"', at(b));
            if (quote != Bytes::npos) b.insert(quote + 1, numbers[below(8)]);
            break;
        }
        }
    }
};

void expectSane(const PelmorAudioProcessor& p)
{
    EXPECT_FALSE(p.loadingState.load());
    for (int c = 0; c < kNumChannels; ++c)
    {
        const int code = p.cabFileState.getCabError(c, 0);
        EXPECT_TRUE(code >= 0 && code <= 4) << code;
    }
}

TEST(StateFuzz, DamagedStatesPresetsAndLegacyDocumentsNeverBreakTheReaders)
{
    const std::vector<Bytes> corpus = seeds();
    PelmorAudioProcessor p;
    Mutator mutator(20261212);

    constexpr int kRounds = 10000;
    int documentsRead = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const Bytes text = mutator.mutate(corpus[size_t(mutator.below(int(corpus.size())))]);

        // As host state.
        const Bytes blob = mutator.wrap(text);
        p.setStateInformation(blob.data(), static_cast<int>(blob.size()));
        expectSane(p);

        // As the text of a preset file.
        if (const auto document =
                parseDocumentText(juce::String::fromUTF8(text.data(), int(text.size()))))
        {
            const StateParseResult result = p.loadStateDocument(*document);
            documentsRead += result.parametersLoaded || result.filesLoaded;
        }
        expectSane(p);

        if (::testing::Test::HasFailure())
        {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
    // The mutations leave enough documents readable for the loop to reach the readers' depths.
    EXPECT_GT(documentsRead, kRounds / 10);
}

} // namespace
