// The floating-point environment around the sine and cosine kernels: denormals and round to
// nearest inside whatever the caller's MXCSR holds, the caller's registers given back, and the
// error flags cleared where the caller runs the default control bits.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <limits>

#include "ExpTestSupport.h"
#include "TrigTestSupport.h"
#include "support/FpControl.h"

namespace
{
using namespace vtest;

// A denormal, a NaN (invalid on comparison at SSE4.2), a large and an ordinary argument; with the
// infinity the hook runs, and it sees the kernel's environment.
struct Inputs
{
    float data[6] = {1.17549421e-38f,
                     std::numeric_limits<float>::quiet_NaN(),
                     3e20f,
                     0.7f,
                     std::numeric_limits<float>::infinity(),
                     1.4e-45f};
};

class TrigFpEnvironment : public ::testing::TestWithParam<TrigKernel>
{
protected:
    void SetUp() override
    {
        if (!codeLevelRunnable(GetParam().level)) GTEST_SKIP() << "level not runnable here";
    }
    DspStatus run(float* data) const { return kernelOf(GetParam())(data, data, 6); }
};

// Flush-to-zero, denormals-are-zero and another rounding on entry: the kernel still reads and
// returns denormals, runs round to nearest, and gives MXCSR back whole, flags included.
TEST_P(TrigFpEnvironment, ChangedControlBitsComeBackWithTheirFlags)
{
    for (uint32_t flags : {0u, kPrecisionFlag, kAllFlags})
    {
        const uint32_t caller = kDefaultMxcsr | kFlushToZero | kDenormalsAreZero | kRoundUp | flags;
        ScopedMxcsr mxcsr(caller);
        Inputs in;
        HookRecorder recorder;
        EXPECT_EQ(run(in.data), DspWarnSinCosInfinity);
        EXPECT_EQ(_mm_getcsr(), caller);
        ASSERT_EQ(recorder.calls().size(), 1u);
        EXPECT_EQ(recorder.calls()[0].mxcsr & 0xFFC0u, kDefaultMxcsr);
        EXPECT_EQ(recorder.calls()[0].x87Word & 0x3F, 0x3F);
        if (GetParam().function == Trig::sine && GetParam().slot != 2)
        {
            EXPECT_EQ(bitsOf(in.data[0]), 0x007FFFFFu); // sin x = x, not flushed
            EXPECT_EQ(bitsOf(in.data[5]), 1u);
        }
        Inputs nearest;
        {
            ScopedMxcsr defaults(kDefaultMxcsr);
            run(nearest.data);
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(bitsOf(in.data[i]), bitsOf(nearest.data[i])) << i;
    }
}

// The default control bits: MXCSR is left alone, and afterwards the five error flags are clear
// while the precision flag keeps whatever it had.
TEST_P(TrigFpEnvironment, DefaultControlBitsLoseTheErrorFlagsOnly)
{
    for (uint32_t flags : {0u, kPrecisionFlag, kAllFlags & ~kPrecisionFlag})
    {
        ScopedMxcsr mxcsr(kDefaultMxcsr | flags);
        Inputs in;
        run(in.data);
        const uint32_t after = _mm_getcsr();
        EXPECT_EQ(after & ~kPrecisionFlag, kDefaultMxcsr) << std::hex << after;
    }
    ScopedMxcsr mxcsr(kDefaultMxcsr | kPrecisionFlag);
    Inputs in;
    run(in.data);
    EXPECT_EQ(_mm_getcsr(), kDefaultMxcsr | kPrecisionFlag);
}

// An x87 control word with exceptions unmasked comes back as it was.
TEST_P(TrigFpEnvironment, X87ControlWordComesBack)
{
    for (uint16_t word : {uint16_t{0x037F}, uint16_t{0x0372}, uint16_t{0x0F62}})
    {
        ScopedX87Word x87(word);
        Inputs in;
        HookRecorder recorder;
        run(in.data);
        EXPECT_EQ(x87ControlWord(), word);
        ASSERT_EQ(recorder.calls().size(), 1u);
        EXPECT_EQ(recorder.calls()[0].x87Word & 0x3F, 0x3F);
    }
}

// The x87 exception flags (status word bits 0 to 5), set here by a long double division by zero.
uint16_t x87ExceptionFlags()
{
    uint16_t status;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return status & 0x3F;
}

void raiseX87DivideByZero()
{
    volatile long double one = 1.0L, zero = 0.0L;
    volatile long double quotient = one / zero;
    (void)quotient;
}

// Every call that passes the checks leaves no x87 exception pending.
TEST_P(TrigFpEnvironment, PendingX87ExceptionsAreCleared)
{
    raiseX87DivideByZero();
    ASSERT_NE(x87ExceptionFlags(), 0);
    Inputs in;
    run(in.data);
    EXPECT_EQ(x87ExceptionFlags(), 0);
}

// A rejected call touches nothing: MXCSR whole, the x87 control word and its pending flags.
TEST_P(TrigFpEnvironment, RejectedCallsLeaveTheStateAlone)
{
    const uint32_t caller = kDefaultMxcsr | kFlushToZero | kDenormalsAreZero | kAllFlags;
    ScopedMxcsr mxcsr(caller);
    // Invalid, denormal, overflow and underflow unmasked; divide-by-zero masked, so that the
    // division below leaves its flag pending without a trap.
    constexpr uint16_t kWord = 0x0364;
    ScopedX87Word x87(kWord);
    const dsp::DspVecMathKernel kernel = kernelOf(GetParam());
    float x[2] = {1.0f, 2.0f};
    for (int32_t len : {0, -1, -2147483647 - 1, 2})
    {
        raiseX87DivideByZero();
        const uint16_t flags = x87ExceptionFlags();
        ASSERT_NE(flags, 0);
        EXPECT_EQ(kernel(len == 2 ? nullptr : x, x, len),
                  len == 2 ? DspErrNullPointer : DspErrSize);
        EXPECT_EQ(kernel(nullptr, nullptr, len), len == 2 ? DspErrNullPointer : DspErrSize);
        EXPECT_EQ(_mm_getcsr(), caller);
        EXPECT_EQ(x87ControlWord(), kWord);
        EXPECT_EQ(x87ExceptionFlags(), flags);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, TrigFpEnvironment, ::testing::ValuesIn(trigKernels()),
                         [](const ::testing::TestParamInfo<TrigKernel>& info)
                         { return trigName(info.param); });
} // namespace
