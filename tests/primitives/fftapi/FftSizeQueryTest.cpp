// The level-0 size queries: the counts of every order, the order in which the arguments are
// checked, and the sizes of the large-order plan.
#include <gtest/gtest.h>

#include "FftApiSupport.h"
#include "fft/FftRecordLevel0.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::Kind;
using ffttest::Sizes;

// The public entry points run level 0's bodies at every level for now; the cases force level 0
// so they keep testing it once the other levels have bodies of their own.
class FftSizeQuery : public ::testing::Test
{
    vtest::ScopedCodeLevel level_{0};
};

int64_t pow2(int e)
{
    return int64_t{1} << e;
}

struct SizeCase
{
    Kind kind;
    int order;
    int64_t spec, init, work;
};

TEST_F(FftSizeQuery, CountsOfTheListedOrders)
{
    const SizeCase cases[] = {
        {Kind::Complex, 0, 208, 0, 0},
        {Kind::Complex, 5, 208, 0, 0},
        {Kind::Complex, 6, 960, 0, 576},
        {Kind::Complex, 10, 9600, 0, 8256},
        {Kind::Complex, 11, 18816, 2176, 16448},
        {Kind::Complex, 17, 9 * pow2(17) + 384, pow2(17) + 128, 8 * pow2(17) + 64},
        // The large-order plan: its tables and the query's head and margins.
        {Kind::Complex, 18, pow2(20) + pow2(18) + pow2(17) + 128 + 256, pow2(18) + 128,
         pow2(17) + 64},
        {Kind::Real, 0, 208, 0, 0},
        {Kind::Real, 4, 208, 0, 0},
        {Kind::Real, 5, 384, 0, 0},
        {Kind::Real, 6, 512, 0, 0},
        {Kind::Real, 7, 1472, 0, 576},
        {Kind::Real, 10, 9088, 0, 4160},
        {Kind::Real, 11, 17792, 2176, 8256},
        {Kind::Real, 18, 17 * pow2(18) / 2 + 384, pow2(18) + 128, 4 * pow2(18) + 64},
        // Half-length plan of order 18 plus two split tables of 2N bytes.
        {Kind::Real, 19, pow2(20) + pow2(18) + pow2(17) + 128 + 4 * pow2(19) + 256, pow2(19) + 128,
         pow2(17) + 64},
        // Above order 20 the split tables take the blocked form, N/512 + 8192 bytes each.
        {Kind::Real, 21,
         pow2(22) + pow2(15) + 64 + pow2(10) + 4160 + 2 * (pow2(21) / 512 + 8192) + 256,
         pow2(21) + 128, pow2(17) + 64},
    };
    for (const SizeCase& c : cases)
        for (int flag : ffttest::kFlags)
        {
            SCOPED_TRACE(::testing::Message()
                         << ffttest::kindName(c.kind) << " order " << c.order << " flag " << flag);
            Sizes got;
            ASSERT_EQ(ffttest::querySizes(c.kind, c.order, flag, got), DspOk);
            EXPECT_EQ(got.spec, c.spec);
            EXPECT_EQ(got.init, c.init);
            EXPECT_EQ(got.work, c.work);
        }
}

TEST_F(FftSizeQuery, EveryAcceptedOrderIsAnsweredAndTheHintChangesNothing)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
    {
        const int maxOrder = kind == Kind::Complex ? 28 : 29;
        for (int order = 0; order <= maxOrder; ++order)
        {
            SCOPED_TRACE(::testing::Message() << ffttest::kindName(kind) << " order " << order);
            Sizes withHint1, withHint7;
            ASSERT_EQ(ffttest::querySizes(kind, order, 2, withHint1, 1), DspOk);
            ASSERT_EQ(ffttest::querySizes(kind, order, 2, withHint7, -7), DspOk);
            EXPECT_EQ(withHint1, withHint7);
            EXPECT_GE(withHint1.spec, 208);
            EXPECT_GE(withHint1.init, 0);
            EXPECT_GE(withHint1.work, 0);
        }
    }
}

