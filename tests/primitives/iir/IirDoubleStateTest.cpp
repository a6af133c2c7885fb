// Double-precision states at every code level: sizes, the order of the statuses of every routine
// and that a failure writes nothing, placement inside the queried size, delay-line exchange, and
// the states the filters refuse (float states, another level's, misplaced or half-built ones).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "IirDoubleTestSupport.h"
#include "support/CodeLevels.h"

namespace
{
using namespace iirtest;

// Runs once per code level through VTEST_INSTANTIATE_FOR_CODE_LEVELS at the end of the file, and
// level() gives the level of the current run.
class IirDoubleState : public vtest::CodeLevelTest
{
};

// The size starts at -1, so a query that fails without writing shows up as -1 and not as a
// plausible size. A non-zero status is reported with the order, but the test goes on.
int32_t directSize(int32_t order)
{
    int32_t size = -1;
    EXPECT_EQ(DspIirGetStateSizeDirectDouble(order, &size), 0) << "order " << order;
    return size;
}

// This is the biquad counterpart of directSize, with the same -1 sentinel and the same non-fatal
// status check.
int32_t biquadSize(int32_t sections)
{
    int32_t size = -1;
    EXPECT_EQ(DspIirGetStateSizeBiquadDouble(sections, &size), 0) << "sections " << sections;
    return size;
}

TEST_P(IirDoubleState, SizesWorkedValuesAndTheFloatDifference)
{
    struct Row
    {
        // Each row's expected direct size is level0 when level() is 0 and levels1to3 at every
        // other level.
        int32_t order, level0, levels1to3;
    };
    // Orders 1 and 8 have a different size at level 0 than at the other levels. Order 9 gives 9936
    // at every level.
    for (const Row& r : {Row{1, 9360, 9936}, Row{8, 9872, 11120}, Row{9, 9936, 9936}})
        EXPECT_EQ(directSize(r.order), level() == 0 ? r.level0 : r.levels1to3)
            << "order " << r.order;
    EXPECT_EQ(biquadSize(1), 9472);
    EXPECT_EQ(biquadSize(2), 9776);
    // For every order and section count from 1 to 40, the double size is exactly 8192 below the
    // float size at the same level. For example, biquadSize(1) = 9472 requires a float size of
    // 9664. The float queries use ASSERT because the difference means nothing if they fail.
    for (int32_t n = 1; n <= 40; ++n)
    {
        int32_t floatDirect = 0, floatBiquad = 0;
        ASSERT_EQ(DspIirGetStateSizeDirect(n, &floatDirect), 0);
        ASSERT_EQ(DspIirGetStateSizeBiquad(n, &floatBiquad), 0);
        EXPECT_EQ(directSize(n), floatDirect - 8192) << "order " << n;
        EXPECT_EQ(biquadSize(n), floatBiquad - 8192) << n << " sections";
    }
}

TEST_P(IirDoubleState, SizeStatusesInOrderLeaveTheSizeUntouched)
{
    // A null size pointer gives -8 even with counts of 0, -1 or INT32_MIN, so the pointer is
    // checked before the count.
    for (int32_t n : {1, 0, -1, INT32_MIN})
    {
        EXPECT_EQ(DspIirGetStateSizeDirectDouble(n, nullptr), -8) << n;
        EXPECT_EQ(DspIirGetStateSizeBiquadDouble(n, nullptr), -8) << n;
    }
    // With a valid pointer, any count below 1 gives -25, and the sentinel 1234 shows that nothing
    // was written.
    for (int32_t n : {0, -1, INT32_MIN})
    {
        int32_t size = 1234;
        EXPECT_EQ(DspIirGetStateSizeDirectDouble(n, &size), -25);
        EXPECT_EQ(DspIirGetStateSizeBiquadDouble(n, &size), -25);
        EXPECT_EQ(size, 1234);
    }
}

TEST_P(IirDoubleState, InitStatusesInOrder)
{
    const DirectDesign design = wellConditionedDirect(3);
    const std::vector<double> taps = design.taps();
    const std::vector<double> cascade = cascadeTaps(cascadeOfSize(2));
    StateBuffer buffer(20000, 0);
    // The state pointer starts at the non-null value 1, which the test never dereferences.
    // Comparing it with untouched afterwards shows that no failing call stored through the state
    // argument.
    DspIirState* state = reinterpret_cast<DspIirState*>(uintptr_t{1});
    DspIirState* const untouched = state;

    EXPECT_EQ(DspIirInitDirectDouble(&state, nullptr, 3, nullptr, buffer.data()), -8);
    EXPECT_EQ(DspIirInitDirectDouble(nullptr, taps.data(), 3, nullptr, buffer.data()), -8);
    // Null taps or a null out-pointer give -8 whatever the count. A null buffer with count 0 also
    // gives -8, so every pointer check comes before the count check.
    EXPECT_EQ(DspIirInitDirectDouble(&state, taps.data(), 0, nullptr, nullptr), -8);
    EXPECT_EQ(DspIirInitBiquadDouble(&state, nullptr, 2, nullptr, buffer.data()), -8);
    EXPECT_EQ(DspIirInitBiquadDouble(nullptr, cascade.data(), 2, nullptr, buffer.data()), -8);
    EXPECT_EQ(DspIirInitBiquadDouble(&state, cascade.data(), -1, nullptr, nullptr), -8);
    // With valid pointers, counts below 1 give -25 for both forms.
    for (int32_t n : {0, -1, INT32_MIN})
    {
        EXPECT_EQ(DspIirInitDirectDouble(&state, taps.data(), n, nullptr, buffer.data()), -25);
        EXPECT_EQ(DspIirInitBiquadDouble(&state, cascade.data(), n, nullptr, buffer.data()), -25);
    }
    EXPECT_EQ(state, untouched);
    EXPECT_TRUE(buffer.guardsIntact());
    // Comparing all 20000 bytes against zeros catches any write a refused call made into the
    // buffer, which the test expects to start out zeroed.
    std::vector<uint8_t> zeros(20000, 0);
    EXPECT_EQ(std::memcmp(buffer.data(), zeros.data(), zeros.size()), 0) << "nothing written";
}

// A zero a0 (or a section's zero b0) gives -10 and a state that every routine of the filters
// refuses, even where the buffer held a working state before.
TEST_P(IirDoubleState, FailedInitialisationLeavesAStateTheFiltersRefuse)
{
    DirectDesign design = wellConditionedDirect(4);
    std::vector<Section> sections = cascadeOfSize(3);
    // Both filters are built with working states before the taps are spoiled, so each failing
    // initialisation overwrites a buffer that held a usable state.
    DoubleFilter direct = DoubleFilter::direct(design);
    DoubleFilter cascade = DoubleFilter::cascade(sections);
    design.a[0] = 0.0;
    struct Case
    {
        DoubleFilter* filter;
        std::vector<double> taps;
        bool isCascade;
    };
    // There are three cases: the direct form with a0 = 0, the cascade with section 1's a0 = 0, and
    // the cascade with section 2's b0 = 0.
    std::vector<Case> cases{{&direct, design.taps(), false}};
    for (int which = 0; which < 2; ++which)
    {
        std::vector<Section> bad = sections;
        (which == 0 ? bad[1].a0 : bad[2].b0) = 0.0;
        cases.push_back({&cascade, cascadeTaps(bad), true});
    }
    for (Case& c : cases)
    {
        DspIirState* state = nullptr;
        // The counts match the designs: order 4 for the direct form and 3 sections for the
        // cascade.
        const int32_t count = c.isCascade ? 3 : 4;
        EXPECT_EQ(c.isCascade ? DspIirInitBiquadDouble(&state, c.taps.data(), count, nullptr,
                                                       c.filter->buffer->data())
                              : DspIirInitDirectDouble(&state, c.taps.data(), count, nullptr,
                                                       c.filter->buffer->data()),
                  -10);
        // ASSERT is used because every call below passes this state, and a null state would test
        // the -8 path instead.
        ASSERT_NE(state, nullptr) << "the state pointer is set before the taps are tested";
        std::vector<double> x(64, 0.5), y(64, 0.25);
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), 64, state), -13);
        EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), 64, state), -13);
        EXPECT_EQ(DspIirGetDelayLineDouble(state, y.data()), -13);
        EXPECT_EQ(DspIirSetDelayLineDouble(state, nullptr), -13);
        // The refused filter calls must leave both signals exactly as they were filled.
        EXPECT_EQ(x, std::vector<double>(64, 0.5));
        EXPECT_EQ(y, std::vector<double>(64, 0.25));
        EXPECT_TRUE(c.filter->buffer->guardsIntact());
    }
}

