/*
 * Tests how parameter changes reach the plain atomic copies the audio thread reads. A scripted
 * processor gives each channel a distinct IR path and puts scripted cabinets in cabs[1], so a test
 * can tell which channel's file was last handed over. snapshot records every copy by name, and
 * expectOnlyChanged compares two snapshots, so each case names the fields that should move and all
 * others must hold. The tests call parameterChanged directly, re-read with syncFromParameters
 * after raw writes, use the channel, model and knob setters, and go through
 * setParameterNotifyingHost, which reaches the copies through the tree and its listener.
 */
#include "ScriptedModels.h"
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// NaN compares unequal to everything, including 0, so it tests how routing treats such a value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every plain value the audio thread reads, by name, so a test can tell exactly which changed.
using Snapshot = std::map<std::string, float>;

// Builds snapshot keys such as "ampSliders[2][3]".
std::string at(const char* field, int i)
{
    return std::string(field) + "[" + std::to_string(i) + "]";
}
std::string at(const char* field, int i, int j)
{
    return at(field, i) + "[" + std::to_string(j) + "]";
}

// Channel c's impulse response in these tests; any other path is channel -1.
const juce::String kChannelPaths[kNumChannels] = {"/irs/a.wav", "/irs/b.wav", "/irs/c.wav"};

// Turns a cabinet's last path back into a channel so the snapshot can hold it as a number; any
// other path, empty included, gives -1.
int channelOfPath(const juce::String& path)
{
    for (int c = 0; c < kNumChannels; ++c)
        if (path == kChannelPaths[c]) return c;
    return -1;
}

// A processor whose impulse-response cabinets are scripted and whose channels hold distinct paths.
std::unique_ptr<PelmorAudioProcessor> scriptedProcessor()
{
    auto p = std::make_unique<PelmorAudioProcessor>();
    // Every cabinet in cabs[1] is replaced by a scripted one, so loads can be counted and their
    // paths read.
    for (auto& cab : p->cabs[1]) cab = std::make_unique<vtest::ScriptedCab>();
    for (int c = 0; c < kNumChannels; ++c) p->cabFileState.setCabFile(c, 0, kChannelPaths[c]);
    return p;
}

const vtest::ScriptedCab& cabOf(const PelmorAudioProcessor& p)
{
    // A dynamic_cast to a reference throws std::bad_cast if slot [1][0] is not a ScriptedCab;
    // scriptedProcessor puts one there.
    return dynamic_cast<const vtest::ScriptedCab&>(*p.cabs[1][0]);
}

Snapshot snapshot(const PelmorAudioProcessor& p)
{
    Snapshot s;
    s["inLevel"] = p.inLevel.load();
    s["previousInLevel"] = p.previousInLevel.load();
    s["mute"] = p.mute.load();
    s["channel"] = static_cast<float>(p.channel.load());
    s["currentAmp"] = static_cast<float>(p.currentAmp.load());
    s["previousAmp"] = static_cast<float>(p.previousAmp.load());
    s["currentCab"] = static_cast<float>(p.currentCab.load());
    s["previousCab"] = static_cast<float>(p.previousCab.load());
    // The scripted cabinet of audio channel 0 tells which channel's file it was last handed.
    const auto* cab = dynamic_cast<const vtest::ScriptedCab*>(p.cabs[1][0].get());
    // -1 marks a cabinet that is not scripted.
    s["cabLoads"] = cab != nullptr ? static_cast<float>(cab->loads) : -1.0f;
    s["lastCabLoadChannel"] =
        cab != nullptr ? static_cast<float>(channelOfPath(cab->lastPath)) : -1.0f;
    for (int c = 0; c < kNumChannels; ++c)
    {
        s[at("selectedAmp", c)] = static_cast<float>(p.selectedAmp[c].load());
        s[at("selectedCab", c)] = static_cast<float>(p.selectedCab[c].load());
        s[at("cabSliders", c)] = p.cabSliders[c].load();
        for (int k = 0; k < kNumAmpKnobs; ++k)
            s[at("ampSliders", c, k)] = p.ampSliders[c][k].load();
        for (int b = 0; b < kNumCabButtons; ++b)
            s[at("cabButtons", c, b)] = p.cabButtons[c][b].load();
    }
    for (int k = 0; k < kNumAmpKnobs; ++k)
    {
        s[at("currentAmpParams", k)] = p.currentAmpParams[k].load();
        s[at("previousAmpParams", k)] = p.previousAmpParams[k].load();
    }
    return s;
}

