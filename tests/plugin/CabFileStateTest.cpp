/*
 * Tests CabFileState, the per-channel store of cabinet file paths, error codes and a uiDirty flag.
 * A new store is empty with codes 0, and channel indices are clamped while any slot index reaches
 * slot zero. Codes the cases treat as outside the table are stored as 4. resetToDefaults clears
 * codes and the flag, and stores the user IR folder's default file in every channel only when that
 * entry is a regular file.
 */
#include "plugin/CabFileState.h"
#include "TemporaryHome.h"
#include "plugin/DefaultIrFile.h"
#include "plugin/Folders.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

namespace
{

TEST(CabFileState, StartsEmptyWithCodesZero)
{
    CabFileState store;
    EXPECT_FALSE(store.uiDirty.load());
    for (int c = 0; c < kNumChannels; ++c)
    {
        EXPECT_EQ(store.getCabFile(c, 0), "");
        EXPECT_EQ(store.getCabError(c, 0), 0);
    }
}

TEST(CabFileState, ClampsTheChannelAndSelectsSlotZeroForAnySlot)
{
    CabFileState store;
    // Channel 5 clamps to 2 and -2 to 0, so the writes land in different channels and channel 1
    // stays empty.
    store.setCabFile(5, 3, "/c.wav");
    store.setCabFile(-2, -9, "/a.wav");
    EXPECT_EQ(store.getCabFile(2, 0), "/c.wav");
    EXPECT_EQ(store.getCabFile(-2, 9), "/a.wav");
    EXPECT_EQ(store.getCabFile(1, 0), "");
}

TEST(CabFileState, StoresCodesOutsideTheTableAsNoSuchSlot)
{
    const struct
    {
        int code;
        int stored;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {-1, 4}, {7, 4}, {INT_MIN, 4}};
    CabFileState store;
    for (const auto& c : cases)
    {
        store.setCabError(1, 0, c.code);
        EXPECT_EQ(store.getCabError(1, 0), c.stored) << c.code;
    }
}

} // namespace

namespace
{

// The default file's place in a temporary home, holding a file, a folder, a FIFO or nothing.
enum class DefaultEntry
{
    file,
    folder,
    fifo,
    none
};

TEST(CabFileStateDefaults, StoreTheDefaultFileOnlyWhenItIsARegularFile)
{
    for (DefaultEntry entry :
         {DefaultEntry::file, DefaultEntry::folder, DefaultEntry::fifo, DefaultEntry::none})
    {
        // A fresh temporary home for each case, so no entry survives from the case before.
        const vtest::TemporaryHome home;
        const juce::String path = userIrFolder() + defaultIrFileName;
        juce::File(userIrFolder()).createDirectory();
        switch (entry)
        {
        case DefaultEntry::file:
            ASSERT_TRUE(juce::File(path).replaceWithText("riff"));
            break;
        case DefaultEntry::folder:
            ASSERT_TRUE(juce::File(path).createDirectory());
            break;
        case DefaultEntry::fifo:
            ASSERT_EQ(::mkfifo(path.toRawUTF8(), 0600), 0);
            break;
        case DefaultEntry::none:
            break;
        }

        CabFileState store;
        // A file, an error and the dirty flag are set first so the reset is seen to clear each.
        store.setCabFile(1, 0, "/old.wav");
        store.setCabError(2, 0, 3);
        store.uiDirty = true;
        store.resetToDefaults();

        const juce::String expected = entry == DefaultEntry::file ? path : juce::String();
        for (int c = 0; c < kNumChannels; ++c)
        {
            EXPECT_EQ(store.getCabFile(c, 0), expected) << static_cast<int>(entry);
            EXPECT_EQ(store.getCabError(c, 0), 0);
        }
        EXPECT_FALSE(store.uiDirty.load());
    }
}

} // namespace
