// The calls the mixed-radix driver makes for the level-1 planner's plans, recorded by the probe
// instance of the driver template: which kernel serves each stage with which arguments, where the
// work area and the scratch lie, breadth-first against depth-first order, and the natural order of
// repeated calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MixedDriverProbe.h"
#include "MixedPlanTestSupport.h"

DSP_LEVEL_IMPORT(mixedDriverProbe, mixedtest::ProbeFn);

namespace
{
using dsp::DspDftSpecMixed;
using mixedtest::CallKind;
using mixedtest::DriverCall;
using mixedtest::Place;
using mixedtest::Region;

constexpr int kLevel = 1;

// The level-1 planner's plan of n, built from its full-circle table.
struct Plan
{
    mixedtest::FullCircle circle;
    mixedtest::BuiltPlan built;

    explicit Plan(int32_t n) : circle(kLevel, n)
    {
        EXPECT_TRUE(mixedtest::factorise(kLevel, built.spec, n)) << n;
        mixedtest::buildPlan(kLevel, built, n, circle);
        EXPECT_EQ(built.initStatus, DspOk) << n;
    }
    const DspDftSpecMixed& spec() const { return built.spec; }
    const dsp::DspDftMixedStage& stage(int i) const { return built.spec.stages[i]; }
};

// The calls of one transform of plan, in place or out of place.
struct Recorded
{
    std::vector<float> src, dst;
    std::vector<uint8_t> bufferBytes;
    uint8_t* buffer;
    std::vector<DriverCall> calls;