// Every routine's checks in order, on states of every kind the family must refuse; a refusal
// writes nothing.
TEST_P(IirDoubleState, AccessorAndFilterStatusesInOrderWriteNothing)
{
    DoubleFilter f = DoubleFilter::cascade(cascadeOfSize(2));
    const std::vector<double> delay{1, 2, 3, 4};
    // A known delay line of 1 to 4 (two sections of two values) lets the final check show that no
    // refusal below changed the state.
    ASSERT_EQ(DspIirSetDelayLineDouble(f.state, delay.data()), 0);
    std::vector<double> x(8, 0.5), y(8, -1.0), d(4, 9.0);

    EXPECT_EQ(DspIirGetDelayLineDouble(nullptr, d.data()), -8);
    EXPECT_EQ(DspIirGetDelayLineDouble(f.state, nullptr), -8);
    EXPECT_EQ(DspIirSetDelayLineDouble(nullptr, d.data()), -8);
    // A null state gives -8 even with a length of 0 or -1, so the state is checked before the
    // length.
    EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), 0, nullptr), -8);
    EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), -1, nullptr), -8);
    // A null buffer with length 0 still gives -8, so the buffers are checked before the length.
    EXPECT_EQ(DspIirFilterInPlaceDouble(nullptr, 0, f.state), -8);
    EXPECT_EQ(DspIirFilterDouble(nullptr, y.data(), 8, f.state), -8);
    EXPECT_EQ(DspIirFilterDouble(x.data(), nullptr, 8, f.state), -8);
    // With valid pointers, any length below 1 gives -6.
    for (int32_t len : {0, -1, INT32_MIN})
    {
        EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), len, f.state), -6);
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), len, f.state), -6);
    }

    // Foreign identifiers: the float forms and others.
    const int32_t magic = f.state->magic;
    // Each value overwrites the state's magic field. The original is restored afterwards so that
    // the level and alignment checks run on an otherwise valid state.
    for (int32_t foreign : {0x49493137, 0x49493138, 0x49493135, 0, INT32_MIN})
    {
        f.state->magic = foreign;
        EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), 8, f.state), -13);
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), 8, f.state), -13);
        // A length of 0 still gives -6 with a foreign identifier, so the length is checked before
        // the identifier.
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), 0, f.state), -6) << "length first";
        EXPECT_EQ(DspIirGetDelayLineDouble(f.state, d.data()), -13);
        EXPECT_EQ(DspIirSetDelayLineDouble(f.state, nullptr), -13);
    }
    f.state->magic = magic;

    // A state built by another level's initialisation.
    const int32_t builtAt = f.state->codeLevel;
    // Writing each other level into codeLevel makes both filter routines refuse with -13. Only the
    // filter routines are checked against the level.
    for (int other = 0; other < vtest::kCodeLevels; ++other)
    {
        if (other == level()) continue;
        f.state->codeLevel = other;
        EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), 8, f.state), -13) << "level " << other;
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), 8, f.state), -13) << "level " << other;
    }
    f.state->codeLevel = builtAt;

    // A state pointer off the header's alignment: refused without reading it misaligned.
    for (uintptr_t offset : {1u, 4u, 8u, 16u})
    {
        auto* shifted =
            reinterpret_cast<DspIirState*>(reinterpret_cast<uint8_t*>(f.state) + offset);
        EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), 8, shifted), -13) << offset;
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), 8, shifted), -13) << offset;
        EXPECT_EQ(DspIirGetDelayLineDouble(shifted, d.data()), -13) << offset;
        EXPECT_EQ(DspIirSetDelayLineDouble(shifted, nullptr), -13) << offset;
    }

    // After every refusal, the delay line, both signals and the output buffer d must still hold
    // their first values.
    EXPECT_EQ(f.delayLine(), delay);
    EXPECT_EQ(x, std::vector<double>(8, 0.5));
    EXPECT_EQ(y, std::vector<double>(8, -1.0));
    EXPECT_EQ(d, std::vector<double>(4, 9.0));
    EXPECT_TRUE(f.buffer->guardsIntact());
}

