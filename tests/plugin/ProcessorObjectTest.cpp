/*
 * Checks what the audio processor looks like right after construction: its parameters against the
 * `kParameters` table, its tree state, fixed host-facing answers, editor creation, bus layout,
 * initial atomic state, listener order and empty model slots. The `ProcessorObject` fixture builds
 * a fresh processor for each test, so no test sees another test's changes. The last two tests
 * cover destruction without playback and the plugin factory function.
 */
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Selects which JUCE parameter class a row's parameter must be.
enum class Kind
{
    Float,
    Bool,
    Int
};

// `defaultValue` is in real units, not normalised. An Int row with maximum 3 spans 0..3.
struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float maximum; // every range starts at 0
    float defaultValue;
};

// The 36 parameters in creation order, which is also the order a host lists them in.
const ParameterRow kParameters[] = {
    {"inlevel", "Input Level", Kind::Float, 1, 0.5f},
    {"mute", "Mute", Kind::Bool, 1, 0},
    {"channel", "Channel", Kind::Int, 2, 0},
    {"A-selectedamp", "A-Amp", Kind::Int, 3, 1},
    {"A-ampslider0", "A-AmpKnob1", Kind::Float, 1, 0.5f},
    {"A-ampslider1", "A-AmpKnob2", Kind::Float, 1, 0.5f},
    {"A-ampslider2", "A-AmpKnob3", Kind::Float, 1, 0.5f},
    {"A-ampslider3", "A-AmpKnob4", Kind::Float, 1, 0.5f},
    {"A-ampslider4", "A-AmpKnob5", Kind::Float, 1, 0.5f},
    {"A-ampslider5", "A-AmpKnob6", Kind::Float, 1, 0.5f},
    {"A-ampslider6", "A-AmpKnob7", Kind::Float, 1, 0.5f},
    {"A-cabslider0", "A-CabKnob1", Kind::Float, 1, 0.5f},
    {"A-cabbutton0", "A-CabButton1", Kind::Bool, 1, 0},
    {"A-cabbutton1", "A-CabButton2", Kind::Bool, 1, 0},
    {"B-selectedamp", "B-Amp", Kind::Int, 3, 2},
    {"B-ampslider0", "B-AmpKnob1", Kind::Float, 1, 0.5f},
    {"B-ampslider1", "B-AmpKnob2", Kind::Float, 1, 0.5f},
    {"B-ampslider2", "B-AmpKnob3", Kind::Float, 1, 0.5f},
    {"B-ampslider3", "B-AmpKnob4", Kind::Float, 1, 0.5f},
    {"B-ampslider4", "B-AmpKnob5", Kind::Float, 1, 0.5f},
    {"B-ampslider5", "B-AmpKnob6", Kind::Float, 1, 0.5f},
    {"B-ampslider6", "B-AmpKnob7", Kind::Float, 1, 0.5f},
    {"B-cabslider0", "B-CabKnob1", Kind::Float, 1, 0.5f},
    {"B-cabbutton0", "B-CabButton1", Kind::Bool, 1, 0},
    {"B-cabbutton1", "B-CabButton2", Kind::Bool, 1, 0},
    {"C-selectedamp", "C-Amp", Kind::Int, 3, 3},
    {"C-ampslider0", "C-AmpKnob1", Kind::Float, 1, 0.5f},
    {"C-ampslider1", "C-AmpKnob2", Kind::Float, 1, 0.5f},
    {"C-ampslider2", "C-AmpKnob3", Kind::Float, 1, 0.5f},
    {"C-ampslider3", "C-AmpKnob4", Kind::Float, 1, 0.5f},
    {"C-ampslider4", "C-AmpKnob5", Kind::Float, 1, 0.5f},
    {"C-ampslider5", "C-AmpKnob6", Kind::Float, 1, 0.5f},
    {"C-ampslider6", "C-AmpKnob7", Kind::Float, 1, 0.5f},
    {"C-cabslider0", "C-CabKnob1", Kind::Float, 1, 0.5f},
    {"C-cabbutton0", "C-CabButton1", Kind::Bool, 1, 0},
    {"C-cabbutton1", "C-CabButton2", Kind::Bool, 1, 0},
};

class ProcessorObject : public ::testing::Test
{
protected:
    // Held in a `unique_ptr` and rebuilt for every test by gtest's fixture.
    std::unique_ptr<PelmorAudioProcessor> processor = std::make_unique<PelmorAudioProcessor>();
};