// Checks that the fields in `changed` hold their values and every other field kept its value.
void expectOnlyChanged(const Snapshot& before, const Snapshot& after, const Snapshot& changed)
{
    for (const auto& [name, value] : after)
    {
        const auto wanted = changed.find(name);
        // Fields absent from changed must equal their before value; before.at throws if a name is
        // missing, which two snapshots of one processor kind never do.
        const float expected = wanted != changed.end() ? wanted->second : before.at(name);
        EXPECT_EQ(value, expected) << name;
    }
}

class ParameterChanges : public ::testing::Test
{
protected:
    void setRaw(const juce::String& id, float value)
    {
        // Stores straight into the raw value, skipping the tree's range and rounding and its
        // listener, so no copy changes until a re-read.
        processor->apvts.getRawParameterValue(id)->store(value);
    }

    std::unique_ptr<PelmorAudioProcessor> processor = scriptedProcessor();
};

struct RouteCase
{
    juce::String id;
    float value;
    Snapshot changed;
};

std::vector<RouteCase> routeCases()
{
    // Fixed-name cases: mute and cab buttons turn on for any non-zero value, NaN included. channel
    // is truncated and clamped to 0..2, and even a value that leaves it at 0 hands channel A's
    // file to the cabinet once. Ids match only by their whole exact text.
    std::vector<RouteCase> cases{
        {"inlevel", 0.8f, {{"inLevel", 0.8f}}},
        {"inlevel", 1.7f, {{"inLevel", 1.7f}}}, // stored unclamped
        {"mute", 0.3f, {{"mute", 1}}},          // any value but 0 turns it on
        {"mute", -1.0f, {{"mute", 1}}},
        {"mute", kNaN, {{"mute", 1}}},
        {"mute", 0.0f, {}},
        {"channel", 2.7f, {{"channel", 2}, {"cabLoads", 1}, {"lastCabLoadChannel", 2}}},
        {"channel", 1.99f, {{"channel", 1}, {"cabLoads", 1}, {"lastCabLoadChannel", 1}}},
        {"channel", 5.0f, {{"channel", 2}, {"cabLoads", 1}, {"lastCabLoadChannel", 2}}},
        {"channel", -1.0f, {{"cabLoads", 1}, {"lastCabLoadChannel", 0}}},
        {"channel", kNaN, {{"cabLoads", 1}, {"lastCabLoadChannel", 0}}},
        {"Z-ampslider3", 0.125f, {{"ampSliders[2][3]", 0.125f}}}, // letters above C select C
        {"-ampslider3", 0.125f, {{"ampSliders[0][3]", 0.125f}}},
        {"unknown", 0.125f, {}},
        {"", 0.125f, {}},
        {"MUTE", 1.0f, {}}, // equality tests compare the whole text, case included
    };

    const char* letters[] = {"A", "B", "C"};
    for (int c = 0; c < kNumChannels; ++c)
    {
        const juce::String l = letters[c];
        const int defaultModel = c + 1;
        // -selectedamp values are truncated toward zero and clamped to 0..3, and NaN lands at 0.
        cases.push_back({l + "-selectedamp", 0.9f, {{at("selectedAmp", c), 0}}}); // truncated
        cases.push_back({l + "-selectedamp", 2.9f, {{at("selectedAmp", c), 2}}});
        cases.push_back({l + "-selectedamp", 7.0f, {{at("selectedAmp", c), 3}}});
        cases.push_back({l + "-selectedamp", -2.5f, {{at("selectedAmp", c), 0}}});
        cases.push_back({l + "-selectedamp", kNaN, {{at("selectedAmp", c), 0}}});
        // selectedAmp[c] is listed at its starting value c + 1, so a -selectedcab change leaves
        // every field as it was.
        cases.push_back({l + "-selectedcab", 0.0f, {{at("selectedAmp", c), defaultModel}}});
        for (int k = 0; k < kNumAmpKnobs; ++k)
        {
            // Each value differs by knob and channel (knob 2 of B is 0.31), so a change routed to
            // the wrong slot shows.
            const float v = 0.1f * static_cast<float>(k + 1) + 0.01f * static_cast<float>(c);
            cases.push_back({l + "-ampslider" + juce::String(k), v, {{at("ampSliders", c, k), v}}});
        }
        // A knob index past the last goes to knob 6 and a missing index to knob 0; any cabslider
        // suffix reaches the channel's single cab slider.
        cases.push_back({l + "-ampslider9", 0.75f, {{at("ampSliders", c, 6), 0.75f}}});
        cases.push_back({l + "-ampslider", 0.75f, {{at("ampSliders", c, 0), 0.75f}}});
        cases.push_back({l + "-cabslider0", 0.25f, {{at("cabSliders", c), 0.25f}}});
        cases.push_back({l + "-cabslider3", 0.75f, {{at("cabSliders", c), 0.75f}}});
        for (int b = 0; b < kNumCabButtons; ++b)
        {
            const juce::String id = l + "-cabbutton" + juce::String(b);
            cases.push_back({id, 0.3f, {{at("cabButtons", c, b), 1}}});
            cases.push_back({id, -0.5f, {{at("cabButtons", c, b), 1}}});
            cases.push_back({id, kNaN, {{at("cabButtons", c, b), 1}}});
            cases.push_back({id, 0.0f, {}});
        }
        // Button 7 is clamped to button 1, the last one.
        cases.push_back({l + "-cabbutton7", 1.0f, {{at("cabButtons", c, 1), 1}}});
    }
    return cases;
}

