// Two float filters in place in one call against the two one-filter calls, bit for bit at every
// code level: outputs and delay lines after each of several calls, for pairs of direct forms of
// one order 1 to 4 that run side by side (every block length class: per-sample blocks, whole
// blocks, blocks past the 1024-sample block) and for every pair the call filters one after the
// other.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "IirTestSupport.h"
#include "dsp/DspIirPair.h"
#include "support/CodeLevels.h"

namespace
{
using namespace iirtest;

// A direct form of the given order other than directOfOrder's: its feed-forward taps scaled, and
// for order 5 one more pole.
DirectDesign otherDesign(int order)
{
    DirectDesign d = order <= 4 ? directOfOrder(order)
                                : DirectDesign{polyMul(directOfOrder(4).b, {0.3, 0.1}),
                                               polyMul(directOfOrder(4).a, {1.0, -0.6})};
    for (double& b : d.b) b *= 0.75;
    return d;
}

// One side of a case: a direct form of an order (designed by directOfOrder for orders up to 4,
// by otherDesign above that, or as otherDesign when `other` is set), or a cascade of sections.
struct Side
{
    int order;
    bool other;
    int sections; // a cascade of this many biquads when not 0

    FloatFilter make() const
    {
        if (sections > 0) return FloatFilter::cascade(cascadeOfSize(sections));
        return FloatFilter::direct(other || order > 4 ? otherDesign(order) : directOfOrder(order));
    }
};

struct PairCase
{
    Side a, b;
    std::vector<int> calls; // lengths of the successive calls
};

const PairCase kPairCases[] = {
    // Side by side: per-sample blocks, the block path, a call past one 1024-sample block; at
    // order 1 against a lone filter's two separate passes.
    {{1, false, 0}, {1, true, 0}, {3, 4, 5, 512, 1100}},
    {{2, false, 0}, {2, true, 0}, {7, 8, 9, 512, 1500, 33}},
    {{3, false, 0}, {3, true, 0}, {12, 13, 512, 2049, 1, 100}},
    {{4, false, 0}, {4, true, 0}, {16, 17, 18, 19, 511, 1024, 1025}},
    // One after the other: order 5, two orders, a cascade beside a direct form.
    {{5, false, 0}, {5, true, 0}, {19, 512, 1100}},
    {{3, false, 0}, {4, false, 0}, {512, 700}},
    {{2, false, 0}, {0, false, 2}, {512, 9}},
};

class IirFilterPair : public vtest::CodeLevelTest
{
};

TEST_P(IirFilterPair, LeavesTheBitsOfTwoOneFilterCalls)
{
    for (size_t c = 0; c < std::size(kPairCases); ++c)
    {
        SCOPED_TRACE(::testing::Message() << "case " << c);
        const PairCase& pc = kPairCases[c];
        FloatFilter pairA = pc.a.make(), pairB = pc.b.make();
        FloatFilter oneA = pc.a.make(), oneB = pc.b.make();
        unsigned seed = 11;
        for (const int len : pc.calls)
        {
            SCOPED_TRACE(::testing::Message() << "call of " << len);
            std::vector<float> a = noise(len, seed++), b = noise(len, seed++);
            std::vector<float> expectedA = a, expectedB = b;
            ASSERT_EQ(DspIirFilterInPlace(expectedA.data(), len, oneA.state), 0);
            ASSERT_EQ(DspIirFilterInPlace(expectedB.data(), len, oneB.state), 0);
            ASSERT_EQ(DspIirFilterInPlacePair(a.data(), b.data(), len, pairA.state, pairB.state),
                      0);
            ASSERT_TRUE(sameBits(a, expectedA));
            ASSERT_TRUE(sameBits(b, expectedB));
            ASSERT_EQ(pairA.delayLine(), oneA.delayLine());
            ASSERT_EQ(pairB.delayLine(), oneB.delayLine());
        }
        EXPECT_TRUE(pairA.buffer->guardsIntact());
        EXPECT_TRUE(pairB.buffer->guardsIntact());
    }
}

// One state for both signals, or two halves of one buffer's overlap, run one after the other, as
// the two calls do.
TEST_P(IirFilterPair, SharedStateOrOverlappingSignalsRunOneAfterTheOther)
{
    FloatFilter pair = FloatFilter::direct(directOfOrder(3)),
                one = FloatFilter::direct(directOfOrder(3));
    std::vector<float> a = noise(600, 1), b = noise(600, 2);
    std::vector<float> expectedA = a, expectedB = b;
    ASSERT_EQ(DspIirFilterInPlace(expectedA.data(), 600, one.state), 0);
    ASSERT_EQ(DspIirFilterInPlace(expectedB.data(), 600, one.state), 0);
    ASSERT_EQ(DspIirFilterInPlacePair(a.data(), b.data(), 600, pair.state, pair.state), 0);
    EXPECT_TRUE(sameBits(a, expectedA));
    EXPECT_TRUE(sameBits(b, expectedB));

    FloatFilter pairA = FloatFilter::direct(directOfOrder(3));
    FloatFilter pairB = FloatFilter::direct(otherDesign(3));
    FloatFilter oneA = FloatFilter::direct(directOfOrder(3));
    FloatFilter oneB = FloatFilter::direct(otherDesign(3));
    std::vector<float> overlapped = noise(800, 3), expected = overlapped;
    ASSERT_EQ(DspIirFilterInPlace(expected.data(), 600, oneA.state), 0);
    ASSERT_EQ(DspIirFilterInPlace(expected.data() + 200, 600, oneB.state), 0);
    ASSERT_EQ(DspIirFilterInPlacePair(overlapped.data(), overlapped.data() + 200, 600, pairA.state,
                                      pairB.state),
              0);
    EXPECT_TRUE(sameBits(overlapped, expected));
}

// Bad arguments give the one-filter call's result, the first side's failure first.
TEST_P(IirFilterPair, BadArgumentsGiveTheOneFilterResults)
{
    FloatFilter a = FloatFilter::direct(directOfOrder(2)), b = FloatFilter::direct(otherDesign(2));
    std::vector<float> x = noise(64, 4), y = noise(64, 5);
    EXPECT_EQ(DspIirFilterInPlacePair(nullptr, y.data(), 64, a.state, b.state),
              DspIirFilterInPlace(nullptr, 64, a.state));
    EXPECT_EQ(DspIirFilterInPlacePair(x.data(), y.data(), 64, a.state, nullptr),
              DspIirFilterInPlace(y.data(), 64, nullptr));
    EXPECT_EQ(DspIirFilterInPlacePair(x.data(), y.data(), 0, a.state, b.state),
              DspIirFilterInPlace(x.data(), 0, a.state));
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirFilterPair);
} // namespace
