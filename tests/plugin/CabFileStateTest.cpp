#include "plugin/CabFileState.h"

#include <gtest/gtest.h>

#include <climits>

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