TEST_F(ParameterChanges, RoutesEachReportedChangeToItsSlotOnly)
{
    for (const RouteCase& route : routeCases())
    {
        SCOPED_TRACE(route.id.toStdString() + " = " + std::to_string(route.value));
        // A fresh processor for each case, so one case's change cannot leak into the next case's
        // before snapshot.
        processor = scriptedProcessor();
        const Snapshot before = snapshot(*processor);
        processor->parameterChanged(route.id, route.value);
        expectOnlyChanged(before, snapshot(*processor), route.changed);
    }
}

TEST_F(ParameterChanges, ReportedPointThreeTurnsAButtonOnWhileAReReadTurnsItOff)
{
    // parameterChanged counts any non-zero value as on, while syncFromParameters reading the raw
    // values turns 0.3 off and 0.5 on.
    processor->parameterChanged("A-cabbutton0", 0.3f);
    processor->parameterChanged("mute", 0.3f);
    EXPECT_TRUE(processor->cabButtons[0][0].load());
    EXPECT_TRUE(processor->mute.load());

    // The tree would round a switch, so its raw value is set directly.
    setRaw("A-cabbutton0", 0.3f);
    setRaw("mute", 0.3f);
    processor->syncFromParameters();
    EXPECT_FALSE(processor->cabButtons[0][0].load());
    EXPECT_FALSE(processor->mute.load());

    setRaw("A-cabbutton0", 0.5f);
    setRaw("mute", 0.5f);
    processor->syncFromParameters();
    EXPECT_TRUE(processor->cabButtons[0][0].load());
    EXPECT_TRUE(processor->mute.load());
}

TEST_F(ParameterChanges, WhileLoadingNoChangeIsStoredAndNoFileTouched)
{
    // While loadingState is set, every routed change is dropped, even a channel switch that would
    // load a file.
    processor->loadingState.store(true);
    const Snapshot before = snapshot(*processor);
    for (const RouteCase& route : routeCases()) processor->parameterChanged(route.id, route.value);
    expectOnlyChanged(before, snapshot(*processor), {});
    EXPECT_EQ(processor->channel.load(), 0);
    EXPECT_EQ(cabOf(*processor).loads, 0);

    processor->loadingState.store(false);
    processor->parameterChanged("channel", 2.0f);
    EXPECT_EQ(processor->channel.load(), 2);
    EXPECT_EQ(cabOf(*processor).loads, 1);
}

