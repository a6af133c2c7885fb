// State sizes of the float forms at every code level: the worked values, the closed forms, the
// order of the statuses, and the refusal of sizes past the positive 32-bit range.
#include <gtest/gtest.h>

#include <cstdint>

#include "dsp/Dsp.h"
#include "support/CodeLevels.h"

namespace
{
// Checks the byte counts that the two state-size queries report at each code level the fixture
// runs under. Direct-form sizes follow one closed form at level 0 and for orders above 8, and a
// larger form for orders 1 to 8 at the other levels. Cascade sizes follow a single form
// everywhere. The tests also fix which status is reported when several inputs are bad, and that
// the largest sizes still fitting in 0x7FFFFFFF bytes are accepted.
class IirStateSize : public vtest::CodeLevelTest
{
};

// When a failing query writes nothing, the result stays -1, next to the failed expectation.
int32_t directSize(int32_t order)
{
    int32_t size = -1;
    EXPECT_EQ(DspIirGetStateSizeDirect(order, &size), 0) << "order " << order;
    return size;
}

int32_t biquadSize(int32_t sections)
{
    int32_t size = -1;
    EXPECT_EQ(DspIirGetStateSizeBiquad(sections, &size), 0) << "sections " << sections;
    return size;
}

TEST_P(IirStateSize, DirectFormWorkedValues)
{
    struct Row
    {
        int32_t order, level0, levels1to3;
    };
    const Row rows[] = {{1, 17552, 18128},
                        {2, 17632, 18304},
                        {4, 17776, 18640},
                        {8, 18064, 19312},
                        {9, 18128, 18128}};
    // At the nonzero levels, order 9 gives 18128, the same as order 1 there, because orders above
    // 8 fall back to the level-0 form.
    for (const Row& r : rows)
        EXPECT_EQ(directSize(r.order), level() == 0 ? r.level0 : r.levels1to3)
            << "order " << r.order;
}

TEST_P(IirStateSize, CascadeWorkedValuesAreTheSameAtEveryLevel)
{
    EXPECT_EQ(biquadSize(1), 17664);
    EXPECT_EQ(biquadSize(2), 17968);
    EXPECT_EQ(biquadSize(4), 18592);
}

TEST_P(IirStateSize, ClosedForms)
{
    for (int32_t n = 1; n <= 300; ++n)
    {
        // Order 1 at a nonzero level gives 16*0 + 160 + 17968 = 18128, while at level 0 the other
        // form gives 0 + 64 + 17488 = 17552.
        const bool small = level() >= 1 && n <= 8;
        const int32_t expected =
            small ? 16 * (n / 2) + 160 * n + 17968 : 16 * (n / 2) + 64 * n + 17488;
        EXPECT_EQ(directSize(n), expected) << "order " << n;
        // The mask rounds 40n up to a multiple of 16: one section gives 55 & ~15 = 48, so 272 + 48
        // + 17344 = 17664.
        EXPECT_EQ(biquadSize(n), 272 * n + ((40 * n + 15) & ~15) + 17344) << "sections " << n;
    }
}

TEST_P(IirStateSize, StatusesInOrder)
{
    int32_t size = 123;
    // The null pointer is reported before the size, so order 0 with no destination gives -8, not
    // -25.
    EXPECT_EQ(DspIirGetStateSizeDirect(0, nullptr), -8);
    EXPECT_EQ(DspIirGetStateSizeBiquad(0, nullptr), -8);
    EXPECT_EQ(DspIirGetStateSizeDirect(1, nullptr), -8);
    for (int32_t bad : {0, -1, INT32_MIN})
    {
        EXPECT_EQ(DspIirGetStateSizeDirect(bad, &size), -25);
        EXPECT_EQ(DspIirGetStateSizeBiquad(bad, &size), -25);
    }
    EXPECT_EQ(size, 123) << "a failing query writes nothing";
}

// The largest order and section count whose state still fits 0x7FFFFFFF bytes are accepted; one
// more is refused with -25 and nothing is written.
TEST_P(IirStateSize, SizesPastThe32BitRangeAreRefused)
{
    const auto directBytes = [](int64_t n) { return 16 * (n / 2) + 64 * n + 17488; };
    // Starts from about 72 bytes per order (64, plus 16 per two orders) and lets the loops settle
    // the rounding of n / 2; the cascade below likewise starts from 272 + 40 bytes per section.
    int64_t maxOrder = (0x7FFFFFFFLL - 17488) / 72;
    while (directBytes(maxOrder + 1) <= 0x7FFFFFFF) ++maxOrder;
    while (directBytes(maxOrder) > 0x7FFFFFFF) --maxOrder;
    EXPECT_EQ(directSize(static_cast<int32_t>(maxOrder)), directBytes(maxOrder));

    const auto biquadBytes = [](int64_t n) { return 272 * n + ((40 * n + 15) & ~15LL) + 17344; };
    int64_t maxSections = (0x7FFFFFFFLL - 17344) / 312;
    while (biquadBytes(maxSections + 1) <= 0x7FFFFFFF) ++maxSections;
    while (biquadBytes(maxSections) > 0x7FFFFFFF) --maxSections;
    EXPECT_EQ(biquadSize(static_cast<int32_t>(maxSections)), biquadBytes(maxSections));

    for (int64_t order : {maxOrder + 1, int64_t{INT32_MAX}})
    {
        int32_t size = 7;
        EXPECT_EQ(DspIirGetStateSizeDirect(static_cast<int32_t>(order), &size), -25);
        EXPECT_EQ(size, 7);
    }
    for (int64_t sections : {maxSections + 1, int64_t{INT32_MAX}})
    {
        int32_t size = 7;
        EXPECT_EQ(DspIirGetStateSizeBiquad(static_cast<int32_t>(sections), &size), -25);
        EXPECT_EQ(size, 7);
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirStateSize);
} // namespace
