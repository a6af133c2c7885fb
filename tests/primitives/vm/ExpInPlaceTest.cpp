// DspExpInPlace through the public entry point at every code level: the listed inputs and their bit
// patterns, the statuses and hook calls of special elements, argument errors, and the block and
// remainder paths reading and writing exactly the array.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ExpTestSupport.h"
#include "dsp/Dsp.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;

constexpr uint32_t kAnyLevel = 0xFFFFFFFFu; // marks "same bits at every level"
constexpr uint32_t kNaN = 0x7FC00000u;

struct Case
{
    const char* what;
    uint32_t input;
    uint32_t polynomialBits; // levels 0 and 1
    uint32_t tableBits;      // levels 2 and 3, or kAnyLevel
    DspStatus status;
};

const Case kCases[] = {
    {"zero gives exactly one", 0x00000000, 0x3F800000, kAnyLevel, DspOk},
    {"minus zero gives exactly one", 0x80000000, 0x3F800000, kAnyLevel, DspOk},
    {"one", 0x3F800000, 0x402DF855, 0x402DF854, DspOk},
    {"largest finite result", 0x42B17217, 0x7F7FFF86, kAnyLevel, DspOk},
    {"first overflow", 0x42B17218, 0x7F800000, kAnyLevel, DspWarnExpOverflow},
    {"denormal -87.5", 0xC2AF0000, 0x006CB2BC, kAnyLevel, DspWarnExpUnderflow},
    {"denormal -100", 0xC2C80000, 0x0000001B, kAnyLevel, DspWarnExpUnderflow},
    {"smallest denormal", 0xC2CFF1B4, 0x00000001, kAnyLevel, DspWarnExpUnderflow},
    {"below the smallest denormal", 0xC2CFF1B5, 0x00000000, kAnyLevel, DspWarnExpUnderflow},
    {"-infinity", 0xFF800000, 0x00000000, kAnyLevel, DspOk},
    {"+infinity", 0x7F800000, 0x7F800000, kAnyLevel, DspOk},
    {"largest finite float", 0x7F7FFFFF, 0x7F800000, kAnyLevel, DspWarnExpOverflow},
    {"most negative finite float", 0xFF7FFFFF, 0x00000000, kAnyLevel, DspWarnExpUnderflow},
};

class ExpInPlace : public vtest::CodeLevelTest
{
protected:
    uint32_t expected(const Case& c) const
    {
        return level() >= 2 && c.tableBits != kAnyLevel ? c.tableBits : c.polynomialBits;
    }
};

TEST_P(ExpInPlace, ListedInputsGiveListedBitsAndStatusInEveryPosition)
{
    // Alone (a remainder group), inside the main loop's first block, and in the remainder after
    // two blocks; the neighbours are ordinary inputs that must not change the outcome.
    const int positions[][2] = {{1, 0}, {70, 5}, {70, 67}};
    for (const Case& c : kCases)
    {
        for (const auto& [len, at] : positions)
        {
            vtest::HookRecorder hooks;
            std::vector<float> data(static_cast<size_t>(len), 0.5f);
            data[static_cast<size_t>(at)] = floatOf(c.input);
            const DspStatus status = DspExpInPlace(data.data(), len);
            SCOPED_TRACE(::testing::Message() << c.what << ", length " << len << " at " << at);
            EXPECT_EQ(bitsOf(data[static_cast<size_t>(at)]), expected(c));
            EXPECT_EQ(status, c.status);
            ASSERT_EQ(hooks.calls().size(), c.status == DspOk ? 0u : 1u);
            if (c.status != DspOk)
            {
                const vtest::HookCall& call = hooks.calls()[0];
                EXPECT_EQ(call.status, c.status);
                EXPECT_EQ(call.index, at);
                EXPECT_EQ(call.src1, data.data());
                EXPECT_EQ(call.src2, data.data());
                EXPECT_EQ(call.dst1, data.data());
                EXPECT_EQ(call.dst2, data.data());
                EXPECT_EQ(call.word, vtest::expHookWord(level(), 0));
                EXPECT_EQ(call.resultBits, expected(c)) << "the result is in place for the hook";
            }
            const float neighbour = at > 0 ? data[0] : data[static_cast<size_t>(len) - 1];
            if (len > 1)
            {
                EXPECT_NEAR(neighbour, std::exp(0.5), 1e-6);
            }
        }
    }
}

TEST_P(ExpInPlace, NaNGivesNaNWithoutStatusOrHook)
{
    vtest::HookRecorder hooks;
    float data[3] = {floatOf(kNaN), floatOf(0xFFC12345u), floatOf(0x7F800001u)};
    EXPECT_EQ(DspExpInPlace(data, 3), DspOk);
    for (float y : data) EXPECT_TRUE(std::isnan(y));
    EXPECT_TRUE(hooks.calls().empty());
}

TEST_P(ExpInPlace, LowestNormalBoundaryIsNormalWithoutStatus)
{
    // -87.3365402 is the most negative input whose exponential is normal; the float below it is
    // the first to report underflow.
    float data[2] = {floatOf(0xC2AEAC4Fu), floatOf(0xC2AEAC50u)};
    vtest::HookRecorder hooks;
    EXPECT_EQ(DspExpInPlace(data, 1), DspOk);
    EXPECT_GE(bitsOf(data[0]), 0x00800000u);
    EXPECT_NEAR(data[0], std::exp(-87.33654022216797), 2e-7 * std::exp(-87.33654022216797));
    EXPECT_EQ(DspExpInPlace(data + 1, 1), DspWarnExpUnderflow);
    EXPECT_LT(bitsOf(data[1]), 0x00800000u);
    EXPECT_EQ(hooks.calls().size(), 1u);
}