TEST_F(FftSizeQuery, ArgumentsAreCheckedInOrderAndNothingIsWrittenOnFailure)
{
    struct CheckCase
    {
        Kind kind;
        int order, flag;
        bool nullOut;
        DspStatus want;
    };
    const CheckCase cases[] = {
        {Kind::Complex, 31, 2, true, DspErrFftOrder}, // the order comes before the pointers
        {Kind::Complex, -1, 2, false, DspErrFftOrder},
        {Kind::Complex, -1, 3, false, DspErrFftOrder},
        {Kind::Complex, 5, 2, true, DspErrNullPointer},
        {Kind::Complex, 5, 3, true, DspErrNullPointer}, // the pointers come before the flag
        {Kind::Complex, 29, 2, false, DspErrFftOrder},
        {Kind::Complex, 29, 3, false, DspErrFftFlag}, // level 0 checks the flag first
        {Kind::Complex, 30, 3, false, DspErrFftFlag},
        {Kind::Real, 30, 2, false, DspErrFftOrder},
        {Kind::Real, 30, 0, false, DspErrFftFlag},
        {Kind::Real, 31, 0, false, DspErrFftOrder},
        {Kind::Real, 29, 2, false, DspOk},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << ffttest::kindName(c.kind) << " order " << c.order
                                          << " flag " << c.flag << " null " << c.nullOut);
        Sizes got;
        const DspStatus status =
            c.kind == Kind::Complex ? DspFftGetSizeComplex(c.order, c.flag, 1, &got.spec, &got.init,
                                                           c.nullOut ? nullptr : &got.work)
                                    : DspFftGetSizeReal(c.order, c.flag, 1, &got.spec, &got.init,
                                                        c.nullOut ? nullptr : &got.work);
        EXPECT_EQ(status, c.want);
        if (c.want != DspOk)
        {
            EXPECT_EQ(got, Sizes{});
        }
    }
    // Each out pointer on its own.
    for (int which = 0; which < 3; ++which)
    {
        Sizes got;
        int32_t* outs[3] = {&got.spec, &got.init, &got.work};
        outs[which] = nullptr;
        EXPECT_EQ(DspFftGetSizeReal(8, 2, 1, outs[0], outs[1], outs[2]), DspErrNullPointer);
        EXPECT_EQ(got, Sizes{});
    }
}

TEST_F(FftSizeQuery, EveryFlagOutsideTheFourIsRefused)
{
    for (int flag : {0, 3, 5, 6, 7, 9, 16, -1})
        for (int order : {0, 5, 6, 17, 28})
        {
            Sizes got;
            EXPECT_EQ(ffttest::querySizes(Kind::Complex, order, flag, got), DspErrFftFlag);
            EXPECT_EQ(ffttest::querySizes(Kind::Real, order, flag, got), DspErrFftFlag);
            EXPECT_EQ(got, Sizes{});
        }
}

// The large-order plan's own counts.
TEST(FftLargeOrderSizes, ExamplesAndTheOrdersWhereTheRulesChange)
{
    struct LargeCase
    {
        int order;
        int64_t spec, work;
    };
    const LargeCase cases[] = {
        {18, pow2(20) + pow2(18) + pow2(17) + 128, pow2(17)},
        // The first order with the block bit-reverse table; split 4 leaves the leaf's 2^18
        // bytes of work.
        {19, pow2(21) + pow2(18) + 64 + pow2(9) + 4160, pow2(18)},
        {20, pow2(22) + pow2(15) + 64 + pow2(10) + 4160, pow2(17)},
        {25, pow2(27) + pow2(20) + 64 + pow2(15) + 4160, pow2(20)},
        {26, pow2(28) + pow2(20) + pow2(17) + 64 + pow2(16) + 4160, pow2(17)},
        {27, pow2(29) + pow2(21) + pow2(18) + 64 + pow2(17) + 4160, pow2(18)},
        // A leaf of order 12 inside a level of order 20.
        {28, pow2(30) + pow2(22) + pow2(15) + 64 + pow2(18) + 4160, pow2(17)},
    };
    for (const LargeCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "order " << c.order);
        int32_t spec = -1, init = -1, work = -1;
        dsp::sse42::DspFftGetLargeOrderSizes_Sse42(c.order, &spec, &init, &work);
        EXPECT_EQ(spec, c.spec);
        EXPECT_EQ(init, 0);
        EXPECT_EQ(work, c.work);
        EXPECT_GE(work, c.order >= 19 ? 65536 : 0);
    }
}
} // namespace