TEST_F(ProcessorObject, CreatesTheParametersInOrderWithTheirKindsRangesAndDefaults)
{
    const auto& parameters = processor->getParameters();
    // This ASSERT keeps the loop's index into the 36-row `kParameters` table in bounds.
    ASSERT_EQ(parameters.size(), 36);
    for (int i = 0; i < parameters.size(); ++i)
    {
        const ParameterRow& row = kParameters[i];
        SCOPED_TRACE(row.id);
        // ASSERT rather than EXPECT, because every later line dereferences `ranged`.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->getParameterID(), row.id);
        // A length limit of 100 is long enough that no name is shortened.
        EXPECT_EQ(ranged->getName(100), row.name);
        EXPECT_EQ(ranged->getVersionHint(), 1);
        EXPECT_EQ(ranged->getLabel(), "");
        EXPECT_TRUE(ranged->isAutomatable());
        EXPECT_FALSE(ranged->isMetaParameter());
        EXPECT_FALSE(ranged->isOrientationInverted());
        EXPECT_EQ(ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        switch (row.kind)
        {
        case Kind::Float:
            EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(ranged), nullptr);
            // An interval of 0 makes the value continuous, and a skew of 1 makes the mapping
            // linear.
            EXPECT_EQ(ranged->getNormalisableRange().interval, 0.0f);
            EXPECT_EQ(ranged->getNormalisableRange().skew, 1.0f);
            EXPECT_FALSE(ranged->getNormalisableRange().symmetricSkew);
            break;
        case Kind::Bool:
            EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(ranged), nullptr);
            break;
        case Kind::Int:
            EXPECT_NE(dynamic_cast<juce::AudioParameterInt*>(ranged), nullptr);
            break;
        }
        EXPECT_EQ(ranged->getNormalisableRange().start, 0.0f);
        EXPECT_EQ(ranged->getNormalisableRange().end, row.maximum);
        // `getDefaultValue` is normalised, so it is mapped back to real units. For B-selectedamp,
        // the range 0..3 with default 2 gives 2/3, which converts back to 2.
        EXPECT_FLOAT_EQ(ranged->convertFrom0to1(ranged->getDefaultValue()), row.defaultValue);
        // The tree's live atomic value for the ID must already equal the default before any host
        // change.
        EXPECT_FLOAT_EQ(processor->apvts.getRawParameterValue(row.id)->load(), row.defaultValue);
    }
}

TEST_F(ProcessorObject, TreeStateIsTheParametersTree)
{
    EXPECT_EQ(processor->apvts.state.getType().toString(), "Parameters");
    // With no undo manager, parameter changes are not recorded for undo.
    EXPECT_EQ(processor->apvts.undoManager, nullptr);
}

TEST_F(ProcessorObject, FixedAnswers)
{
    EXPECT_EQ(processor->getName(), "Vantorix");
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor->getLatencySamples(), 0);
    EXPECT_FALSE(processor->acceptsMidi());
    EXPECT_FALSE(processor->producesMidi());
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(processor->getProgramName(0), "");
    // An index past the single program still yields an empty name.
    EXPECT_EQ(processor->getProgramName(7), "");
    EXPECT_TRUE(processor->hasEditor());
    EXPECT_EQ(processor->getBypassParameter(), nullptr);
    EXPECT_FALSE(processor->supportsDoublePrecisionProcessing());
}

TEST_F(ProcessorObject, CreatesAnEditorForItself)
{
    // As a host's wrapper does it: create, then tell the processor before deleting.
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getAudioProcessor(), processor.get());
    EXPECT_EQ(processor->getActiveEditor(), editor.get());
    // The processor keeps a pointer to its active editor, as `getActiveEditor` shows. Clearing it
    // here, before the `unique_ptr` deletes the editor at scope end, keeps the processor from
    // holding a deleted editor.
    processor->editorBeingDeleted(editor.get());
}