TEST_P(ExpInPlace, LastFlaggedElementDecidesTheStatus)
{
    struct Order
    {
        float first, second;
        DspStatus status;
    };
    const Order orders[] = {{-100.0f, 100.0f, DspWarnExpOverflow},
                            {100.0f, -100.0f, DspWarnExpUnderflow}};
    for (const Order& o : orders)
    {
        vtest::HookRecorder hooks;
        float data[2] = {o.first, o.second};
        EXPECT_EQ(DspExpInPlace(data, 2), o.status);
        ASSERT_EQ(hooks.calls().size(), 2u);
        EXPECT_EQ(hooks.calls()[0].index, 0);
        EXPECT_EQ(hooks.calls()[1].index, 1);
        EXPECT_EQ(hooks.calls()[1].status, o.status);
    }

    // Across blocks and into the remainder: an overflow early, an underflow in the last block,
    // an overflow in the remainder wins; elements in between that are special without a status
    // (infinities) change nothing.
    std::vector<float> data(75, 1.0f);
    data[3] = 100.0f;
    data[40] = -100.0f;
    data[50] = -std::numeric_limits<float>::infinity();
    data[72] = 90.0f;
    vtest::HookRecorder hooks;
    EXPECT_EQ(DspExpInPlace(data.data(), 75), DspWarnExpOverflow);
    ASSERT_EQ(hooks.calls().size(), 3u);
    EXPECT_EQ(hooks.calls()[0].index, 3);
    EXPECT_EQ(hooks.calls()[1].index, 40);
    EXPECT_EQ(hooks.calls()[2].index, 72);

    // Without the overflow in the remainder, the underflow of the last block is the last word.
    std::vector<float> again(75, 1.0f);
    again[3] = 100.0f;
    again[40] = -100.0f;
    EXPECT_EQ(DspExpInPlace(again.data(), 75), DspWarnExpUnderflow);
}

TEST_P(ExpInPlace, ResultIsReadBackAfterTheHook)
{
    vtest::HookRecorder hooks;
    hooks.replaceResultWith(42.0f);
    std::vector<float> data(40, 0.0f);
    data[1] = 100.0f;  // first block
    data[35] = -90.0f; // remainder
    EXPECT_EQ(DspExpInPlace(data.data(), 40), DspWarnExpUnderflow);
    EXPECT_EQ(data[1], 42.0f);
    EXPECT_EQ(data[35], 42.0f);
    EXPECT_EQ(data[0], 1.0f);
}

TEST_P(ExpInPlace, BadArgumentsAreRejectedBeforeAnyWork)
{
    float x = 2.0f;
    EXPECT_EQ(DspExpInPlace(nullptr, 0), DspErrNullPointer);
    EXPECT_EQ(DspExpInPlace(nullptr, 5), DspErrNullPointer);
    EXPECT_EQ(DspExpInPlace(&x, 0), DspErrSize);
    EXPECT_EQ(DspExpInPlace(&x, -3), DspErrSize);
    EXPECT_EQ(x, 2.0f);
}

TEST_P(ExpInPlace, EveryLengthTouchesExactlyItsArray)
{
    for (int len = 1; len <= 70; ++len)
    {
        for (size_t misalign : {0u, 4u, 12u})
        {
            vtest::GuardedBuffer<float> buffer(static_cast<size_t>(len), misalign);
            for (int i = 0; i < len; ++i) buffer[static_cast<size_t>(i)] = 0.01f * i - 0.3f;
            ASSERT_EQ(DspExpInPlace(buffer.data(), len), DspOk);
            EXPECT_TRUE(buffer.guardsIntact()) << "length " << len << " misaligned " << misalign;
            for (int i = 0; i < len; ++i)
                EXPECT_NEAR(buffer[static_cast<size_t>(i)], std::exp(0.01 * i - 0.3), 1e-6)
                    << "length " << len << " element " << i;
        }
    }
}

using vtest::PageEndArray;

TEST_P(ExpInPlace, NeverReadsPastTheEnd)
{
    for (int len : {1, 3, 15, 16, 17, 31, 33, 47})
    {
        PageEndArray array(len);
        ASSERT_NE(array.data(), nullptr);
        for (int i = 0; i < len; ++i) array.data()[i] = i == len - 1 ? 100.0f : 0.25f;
        EXPECT_EQ(DspExpInPlace(array.data(), len), DspWarnExpOverflow) << "length " << len;
        EXPECT_TRUE(std::isinf(array.data()[len - 1]));
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ExpInPlace);
} // namespace

namespace
{
// Arrays at odd addresses (off every element boundary), with special elements among ordinary
// ones, in every length that reaches the main blocks, the groups and the tail: the same bits
// and status as the same values in an aligned array.
TEST_P(ExpInPlace, OddAddressesGiveTheBitsOfAlignedArrays)
{
    std::vector<float> values(75);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 11 == 3 ? floatOf(kCases[i % std::size(kCases)].input)
                                : -20.0f + 0.55f * static_cast<float>(i);
    for (size_t offset : {1, 3})
        for (int len : {1, 5, 16, 17, 33, 75})
        {
            std::vector<float> aligned(values.begin(), values.begin() + len);
            const DspStatus expectedStatus = DspExpInPlace(aligned.data(), len);
            std::vector<unsigned char> bytes(offset + 4 * len);
            std::memcpy(bytes.data() + offset, values.data(), 4 * len);
            auto* odd = reinterpret_cast<float*>(bytes.data() + offset);
            EXPECT_EQ(DspExpInPlace(odd, len), expectedStatus) << "length " << len;
            EXPECT_EQ(std::memcmp(bytes.data() + offset, aligned.data(), 4 * len), 0)
                << "offset " << offset << " length " << len;
        }
}
} // namespace
