// The exponential records at every code level and the three kernels behind them: what each record
// holds, how the entry stub and the level body reach slot 0, and that all three kernels share the
// frame: argument order, special-element decisions, statuses, hook calls and exact array bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ExpTestSupport.h"
#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;

// One row per code level, listing the three slot kernels, the out-of-place entry stub (src, dst,
// length), the in-place level body and the slot costs that the level's exponential record must
// hold.
struct LevelRoutines
{
    dsp::DspVecMathKernel slots[3];
    DspStatus (*stub)(const float*, float*, int32_t);
    DspStatus (*body)(float*, int32_t);
    // Compared with the record's costs by exact float equality, so each literal must equal the
    // stored value bit for bit.
    float costs[3];
};

// Row order must match the level numbers, because routines() indexes this array directly with
// level(): 0 is sse42, 1 avx2, 2 avx512, 3 apx.
const LevelRoutines kRoutines[4] = {
    {{dsp::sse42::DspVecExpSlot0_Sse42, dsp::sse42::DspVecExpSlot1_Sse42,
      dsp::sse42::DspVecExpSlot2_Sse42},
     dsp::sse42::DspVecExp_Sse42,
     dsp::sse42::DspExpInPlace_Sse42,
     {4.6f, 24.468f, 3.3f}},
    {{dsp::avx2::DspVecExpSlot0_Avx2, dsp::avx2::DspVecExpSlot1_Avx2,
      dsp::avx2::DspVecExpSlot2_Avx2},
     dsp::avx2::DspVecExp_Avx2,
     dsp::avx2::DspExpInPlace_Avx2,
     {1.096f, 1.292f, 0.794f}},
    {{dsp::avx512::DspVecExpSlot0_Avx512, dsp::avx512::DspVecExpSlot1_Avx512,
      dsp::avx512::DspVecExpSlot2_Avx512},
     dsp::avx512::DspVecExp_Avx512,
     dsp::avx512::DspExpInPlace_Avx512,
     {0.577f, 0.611f, 0.495f}},
    {{dsp::apx::DspVecExpSlot0_Apx, dsp::apx::DspVecExpSlot1_Apx, dsp::apx::DspVecExpSlot2_Apx},
     dsp::apx::DspVecExp_Apx,
     dsp::apx::DspExpInPlace_Apx,
     {0.611f, 0.64f, 0.525f}},
};

// Dispatch-table row checked for the exponential; its column is level + 1, so column 0 is never
// checked here.
constexpr int kExpRow = 8;

TEST(ExpRecords, HoldTheLevelsKernelsAndCosts)
{
    for (int level = 0; level < 4; ++level)
    {
        const dsp::DspVecMathRecord& record = vtest::expRecord(level);
        for (int slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ(record.slot[slot], kRoutines[level].slots[slot]) << level << "/" << slot;
            EXPECT_EQ(record.cost[slot], kRoutines[level].costs[slot]) << level << "/" << slot;
        }
        // Compares the table entry with the in-place body's address, not the stub's, so dispatch
        // through this row lands on the level body.
        EXPECT_EQ(dsp::test::dispatchTableSlot(kExpRow, level + 1),
                  reinterpret_cast<const void*>(kRoutines[level].body))
            << "the dispatch row reaches the level body";
    }
}

TEST(ExpRecords, HookWordsStayZeroAndDistinct)
{
    // Every earlier hook word is kept so each new one is checked against all of them: 12 words
    // give 66 pairwise checks. This lets a hook call's word identify its level and slot.
    std::vector<int32_t*> seen;
    for (int level = 0; level < 4; ++level)
        for (int slot = 0; slot < 3; ++slot)
        {
            int32_t* word = vtest::expHookWord(level, slot);
            EXPECT_EQ(*word, 0);
            for (int32_t* other : seen) EXPECT_NE(word, other);
            seen.push_back(word);
        }
}

class ExpKernels : public vtest::CodeLevelTest
{
protected:
    // Assumes level() is 0 to 3, the range of kRoutines.
    const LevelRoutines& routines() const { return kRoutines[level()]; }
};