TEST_F(ProcessorObject, HasOneStereoInputAndOneStereoOutputBus)
{
    ASSERT_EQ(processor->getBusCount(true), 1);
    ASSERT_EQ(processor->getBusCount(false), 1);
    EXPECT_EQ(processor->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(processor->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(processor->getBus(true, 0)->isEnabled());
    EXPECT_TRUE(processor->getBus(false, 0)->isEnabled());
}

TEST_F(ProcessorObject, NewInstanceStartsOnChannelAWithoutACrossFade)
{
    PelmorAudioProcessor& p = *processor;
    EXPECT_EQ(p.channel.load(), 0);
    // Channels A, B and C start on amp models 1, 2 and 3, matching the selectedamp defaults. Index
    // 0 in `ampModelNames` is "NoAmp", so each channel starts on a real model.
    EXPECT_EQ(p.selectedAmp[0].load(), 1);
    EXPECT_EQ(p.selectedAmp[1].load(), 2);
    EXPECT_EQ(p.selectedAmp[2].load(), 3);
    // Cabinet model 1 is "irCab" in `cabModelNames`.
    for (int c = 0; c < kNumChannels; ++c) EXPECT_EQ(p.selectedCab[c].load(), 1);
    // Current and previous values are equal and `fadeBlocksLeft` is 0, so no cross-fade is
    // pending.
    EXPECT_EQ(p.currentAmp.load(), 1);
    EXPECT_EQ(p.previousAmp.load(), 1);
    EXPECT_EQ(p.currentCab.load(), 1);
    EXPECT_EQ(p.previousCab.load(), 1);
    EXPECT_EQ(p.inLevel.load(), 0.5f);
    EXPECT_EQ(p.previousInLevel.load(), 0.5f);
    EXPECT_FALSE(p.mute.load());
    EXPECT_FALSE(p.loadingState.load());
    EXPECT_TRUE(p.highQuality);
    for (int c = 0; c < kNumChannels; ++c)
    {
        for (int k = 0; k < kNumAmpKnobs; ++k) EXPECT_EQ(p.ampSliders[c][k].load(), 0.5f);
        EXPECT_EQ(p.cabSliders[c].load(), 0.5f);
        EXPECT_FALSE(p.cabButtons[c][0].load());
        EXPECT_FALSE(p.cabButtons[c][1].load());
    }
    for (int k = 0; k < kNumAmpKnobs; ++k)
    {
        EXPECT_EQ(p.currentAmpParams[k].load(), 0.5f);
        EXPECT_EQ(p.previousAmpParams[k].load(), 0.5f);
    }
    for (int ch = 0; ch < kNumAudioChannels; ++ch)
    {
        EXPECT_EQ(p.inPeak[ch].load(), 0.0f);
        EXPECT_EQ(p.outPeak[ch].load(), 0.0f);
    }
    EXPECT_EQ(p.fadeBlocksLeft, 0);
    // Nothing is allocated until playback is prepared, so the block size is 0 and every buffer
    // pointer is null.
    EXPECT_EQ(p.allocatedBlock, 0);
    for (float* buffer : p.workBuffers) EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(p.rampBuffer, nullptr);
    EXPECT_EQ(p.scratchBuffer, nullptr);

    // Every channel starts with the default file, which the start-up copy put in place when
    // the factory folder has it; unchecked until the cabinets load it.
    for (int c = 0; c < kNumChannels; ++c)
    {
        // Every channel's first cab file equals channel A's, so all channels share one starting
        // file.
        EXPECT_EQ(p.cabFileState.getCabFile(c, 0), p.cabFileState.getCabFile(0, 0));
        EXPECT_EQ(p.cabFileState.getCabError(c, 0), 0);
    }
}

TEST_F(ProcessorObject, ListensToEveryParameterInRegistrationOrder)
{
    // Listening order groups parameters by kind across channels, unlike the per-channel creation
    // order. That puts selectedamp at 3..5, amp sliders at 6..26, cab buttons at 27..32 and cab
    // sliders at 33..35.
    const juce::StringArray listened = processor->listenedParameterIds();
    ASSERT_EQ(listened.size(), 36);
    const ParameterIdTable& ids = processor->ids;
    juce::StringArray expected{"inlevel", "mute", "channel"};
    for (int c = 0; c < kNumChannels; ++c) expected.add(ids.selectedAmpIds[c]);
    for (int c = 0; c < kNumChannels; ++c)
        for (int k = 0; k < kNumAmpKnobs; ++k) expected.add(ids.ampSliderIds[c][k]);
    for (int c = 0; c < kNumChannels; ++c)
        for (int b = 0; b < kNumCabButtons; ++b) expected.add(ids.cabButtonIds[c][b]);
    for (int c = 0; c < kNumChannels; ++c) expected.add(ids.cabSliderIds[c]);
    EXPECT_EQ(listened, expected);
    EXPECT_EQ(listened[3], "A-selectedamp");
    EXPECT_EQ(listened[27], "A-cabbutton0");
    EXPECT_EQ(listened[35], "C-cabslider0");
}

TEST_F(ProcessorObject, ModelSlotsStayEmptyUntilTheModelsExist)
{
    // Every amp and cabinet model slot is a null pointer when the processor is first built.
    for (auto& row : processor->amps)
        for (auto& amp : row) EXPECT_EQ(amp, nullptr);
    for (auto& row : processor->cabs)
        for (auto& cab : row) EXPECT_EQ(cab, nullptr);
}

TEST(ProcessorLifetime, InstanceThatNeverPlayedIsDestroyedCleanly)
{
    auto processor = std::make_unique<PelmorAudioProcessor>();
    // `releaseResources` with no earlier preparation must leave nothing allocated and the block
    // size at 0.
    processor->releaseResources();
    EXPECT_EQ(processor->allocatedBlock, 0);
    processor.reset();

    // A later instance is independent of the destroyed one.
    PelmorAudioProcessor second;
    // A second instance, built after the first is destroyed, still builds its full parameter set.
    EXPECT_EQ(second.getParameters().size(), 36);
}

TEST(ProcessorLifetime, PluginFactoryCreatesTheProcessor)
{
    // `createPluginFilter` is the factory a JUCE plugin wrapper calls, and the caller owns what it
    // returns.
    std::unique_ptr<juce::AudioProcessor> created(createPluginFilter());
    ASSERT_NE(dynamic_cast<PelmorAudioProcessor*>(created.get()), nullptr);
    EXPECT_EQ(created->getName(), "Vantorix");
}

} // namespace
