/*
 * Builds, reads and dispatches the state document. createStateXml writes a format-2 root holding
 * the parameter tree and a NonParams element with one CabFile per channel. parseStateXml sends any
 * root to the format-2 reader, the format-1 reader or the legacy preset import. Tags are matched
 * without regard to case, but the Parameters tree's type must match exactly. readStateBinary
 * checks the host's envelope of magic word, length and UTF-8 text before parsing, while
 * writeStateBinary leaves the wrapping to JUCE.
 */
#include "StateDocument.h"

#include "DocumentText.h"
#include "LegacyPresetImport.h"

namespace StateIds
{
const juce::Identifier root{"VantorixState"};
const juce::Identifier format{"format"};
const juce::Identifier version{"version"};
const juce::Identifier parameters{"Parameters"};
const juce::Identifier nonParams{"NonParams"};
const juce::Identifier cabFile{"CabFile"};
const juce::Identifier channel{"channel"};
const juce::Identifier file{"file"};
const juce::Identifier name{"name"};
const juce::Identifier error{"error"};
} // namespace StateIds

namespace
{
constexpr juce::uint32 kEnvelopeMagic = 0x21324356; // "VC2!" in little-endian byte order
// The magic word and the 32-bit text length, four bytes each.
constexpr int kEnvelopeHeaderSize = 8;
// Written as the root's format attribute; any value at or above it is read as format 2.
constexpr int kCurrentFormat = 2;

// An integer attribute read like the C library's atoi (saturating), or the fallback when absent.
int intAttribute(const juce::XmlElement& element, const juce::Identifier& attribute, int absent)
{
    return element.hasAttribute(attribute.toString())
               ? documentInt(element.getStringAttribute(attribute.toString()))
               : absent;
}
} // namespace

bool hasTagIgnoringCase(const juce::XmlElement& element, const juce::Identifier& tag)
{
    return element.getTagName().equalsIgnoreCase(tag.toString());
}

