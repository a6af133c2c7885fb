// The SIMD layer's partial loads and stores touch only their lanes, at every level.
#include <gtest/gtest.h>

#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

namespace dsp::test
{
// Defined per level in SimdLayerProbe.level.cpp: copies n floats (n < one vector) through a
// partial load and a partial store.
void simdPartialCopy(int level, const float* src, float* dst, int n);
int simdFloats(int level);
} // namespace dsp::test

namespace
{
class SimdLayer : public vtest::CodeLevelTest
{
};

TEST_P(SimdLayer, PartialLoadAndStoreStayInsideTheirLanes)
{
    const int width = dsp::test::simdFloats(level());
    for (int n = 0; n < width; ++n)
    {
        vtest::GuardedBuffer<float> src(n, 4), dst(n, 8);
        for (int i = 0; i < n; ++i) src[i] = 1.0f + static_cast<float>(i);
        dsp::test::simdPartialCopy(level(), src.data(), dst.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(dst[i], src[i]) << "n " << n << " lane " << i;
        EXPECT_TRUE(dst.guardsIntact()) << "n " << n;
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(SimdLayer);
} // namespace
