// Filtering through float states: statuses, the per-sample and block paths and the switch between
// them, accuracy against a naive recursion and an analytic response, in place against out of
// place, streaming across calls and delay-line exchanges, and identical bits at every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "IirTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"

namespace
{
using namespace iirtest;

using Filter = FloatFilter; // the float state these tests run

std::vector<float> impulse(size_t n)
{
    std::vector<float> x(n, 0.0f);
    x[0] = 1.0f;
    return x;
}

// Call lengths that mix both paths and split blocks at odd places.
const std::vector<int> kMixedCalls{1, 3, 7, 16, 17, 100, 1023, 1025, 5, 2048, 333, 12, 13, 4000};

class IirFilter : public vtest::CodeLevelTest
{
};

TEST_P(IirFilter, StatusesInOrderWriteNothing)
{
    Filter f = Filter::cascade(cascadeOfSize(2));
    const double delay[] = {1, 2, 3, 4};
    ASSERT_EQ(DspIirSetDelayLine(f.state, delay), 0);
    std::vector<float> x(8, 0.5f), y(8, -1.0f);

    EXPECT_EQ(DspIirFilterInPlace(x.data(), 0, nullptr), -8);
    EXPECT_EQ(DspIirFilter(x.data(), y.data(), -1, nullptr), -8);
    EXPECT_EQ(DspIirFilterInPlace(nullptr, 8, f.state), -8);
    EXPECT_EQ(DspIirFilter(nullptr, y.data(), 8, f.state), -8);
    EXPECT_EQ(DspIirFilter(x.data(), nullptr, 8, f.state), -8);
    EXPECT_EQ(DspIirFilterInPlace(nullptr, 0, f.state), -8);
    for (int len : {0, -1, INT32_MIN})
    {
        EXPECT_EQ(DspIirFilterInPlace(x.data(), len, f.state), -6);
        EXPECT_EQ(DspIirFilter(x.data(), y.data(), len, f.state), -6);
    }
    const int32_t magic = f.state->magic;
    for (int32_t foreign : {0x49493133, 0x49493134, 0x12345678, INT32_MIN})
    {
        f.state->magic = foreign;
        EXPECT_EQ(DspIirFilterInPlace(x.data(), 8, f.state), -13);
        EXPECT_EQ(DspIirFilter(x.data(), y.data(), 8, f.state), -13);
        EXPECT_EQ(DspIirFilter(x.data(), y.data(), 0, f.state), -6) << "the length comes first";
    }
    f.state->magic = magic;
    EXPECT_EQ(f.delayLine(), std::vector<double>(delay, delay + 4));
    EXPECT_EQ(x, std::vector<float>(8, 0.5f));
    EXPECT_EQ(y, std::vector<float>(8, -1.0f));
}

// Calls no longer than four times the order (or section count) take the per-sample path only,
// whose outputs and delay line are exactly those of the one-sample steps.
TEST_P(IirFilter, PerSamplePathEqualsTheOneSampleStepsBitForBit)
{
    const std::vector<float> x = noise(700, 1);
    for (int order = 1; order <= 4; ++order)
    {
        SCOPED_TRACE(testing::Message() << "direct order " << order);
        const DirectDesign design = directOfOrder(order);
        DirectModel model(design);
        std::vector<float> expected;
        for (float v : x) expected.push_back(model.step(v));
        for (bool inPlace : {false, true})
        {
            Filter f = Filter::direct(design);
            const std::vector<int> calls{1, 4 * order, 2, 4 * order - 1, 3};
            EXPECT_TRUE(sameBits(f.run(x, calls, inPlace), expected));
            const std::vector<double> d = f.delayLine();
            EXPECT_TRUE(std::equal(d.begin(), d.end(), model.delay().begin()));
        }
    }
    for (int sections = 1; sections <= 5; ++sections)
    {
        SCOPED_TRACE(testing::Message() << sections << " sections");
        BiquadModel model(cascadeOfSize(sections));
        std::vector<float> expected;
        for (float v : x) expected.push_back(model.step(v));
        for (bool inPlace : {false, true})
        {
            Filter f = Filter::cascade(cascadeOfSize(sections));
            EXPECT_TRUE(sameBits(f.run(x, {4 * sections, 1, 2, 3}, inPlace), expected));
        }
    }
}

TEST_P(IirFilter, DirectFormsStayWithinRoundingOfTheNaiveRecursion)
{
    const std::vector<float> x = noise(9000, 2);
    for (int order = 1; order <= 4; ++order)
    {
        SCOPED_TRACE(testing::Message() << "order " << order);
        const DirectDesign design = directOfOrder(order);
        const std::vector<long double> ref = naiveDirect(design.b, design.a, x);
        for (const std::vector<int>& calls :
             {std::vector<int>{9000}, kMixedCalls, std::vector<int>{4 * order}})
            EXPECT_TRUE(closeToReference(Filter::direct(design).run(x, calls), ref));
    }
}

TEST_P(IirFilter, CascadesStayWithinRoundingOfTheNaiveRecursion)
{
    const std::vector<float> x = noise(9000, 3);
    for (int sections = 1; sections <= 6; ++sections)
    {
        SCOPED_TRACE(testing::Message() << sections << " sections");
        const std::vector<Section> design = cascadeOfSize(sections);
        const std::vector<long double> ref = naiveCascade(design, x);
        for (const std::vector<int>& calls :
             {std::vector<int>{9000}, kMixedCalls, std::vector<int>{4 * sections}})
            EXPECT_TRUE(closeToReference(Filter::cascade(design).run(x, calls), ref));
    }
}

// h[n] of 1 / (1 - 2 r cos(t) z^-1 + r^2 z^-2) is r^n sin((n + 1) t) / sin(t).
TEST_P(IirFilter, BiquadImpulseResponseMatchesTheAnalyticOne)
{
    const long double r = 0.995L, t = 0.07L;
    const double b[] = {0.5, -0.3, 0.2};
    const Section s{b[0], b[1], b[2], 1.0, double(-2 * r * std::cos(t)), double(r * r)};
    const size_t n = 3000;
    std::vector<long double> g(n), h(n);
    for (size_t i = 0; i < n; ++i)
        g[i] = std::pow(r, (long double)i) * std::sin((i + 1) * t) / std::sin(t);
    for (size_t i = 0; i < n; ++i)
        h[i] = b[0] * g[i] + (i >= 1 ? b[1] * g[i - 1] : 0) + (i >= 2 ? b[2] * g[i - 2] : 0);
    const std::vector<long double> naive = naiveCascade({s}, impulse(n));
    // The rounded coefficients move the analytic response by far less than the tolerance.
    ASSERT_TRUE(closeToReference(std::vector<float>(naive.begin(), naive.end()), h));
    for (const std::vector<int>& calls : {std::vector<int>{3000}, kMixedCalls})
    {
        EXPECT_TRUE(closeToReference(Filter::cascade({s}).run(impulse(n), calls), h));
        const DirectDesign direct{{b[0], b[1], b[2]}, {1.0, s.a1, s.a2}};
        EXPECT_TRUE(closeToReference(Filter::direct(direct).run(impulse(n), calls), h));
    }
}

TEST_P(IirFilter, OrderTwoDirectFormAgreesWithAOneSectionCascade)
{
    const std::vector<float> x = noise(5000, 4);
    const Section s = peaking(2500, 1.5, 8);
    const DirectDesign direct{{s.b0, s.b1, s.b2}, {s.a0, s.a1, s.a2}};
    for (const std::vector<int>& calls : {std::vector<int>{5000}, kMixedCalls})
    {
        const std::vector<float> yd = Filter::direct(direct).run(x, calls);
        const std::vector<float> yc = Filter::cascade({s}).run(x, calls);
        EXPECT_TRUE(closeToReference(yd, std::vector<long double>(yc.begin(), yc.end())));
    }
}

// The work areas are written by the block path only: a sentinel there shows which path ran.
TEST_P(IirFilter, PathSwitchesAtFourTimesTheOrderOrSectionCount)
{
    const auto blockPathRan = [](Filter& f, int len)
    {
        std::fill(f.state->work, f.state->work + 2048, 1234.5);
        const std::vector<float> x = noise(len, 5);
        std::vector<float> y(len);
        EXPECT_EQ(DspIirFilter(x.data(), y.data(), len, f.state), 0);
        return std::any_of(f.state->work, f.state->work + 2048,
                           [](double v) { return v != 1234.5; });
    };
    Filter cascade = Filter::cascade(cascadeOfSize(4));
    EXPECT_FALSE(blockPathRan(cascade, 16));
    EXPECT_TRUE(blockPathRan(cascade, 17));
    Filter direct = Filter::direct(directOfOrder(3));
    EXPECT_FALSE(blockPathRan(direct, 12));
    EXPECT_TRUE(blockPathRan(direct, 13));
    Filter single = Filter::cascade(cascadeOfSize(1));
    EXPECT_FALSE(blockPathRan(single, 4));
    EXPECT_TRUE(blockPathRan(single, 5)) << "five samples leave three outputs for the feedback";
}

// 1500 samples through an order-200 direct form: a block of 1024 on the block path, then 476 on
// the per-sample path, which continues bit for bit as the one-sample steps from the delay line
// the first block left.
TEST_P(IirFilter, EachBlockOfACallChoosesItsOwnPath)
{
    DirectDesign design;
    design.b.assign(201, 0.0);
    design.a.assign(201, 0.0);
    for (int i = 0; i <= 200; ++i) design.b[i] = 0.01 * std::cos(0.3 * i);
    design.a[0] = 1.0;
    design.a[1] = -0.3;
    design.a[200] = 0.2;
    const std::vector<float> x = noise(1500, 6);

    Filter whole = Filter::direct(design);
    std::fill(whole.state->work, whole.state->work + 1024, 1234.5);
    const std::vector<float> y = whole.run(x, {1500});
    EXPECT_NE(whole.state->work[0], 1234.5) << "the first block took the block path";

    Filter first = Filter::direct(design);
    first.run(std::vector<float>(x.begin(), x.begin() + 1024), {1024});
    DirectModel model(design, first.delayLine().data());
    for (size_t i = 1024; i < 1500; ++i)
        ASSERT_EQ(model.step(x[i]), y[i]) << "sample " << i << " of the per-sample block";
    EXPECT_TRUE(closeToReference(y, naiveDirect(design.b, design.a, x)));
}

TEST_P(IirFilter, InPlaceEqualsOutOfPlaceBitForBit)
{
    const std::vector<float> x = noise(6000, 7);
    const auto check = [&](const std::function<Filter()>& make)
    {
        for (const std::vector<int>& calls :
             {std::vector<int>{6000}, kMixedCalls, std::vector<int>{3, 9}})
        {
            Filter out = make(), in = make();
            EXPECT_TRUE(sameBits(out.run(x, calls, false), in.run(x, calls, true)));
            EXPECT_EQ(out.delayLine(), in.delayLine());
        }
    };
    for (int order = 1; order <= 4; ++order)
        check([&] { return Filter::direct(directOfOrder(order)); });
    for (int sections = 1; sections <= 5; ++sections)
        check([&] { return Filter::cascade(cascadeOfSize(sections)); });
}

// A stream cut into calls, with its delay line read out and set into a fresh state between them,
// continues within rounding of the same stream filtered in one call.
TEST_P(IirFilter, StreamContinuesAcrossDelayLineGetAndSet)
{
    const std::vector<float> x = noise(6144, 8);
    const std::vector<float> head(x.begin(), x.begin() + 2500), tail(x.begin() + 2500, x.end());
    const auto check = [&](const std::function<Filter()>& make, const std::vector<long double>& ref)
    {
        Filter whole = make();
        const std::vector<float> expected = whole.run(x, {6144});
        Filter first = make();
        std::vector<float> y = first.run(head, {700});
        Filter second = make();
        ASSERT_EQ(DspIirSetDelayLine(second.state, first.delayLine().data()), 0);
        const std::vector<float> rest = second.run(tail, {1000, 13});
        y.insert(y.end(), rest.begin(), rest.end());
        EXPECT_TRUE(
            closeToReference(y, std::vector<long double>(expected.begin(), expected.end())));
        EXPECT_TRUE(closeToReference(y, ref));
    };
    const DirectDesign direct = directOfOrder(3);
    check([&] { return Filter::direct(direct); }, naiveDirect(direct.b, direct.a, x));
    const std::vector<Section> cascade = cascadeOfSize(4);
    check([&] { return Filter::cascade(cascade); }, naiveCascade(cascade, x));
}

TEST_P(IirFilter, FilteringAllocatesNothingAndStaysInsideMisalignedBuffers)
{
    Filter direct = Filter::direct(directOfOrder(4));
    Filter cascade = Filter::cascade(cascadeOfSize(3));
    const std::vector<float> x = noise(3000, 9);
    for (size_t misalign : {4, 8, 12})
    {
        vtest::GuardedBuffer<float> src(3000, misalign), dst(3000, misalign + 4);
        std::copy(x.begin(), x.end(), src.data());
        vtest::ScopedAllocationCounter allocations;
        for (DspIirState* state : {direct.state, cascade.state})
        {
            EXPECT_EQ(DspIirFilter(src.data(), dst.data(), 3000, state), 0);
            EXPECT_EQ(DspIirFilterInPlace(dst.data(), 3000, state), 0);
            EXPECT_EQ(DspIirFilterInPlace(dst.data() + 1, 7, state), 0);
        }
        EXPECT_EQ(allocations.allocations(), 0u);
        EXPECT_TRUE(src.guardsIntact());
        EXPECT_TRUE(dst.guardsIntact());
    }
}

// One sample on the per-sample path changes the delay line and nothing else of the state: every
// one of a cascade's 2S values, and d[0] .. d[N-1] of a direct form but never its slot d[N].
TEST_P(IirFilter, OneSampleChangesOnlyTheDelayLine)
{
    const auto changedDoubles = [](Filter& f, int32_t size)
    {
        const auto* begin = reinterpret_cast<const uint8_t*>(f.state);
        const std::vector<uint8_t> before(begin, begin + size - 64);
        float x = 0.75f, y = 0.0f;
        EXPECT_EQ(DspIirFilter(&x, &y, 1, f.state), 0);
        std::vector<ptrdiff_t> changed;
        for (size_t i = 0; i < before.size(); i += 8)
            if (std::memcmp(before.data() + i, begin + i, 8) != 0)
                changed.push_back(
                    (reinterpret_cast<const double*>(begin + i) - f.state->delayLine));
        return changed;
    };
    int32_t size = 0;
    Filter cascade = Filter::cascade(cascadeOfSize(3));
    ASSERT_EQ(DspIirGetStateSizeBiquad(3, &size), 0);
    EXPECT_EQ(changedDoubles(cascade, size), (std::vector<ptrdiff_t>{0, 1, 2, 3, 4, 5}));
    Filter direct = Filter::direct(directOfOrder(4));
    ASSERT_EQ(DspIirGetStateSizeDirect(4, &size), 0);
    EXPECT_EQ(changedDoubles(direct, size), (std::vector<ptrdiff_t>{0, 1, 2, 3}));
    EXPECT_EQ(direct.state->delayLine[4], 0.0);
}

// With b0 = 1 and every other b zero, the impulse answers with the all-pole impulse response
// h_0, h_1, ... rounded to float, one sample per call.
TEST_P(IirFilter, PerSampleImpulseGivesTheAllPoleResponse)
{
    DirectDesign design = directOfOrder(3);
    std::fill(design.b.begin(), design.b.end(), 0.0);
    design.b[0] = design.a[0];
    const std::vector<long double> h = naiveDirect(design.b, design.a, impulse(40));
    Filter f = Filter::direct(design);
    EXPECT_TRUE(closeToReference(f.run(impulse(40), {1}), h));
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirFilter);

// Every code level gives the same bits for the same input, state and call lengths.
TEST(IirFilterLevels, AllLevelsGiveIdenticalBits)
{
    const std::vector<float> x = noise(7000, 10);
    std::vector<std::function<Filter()>> makers;
    for (int order : {1, 2, 3, 4})
        makers.push_back([order] { return Filter::direct(directOfOrder(order)); });
    DirectDesign longer;
    for (int i = 0; i <= 11; ++i)
        longer.b.push_back(0.05 * (i + 1)),
            longer.a.push_back(i == 0 ? 1.0 : 0.3 / (i * i + 1) * (i % 2 ? -1 : 1));
    makers.push_back([longer] { return Filter::direct(longer); });
    for (int sections : {1, 2, 4, 6})
        makers.push_back([sections] { return Filter::cascade(cascadeOfSize(sections)); });

    for (size_t m = 0; m < makers.size(); ++m)
    {
        std::vector<float> reference;
        for (int level = 0; level < vtest::kCodeLevels; ++level)
        {
            if (!vtest::codeLevelRunnable(level)) continue;
            vtest::ScopedCodeLevel forced(level);
            const std::vector<float> y = makers[m]().run(x, kMixedCalls);
            if (reference.empty())
                reference = y;
            else
                EXPECT_TRUE(sameBits(y, reference)) << "filter " << m << " at level " << level;
        }
    }
}
} // namespace