    Recorded(const Plan& plan, bool forward, bool inPlace)
    {
        const int32_t n = plan.stage(0).radix * plan.stage(0).subLength;
        src.assign(2 * static_cast<size_t>(n), 0.0f);
        dst.assign(src.size(), 0.0f);
        bufferBytes.assign(static_cast<size_t>(plan.spec().header.workSize) + 64, 0);
        buffer =
            bufferBytes.data() + (64 - reinterpret_cast<uintptr_t>(bufferBytes.data()) % 64) % 64;
        float* const out = inPlace ? src.data() : dst.data();
        calls.resize(4096);
        const int32_t used = DSP_LEVEL_COPY(mixedDriverProbe, kLevel)(
            &plan.spec(), src.data(), out, buffer, forward, calls.data(), 4096);
        EXPECT_LE(used, 4096);
        calls.resize(static_cast<size_t>(used));
    }
};

Place at(Region r, int64_t offset = 0)
{
    return {r, offset};
}

class MixedDriverCalls : public ::testing::TestWithParam<bool> // forward
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(kLevel)) GTEST_SKIP() << "level 1 cannot run here";
    }
    bool forward() const { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(BothDirections, MixedDriverCalls, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Forward" : "Inverse"; });

// The plans the driver cases below rely on.
TEST(MixedDriverPlans, StageRecordsOfSixtyAndTwoThousandTwo)
{
    if (!vtest::codeLevelRunnable(kLevel)) GTEST_SKIP() << "level 1 cannot run here";
    struct Want
    {
        int32_t n;
        std::vector<int32_t> radices, strides, blocks, permutation;
    };
    const Want cases[] = {
        {60, {5, 3, 4}, {1, 5}, {1, 5}, {0, 1, 2, 3, 4}},
        {2002, {13, 7, 11, 2}, {1, 13, 91}, {1, 1, 7}, {0, 13, 26, 39, 52, 65, 78}},
    };
    for (const Want& w : cases)
    {
        SCOPED_TRACE(w.n);
        const Plan plan(w.n);
        EXPECT_EQ(mixedtest::radicesOf(plan.spec()), w.radices);
        for (size_t i = 0; i < w.strides.size(); ++i)
        {
            EXPECT_EQ(plan.stage(static_cast<int>(i)).stride, w.strides[i]) << i;
            EXPECT_EQ(plan.stage(static_cast<int>(i)).blockCount, w.blocks[i]) << i;
        }
        const std::vector<int32_t> permutation(plan.spec().permutation,
                                               plan.spec().permutation + w.permutation.size());
        EXPECT_EQ(permutation, w.permutation);
    }
}

// N = 60: one call per stage; every result between stages in groups of four, stage 0 asked for
// interleaved output (block count 0).
TEST_P(MixedDriverCalls, SixtyRunsOneCallPerStage)
{
    const Plan plan(60);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        const Recorded r(plan, forward(), inPlace);
        const Region work = inPlace ? Region::Buffer : Region::Destination;
        const Region out = inPlace ? Region::Source : Region::Destination;
        ASSERT_EQ(r.calls.size(), 3u);
        const DriverCall& first = r.calls[0];
        EXPECT_EQ(first.kind, CallKind::First);
        EXPECT_EQ(first.radix, 4);
        EXPECT_EQ(first.in, at(Region::Source));
        EXPECT_EQ(first.out, at(work));
        EXPECT_EQ(first.stride, 5);
        EXPECT_EQ(first.count, 3);
        EXPECT_EQ(first.blocks, 5);
        EXPECT_EQ(first.perm, plan.spec().permutation);
        EXPECT_EQ(first.forward, forward());
        const DriverCall& one = r.calls[1];
        EXPECT_EQ(one.kind, CallKind::Twiddle);
        EXPECT_EQ(one.radix, 3);
        EXPECT_EQ(one.in, at(work));
        EXPECT_EQ(one.out, at(work));
        EXPECT_EQ(one.count, 4);
        EXPECT_EQ(one.blocks, 5);
        EXPECT_EQ(one.twiddles, static_cast<const void*>(plan.stage(1).twiddles));
        const DriverCall& zero = r.calls[2];
        EXPECT_EQ(zero.kind, CallKind::Twiddle);
        EXPECT_EQ(zero.radix, 5);
        EXPECT_EQ(zero.in, at(work));
        EXPECT_EQ(zero.out, at(out));
        EXPECT_EQ(zero.count, 12);
        EXPECT_EQ(zero.blocks, 0);
        EXPECT_EQ(zero.forward, forward());
    }
}

// N = 2002 recurses: thirteen sub-transforms of 154 values, in natural order, each run
// breadth-first from the first stage down to stage 1, then stage 0 (2002 mod 4 = 2: one block).
TEST_P(MixedDriverCalls, TwoThousandTwoRecursesInNaturalOrder)
{
    const Plan plan(2002);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        const Recorded r(plan, forward(), inPlace);
        const Region work = inPlace ? Region::Buffer : Region::Destination;
        ASSERT_EQ(r.calls.size(), 13u * 3 + 1);
        for (int k = 0; k < 13; ++k)
        {
            SCOPED_TRACE(k);
            const DriverCall* c = &r.calls[3 * k];
            EXPECT_EQ(c[0].kind, CallKind::First);
            EXPECT_EQ(c[0].radix, 2);
            EXPECT_EQ(c[0].in, at(Region::Source, k));
            EXPECT_EQ(c[0].out, at(work, 154 * k));
            EXPECT_EQ(c[0].stride, 91);
            EXPECT_EQ(c[0].count, 11);
            EXPECT_EQ(c[0].blocks, 7);
            EXPECT_EQ(c[1].kind, CallKind::Twiddle);
            EXPECT_EQ(c[1].radix, 11);
            EXPECT_EQ(c[1].in, at(work, 154 * k));
            EXPECT_EQ(c[1].out, c[1].in);
            EXPECT_EQ(c[1].count, 2);
            EXPECT_EQ(c[1].blocks, 7);
            EXPECT_EQ(c[2].radix, 7);
            EXPECT_EQ(c[2].in, at(work, 154 * k));
            EXPECT_EQ(c[2].out, c[2].in);
            EXPECT_EQ(c[2].count, 22);
            EXPECT_EQ(c[2].blocks, 1);
        }
        const DriverCall& zero = r.calls.back();
        EXPECT_EQ(zero.kind, CallKind::Twiddle);
        EXPECT_EQ(zero.radix, 13);
        EXPECT_EQ(zero.in, at(work));
        EXPECT_EQ(zero.out, at(inPlace ? Region::Source : Region::Destination));
        EXPECT_EQ(zero.count, 154);
        EXPECT_EQ(zero.blocks, 1);
    }
}

