// Loads the built VST3 bundle the way a host does, through JUCE's VST3 hosting, and checks what a
// host sees of the plug-in.
#include "HostedBundle.h"
#include "tests/support/VirtualDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// The bundle folder lies three levels above the binary, which a VST3 bundle keeps under
// Contents/<architecture>/; the folders test reads Contents/Resources below it.
const juce::File kBinary{VANTORIX_VST3_BINARY};
const juce::File kBundle = kBinary.getParentDirectory().getParentDirectory().getParentDirectory();

// The VST3 parameter ID a host uses for a string ID: h = h * 31 + c, bit 31 cleared.
uint32_t vst3ParameterId(const char* id)
{
    uint32_t h = 0;
    for (const char* c = id; *c != '\0'; ++c) h = h * 31u + static_cast<unsigned char>(*c);
    return h & 0x7FFFFFFFu;
}

enum : int
{
    kContinuous = 0 // a VST3 step count of 0
};

struct HostedParameter
{
    const char* id;
    const char* name;
    int stepCount;
    float normalisedDefault;
};

// Lists the 36 parameters in the order a host sees them. First come three global rows. Then each
// of channels A, B and C adds its model selector, eight continuous controls (ampslider0 to
// ampslider6 and cabslider0) and two cabinet buttons, 3 + 3 * 11 rows in all.
std::vector<HostedParameter> expectedParameters()
{
    std::vector<HostedParameter> rows{{"inlevel", "Input Level", kContinuous, 0.5f},
                                      {"mute", "Mute", 1, 0.0f},
                                      {"channel", "Channel", 2, 0.0f}};
    // The ids are hashed into the VST3 IDs, while the names are what the host displays and what
    // the tests look parameters up by.
    static const char* const ids[3][11] = {
        {"A-selectedamp", "A-ampslider0", "A-ampslider1", "A-ampslider2", "A-ampslider3",
         "A-ampslider4", "A-ampslider5", "A-ampslider6", "A-cabslider0", "A-cabbutton0",
         "A-cabbutton1"},
        {"B-selectedamp", "B-ampslider0", "B-ampslider1", "B-ampslider2", "B-ampslider3",
         "B-ampslider4", "B-ampslider5", "B-ampslider6", "B-cabslider0", "B-cabbutton0",
         "B-cabbutton1"},
        {"C-selectedamp", "C-ampslider0", "C-ampslider1", "C-ampslider2", "C-ampslider3",
         "C-ampslider4", "C-ampslider5", "C-ampslider6", "C-cabslider0", "C-cabbutton0",
         "C-cabbutton1"}};
    static const char* const names[3][11] = {
        {"A-Amp", "A-AmpKnob1", "A-AmpKnob2", "A-AmpKnob3", "A-AmpKnob4", "A-AmpKnob5",
         "A-AmpKnob6", "A-AmpKnob7", "A-CabKnob1", "A-CabButton1", "A-CabButton2"},
        {"B-Amp", "B-AmpKnob1", "B-AmpKnob2", "B-AmpKnob3", "B-AmpKnob4", "B-AmpKnob5",
         "B-AmpKnob6", "B-AmpKnob7", "B-CabKnob1", "B-CabButton1", "B-CabButton2"},
        {"C-Amp", "C-AmpKnob1", "C-AmpKnob2", "C-AmpKnob3", "C-AmpKnob4", "C-AmpKnob5",
         "C-AmpKnob6", "C-AmpKnob7", "C-CabKnob1", "C-CabButton1", "C-CabButton2"}};
    // A selector with 3 steps has four values: 0, 1/3, 2/3 and 1. Channel A defaults to the
    // second, B to the third and C to the last.
    const float modelDefaults[3] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (int c = 0; c < 3; ++c)
    {
        rows.push_back({ids[c][0], names[c][0], 3, modelDefaults[c]});
        for (int k = 1; k <= 8; ++k) rows.push_back({ids[c][k], names[c][k], kContinuous, 0.5f});
        rows.push_back({ids[c][9], names[c][9], 1, 0.0f});
        rows.push_back({ids[c][10], names[c][10], 1, 0.0f});
    }
    return rows;
}

