// The APX level's moves between the packed real layout (X[0], Re X[1], Im X[1], ..., X[N/2]) and
// the paired one (X[0], X[N/2], Re X[1], Im X[1], ...): the values of small N by hand, round trips
// in and out of place, and nothing written outside the N floats.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fft/FftRealSplit.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;

class RealLayoutMoves : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(3)) GTEST_SKIP() << "this processor cannot run the APX level";
    }

    // The packed values to paired, in place or into a second buffer.
    static std::vector<float> toPaired(const std::vector<float>& packed, bool inPlace)
    {
        GuardedBuffer<float> src(packed.size(), 4), dst(packed.size(), 4);
        std::memcpy(src.data(), packed.data(), packed.size() * sizeof(float));
        float* out = inPlace ? src.data() : dst.data();
        dsp::apx::DspFftRealPackedToPaired_Apx(src.data(), out,
                                               static_cast<int32_t>(packed.size()));
        EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
        if (!inPlace)
        {
            EXPECT_EQ(0, std::memcmp(src.data(), packed.data(), packed.size() * sizeof(float)))
                << "the move changed its source";
        }
        return {out, out + packed.size()};
    }
    static std::vector<float> toPacked(const std::vector<float>& paired)
    {
        GuardedBuffer<float> buffer(paired.size(), 4);
        std::memcpy(buffer.data(), paired.data(), paired.size() * sizeof(float));
        dsp::apx::DspFftRealPairedToPacked_Apx(buffer.data(), static_cast<int32_t>(paired.size()));
        EXPECT_TRUE(buffer.guardsIntact());
        return {buffer.data(), buffer.data() + paired.size()};
    }
};

TEST_F(RealLayoutMoves, TwoValuesStayAsTheyAre)
{
    const std::vector<float> values = {1.5f, -2.25f};
    for (const bool inPlace : {false, true}) EXPECT_EQ(toPaired(values, inPlace), values);
    EXPECT_EQ(toPacked(values), values);
}

TEST_F(RealLayoutMoves, FourValuesMoveTheLastOneToPlaceOne)
{
    // Packed (R0, R1, I1, R2), paired (R0, R2, R1, I1).
    const std::vector<float> packed = {1.0f, 2.0f, 3.0f, 4.0f}, paired = {1.0f, 4.0f, 2.0f, 3.0f};
    for (const bool inPlace : {false, true}) EXPECT_EQ(toPaired(packed, inPlace), paired);
    EXPECT_EQ(toPacked(paired), packed);
}

// N = 8 .. 64: every float lands where its layout puts it, and the way back restores every bit.
TEST_F(RealLayoutMoves, RoundTripsKeepEveryBit)
{
    for (int n = 8; n <= 64; n *= 2)
    {
        const std::vector<float> packed = ffttest::randomFloats(n, 60 + n);
        for (const bool inPlace : {false, true})
        {
            const std::vector<float> paired = toPaired(packed, inPlace);
            EXPECT_EQ(bitsOf(paired[0]), bitsOf(packed[0])) << n;
            EXPECT_EQ(bitsOf(paired[1]), bitsOf(packed[n - 1])) << n;
            for (int i = 2; i < n; ++i) ASSERT_EQ(bitsOf(paired[i]), bitsOf(packed[i - 1])) << n;
            const std::vector<float> back = toPacked(paired);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(bitsOf(back[i]), bitsOf(packed[i]))
                    << n << (inPlace ? " in place" : " out of place") << ", float " << i;
        }
    }
}
} // namespace