// Up to 2000 values a transform of two or more stages runs breadth-first: one first-stage call
// over all blocks; from 2001 on it recurses, c(0) sub-transforms.
TEST_P(MixedDriverCalls, BreadthFirstUpToTwoThousandValues)
{
    struct Case
    {
        int32_t n;
        bool depthFirst;
    };
    for (const Case& c : {Case{2000, false}, Case{1920, false}, Case{2001, true}, Case{2002, true},
                          Case{3000, true}, Case{44100, true}})
    {
        SCOPED_TRACE(c.n);
        const Plan plan(c.n);
        ASSERT_GE(plan.spec().lastStage, 1);
        const Recorded r(plan, forward(), false);
        int firstCalls = 0;
        int32_t firstBlocks = 0;
        for (const DriverCall& call : r.calls)
            if (call.kind == CallKind::First || call.kind == CallKind::FirstGeneric)
            {
                ++firstCalls;
                firstBlocks += call.kind == CallKind::First ? call.blocks : 1;
            }
        // Every first-stage block of the transform runs exactly once.
        const int32_t last = plan.spec().lastStage;
        EXPECT_EQ(int64_t{firstBlocks} * plan.stage(last).radix * plan.stage(last).subLength, c.n);
        const bool ownKernel = r.calls.front().kind == CallKind::First;
        if (c.depthFirst)
        {
            EXPECT_GE(firstCalls, plan.stage(0).radix);
        }
        else if (ownKernel)
        {
            EXPECT_EQ(firstCalls, 1);
        }
        // The last call is stage 0 into the destination with one block.
        const DriverCall& zero = r.calls.back().kind == CallKind::Reinterleave
                                     ? r.calls[r.calls.size() - 2]
                                     : r.calls.back();
        EXPECT_EQ(zero.radix, plan.stage(0).radix);
        EXPECT_EQ(zero.out, at(Region::Destination));
    }
}

// A plan of one stage never recurses, however long: the first stage as one block, then stage 0.
TEST_P(MixedDriverCalls, SingleStagePlanMakesTwoCalls)
{
    const Plan plan(51);
    ASSERT_EQ(plan.spec().lastStage, 0);
    for (const bool inPlace : {false, true})
    {
        const Recorded r(plan, forward(), inPlace);
        const Region work = inPlace ? Region::Buffer : Region::Destination;
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].in, at(Region::Source));
        EXPECT_EQ(r.calls[0].out, at(work));
        if (r.calls[0].kind == CallKind::First)
        {
            EXPECT_EQ(r.calls[0].blocks, 1);
        }
        EXPECT_EQ(r.calls[1].in, at(work));
        EXPECT_EQ(r.calls[1].out, at(inPlace ? Region::Source : Region::Destination));
        if (r.calls[1].kind == CallKind::Twiddle)
        {
            EXPECT_EQ(r.calls[1].blocks, 1);
        }
    }
}

// N = 596 = 149 x 4: a generic stage 0 on groups of four, then the driver re-interleaves the
// destination. The generic kernels get the scratch: the buffer out of place, the first 64-byte
// boundary behind the work area in place.
TEST_P(MixedDriverCalls, GenericStageZeroOnGroupsOfFourIsReinterleaved)
{
    const Plan plan(596);
    ASSERT_EQ(plan.stage(0).radix, 149);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        const Recorded r(plan, forward(), inPlace);
        const Region out = inPlace ? Region::Source : Region::Destination;
        ASSERT_GE(r.calls.size(), 2u);
        const DriverCall& zero = r.calls[r.calls.size() - 2];
        EXPECT_EQ(zero.kind, CallKind::TwiddleGeneric);
        EXPECT_EQ(zero.in, at(inPlace ? Region::Buffer : Region::Destination));
        EXPECT_EQ(zero.out, at(out));
        EXPECT_EQ(zero.count, 4);
        EXPECT_EQ(zero.table, plan.stage(0).genericTable);
        EXPECT_EQ(zero.forward, forward());
        // In place: 4768 bytes of work area raised to 4800, 600 values.
        EXPECT_EQ(zero.scratch, at(Region::Buffer, inPlace ? 600 : 0));
        const DriverCall& back = r.calls.back();
        EXPECT_EQ(back.kind, CallKind::Reinterleave);
        EXPECT_EQ(back.radix, 596);
        EXPECT_EQ(back.out, at(out));
    }
}

// Generic blocks and sub-transforms run in natural order, every block once.
TEST_P(MixedDriverCalls, RepeatedCallsRunInNaturalOrder)
{
    for (const int32_t n : {2001, 6006, 10010})
    {
        SCOPED_TRACE(n);
        const Plan plan(n);
        const Recorded r(plan, forward(), false);
        int64_t previous = -1;
        for (const DriverCall& call : r.calls)
        {
            if (call.kind != CallKind::FirstGeneric && call.kind != CallKind::First) continue;
            EXPECT_EQ(call.out.region, Region::Destination);
            EXPECT_GT(call.out.offset, previous);
            previous = call.out.offset;
        }
    }
}
} // namespace