// One instance is made in SetUpTestSuite and shared by every test, so a test that changes a layout
// or a parameter must put it back, as the layout and mute tests do. SetUp asserts on the load in
// each test, so a failed load is reported in each test instead of a null instance being
// dereferenced.
class HostedPlugin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juce::VST3PluginFormat format;
        format.findAllTypesForFile(found, kBundle.getFullPathName());
        if (found.isEmpty()) return;
        juce::String error;
        // A failure leaves instance null, which SetUp turns into a failed test.
        instance = format.createInstanceFromDescription(*found[0], 44100.0, 1024, error);
    }

    static void TearDownTestSuite()
    {
        // The instance is destroyed before the descriptions it was made from are cleared.
        instance.reset();
        found.clear();
    }

    void SetUp() override
    {
        ASSERT_TRUE(kBundle.isDirectory()) << kBundle.getFullPathName();
        ASSERT_EQ(found.size(), 1);
        ASSERT_NE(instance, nullptr);
    }

    // Builds a layout with exactly one main input bus and one main output bus, the form
    // setBusesLayout is given below.
    static juce::AudioProcessor::BusesLayout layout(const juce::AudioChannelSet& in,
                                                    const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add(in);
        result.outputBuses.add(out);
        return result;
    }

    static inline juce::OwnedArray<juce::PluginDescription> found;
    static inline std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_F(HostedPlugin, DescribesItselfAsVantorixByDravlen)
{
    const juce::PluginDescription& d = *found[0];
    EXPECT_EQ(d.pluginFormatName, "VST3");
    EXPECT_EQ(d.name, "Vantorix");
    EXPECT_EQ(d.manufacturerName, "Dravlen");
    EXPECT_EQ(d.version, "1.3.1");
    EXPECT_EQ(d.category, "Fx|Dravlen");
    EXPECT_FALSE(d.isInstrument);
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);

    EXPECT_EQ(instance->getName(), "Vantorix");
    EXPECT_EQ(instance->getLatencySamples(), 0);
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_TRUE(instance->hasEditor());
    // A single program: the client exposes no program list, so a host sees none.
    EXPECT_EQ(instance->getNumPrograms(), 0);
}

TEST_F(HostedPlugin, ShowsTheParametersInOrderThenBypass)
{
    const std::vector<HostedParameter> expected = expectedParameters();
    const auto& parameters = instance->getParameters();
    // The 36 listed parameters and, at index 36, Bypass.
    ASSERT_EQ(parameters.size(), 37);
    ASSERT_EQ(expected.size(), 36u);

    for (int i = 0; i < 36; ++i)
    {
        const HostedParameter& row = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(row.id);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[i]);
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->getName(100), row.name);
        // The hosted parameter ID is text, so it is parsed as an integer and narrowed to 32 bits
        // before it is compared with the hash.
        EXPECT_EQ(static_cast<uint32_t>(hosted->getParameterID().getLargeIntValue()),
                  vst3ParameterId(row.id));
        // JUCE's host reports a VST3 step count n as n + 1 steps, and 0 as continuous.
        const int steps = hosted->getNumSteps();
        // For example, a selector's stepCount of 3 must show as 4 steps, and a button's 1 as 2.
        if (row.stepCount == kContinuous)
            EXPECT_EQ(steps, juce::AudioProcessor::getDefaultNumParameterSteps());
        else
            EXPECT_EQ(steps - 1, row.stepCount);
        EXPECT_NEAR(hosted->getDefaultValue(), row.normalisedDefault, 1e-6f);
        // The current value equals the default only while no earlier test on the shared instance
        // has left the parameter changed.
        EXPECT_NEAR(hosted->getValue(), row.normalisedDefault, 1e-6f);
        EXPECT_TRUE(hosted->isAutomatable());
    }

    auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[36]);
    ASSERT_NE(bypass, nullptr);
    EXPECT_EQ(bypass->getName(100), "Bypass");
    // Bypass is checked against a fixed numeric ID rather than through vst3ParameterId.
    EXPECT_EQ(static_cast<uint32_t>(bypass->getParameterID().getLargeIntValue()), 0x62797073u);
    EXPECT_EQ(bypass->getNumSteps() - 1, 1);
    EXPECT_EQ(bypass->getDefaultValue(), 0.0f);
    // This same object must be what the instance reports as its bypass parameter.
    EXPECT_EQ(instance->getBypassParameter(), bypass);
}

