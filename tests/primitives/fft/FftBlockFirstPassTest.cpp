// The block kernels' first pass is one template over the vector width: at 4 and 8 lanes, at every
// code level, it runs the same operations on every 4-point transform, so the values must agree bit
// for bit once each split layout is read back as points; and they are the 4-point transforms of
// each run of four neighbouring points, taken in bit-reversed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "core/DspLevelExport.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(blockFirstPassProbe, bool(const float*, float*, int64_t, int, int));

namespace
{
// Point p of a split layout with `lanes` points per block, as (re, im).
std::vector<float> asPoints(const float* split, int64_t n, int lanes)
{
    std::vector<float> points(2 * n);
    for (int64_t p = 0; p < n; ++p)
    {
        const float* block = split + 2 * lanes * (p / lanes);
        points[2 * p] = block[p % lanes];
        points[2 * p + 1] = block[lanes + p % lanes];
    }
    return points;
}

TEST(BlockFirstPass, EveryWidthAndLevelGivesTheSameBits)
{
    const int64_t n = 1024;
    const std::vector<float> x = ffttest::randomFloats(2 * n, 77);
    for (int sigma : {-1, 1})
    {
        // Level 0 at 4 lanes: against the 4-point transforms in double, then the reference.
        vtest::GuardedBuffer<float> work(2 * n);
        ASSERT_TRUE(DSP_LEVEL_COPY(blockFirstPassProbe, 0)(x.data(), work.data(), n, sigma, 4));
        const std::vector<float> reference = asPoints(work.data(), n, 4);
        for (int64_t j = 0; j < n; j += 4)
            for (int k = 0; k < 4; ++k)
            {
                std::complex<double> sum = 0.0;
                for (int m = 0; m < 4; ++m)
                {
                    // The block is in bit-reversed order: point m of the transform is at j +
                    // rev2(m).
                    const int64_t at = j + (m == 1 ? 2 : m == 2 ? 1 : m);
                    sum += std::complex<double>(x[2 * at], x[2 * at + 1]) *
                           std::polar(1.0, sigma * 2.0 * M_PI * m * k / 4.0);
                }
                ASSERT_NEAR(reference[2 * (j + k)], sum.real(), 1e-6) << j + k;
                ASSERT_NEAR(reference[2 * (j + k) + 1], sum.imag(), 1e-6) << j + k;
            }
        for (int level = 0; level < 4; ++level)
            for (int lanes : {4, 8})
            {
                if (!vtest::codeLevelRunnable(level)) continue;
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << ", " << lanes << " lanes, sigma " << sigma);
                vtest::GuardedBuffer<float> out(2 * n);
                // Any float alignment of the source: one float off.
                vtest::GuardedBuffer<float> src(2 * n, 4);
                std::copy(x.begin(), x.end(), src.data());
                if (!DSP_LEVEL_COPY(blockFirstPassProbe, level)(src.data(), out.data(), n, sigma,
                                                                lanes))
                    continue;
                const std::vector<float> got = asPoints(out.data(), n, lanes);
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(vtest::bitsOf(got[i]), vtest::bitsOf(reference[i])) << "float " << i;
                EXPECT_TRUE(out.guardsIntact() && src.guardsIntact());
            }
    }
}
} // namespace