// Real float states, of both forms, are refused by every double routine, and double states by
// the float delay-line accessors.
TEST_P(IirDoubleState, FloatAndDoubleFamiliesRefuseEachOther)
{
    // Order 2 and two sections both give a delay length of 4, which matches the size of d.
    const DirectDesign design = wellConditionedDirect(2);
    std::unique_ptr<StateBuffer> floatDirect = StateBuffer::direct(2);
    std::unique_ptr<StateBuffer> floatBiquad = StateBuffer::biquad(2);
    DspIirState* states[2] = {};
    ASSERT_EQ(DspIirInitDirect(&states[0], design.taps().data(), 2, nullptr, floatDirect->data()),
              0);
    ASSERT_EQ(DspIirInitBiquad(&states[1], cascadeTaps(cascadeOfSize(2)).data(), 2, nullptr,
                               floatBiquad->data()),
              0);
    std::vector<double> x(16, 0.5), y(16, -1.0), d(4, 9.0);
    for (DspIirState* s : states)
    {
        EXPECT_EQ(DspIirFilterInPlaceDouble(x.data(), 16, s), -13);
        EXPECT_EQ(DspIirFilterDouble(x.data(), y.data(), 16, s), -13);
        EXPECT_EQ(DspIirGetDelayLineDouble(s, d.data()), -13);
        EXPECT_EQ(DspIirSetDelayLineDouble(s, nullptr), -13);
    }
    EXPECT_EQ(d, std::vector<double>(4, 9.0));

    // A double state from this family is in turn refused by the float delay-line accessors.
    DoubleFilter dbl = DoubleFilter::direct(design);
    EXPECT_EQ(DspIirGetDelayLine(dbl.state, d.data()), -13);
    EXPECT_EQ(DspIirSetDelayLine(dbl.state, nullptr), -13);
}

