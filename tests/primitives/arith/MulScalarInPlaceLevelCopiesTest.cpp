// The level copies of DspMulScalarInPlace are called directly, past the dispatcher, by transform
// code that already runs at a known level; each must keep the entry point's checks and shortcuts.
#include <gtest/gtest.h>

#include <vector>

#include "ArithTestSupport.h"
#include "core/DspLevelBodies.h"
#include "support/CodeLevels.h"

namespace
{
using namespace arithtest;
using MulScalarInPlaceFn = DspStatus (*)(float, float*, int32_t);

// The test parameter indexes this array directly, so entry i is the copy for level i and is only
// called after SetUp confirms that level can run here.
const MulScalarInPlaceFn kLevelCopies[vtest::kCodeLevels] = {
    &dsp::sse42::DspMulScalarInPlace_Sse42, &dsp::avx2::DspMulScalarInPlace_Avx2,
    &dsp::avx512::DspMulScalarInPlace_Avx512, &dsp::apx::DspMulScalarInPlace_Apx};

class MulScalarInPlaceLevelCopy : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp ends the test before its body runs, so a copy built for instructions
        // this processor lacks is never executed.
        if (!vtest::codeLevelRunnable(GetParam()))
            GTEST_SKIP() << "this processor cannot run the " << vtest::codeLevelName(GetParam())
                         << " code level";
    }
    MulScalarInPlaceFn copy() const { return kLevelCopies[GetParam()]; }
};

TEST_P(MulScalarInPlaceLevelCopy, ChecksArgumentsLikeTheEntryPoint)
{
    std::vector<float> x = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(copy()(2.0f, nullptr, 3), DspErrNullPointer);
    // A null pointer with a zero length still reports DspErrNullPointer, so the pointer check
    // comes before the size check.
    EXPECT_EQ(copy()(2.0f, nullptr, 0), DspErrNullPointer);
    EXPECT_EQ(copy()(2.0f, x.data(), 0), DspErrSize);
    EXPECT_EQ(copy()(2.0f, x.data(), -4), DspErrSize);
    // The rejected calls must leave the buffer untouched.
    EXPECT_EQ(x, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_P(MulScalarInPlaceLevelCopy, ScalesAndTakesTheShortcuts)
{
    // The operands mix a quiet NaN with a payload, infinity and negative zero, so the factor-1
    // shortcut must keep every bit pattern exactly.
    const std::vector<float> original = {-2.0f, floatOf(0x7FC00001u), kInf, -0.0f, 0.5f};
    std::vector<float> x = original;
    ASSERT_EQ(copy()(1.0f, x.data(), 5), DspOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bitsOf(x[i]), bitsOf(original[i])) << i;
    // A factor of 0.25 scales normally: -2 becomes -0.5, the NaN keeps its payload, infinity and
    // -0 keep their sign, and 0.5 becomes 0.125.
    ASSERT_EQ(copy()(0.25f, x.data(), 5), DspOk);
    EXPECT_EQ(x[0], -0.5f);
    EXPECT_EQ(bitsOf(x[1]), 0x7FC00001u);
    EXPECT_EQ(x[2], kInf);
    EXPECT_EQ(bitsOf(x[3]), 0x80000000u);
    EXPECT_EQ(x[4], 0.125f);
    // A factor of -0 does not give IEEE products, which would keep the NaN and give -0 for 0.125;
    // every element, NaN and infinity included, becomes +0 with all bits clear.
    ASSERT_EQ(copy()(-0.0f, x.data(), 5), DspOk);
    for (float y : x) EXPECT_EQ(bitsOf(y), 0u);
}

INSTANTIATE_TEST_SUITE_P(CodeLevels, MulScalarInPlaceLevelCopy,
                         ::testing::Range(0, vtest::kCodeLevels), vtest::CodeLevelParamName());
} // namespace