namespace
{
// Samples at odd addresses (off every float boundary) through both paths, out of place and in
// place: the same bits and delay lines as aligned arrays through a twin state.
TEST_P(IirFilter, OddAddressesGiveTheBitsOfAlignedArrays)
{
    const std::vector<float> x = noise(2100, 10);
    const size_t bytes = 4 * x.size();
    const auto check = [&](const std::function<Filter()>& make)
    {
        for (const std::vector<int>& calls :
             {std::vector<int>{2100}, kMixedCalls, std::vector<int>{3, 9}})
        {
            Filter aligned = make(), odd = make(), oddInPlace = make();
            const std::vector<float> expected = aligned.run(x, calls);
            std::vector<unsigned char> src(bytes + 1), dst(bytes + 3), inPlace(bytes + 3);
            std::memcpy(src.data() + 1, x.data(), bytes);
            std::memcpy(inPlace.data() + 3, x.data(), bytes);
            const auto* oddSrc = reinterpret_cast<const float*>(src.data() + 1);
            auto* oddDst = reinterpret_cast<float*>(dst.data() + 3);
            auto* oddSrcDst = reinterpret_cast<float*>(inPlace.data() + 3);
            size_t pos = 0;
            for (size_t c = 0; pos < x.size(); ++c)
            {
                const int len = std::min<int>(calls[std::min(c, calls.size() - 1)],
                                              static_cast<int>(x.size() - pos));
                ASSERT_EQ(DspIirFilter(oddSrc + pos, oddDst + pos, len, odd.state), 0);
                ASSERT_EQ(DspIirFilterInPlace(oddSrcDst + pos, len, oddInPlace.state), 0);
                pos += len;
            }
            EXPECT_EQ(std::memcmp(dst.data() + 3, expected.data(), bytes), 0);
            EXPECT_EQ(std::memcmp(inPlace.data() + 3, expected.data(), bytes), 0);
            EXPECT_EQ(odd.delayLine(), aligned.delayLine());
            EXPECT_EQ(oddInPlace.delayLine(), aligned.delayLine());
        }
    };
    for (int order : {1, 2, 5}) check([&] { return Filter::direct(directOfOrder(order)); });
    for (int sections : {1, 3}) check([&] { return Filter::cascade(cascadeOfSize(sections)); });
}

// A state pointer off the state's alignment is refused (-13) by every float entry point, even
// where the bytes it points at begin with a float state's identifier.
TEST_P(IirFilter, StatePointerOffItsAlignmentIsRefused)
{
    Filter f = Filter::direct(directOfOrder(2));
    std::vector<unsigned char> bytes(sizeof(DspIirState) + 64);
    unsigned char* base = bytes.data() + (32 - reinterpret_cast<uintptr_t>(bytes.data()) % 32) % 32;
    std::vector<float> x(8, 0.5f), y(8, -1.0f);
    double delay[2] = {};
    for (size_t offset : {1, 4, 8, 16})
    {
        std::memcpy(base + offset, f.state, sizeof(DspIirState) - 32);
        auto* shifted = reinterpret_cast<DspIirState*>(base + offset);
        EXPECT_EQ(DspIirFilter(x.data(), y.data(), 8, shifted), -13) << offset;
        EXPECT_EQ(DspIirFilterInPlace(x.data(), 8, shifted), -13) << offset;
        EXPECT_EQ(DspIirGetDelayLine(shifted, delay), -13) << offset;
        EXPECT_EQ(DspIirSetDelayLine(shifted, delay), -13) << offset;
        EXPECT_EQ(DspIirFilter(x.data(), y.data(), 0, shifted), -6) << "the length comes first";
    }
    EXPECT_EQ(x, std::vector<float>(8, 0.5f));
    EXPECT_EQ(y, std::vector<float>(8, -1.0f));
}
} // namespace