TEST_P(ExpKernels, StubAndBodyRunSlotZero)
{
    // Inputs run from -3 to -3 + 0.37·52 ≈ 16.24, all with ordinary results, so each of the three
    // calls must return DspOk.
    std::vector<float> src(53);
    for (size_t i = 0; i < src.size(); ++i) src[i] = -3.0f + 0.37f * static_cast<float>(i);
    std::vector<float> bySlot(src.size()), byStub(src.size()), byBody = src;
    EXPECT_EQ(routines().slots[0](src.data(), bySlot.data(), 53), DspOk);
    EXPECT_EQ(routines().stub(src.data(), byStub.data(), 53), DspOk);
    EXPECT_EQ(routines().body(byBody.data(), 53), DspOk);
    // Stub and body must reproduce slot 0's results bit for bit, not merely closely.
    for (size_t i = 0; i < src.size(); ++i)
    {
        EXPECT_EQ(bitsOf(byStub[i]), bitsOf(bySlot[i])) << i;
        EXPECT_EQ(bitsOf(byBody[i]), bitsOf(bySlot[i])) << i;
    }
}

TEST_P(ExpKernels, KernelsTestTheLengthBeforeThePointers)
{
    float x = 1.0f;
    float y = 0.0f;
    for (int slot = 0; slot < 3; ++slot)
    {
        const dsp::DspVecMathKernel kernel = routines().slots[slot];
        // Null pointers with length 0 give DspErrSize, so the kernels reject the length before
        // looking at the pointers.
        EXPECT_EQ(kernel(nullptr, nullptr, 0), DspErrSize) << slot;
        EXPECT_EQ(kernel(&x, &y, -1), DspErrSize) << slot;
        EXPECT_EQ(kernel(nullptr, &y, 1), DspErrNullPointer) << slot;
        EXPECT_EQ(kernel(&x, nullptr, 1), DspErrNullPointer) << slot;
        // y still 0 shows that no rejected call wrote output.
        EXPECT_EQ(y, 0.0f) << slot;
    }
    // The body checks in the opposite order: null with length 0 gives DspErrNullPointer.
    EXPECT_EQ(routines().body(nullptr, 0), DspErrNullPointer) << "the body tests the pointer first";
}

struct SpecialCase
{
    const char* what;
    uint32_t input;
    // Either exact result bits or kAnyDenormal, which accepts any bits strictly between 0 and
    // 0x00800000.
    uint32_t result; // 0xFFFFFFFF: any denormal
    DspStatus status;
};

constexpr uint32_t kAnyDenormal = 0xFFFFFFFFu;

const SpecialCase kSpecialCases[] = {
    {"zero", 0x00000000, 0x3F800000, DspOk},
    {"first overflow 88.7228394", 0x42B17218, 0x7F800000, DspWarnExpOverflow},
    {"-87.5", 0xC2AF0000, 0x006CB2BC, DspWarnExpUnderflow},
    {"-100", 0xC2C80000, 0x0000001B, DspWarnExpUnderflow},
    {"smallest denormal", 0xC2CFF1B4, 0x00000001, DspWarnExpUnderflow},
    {"below it", 0xC2CFF1B5, 0x00000000, DspWarnExpUnderflow},
    {"first underflow", 0xC2AEAC50, kAnyDenormal, DspWarnExpUnderflow},
    {"-infinity", 0xFF800000, 0x00000000, DspOk},
    {"+infinity", 0x7F800000, 0x7F800000, DspOk},
};

