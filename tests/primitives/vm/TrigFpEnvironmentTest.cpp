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

INSTANTIATE_TEST_SUITE_P(Kernels, TrigFpEnvironment, ::testing::ValuesIn(trigKernels()),
                         [](const ::testing::TestParamInfo<TrigKernel>& info)
                         { return trigName(info.param); });
} // namespace