// From a buffer at any offset 0 to 31 past a 64-byte boundary, initialisation and filtering
// (both paths and the history path) stay inside the size the level reported.
TEST_P(IirDoubleState, StatesStayInsideTheQueriedSizeAtEveryBufferOffset)
{
    // Calls of 1025, 3 and 40 with the last one repeated split the 1100 samples as 1025, 3, 40 and
    // a final 32 capped by the remaining length.
    const std::vector<double> x = noiseDouble(1100, 3);
    for (size_t offset = 0; offset < 32; ++offset)
    {
        for (int order : {1, 2, 4, 7, 8, 9, 12})
        {
            // The offset places the state buffer offset bytes past a 64-byte boundary, and the
            // guards check that nothing is written outside the queried size.
            DoubleFilter f = DoubleFilter::direct(wellConditionedDirect(order), nullptr, offset);
            f.run(x, {1025, 3, 40});
            // The in-place run continues from the state the first run left, as a single call of
            // 1100 samples.
            f.run(x, {1100}, Placement::InPlace);
            ASSERT_TRUE(f.buffer->guardsIntact()) << "order " << order << ", offset " << offset;
        }
        // The cascades are checked only on the out-of-place path.
        for (int sections = 1; sections <= 4; ++sections)
        {
            DoubleFilter f = DoubleFilter::cascade(cascadeOfSize(sections), nullptr, offset);
            f.run(x, {1025, 3, 40});
            ASSERT_TRUE(f.buffer->guardsIntact()) << sections << " sections, offset " << offset;
        }
    }
}

TEST_P(IirDoubleState, DelayLineExchangeAndResets)
{
    const std::vector<double> line{0.5, -0.25, 0.125, 2.0, -3.0};
    // An order-5 direct form starts from a five-value delay line given at initialisation.
    DoubleFilter direct = DoubleFilter::direct(wellConditionedDirect(5), line.data());
    EXPECT_EQ(direct.delayLine(), line);
    // delayLine[5] lies one slot past the delay length and must start at zero.
    EXPECT_EQ(direct.state->delayLine[5], 0.0) << "the extra slot";
    EXPECT_EQ(direct.state->groupPhase, 0);
    EXPECT_EQ(direct.state->historyCount, 0);

    // Filtering advances the history word; a new delay line resets it and is read back unchanged.
    direct.run(noiseDouble(23, 1), {23});
    // Only at levels 1 to 3 must historyCount have moved after 23 samples. Level 0 is not checked
    // here.
    if (level() >= 1)
    {
        EXPECT_NE(direct.state->historyCount, 0);
    }
    const std::vector<double> other{1, 2, 3, 4, 5};
    // Setting a new delay line must reset groupPhase and historyCount and leave the extra slot at
    // zero.
    ASSERT_EQ(DspIirSetDelayLineDouble(direct.state, other.data()), 0);
    EXPECT_EQ(direct.delayLine(), other);
    EXPECT_EQ(direct.state->groupPhase, 0);
    EXPECT_EQ(direct.state->historyCount, 0);
    EXPECT_EQ(direct.state->delayLine[5], 0.0);

    // A null source clears exactly the delay length: two values per section.
    DoubleFilter cascade = DoubleFilter::cascade(cascadeOfSize(3));
    cascade.run(noiseDouble(50, 2), {50});
    const double after = cascade.state->delayLine[6];
    ASSERT_EQ(DspIirSetDelayLineDouble(cascade.state, nullptr), 0);
    EXPECT_EQ(cascade.delayLine(), std::vector<double>(6, 0.0));
    // The word past the delay line is compared by its bits, so it must be unchanged exactly, even
    // if it holds a NaN or a signed zero.
    EXPECT_EQ(bitsOfDouble(cascade.state->delayLine[6]), bitsOfDouble(after)) << "nothing past it";
    EXPECT_TRUE(cascade.buffer->guardsIntact());
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirDoubleState);
} // namespace