TEST_F(ParameterChanges, SetChannelClampsAndTakesTheModelFromTheTree)
{
    processor->setChannel(5);
    EXPECT_EQ(processor->channel.load(), 2);
    processor->setChannel(-1);
    EXPECT_EQ(processor->channel.load(), 0);

    // A model change reported while A is active only stores B's index...
    processor->parameterChanged("B-selectedamp", 0.0f);
    EXPECT_EQ(processor->selectedAmp[1].load(), 0);
    EXPECT_EQ(processor->channel.load(), 0);
    EXPECT_EQ(processor->currentAmp.load(), 1);

    // ...and switching to B takes B's model from its parameter, which still says Brakk; the model
    // that runs is left for the audio path to cross-fade from.
    processor->setChannel(1);
    EXPECT_EQ(processor->channel.load(), 1);
    EXPECT_EQ(processor->selectedAmp[1].load(), 2);
    EXPECT_EQ(processor->currentAmp.load(), 1);
    EXPECT_EQ(processor->selectedCab[1].load(), 1);

    // A model out of range in the tree is clamped.
    setRaw("C-selectedamp", 9.0f);
    processor->setChannel(2);
    EXPECT_EQ(processor->selectedAmp[2].load(), 3);
}

TEST_F(ParameterChanges, SetChannelHandsTheChannelsStoredPathToTheCabinets)
{
    // Error 3 is stored first, so the cabinet's answer of 0 is seen replacing it.
    processor->cabFileState.setCabError(2, 0, 3);
    processor->setChannel(2);
    EXPECT_EQ(cabOf(*processor).loads, 1);
    EXPECT_EQ(cabOf(*processor).lastPath, "/irs/c.wav");
    EXPECT_EQ(processor->cabFileState.getCabError(2, 0), 0); // the cabinet's answer
}

TEST_F(ParameterChanges, SetSelectedAmpAndSetAmpSliderClampTheirIndices)
{
    processor->setSelectedAmp(7, -3);
    EXPECT_EQ(processor->selectedAmp[2].load(), 0);
    processor->setSelectedAmp(-1, 9);
    EXPECT_EQ(processor->selectedAmp[0].load(), 3);

    processor->setAmpSlider(4, 11, 0.125f);
    EXPECT_EQ(processor->ampSliders[2][6].load(), 0.125f);
    processor->setAmpSlider(-4, -1, 0.375f);
    EXPECT_EQ(processor->ampSliders[0][0].load(), 0.375f);
}

TEST_F(ParameterChanges, FullReReadTakesEverythingFromTheTree)
{
    // A model cross-fade and an input ramp are left in flight, then the re-read has to end both:
    // every previous value must equal its current one.
    PelmorAudioProcessor& p = *processor;
    // A model switch and an input ramp in flight.
    p.currentAmp.store(3);
    p.previousAmp.store(2);
    p.previousInLevel.store(0.1f);
    p.currentAmpParams[4].store(0.9f);

    // 2.7 is truncated to channel C, and C-selectedamp 1.5 to model 1.
    setRaw("channel", 2.7f);
    setRaw("C-selectedamp", 1.5f);
    setRaw("inlevel", 0.8f);
    for (int k = 0; k < kNumAmpKnobs; ++k)
        setRaw(p.ids.ampSliderIds[2][k], 0.05f * static_cast<float>(k));
    setRaw("B-ampslider6", 0.625f);
    setRaw("A-cabslider0", 0.25f);
    setRaw("C-cabbutton1", 1.0f);

    // The running model and its knob copies now come from C, the active channel, and the cabinet
    // has been handed C's file.
    p.syncFromParameters();

    EXPECT_EQ(p.channel.load(), 2);
    EXPECT_EQ(p.selectedAmp[0].load(), 1);
    EXPECT_EQ(p.selectedAmp[1].load(), 2);
    EXPECT_EQ(p.selectedAmp[2].load(), 1);
    EXPECT_EQ(p.currentAmp.load(), 1);
    EXPECT_EQ(p.previousAmp.load(), 1);
    EXPECT_EQ(p.currentCab.load(), 1);
    EXPECT_EQ(p.previousCab.load(), 1);
    EXPECT_EQ(p.inLevel.load(), 0.8f);
    EXPECT_EQ(p.previousInLevel.load(), 0.8f);
    for (int k = 0; k < kNumAmpKnobs; ++k)
    {
        EXPECT_EQ(p.ampSliders[2][k].load(), 0.05f * static_cast<float>(k));
        EXPECT_EQ(p.currentAmpParams[k].load(), 0.05f * static_cast<float>(k));
        EXPECT_EQ(p.previousAmpParams[k].load(), 0.05f * static_cast<float>(k));
    }
    EXPECT_EQ(p.ampSliders[1][6].load(), 0.625f);
    EXPECT_EQ(p.cabSliders[0].load(), 0.25f);
    EXPECT_TRUE(p.cabButtons[2][1].load());
    EXPECT_EQ(channelOfPath(cabOf(p).lastPath), 2);
}