const juce::XmlElement* findChildIgnoringCase(const juce::XmlElement& parent,
                                              const juce::Identifier& tag)
{
    // Only the first match counts, so a later child with the same tag is ignored.
    for (const auto* child : parent.getChildIterator())
        if (hasTagIgnoringCase(*child, tag)) return child;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> createNonParamsXml(const CabFileState& store)
{
    auto nonParams = std::make_unique<juce::XmlElement>(StateIds::nonParams);
    // Every channel is written, and always as slot 0, the only slot the reader accepts.
    for (int c = 0; c < kNumChannels; ++c)
    {
        auto* cabFile = nonParams->createNewChildElement(StateIds::cabFile);
        cabFile->setAttribute(StateIds::channel, c);
        cabFile->setAttribute(StateIds::file, 0);
        cabFile->setAttribute(StateIds::name, store.getCabFile(c, 0));
        cabFile->setAttribute(StateIds::error, store.getCabError(c, 0));
    }
    return nonParams;
}

std::unique_ptr<juce::XmlElement> createStateXml(juce::AudioProcessorValueTreeState& tree,
                                                 const CabFileState& store)
{
    auto root = std::make_unique<juce::XmlElement>(StateIds::root);
    root->setAttribute(StateIds::format, juce::String(kCurrentFormat));
    root->setAttribute(StateIds::version, stateVersion);

    // copyState writes every parameter's current value into the tree and copies it under the
    // tree's own lock.
    if (auto parameters = tree.copyState().createXml()) root->addChildElement(parameters.release());

    root->addChildElement(createNonParamsXml(store).release());
    return root;
}

bool loadParametersElement(const juce::XmlElement& root, juce::AudioProcessorValueTreeState& tree)
{
    const auto* element = findChildIgnoringCase(root, StateIds::parameters);
    if (element == nullptr) return false;

    const juce::ValueTree parameters = juce::ValueTree::fromXml(*element);
    // fromXml takes the element's tag as the type, so a child tagged "parameters" passes the
    // search above but fails here, leaving the tree untouched.
    if (parameters.getType() != StateIds::parameters) return false;

    // The tree then sets every parameter from it, one without an entry to its default.
    tree.replaceState(parameters);
    return true;
}

StateParseResult parseStateFormat2(const juce::XmlElement& root,
                                   juce::AudioProcessorValueTreeState& tree, CabFileState& store)
{
    StateParseResult result;
    // Both flags stay false for a root with another tag.
    if (!hasTagIgnoringCase(root, StateIds::root)) return result;

    result.parametersLoaded = loadParametersElement(root, tree);

    const auto* nonParams = findChildIgnoringCase(root, StateIds::nonParams);
    // Without NonParams the store keeps its previous paths and filesLoaded stays false, even when
    // the parameters were replaced.
    if (nonParams == nullptr) return result;

    // Clearing first means that a channel with no CabFile in the document ends up empty instead of
    // keeping its old path.
    for (int c = 0; c < kNumChannels; ++c)
    {
        store.setCabFile(c, 0, {});
        store.setCabError(c, 0, 0);
    }

    for (const auto* cabFile : nonParams->getChildIterator())
    {
        if (!hasTagIgnoringCase(*cabFile, StateIds::cabFile)) continue;

        // The -1 fallback makes a missing attribute fail the check below, but a non-numeric value
        // reads as 0 and lands on channel 0 or slot 0.
        const int c = intAttribute(*cabFile, StateIds::channel, -1);
        const int slot = intAttribute(*cabFile, StateIds::file, -1);
        // A second CabFile for the same channel overwrites the first.
        if (c < 0 || c >= kNumChannels || slot != 0) continue;

        // Paths are stored as written; they are validated when handed to the cabinets.
        store.setCabFile(c, 0, cabFile->getStringAttribute(StateIds::name.toString()));
        store.setCabError(c, 0, intAttribute(*cabFile, StateIds::error, 0));
    }

    // Set even when NonParams has no usable CabFile, in which case every channel has just been
    // cleared.
    result.filesLoaded = true;
    return result;
}

StateParseResult parseStateXml(const juce::XmlElement& root,
                               juce::AudioProcessorValueTreeState& tree,
                               const ParameterIdTable& ids, CabFileState& store)
{
    if (hasTagIgnoringCase(root, StateIds::root))
    {
        // A missing "format", or one below 2 (text that is no number reads as 0), is format 1.
        const int format = intAttribute(root, StateIds::format, 0);
        // For example, format "2" or "3" goes to the format-2 reader, while "1", "abc" or no
        // attribute goes to format 1.
        return format >= kCurrentFormat ? parseStateFormat2(root, tree, store)
                                        : parseStateFormat1(root, tree, ids, store);
    }

    if (hasTagIgnoringCase(root, LegacyIds::preset))
    {
        juce::ValueTree preset = juce::ValueTree::fromXml(root);
        // The type is the tag exactly, so a "preset" tag in other case returns both flags false.
        if (preset.getType() != LegacyIds::preset) return {};
        const bool imported = importLegacyPreset(preset, tree, ids, store);
        // The import sets parameters and files together, so both flags report its one outcome.
        return {imported, imported};
    }

    // Any other root changes nothing and reports nothing loaded.
    return {};
}

void writeStateBinary(const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary(document, destination);
}

std::unique_ptr<juce::XmlElement> readStateBinary(const void* data, int sizeInBytes)
{
    // An envelope of exactly the header size holds no text.
    if (data == nullptr || sizeInBytes <= kEnvelopeHeaderSize) return nullptr;

    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kEnvelopeMagic) return nullptr;

    // The length is taken as signed: 0, or a length with its top bit set, is no document.
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0) return nullptr;

    // A length field of 100 with only 50 bytes after the header parses those 50 bytes. A length of
    // 20 with 50 available parses 20, which keeps the trailing zero byte out.
    const int textBytes = juce::jmin(sizeInBytes - kEnvelopeHeaderSize, length);
    return parseDocumentText(juce::String::fromUTF8(bytes + kEnvelopeHeaderSize, textBytes));
}

juce::String presetText(const juce::XmlElement& document)
{
    return document.toString(juce::XmlElement::TextFormat());
}
