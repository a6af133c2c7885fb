// The plug-in's state as a host stores and restores it, through JUCE's VST3 hosting of the built
// bundle: the host wraps the component's state (our envelope and the client's private trailer)
// in its own XML, base64-encoded.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The bundle folder is taken as three levels above the binary, matching the VST3 bundle layout of
// Name.vst3/Contents/<architecture>/<binary>.
const juce::File kBinary{VANTORIX_VST3_BINARY};
const juce::File kBundle = kBinary.getParentDirectory().getParentDirectory().getParentDirectory();
constexpr int kNumPluginParameters = 36; // the host adds "Bypass" after them

// Returns nullptr when the bundle yields no plug-in type; otherwise it instantiates the first type
// found at 44100 Hz with 1024-sample blocks, and any error text is dropped.
std::unique_ptr<juce::AudioPluginInstance> createInstance()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle.getFullPathName());
    if (found.isEmpty()) return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], 44100.0, 1024, error);
}

// Reads the normalised values of the plug-in's own parameters only, leaving out the host's Bypass,
// so that whole vectors can be compared with == across instances.
std::vector<float> valuesOf(juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (int i = 0; i < kNumPluginParameters; ++i)
        values.push_back(instance.getParameters()[i]->getValue());
    return values;
}

// The host's stored state with its component part replaced.
juce::MemoryBlock withComponentState(const juce::MemoryBlock& hostState,
                                     const juce::MemoryBlock& component)
{
    // Expects the host state to parse as XML with an IComponent child. Only that child's text is
    // swapped for the new base64 component, so every other part of the host's wrapping stays as
    // the host wrote it.
    auto wrapper =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), int(hostState.getSize()));
    auto* element = wrapper->getChildByName("IComponent");
    element->deleteAllTextElements();
    element->addTextElement(component.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(*wrapper, result);
    return result;
}

// Undoes the host's wrapping: the base64 text of the IComponent child decoded back into the
// component's raw bytes.
juce::MemoryBlock componentStateOf(const juce::MemoryBlock& hostState)
{
    auto wrapper =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), int(hostState.getSize()));
    juce::MemoryBlock component;
    component.fromBase64Encoding(wrapper->getChildByName("IComponent")->getAllSubText());
    return component;
}

// Lays out the 4-byte magic, the length as a little-endian 32-bit int, the text's UTF-8 bytes and
// one zero byte. The length is written as given rather than measured, so cases can declare a
// length the text does not have. For "abc" with length 3 the block is 4 + 4 + 3 + 1 = 12 bytes.
juce::MemoryBlock envelopeAround(const juce::String& text, juce::uint32 length)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.write("VC2!", 4);
    out.writeInt(static_cast<int>(length));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    out.flush();
    return block;
}

class HostedState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kBundle.isDirectory()) << kBundle.getFullPathName();
        source = createInstance();
        ASSERT_NE(source, nullptr);
        ASSERT_GE(source->getParameters().size(), kNumPluginParameters);

        // Every parameter away from its default: knobs to values of their own, the stepped ones
        // to their top, the channel to B.
        for (int i = 0; i < kNumPluginParameters; ++i)
        {
            auto* parameter = source->getParameters()[i];
            // Parameters with at most four steps go to 1.0. The others get 0.01 × (i + 1), so
            // index 9 gets 0.10, giving each index its own value.
            const bool stepped = parameter->getNumSteps() <= 4;
            parameter->setValueNotifyingHost(stepped ? 1.0f : 0.01f * static_cast<float>(i + 1));
        }
        // Set after the loop, so this 0.5 replaces whatever the loop gave index 2.
        source->getParameters()[2]->setValueNotifyingHost(0.5f);
        source->getStateInformation(sourceState);
    }

    std::unique_ptr<juce::AudioPluginInstance> source;
    juce::MemoryBlock sourceState;
};