// Records what the processor tells a host, in order.
struct HostLog : juce::AudioProcessorListener
{
    std::vector<std::string> events;

    // std::to_string prints six decimals, which is how the expected strings spell the values.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        events.push_back("set " + std::to_string(index) + " " + std::to_string(value));
    }
    // Non-parameter changes are not logged, so the log holds only parameter events.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("begin " + std::to_string(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("end " + std::to_string(index));
    }
};

TEST_F(ParameterChanges, SetParameterNotifyingHostIsOneClampedGesture)
{
    HostLog log;
    processor->addListener(&log);

    // One call makes one gesture, begin, set and end on index 0, and 1.5 is clamped to 1 before it
    // is sent.
    setParameterNotifyingHost(processor->apvts, "inlevel", 1.5f);
    EXPECT_EQ(processor->apvts.getParameter("inlevel")->getValue(), 1.0f);
    EXPECT_EQ(processor->inLevel.load(), 1.0f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin 0", "set 0 1.000000", "end 0"}));

    log.events.clear();
    // An unknown id or a NaN value sends nothing and leaves the copy as it was, while -2 below is
    // clamped to 0.
    setParameterNotifyingHost(processor->apvts, "no-such-parameter", 0.5f);
    setParameterNotifyingHost(processor->apvts, "inlevel", kNaN);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(processor->inLevel.load(), 1.0f);

    setParameterNotifyingHost(processor->apvts, "inlevel", -2.0f);
    EXPECT_EQ(processor->inLevel.load(), 0.0f);

    processor->removeListener(&log);
}

TEST_F(ParameterChanges, NormalisedValuesSelectChannelsAndModels)
{
    PelmorAudioProcessor& p = *processor;
    for (int c : {2, 1, 0})
    {
        // The tree takes normalised values: channel 0, 0.5 and 1 select channels 0, 1 and 2, and
        // model m is m / 3.
        setParameterNotifyingHost(p.apvts, "channel", static_cast<float>(c) * 0.5f);
        EXPECT_EQ(p.channel.load(), c);
    }
    for (int m : {0, 3, 2, 1})
    {
        setParameterNotifyingHost(p.apvts, "B-selectedamp", static_cast<float>(m) / 3.0f);
        EXPECT_EQ(p.selectedAmp[1].load(), m);
    }
}

// Every one of the 36 parameters reaches its copy through the tree's listener.
TEST_F(ParameterChanges, EveryParameterReachesItsCopyThroughTheTree)
{
    PelmorAudioProcessor& p = *processor;
    const ParameterIdTable& ids = p.ids;

    std::vector<RouteCase> cases{
        {"inlevel", 0.25f, {{"inLevel", 0.25f}}},
        {"mute", 1.0f, {{"mute", 1}}},
        {"channel", 1.0f, {{"channel", 2}, {"cabLoads", 1}, {"lastCabLoadChannel", 2}}},
    };
    for (int c = 0; c < kNumChannels; ++c)
    {
        cases.push_back({ids.selectedAmpIds[c], 0.0f, {{at("selectedAmp", c), 0}}});
        for (int k = 0; k < kNumAmpKnobs; ++k)
            cases.push_back({ids.ampSliderIds[c][k], 0.25f, {{at("ampSliders", c, k), 0.25f}}});
        cases.push_back({ids.cabSliderIds[c], 0.75f, {{at("cabSliders", c), 0.75f}}});
        for (int b = 0; b < kNumCabButtons; ++b)
            cases.push_back({ids.cabButtonIds[c][b], 1.0f, {{at("cabButtons", c, b), 1}}});
    }
    // 36 = 3 global ids + 3 channels × (1 model + 7 knobs + 1 cab slider + 2 buttons).
    ASSERT_EQ(cases.size(), 36u);

    for (const RouteCase& route : cases)
    {
        SCOPED_TRACE(route.id);
        processor = scriptedProcessor();
        const Snapshot before = snapshot(*processor);
        // The value goes through the tree, so only the tree's listener can route it to its copy.
        setParameterNotifyingHost(processor->apvts, route.id, route.value);
        expectOnlyChanged(before, snapshot(*processor), route.changed);
    }
}

} // namespace