TEST_P(ExpKernels, EverySlotMakesTheSameSpecialDecisions)
{
    for (int slot = 0; slot < 3; ++slot)
    {
        for (const SpecialCase& c : kSpecialCases)
        {
            SCOPED_TRACE(::testing::Message() << "slot " << slot << ": " << c.what);
            vtest::HookRecorder hooks;
            // In a block and alone; out of place, so src and dst reach the hook separately.
            std::vector<float> src(40, 0.25f), dst(40, -1.0f);
            src[7] = floatOf(c.input);
            // Each case runs twice per slot, once at index 7 of 40 elements and once alone. A
            // flagged case therefore records two hook calls, and only the first, from the
            // 40-element run, is inspected below.
            EXPECT_EQ(routines().slots[slot](src.data(), dst.data(), 40), c.status);
            float alone = 0.0f;
            EXPECT_EQ(routines().slots[slot](&src[7], &alone, 1), c.status);
            for (float y : {dst[7], alone})
            {
                if (c.result == kAnyDenormal)
                {
                    EXPECT_GT(bitsOf(y), 0u);
                    EXPECT_LT(bitsOf(y), 0x00800000u);
                }
                else
                {
                    EXPECT_EQ(bitsOf(y), c.result);
                }
            }
            ASSERT_EQ(hooks.calls().size(), c.status == DspOk ? 0u : 2u);
            if (c.status != DspOk)
            {
                const vtest::HookCall& call = hooks.calls()[0];
                EXPECT_EQ(call.index, 7);
                EXPECT_EQ(call.src1, src.data());
                // Both source arguments of the hook are src and both destination arguments are
                // dst, even though src and dst differ.
                EXPECT_EQ(call.src2, src.data());
                EXPECT_EQ(call.dst1, dst.data());
                EXPECT_EQ(call.dst2, dst.data());
                EXPECT_EQ(call.word, vtest::expHookWord(level(), slot));
            }
        }
    }
}

TEST_P(ExpKernels, EverySlotLetsTheLastFlaggedElementDecide)
{
    for (int slot = 0; slot < 3; ++slot)
    {
        float a[2] = {-100.0f, 100.0f};
        float b[2] = {100.0f, -100.0f};
        float out[2];
        // Both elements are flagged, and the later one sets the status: overflow last gives
        // DspWarnExpOverflow, underflow last gives DspWarnExpUnderflow.
        EXPECT_EQ(routines().slots[slot](a, out, 2), DspWarnExpOverflow) << slot;
        EXPECT_EQ(routines().slots[slot](b, out, 2), DspWarnExpUnderflow) << slot;
    }
}

TEST_P(ExpKernels, InPlaceEqualsOutOfPlaceAndBoundsAreExact)
{
    for (int slot = 0; slot < 3; ++slot)
    {
        for (int len = 1; len <= 70; ++len)
        {
            vtest::GuardedBuffer<float> src(static_cast<size_t>(len), 8);
            vtest::GuardedBuffer<float> dst(static_cast<size_t>(len), 4);
            for (int i = 0; i < len; ++i)
                src[static_cast<size_t>(i)] = i % 11 == 5 ? -95.0f : 0.7f * i - 20.0f;
            // Copied before the out-of-place call, so both runs start from the same values.
            std::vector<float> inPlace(src.data(), src.data() + len);
            const DspStatus outStatus = routines().slots[slot](src.data(), dst.data(), len);
            const DspStatus inStatus = routines().slots[slot](inPlace.data(), inPlace.data(), len);
            EXPECT_EQ(outStatus, inStatus);
            // Index 5 is the first -95, so only lengths above 5 contain one and report underflow.
            // For example, length 5 covers indices 0 to 4 and returns DspOk.
            EXPECT_EQ(outStatus, len > 5 ? DspWarnExpUnderflow : DspOk);
            // The guards around src (offset 8) and dst (offset 4) catch any write outside the
            // array.
            EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact()) << slot << " length " << len;
            for (int i = 0; i < len; ++i)
                ASSERT_EQ(bitsOf(dst[static_cast<size_t>(i)]),
                          bitsOf(inPlace[static_cast<size_t>(i)]))
                    << "slot " << slot << " length " << len << " element " << i;
        }
    }
}

TEST_P(ExpKernels, NaNGivesNaNWithoutStatusInEverySlot)
{
    for (int slot = 0; slot < 3; ++slot)
    {
        vtest::HookRecorder hooks;
        float x[3] = {std::numeric_limits<float>::quiet_NaN(), 1.0f, -std::nanf("7")};
        float y[3];
        EXPECT_EQ(routines().slots[slot](x, y, 3), DspOk);
        // y[1], the result for 1.0, is not checked; the NaN inputs must produce NaN results
        // without any hook call.
        EXPECT_TRUE(std::isnan(y[0]) && std::isnan(y[2])) << slot;
        EXPECT_TRUE(hooks.calls().empty());
    }
}

// Runs every TEST_P above once per code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ExpKernels);
} // namespace
