// The large-order combination is written once over the vector width: its twiddle table in groups
// of 4 or 8 and its passes at 4 or 8 lanes run the same operations on every value, at every code
// level, so the combined chunk must agree bit for bit; and the level-0 result is the DFT of the
// rows' columns that the chunk holds.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "core/DspLevelExport.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(combinationProbe,
                 bool(float*, int32_t, const float*, int32_t, float*, float*, int, int));

namespace
{
int reversedBits(int i, int bits)
{
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    return r;
}

// One order of each split: 16 rows (radix 4, last radix 4) and 256 rows (radix 8 twice, last
// radix 4).
class CombinationWidths : public ::testing::TestWithParam<int>
{
};

TEST_P(CombinationWidths, EveryWidthAndLevelGivesTheSameBits)
{
    const int order = GetParam();
    const int split = order == 18 ? 4 : 8;
    const int rows = 1 << split;
    const int64_t rowPoints = int64_t{1} << (order - split), count = 64 * int64_t{rows};
    vtest::GuardedBuffer<float> sine((int64_t{1} << order) / 4 + 17);
    dsp::sse42::DspFftMakeSineTable_Sse42(order, sine.data());
    vtest::GuardedBuffer<float> table(int64_t{1} << order), work(2 * count);
    const std::vector<float> chunk = ffttest::randomFloats(2 * count, 90 + order);
    for (int sigma : {-1, 1})
    {
        std::vector<float> reference(chunk);
        ASSERT_TRUE(DSP_LEVEL_COPY(combinationProbe, 0)(reference.data(), order, sine.data(), order,
                                                        table.data(), work.data(), sigma, 4));
        // Column c of the chunk is column c of every row: row q holds the sub-transform rev(q),
        // whose value at c is twiddled by the column's angle within the whole transform and
        // combined over the rows. Spot checks in double.
        for (int64_t c : {int64_t{0}, int64_t{5}, int64_t{63}})
            for (int q : {0, 1, rows / 2 + 3, rows - 1})
            {
                const int64_t k = c + rowPoints * q; // output k of the transform of the chunk
                std::complex<double> sum = 0.0;
                for (int r = 0; r < rows; ++r)
                {
                    const int j = reversedBits(r, split);
                    const std::complex<double> y(chunk[2 * (64 * r + c)],
                                                 chunk[2 * (64 * r + c) + 1]);
                    const double angle = sigma * 2.0 * M_PI *
                                         static_cast<double>(j * k % (rowPoints * rows)) /
                                         static_cast<double>(rowPoints * rows);
                    sum += y * std::polar(1.0, angle);
                }
                const std::complex<double> got(reference[2 * (64 * q + c)],
                                               reference[2 * (64 * q + c) + 1]);
                EXPECT_LE(std::abs(got - sum), 1e-5 * std::sqrt(double(rows)))
                    << "column " << c << " row " << q << " sigma " << sigma;
            }
        for (int level = 0; level < 4; ++level)
            for (int lanes : {4, 8})
            {
                if (!vtest::codeLevelRunnable(level)) continue;
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << ", " << lanes << " lanes, sigma " << sigma);
                std::vector<float> got(chunk);
                if (!DSP_LEVEL_COPY(combinationProbe, level)(got.data(), order, sine.data(), order,
                                                             table.data(), work.data(), sigma,
                                                             lanes))
                    continue;
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(vtest::bitsOf(got[i]), vtest::bitsOf(reference[i])) << "float " << i;
            }
        EXPECT_TRUE(table.guardsIntact() && work.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Splits, CombinationWidths, ::testing::Values(18, 20));
} // namespace