TEST_F(HostedPlugin, InputLevelIdHashesAsHostsExpect)
{
    // Pins the hash itself to a known value, independent of the plug-in, before checking that
    // parameter 0 carries it.
    EXPECT_EQ(vst3ParameterId("inlevel"), 0x7444FD7Fu);
    auto* inLevel =
        dynamic_cast<juce::HostedAudioProcessorParameter*>(instance->getParameters()[0]);
    ASSERT_NE(inLevel, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(inLevel->getParameterID().getLargeIntValue()), 0x7444FD7Fu);
}

TEST_F(HostedPlugin, StartsStereoAcceptsMonoAndRefusesStereoToMono)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    EXPECT_EQ(instance->getBusesLayout(), layout(stereo, stereo));
    EXPECT_EQ(instance->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(instance->getBus(false, 0)->getName(), "Output");

    // Each refusal must leave the previous layout in place, which is checked after every call.
    EXPECT_FALSE(instance->setBusesLayout(layout(stereo, mono)));
    EXPECT_EQ(instance->getBusesLayout(), layout(stereo, stereo));
    EXPECT_FALSE(instance->setBusesLayout(layout(mono, stereo)));
    EXPECT_EQ(instance->getBusesLayout(), layout(stereo, stereo));

    EXPECT_TRUE(instance->setBusesLayout(layout(mono, mono)));
    EXPECT_EQ(instance->getBusesLayout(), layout(mono, mono));

    // From mono, stereo in with mono out is still refused, and the layout stays mono.
    EXPECT_FALSE(instance->setBusesLayout(layout(stereo, mono)));
    EXPECT_EQ(instance->getBusesLayout(), layout(mono, mono));

    // Ends on stereo, the layout the later tests on the shared instance expect.
    EXPECT_TRUE(instance->setBusesLayout(layout(stereo, stereo)));
    EXPECT_EQ(instance->getBusesLayout(), layout(stereo, stereo));
}

// Exactly mono to mono and stereo to stereo: any other arrangement, a two-channel one that is not
// stereo included, is refused from either accepted layout, which then stays as it was; a block
// processed after the refusal still fills every channel of that layout.
TEST_F(HostedPlugin, AcceptsExactlyMonoToMonoAndStereoToStereo)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    // Two channels but not a stereo pair, so acceptance must depend on which channels a set holds,
    // not only on how many it has.
    const auto centreLfe = juce::AudioChannelSet::channelSetWithChannels(
        {juce::AudioChannelSet::centre, juce::AudioChannelSet::LFE});
    const auto sidesOnly = juce::AudioChannelSet::channelSetWithChannels(
        {juce::AudioChannelSet::leftSurroundSide, juce::AudioChannelSet::rightSurroundSide});
    const struct
    {
        const char* name;
        juce::AudioChannelSet in, out;
    } refused[] = {
        {"centre+LFE in, stereo out", centreLfe, stereo},
        {"stereo in, centre+LFE out", stereo, centreLfe},
        {"centre+LFE in and out", centreLfe, centreLfe},
        {"side pair in and out", sidesOnly, sidesOnly},
        {"mono in, stereo out", mono, stereo},
        {"stereo in, mono out", stereo, mono},
        {"LCR in and out", juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR()},
    };
    // Mono is tried first and stereo last, so the shared instance is left in stereo, as the final
    // check confirms.
    for (const auto& accepted : {layout(mono, mono), layout(stereo, stereo)})
    {
        ASSERT_TRUE(instance->setBusesLayout(accepted));
        ASSERT_EQ(instance->getBusesLayout(), accepted);
        for (const auto& r : refused)
        {
            SCOPED_TRACE(juce::String(r.name) + " from " +
                         accepted.getMainInputChannelSet().getDescription());
            EXPECT_FALSE(instance->setBusesLayout(layout(r.in, r.out)));
            EXPECT_EQ(instance->getBusesLayout(), accepted);
        }

        const int channels = accepted.getMainOutputChannelSet().size();
        EXPECT_EQ(instance->getTotalNumInputChannels(), channels);
        EXPECT_EQ(instance->getTotalNumOutputChannels(), channels);
        // Prepared after the layout has settled, with a block size of 256 to match the buffer
        // below.
        instance->prepareToPlay(44100.0, 256);
        juce::AudioBuffer<float> buffer(channels, 256);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(ch, i, 0.1f * std::sin(0.05f * static_cast<float>(i)));
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
        instance->releaseResources();
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_GT(buffer.getMagnitude(ch, 0, 256), 1e-4f) << "channel " << ch;
    }
    EXPECT_EQ(instance->getBusesLayout(), layout(stereo, stereo));
}

