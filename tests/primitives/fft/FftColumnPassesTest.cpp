// The column passes of the AVX2, AVX-512 and APX levels' large-order transforms: each pass
// combines known sub-transforms (random rows in split blocks of eight, rows in bit-reversed order)
// into the transforms of their interleaving, checked in double against the full factors; the last
// radix 4, which stores the factors of the first half of its positions only, on both sides of the
// half stride. The three levels run one body on 8-lane rows, so their bits agree.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "fft/FftColumnPasses.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;

using ColumnPass = void (*)(float*, int32_t, int32_t, const float*);

// The passes of one level: [direction: 0 forward, 1 inverse][radix: 0 four, 1 eight].
struct LevelPasses
{
    int level;
    ColumnPass pass[2][2];
};
const LevelPasses kLevels[] = {
    {1,
     {{dsp::avx2::DspFftForwardColumnRadix4Pass_Avx2,
       dsp::avx2::DspFftForwardColumnRadix8Pass_Avx2},
      {dsp::avx2::DspFftInverseColumnRadix4Pass_Avx2,
       dsp::avx2::DspFftInverseColumnRadix8Pass_Avx2}}},
    {2,
     {{dsp::avx512::DspFftForwardColumnRadix4Pass_Avx512,
       dsp::avx512::DspFftForwardColumnRadix8Pass_Avx512},
      {dsp::avx512::DspFftInverseColumnRadix4Pass_Avx512,
       dsp::avx512::DspFftInverseColumnRadix8Pass_Avx512}}},
    {3,
     {{dsp::apx::DspFftForwardColumnRadix4Pass_Apx, dsp::apx::DspFftForwardColumnRadix8Pass_Apx},
      {dsp::apx::DspFftInverseColumnRadix4Pass_Apx, dsp::apx::DspFftInverseColumnRadix8Pass_Apx}}}};

int reversed(int i, int bits)
{
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    return r;
}

// Point p of split blocks of eight (eight real parts, then eight imaginary parts).
std::complex<double> splitPoint(const float* split, int64_t p)
{
    const float* block = split + 16 * (p / 8);
    return {block[p % 8], block[8 + p % 8]};
}

struct PassCase
{
    int radix;
    int32_t stride;
    int32_t count; // 1 with radix 4: the last pass of a strip
};

// The pass's section: groups of eight positions p, rows j of cos and -sin of 2 pi j p /
// (radix stride), each float the nearest to the exact value; j = 1 .. radix - 1 for every p, or
// j = 1, 2 for p < stride / 2 only in the last pass.
std::vector<float> sectionOf(const PassCase& c)
{
    const bool last = c.radix == 4 && c.count == 1;
    const int64_t positions = last ? c.stride / 2 : c.stride, rows = last ? 2 : c.radix - 1;
    const int64_t span = int64_t{c.radix} * c.stride;
    std::vector<float> section;
    for (int64_t p0 = 0; p0 < positions; p0 += 8)
        for (int64_t j = 1; j <= rows; ++j)
        {
            for (int64_t p = p0; p < p0 + 8; ++p)
                section.push_back(ffttest::nearestCos(j * p, span));
            for (int64_t p = p0; p < p0 + 8; ++p)
                section.push_back(-ffttest::nearestSin(j * p, span));
        }
    return section;
}

std::string nameOf(const PassCase& c)
{
    return "Radix" + std::to_string(c.radix) + "Stride" + std::to_string(c.stride) + "Count" +
           std::to_string(c.count);
}

class ColumnPasses : public ::testing::TestWithParam<PassCase>
{
};

TEST_P(ColumnPasses, CombineKnownSubTransformsWithTheSameBitsAtEveryLevel)
{
    const PassCase c = GetParam();
    const int radixBits = c.radix == 4 ? 2 : 3;
    const int64_t points = int64_t{c.radix} * c.stride * c.count;
    const std::vector<float> rows = ffttest::randomFloats(2 * points, 70 + c.stride + c.count);
    const std::vector<float> sectionValues = sectionOf(c);
    GuardedBuffer<float> section(sectionValues.size());
    std::memcpy(section.data(), sectionValues.data(), sectionValues.size() * sizeof(float));

    int levelsRun = 0;
    for (int direction = 0; direction < 2; ++direction)
    {
        const int sigma = direction == 0 ? -1 : 1;
        std::vector<float> first; // the result of the first level that ran
        for (const LevelPasses& level : kLevels)
        {
            if (!vtest::codeLevelRunnable(level.level)) continue;
            ++levelsRun;
            const std::string what = nameOf(c) + (sigma < 0 ? ", forward" : ", inverse") +
                                     ", level " + std::to_string(level.level);
            GuardedBuffer<float> data(2 * points);
            std::memcpy(data.data(), rows.data(), rows.size() * sizeof(float));
            level.pass[direction][c.radix == 4 ? 0 : 1](data.data(), c.stride, c.count,
                                                        section.data());
            EXPECT_TRUE(data.guardsIntact() && section.guardsIntact()) << what;
            EXPECT_EQ(std::memcmp(section.data(), sectionValues.data(),
                                  sectionValues.size() * sizeof(float)),
                      0)
                << what << ": the twiddles changed";
            if (!first.empty())
            {
                for (int64_t i = 0; i < 2 * points; ++i)
                    ASSERT_EQ(bitsOf(data[i]), bitsOf(first[i])) << what << ", float " << i;
                continue;
            }
            first.assign(data.data(), data.data() + 2 * points);

            // Row q of a group holds sub-transform rev(q); output k at position p is
            // sum_r w^(r (p + k stride)) S_r[p], w = e^(sigma 2 pi i / (radix stride)). The
            // positions below and from half the stride are judged apart: the last pass reaches the
            // upper half through its rotated factors.
            const double step = sigma * 2.0 * M_PI / (double(c.radix) * c.stride);
            double worst[2] = {0.0, 0.0};
            for (int64_t g = 0; g < c.count; ++g)
                for (int64_t p = 0; p < c.stride; ++p)
                    for (int k = 0; k < c.radix; ++k)
                    {
                        std::complex<double> want = 0.0;
                        for (int r = 0; r < c.radix; ++r)
                        {
                            const int64_t row = c.radix * g + reversed(r, radixBits);
                            want += splitPoint(rows.data(), row * c.stride + p) *
                                    std::polar(1.0, step * r * (p + k * c.stride));
                        }
                        const int64_t at = (c.radix * g + k) * c.stride + p;
                        double& w = worst[2 * p >= c.stride];
                        w = std::max(w, std::abs(splitPoint(data.data(), at) - want));
                    }
            // A few units in the last place of outputs of magnitude up to 2 radix.
            const double bound = 1e-6 * c.radix;
            EXPECT_LE(worst[0], bound) << what << ", positions below half the stride";
            EXPECT_LE(worst[1], bound) << what << ", positions from half the stride";
        }
    }
    if (levelsRun == 0) GTEST_SKIP() << "this processor runs none of the levels with 8-lane passes";
}

// The passes of both strip shapes (16 rows: radix 4 then the last radix 4; 256 rows: radix 8
// twice, then the last radix 4), and a last pass of two groups of eight positions.
const PassCase kCases[] = {{4, 64, 4},  {4, 256, 1},  {8, 64, 32},
                           {8, 512, 4}, {4, 4096, 1}, {4, 16, 1}};

INSTANTIATE_TEST_SUITE_P(Passes, ColumnPasses, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& info)
                         { return nameOf(info.param); });
} // namespace