TEST_F(HostedState, AFreshInstanceRestoresEveryParameter)
{
    const std::vector<float> written = valuesOf(*source);
    auto fresh = createInstance();
    ASSERT_NE(fresh, nullptr);
    // If a fresh instance already held the written values, the restore below would prove nothing.
    ASSERT_NE(valuesOf(*fresh), written);

    fresh->setStateInformation(sourceState.getData(), int(sourceState.getSize()));
    const std::vector<float> read = valuesOf(*fresh);
    for (int i = 0; i < kNumPluginParameters; ++i)
        EXPECT_NEAR(read[size_t(i)], written[size_t(i)], 1e-6f)
            << fresh->getParameters()[i]->getName(100);
}

TEST_F(HostedState, DamagedComponentStatesChangeNothing)
{
    const juce::MemoryBlock component = componentStateOf(sourceState);
    const auto* bytes = static_cast<const char*>(component.getData());
    ASSERT_GT(component.getSize(), 9u);
    ASSERT_EQ(juce::String(bytes, 4), "VC2!");
    // The envelope is magic (4) + length (4) + text + zero byte (1), i.e. 9 + length. A length of
    // 100 means the envelope is 109 bytes and the trailer starts at byte 109.
    const size_t envelopeSize = 9 + juce::ByteOrder::littleEndianInt(bytes + 4);
    ASSERT_LE(envelopeSize, component.getSize());
    const juce::String text = juce::String::fromUTF8(bytes + 8, int(envelopeSize - 9));
    // What the client appends after our envelope, kept as it wrote it.
    const juce::MemoryBlock trailer(bytes + envelopeSize, component.getSize() - envelopeSize);

    // 100000 unclosed <a> elements under a valid root give nesting far deeper than any real state.
    const juce::String deep =
        "<VantorixState format=\"2\"><NonParams/>" + juce::String::repeatedString("<a>", 100000);
    const juce::String otherRoot = "<Other format=\"2\"><NonParams/></Other>";

    // Every damaged envelope is followed by the unchanged trailer, so only the envelope differs
    // from the intact state.
    const auto damaged = [&](const juce::MemoryBlock& envelope)
    {
        juce::MemoryBlock result(envelope);
        result.append(trailer.getData(), trailer.getSize());
        return result;
    };
    juce::MemoryBlock wrongMagic(bytes, envelopeSize);
    static_cast<char*>(wrongMagic.getData())[0] = 'W';
    // Used by "text cut" too, where it declares the full text's byte count while only half the
    // text follows.
    const juce::uint32 length = juce::uint32(envelopeSize - 9);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases = {
        {"no envelope", damaged({})},
        {"header only", damaged(juce::MemoryBlock(bytes, 8))},
        {"wrong magic", damaged(wrongMagic)},
        {"length 0", damaged(envelopeAround(text, 0))},
        {"length with its top bit set", damaged(envelopeAround(text, length | 0x80000000u))},
        {"text cut", damaged(envelopeAround(text.substring(0, text.length() / 2), length))},
        {"nesting beyond the bound", damaged(envelopeAround(deep, deep.getNumBytesAsUTF8()))},
        {"another root", damaged(envelopeAround(otherRoot, otherRoot.getNumBytesAsUTF8()))},
        {"whole state cut", juce::MemoryBlock(component.getData(), component.getSize() / 3)},
    };

    auto target = createInstance();
    ASSERT_NE(target, nullptr);
    // Moving one parameter off its default means a reader that fell back to defaults would show up
    // as a change.
    target->getParameters()[0]->setValueNotifyingHost(0.3f);
    juce::MemoryBlock targetState;
    target->getStateInformation(targetState);
    const std::vector<float> before = valuesOf(*target);

    for (const auto& [name, componentState] : cases)
    {
        SCOPED_TRACE(name);
        // Each damaged component is wrapped in the target's own host state, so any change in
        // values comes from the plug-in reading the component.
        const juce::MemoryBlock hostState = withComponentState(targetState, componentState);
        target->setStateInformation(hostState.getData(), int(hostState.getSize()));
        EXPECT_EQ(valuesOf(*target), before);
    }

    // The same wrapping of the undamaged envelope restores the source's values, so the cases
    // above did reach the plug-in's reader.
    const juce::MemoryBlock intact =
        withComponentState(targetState, damaged(envelopeAround(text, length)));
    target->setStateInformation(intact.getData(), int(intact.getSize()));
    EXPECT_EQ(valuesOf(*target), valuesOf(*source));
}

} // namespace
