// The floating-point environment around the exponential kernels: denormal results and
// round-to-nearest whatever the caller's MXCSR holds, the caller's MXCSR and x87 control word given
// back, the error flags cleared where the caller runs the default control bits.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <vector>

#include "ExpTestSupport.h"
#include "dsp/Dsp.h"
#include "support/CodeLevels.h"
#include "support/FpControl.h"
#include "vm/VecMath.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;
using vtest::kAllFlags;
using vtest::kDefaultMxcsr;
using vtest::kDenormalsAreZero;
using vtest::kFlushToZero;
using vtest::kPrecisionFlag;
using vtest::kRoundTowardZero;
using vtest::kRoundUp;
using vtest::ScopedMxcsr;
using vtest::ScopedX87Word;
using vtest::setX87ControlWord;
using vtest::x87ControlWord;

// Inputs whose results are denormal (-87.5, -100), one overflow, one ordinary: together they make
// the kernels raise underflow, overflow and precision flags.
struct Mixed
{
    float data[5] = {-87.5f, -100.0f, 100.0f, 1.0f, -0.5f};
};

using ExpFpEnvironment = vtest::CodeLevelTest;

TEST_P(ExpFpEnvironment, FlushingCallerStillGetsDenormalsAndItsMxcsrBack)
{
    // With flags set on entry too: they must come back exactly, none added, none removed.
    for (uint32_t flags : {0u, kPrecisionFlag, kAllFlags})
    {
        const uint32_t caller = kDefaultMxcsr | kFlushToZero | kDenormalsAreZero | flags;
        ScopedMxcsr mxcsr(caller);
        Mixed m;
        const DspStatus status = DspExpInPlace(m.data, 5);
        const uint32_t after = _mm_getcsr();
        EXPECT_EQ(after, caller);
        EXPECT_EQ(bitsOf(m.data[0]), 0x006CB2BCu);
        EXPECT_EQ(bitsOf(m.data[1]), 0x0000001Bu);
        EXPECT_EQ(status, DspWarnExpOverflow);
    }
}

TEST_P(ExpFpEnvironment, DefaultCallerLosesItsErrorFlagsButKeepsPrecision)
{
    {
        ScopedMxcsr mxcsr(kDefaultMxcsr | kAllFlags);
        Mixed m;
        DspExpInPlace(m.data, 5);
        EXPECT_EQ(_mm_getcsr(), kDefaultMxcsr | kPrecisionFlag);
    }
    {
        ScopedMxcsr mxcsr(kDefaultMxcsr);
        Mixed m;
        DspExpInPlace(m.data, 5);
        EXPECT_EQ(_mm_getcsr() & ~kPrecisionFlag, kDefaultMxcsr) << "no error flag left";
    }
}

TEST_P(ExpFpEnvironment, CallerRoundingModeNeitherChangesResultsNorSurvivesChanged)
{
    Mixed reference;
    DspExpInPlace(reference.data, 5);
    for (uint32_t rounding : {kRoundUp, kRoundTowardZero})
    {
        const uint32_t caller = kDefaultMxcsr | rounding | 0x01;
        ScopedMxcsr mxcsr(caller);
        Mixed m;
        DspExpInPlace(m.data, 5);
        EXPECT_EQ(_mm_getcsr(), caller);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(bitsOf(m.data[i]), bitsOf(reference.data[i])) << i;
    }
}

TEST_P(ExpFpEnvironment, X87ControlWordComesBackUnchanged)
{
    // Precision control and rounding bits set to non-defaults, some exceptions unmasked.
    for (uint16_t word : {uint16_t{0x037F}, uint16_t{0x0372}, uint16_t{0x0F7B}, uint16_t{0x0240}})
    {
        ScopedX87Word x87(word);
        Mixed special;
        DspExpInPlace(special.data, 5);
        EXPECT_EQ(x87ControlWord(), word) << "with special elements";
        float ordinary[20];
        for (int i = 0; i < 20; ++i) ordinary[i] = 0.1f * i;
        DspExpInPlace(ordinary, 20);
        EXPECT_EQ(x87ControlWord(), word) << "without special elements";
    }
}

TEST_P(ExpFpEnvironment, SpecialElementsRunWithTheKernelEnvironment)
{
    ScopedX87Word x87(0x0360); // every x87 exception unmasked
    const uint32_t caller = kRoundUp | kFlushToZero | kDenormalsAreZero;
    ScopedMxcsr mxcsr(caller); // every SIMD exception unmasked too
    vtest::HookRecorder hooks;
    std::vector<float> data(40, 0.5f);
    data[20] = -95.0f; // a denormal result: underflow
    data[39] = 1e30f;  // overflow, in the remainder
    EXPECT_EQ(DspExpInPlace(data.data(), 40), DspWarnExpOverflow);
    ASSERT_EQ(hooks.calls().size(), 2u);
    for (const vtest::HookCall& call : hooks.calls())
    {
        EXPECT_EQ(call.x87Word & 0x3F, 0x3F) << "x87 exceptions masked at element " << call.index;
        EXPECT_EQ(call.mxcsr & 0xFFC0, kDefaultMxcsr) << "kernel MXCSR at element " << call.index;
    }
    EXPECT_EQ(x87ControlWord(), 0x0360);
    EXPECT_EQ(_mm_getcsr(), caller);
}

TEST_P(ExpFpEnvironment, EverySlotRestoresBothRegisters)
{
    const dsp::DspVecMathRecord& record = vtest::expRecord(level());
    for (int slot = 0; slot < 3; ++slot)
    {
        ScopedX87Word x87(0x0372);
        const uint32_t caller = kDefaultMxcsr | kFlushToZero | kDenormalsAreZero | 0x04;
        ScopedMxcsr mxcsr(caller);
        Mixed m;
        float out[5];
        EXPECT_EQ(record.slot[slot](m.data, out, 5), DspWarnExpOverflow) << "slot " << slot;
        EXPECT_EQ(_mm_getcsr(), caller) << "slot " << slot;
        EXPECT_EQ(x87ControlWord(), 0x0372) << "slot " << slot;
        EXPECT_GT(bitsOf(out[0]), 0u) << "slot " << slot << ": -87.5 is not flushed";
        EXPECT_LT(bitsOf(out[0]), 0x00800000u) << "slot " << slot;
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(ExpFpEnvironment);

TEST(MaskX87Exceptions, MasksOnlyWhenAMaskIsClear)
{
    ScopedX87Word x87(0x037F);
    uint16_t saved = 0;
    uint16_t scratch = 0xBEEF;
    EXPECT_EQ(dsp::DspMaskX87Exceptions(&saved, &scratch), 0);
    EXPECT_EQ(saved, 0x037F);
    EXPECT_EQ(scratch, 0xBEEF) << "nothing written when all six are set";
    EXPECT_EQ(x87ControlWord(), 0x037F);

    setX87ControlWord(0x0F62);
    EXPECT_EQ(dsp::DspMaskX87Exceptions(&saved, &scratch), 1);
    EXPECT_EQ(saved, 0x0F62);
    EXPECT_EQ(scratch, 0x0F7F);
    EXPECT_EQ(x87ControlWord(), 0x0F7F);
}
} // namespace
