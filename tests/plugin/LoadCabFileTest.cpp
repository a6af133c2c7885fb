/*
 * Tests PelmorAudioProcessor::loadCabFile against two scripted cabinets reached through a
 * ScriptedRig built on the processor; each has a load count, a last path, a last slot and a chosen
 * answer. The fixture first gives every channel a stored path and error code 3, so a test can see
 * whether the store was rewritten. On the active channel the call asks both cabinets, stores the
 * path and keeps the largest answer as the error code. On another channel it answers from the
 * store without asking any cabinet.
 */
#include "ScriptedModels.h"
#include "plugin/PelmorAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class LoadCabFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int c = 0; c < kNumChannels; ++c)
        {
            p->cabFileState.setCabFile(c, 0, "/irs/earlier.wav");
            p->cabFileState.setCabError(c, 0, 3);
        }
    }

    // Each load on the active channel adds 2, one for each cabinet.
    int loads() const { return rig.cabs[0]->loads + rig.cabs[1]->loads; }

    // Members are built in declaration order, so the processor exists before the rig that is built
    // on it.
    std::unique_ptr<PelmorAudioProcessor> p = std::make_unique<PelmorAudioProcessor>();
    vtest::ScriptedRig rig{*p};
};

TEST_F(LoadCabFile, ActiveChannelStoresThePathAndTheCabinetsAnswer)
{
    const struct
    {
        const char* path;
        int cabinetAnswer;
        const char* stored;
        int code;
    } cases[] = {
        {"/irs/cab.wav", 0, "/irs/cab.wav", 0},
        {"/irs/large.wav", 2, "/irs/large.wav", 2},
        {"   ", 0, "   ", 0},                         // blank: kept as given, clears the cabinets
        {"", 0, "", 0},                               //
        {"cab.wav", 1, "", 1},                        // invalid: stored as "", cabinets still asked
        {"C:\\IR\\cab.wav", 1, "C:\\IR\\cab.wav", 1}, // valid, but no file here
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        for (auto* cab : rig.cabs) cab->answer = c.cabinetAnswer;
        const int before = loads();
        EXPECT_EQ(p->loadCabFile(0, 0, c.path), c.code);
        EXPECT_EQ(p->cabFileState.getCabFile(0, 0), c.stored);
        EXPECT_EQ(p->cabFileState.getCabError(0, 0), c.code);
        // Every path, blank or invalid ones included, reaches both cabinets once.
        EXPECT_EQ(loads(), before + 2);
        for (const auto* cab : rig.cabs)
        {
            EXPECT_EQ(cab->lastPath, c.path); // as received, not as stored
            EXPECT_EQ(cab->lastSlot, 0);
        }
        EXPECT_FALSE(p->cabFileState.uiDirty.load());
    }
}

TEST_F(LoadCabFile, ClampsTheChannelAndAsksSlotZero)
{
    p->setChannel(2);
    // Channel 5 is clamped to C, and slot 3 is not passed on: the cabinet is asked for slot 0.
    EXPECT_EQ(p->loadCabFile(5, 3, "/irs/c.wav"), 0);
    EXPECT_EQ(p->cabFileState.getCabFile(2, 0), "/irs/c.wav");
    EXPECT_EQ(rig.cabs[0]->lastSlot, 0);
    EXPECT_EQ(rig.cabs[0]->lastPath, "/irs/c.wav");
}

TEST_F(LoadCabFile, InactiveChannelIsAnsweredFromTheStore)
{
    const int before = loads();
    EXPECT_EQ(p->loadCabFile(1, 0, "/irs/b.wav"), 3); // B's earlier code, unchanged
    EXPECT_EQ(p->cabFileState.getCabFile(1, 0), "/irs/b.wav");
    // An invalid bare name on an inactive channel is still stored as empty with code 1, and no
    // cabinet is asked.
    EXPECT_EQ(p->loadCabFile(2, 0, "bare.wav"), 1);
    EXPECT_EQ(p->cabFileState.getCabFile(2, 0), "");
    EXPECT_EQ(p->cabFileState.getCabError(2, 0), 1);
    EXPECT_EQ(loads(), before);
}

TEST_F(LoadCabFile, KeepsTheLargestAnswerComparedAsSignedNumbers)
{
    // With answers -1 and 3 the result is 3; with -1 and -7 both are below the starting 0, so 0 is
    // returned and stored.
    rig.cabs[0]->answer = -1;
    rig.cabs[1]->answer = 3;
    EXPECT_EQ(p->loadCabFile(0, 0, "/irs/a.wav"), 3);

    rig.cabs[1]->answer = -7;
    EXPECT_EQ(p->loadCabFile(0, 0, "/irs/a.wav"), 0); // the maximum starts at 0
    EXPECT_EQ(p->cabFileState.getCabError(0, 0), 0);

    rig.cabs[0]->answer = 9;
    EXPECT_EQ(p->loadCabFile(0, 0, "/irs/a.wav"), 9);
    EXPECT_EQ(p->cabFileState.getCabError(0, 0), 4); // the store keeps codes within 0..4
}

TEST_F(LoadCabFile, AsksNoEmptyCabinetSlot)
{
    // With that cabinet slot empty, only cabs[0] is asked, once, and its answer 2 becomes the
    // result.
    p->cabs[1][1].reset();
    rig.cabs[0]->answer = 2;
    EXPECT_EQ(p->loadCabFile(0, 0, "/irs/a.wav"), 2);
    EXPECT_EQ(rig.cabs[0]->loads, 1);
}

} // namespace