TEST_F(HostedPlugin, MakesItsFoldersAndCopiesTheFactoryImpulseResponses)
{
    // HOME is read when the test runs, and it must be the one the suite's instance ran under.
    const juce::File home(juce::CharPointer_UTF8(std::getenv("HOME")));
    EXPECT_TRUE(home.getChildFile(".local/share/Dravlen/Vantorix/Presets").isDirectory());

    const juce::File userIr = home.getChildFile("Documents/Vantorix/IR");
    const auto factory = kBundle.getChildFile("Contents/Resources/IR")
                             .findChildFiles(juce::File::findFiles, false, "*.wav");
    // Asserting a non-empty list keeps the loop below from passing with nothing checked.
    ASSERT_FALSE(factory.isEmpty());
    for (const juce::File& file : factory)
    {
        const juce::File copy = userIr.getChildFile(file.getFileName());
        EXPECT_TRUE(copy.existsAsFile()) << copy.getFullPathName();
        EXPECT_TRUE(copy.hasIdenticalContentTo(file)) << copy.getFullPathName();
    }
}

TEST_F(HostedPlugin, OutputStaysFiniteAndMuteGivesZeros)
{
    constexpr int n = 64;
    instance->prepareToPlay(48000.0, n);
    juce::MidiBuffer midi;
    // Each call fills both channels with a sine of amplitude 0.25, the second channel one sample
    // ahead, processes the buffer in place and returns the result.
    const auto block = [&]
    {
        juce::AudioBuffer<float> buffer(2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, 0.25f * std::sin(0.1f * static_cast<float>(i + ch)));
        instance->processBlock(buffer, midi);
        return buffer;
    };

    for (int b = 0; b < 8; ++b)
    {
        const auto out = block();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(out.getSample(ch, i)));
    }

    // Index 1 is Mute by the order in expectedParameters, and its name is checked before it is
    // set.
    auto* mute = instance->getParameters()[1];
    ASSERT_EQ(mute->getName(100), "Mute");
    mute->setValueNotifyingHost(1.0f);
    block(); // the change arrives with this block
    // The block after the one that carries the change must be all zeros.
    const auto muted = block();
    // Mute is switched back off before the instance is released, because later tests share the
    // instance.
    mute->setValueNotifyingHost(0.0f);
    instance->releaseResources();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i) EXPECT_EQ(muted.getSample(ch, i), 0.0f) << ch << " " << i;
}

} // namespace

// The bundle's own editor opens in a real window through the host and closes cleanly.
TEST(HostedEditor, OpensInAWindowAndClosesCleanly)
{
    // Makes its own instance instead of using the suite's shared one.
    auto instance = vtest::instantiateBundle(48000.0, 512);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    // The editor is owned here and reset before the instance, since a JUCE editor must be deleted
    // before its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    // No window style flags are set.
    editor->addToDesktop(0);
    editor->setVisible(true);
    vtest::pumpMessages(500); // the editor's timer ticks a few times
    // The size the editor sets must reach the host as 984 by 461 pixels.
    EXPECT_EQ(editor->getWidth(), 984);
    EXPECT_EQ(editor->getHeight(), 461);
    editor.reset();
    // Gives the message loop time to handle the editor's removal before the instance is destroyed.
    vtest::pumpMessages(100);
    instance.reset();
}
