// The block transforms of the AVX-512 and APX levels and their streamed radix-4 pass. A block
// given in bit-reversed order, read back from its split blocks of eight, is the DFT of its points
// (FFTW in double) for block orders 15 to 18 in both directions; both levels and the AVX2 level's
// block kernel run one body, so their bits agree; a block 16 but not 32 bytes past a boundary runs
// through the work area and gives the same bits. The radix-4 pass combines four known
// sub-transforms into the transform of their interleaving (double oracle), in place and into an
// aligned and an unaligned destination with the same bits, and moves the twiddle pointer past its
// section.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftLargeBlocks.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftAvx512Levels.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;

using Block = void (*)(float*, int64_t, const float*, float*);
using Radix4Pass = void (*)(float*, float*, const float**, int32_t, int32_t);

// The {AVX-512, APX} copies, by direction.
struct Direction
{
    Block block[2];
    Radix4Pass pass[2];
    Block avx2Block;
    int sigma;
    const char* name;
};
const Direction kDirections[] = {
    {{dsp::avx512::DspFftForwardBlock_Avx512, dsp::apx::DspFftForwardBlock_Apx},
     {dsp::avx512::DspFftForwardBlockRadix4Pass_Avx512, dsp::apx::DspFftForwardBlockRadix4Pass_Apx},
     dsp::avx2::DspFftForwardBlockKernel_Avx2,
     -1,
     "forward"},
    {{dsp::avx512::DspFftInverseBlock_Avx512, dsp::apx::DspFftInverseBlock_Apx},
     {dsp::avx512::DspFftInverseBlockRadix4Pass_Avx512, dsp::apx::DspFftInverseBlockRadix4Pass_Apx},
     dsp::avx2::DspFftInverseBlockKernel_Avx2,
     1,
     "inverse"}};

// Each level's own builders of the 8-lane tables.
const ffttest::TableBuilders kBuilders[2] = {
    {dsp::avx512::DspFftMakeSineTable_Avx512, dsp::avx512::DspFftMakeBitReverseTable_Avx512,
     dsp::avx512::DSP_FFT_NAME(RadixTwiddlesNarrow, _Avx512)},
    {dsp::apx::DspFftMakeSineTable_Apx, dsp::apx::DspFftMakeBitReverseTable_Apx,
     dsp::apx::DSP_FFT_NAME(RadixTwiddlesNarrow, _Apx)}};

int64_t reversed(int64_t i, int bits)
{
    int64_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    return r;
}

// Point i of the result holds point rev(i) of x (rev over `order` bits).
std::vector<float> bitReversed(const std::vector<float>& x, int order)
{
    std::vector<float> out(x.size());
    for (int64_t i = 0; i < (int64_t{1} << order); ++i)
    {
        const int64_t r = reversed(i, order);
        out[2 * i] = x[2 * r];
        out[2 * i + 1] = x[2 * r + 1];
    }
    return out;
}

// Point p of split blocks of eight (eight real parts, then eight imaginary parts).
std::complex<double> splitPoint(const float* split, int64_t p)
{
    const float* block = split + 16 * (p / 8);
    return {block[p % 8], block[8 + p % 8]};
}

struct BlockRun
{
    std::vector<float> split; // the block afterwards
    bool workTouched = false;
    bool guardsIntact = true;
};
BlockRun runBlock(Block kernel, const float* twiddles, const std::vector<float>& reversedInput,
                  std::size_t misalign)
{
    const int64_t n = static_cast<int64_t>(reversedInput.size() / 2);
    GuardedBuffer<float> block(reversedInput.size(), misalign), work(2 * n);
    std::memcpy(block.data(), reversedInput.data(), reversedInput.size() * sizeof(float));
    for (int64_t i = 0; i < 2 * n; ++i) work[i] = 1234.5f;
    kernel(block.data(), n, twiddles, work.data());
    BlockRun run;
    run.split.assign(block.data(), block.data() + reversedInput.size());
    for (int64_t i = 0; i < 2 * n; ++i) run.workTouched |= work[i] != 1234.5f;
    run.guardsIntact = block.guardsIntact() && work.guardsIntact();
    return run;
}

void expectSameBits(const std::vector<float>& got, const std::vector<float>& want,
                    const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(bitsOf(got[i]), bitsOf(want[i])) << what << ", float " << i;
}

using LevelOrder = std::tuple<int, int>;
class LargeBlock : public ffttest::Avx512LevelTest<LevelOrder>
{
protected:
    int order() const { return std::get<1>(GetParam()); }
};

TEST_P(LargeBlock, GivesTheDftAndTheAvx2KernelsBits)
{
    const int64_t n = int64_t{1} << order();
    const ffttest::MediumTables tables(order(), kBuilders[copy()]);
    const ffttest::MediumTables avx2Tables(order(), ffttest::kLevel1Builders);
    const std::vector<float> x = ffttest::randomFloats(2 * n, 800 + order());
    const std::vector<float> reversedInput = bitReversed(x, order());
    for (const Direction& d : kDirections)
    {
        const std::string what = std::string(d.name) + ", order " + std::to_string(order());
        const BlockRun run = runBlock(d.block[copy()], tables.twiddles(), reversedInput, 0);
        const std::vector<std::complex<double>> ref = ffttest::fftwDouble(x, d.sigma);
        double worst = 0.0;
        for (int64_t k = 0; k < n; ++k)
            worst = std::max(worst, std::abs(splitPoint(run.split.data(), k) - ref[k]));
        // Relative to sqrt(n), within the medium transforms' bound of 1.2e-7 per doubling.
        EXPECT_LE(worst / std::sqrt(static_cast<double>(n)), 1.2e-7 * order()) << what;
        EXPECT_FALSE(run.workTouched) << what;
        EXPECT_TRUE(run.guardsIntact) << what;
        expectSameBits(runBlock(d.avx2Block, avx2Tables.twiddles(), reversedInput, 0).split,
                       run.split, what + ", AVX2 kernel");
    }
    EXPECT_TRUE(tables.guardsIntact());
}

TEST_P(LargeBlock, BlockOffA32ByteBoundaryGivesTheSameBitsThroughTheWorkArea)
{
    const int64_t n = int64_t{1} << order();
    const ffttest::MediumTables tables(order(), kBuilders[copy()]);
    const std::vector<float> reversedInput =
        bitReversed(ffttest::randomFloats(2 * n, 900 + order()), order());
    for (const Direction& d : kDirections)
    {
        const std::string what = std::string(d.name) + ", order " + std::to_string(order());
        const BlockRun aligned = runBlock(d.block[copy()], tables.twiddles(), reversedInput, 0);
        const BlockRun run = runBlock(d.block[copy()], tables.twiddles(), reversedInput, 16);
        expectSameBits(run.split, aligned.split, what + ", 16 bytes off");
        EXPECT_TRUE(run.workTouched) << what;
        EXPECT_TRUE(run.guardsIntact) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LargeBlock,
                         ::testing::Combine(::testing::Values(2, 3),
                                            ::testing::Values(15, 16, 17, 18)),
                         ffttest::Avx512LevelParamName{});

// ---- the streamed radix-4 pass ------------------------------------------------------------------

// The section of a radix-4 pass to transforms of 4 stride points (6 stride floats): groups of eight
// positions p, rows j = 1, 2, 3 of cos and -sin of 2 pi j p / (4 stride), each float the nearest to
// the exact value.
void writeRadix4Section(int64_t stride, float* f)
{
    for (int64_t p0 = 0; p0 < stride; p0 += 8)
        for (int j = 1; j <= 3; ++j)
        {
            for (int64_t p = p0; p < p0 + 8; ++p) *f++ = ffttest::nearestCos(j * p, 4 * stride);
            for (int64_t p = p0; p < p0 + 8; ++p) *f++ = -ffttest::nearestSin(j * p, 4 * stride);
        }
}

// count groups of four rows of stride points, random "sub-transforms" as split blocks of eight.
struct PassCase
{
    int32_t stride;
    int32_t count;
};

class BlockRadix4Pass : public ffttest::Avx512LevelTest<int>
{
};

TEST_P(BlockRadix4Pass, CombinesFourSubTransformsWhereverItWrites)
{
    for (const PassCase c : {PassCase{8, 16}, PassCase{1024, 4}, PassCase{2048, 1}})
    {
        const int64_t points = 4 * int64_t{c.stride} * c.count;
        const std::vector<float> rows = ffttest::randomFloats(2 * points, 40 + c.stride);
        GuardedBuffer<float> section(6 * int64_t{c.stride});
        writeRadix4Section(c.stride, section.data());
        for (const Direction& d : kDirections)
        {
            const std::string what = std::string(d.name) + ", stride " + std::to_string(c.stride);
            // In place, then into a destination on a 64-byte boundary and one 16 bytes off.
            std::vector<float> results[3];
            for (int placement = 0; placement < 3; ++placement)
            {
                GuardedBuffer<float> src(2 * points), dst(2 * points, placement == 2 ? 16 : 0);
                std::memcpy(src.data(), rows.data(), rows.size() * sizeof(float));
                float* const out = placement == 0 ? src.data() : dst.data();
                const float* tw = section.data();
                d.pass[copy()](src.data(), out, &tw, c.stride, c.count);
                EXPECT_EQ(tw, section.data() + section.size()) << what;
                EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact()) << what;
                if (placement != 0)
                {
                    EXPECT_EQ(std::memcmp(src.data(), rows.data(), rows.size() * sizeof(float)), 0)
                        << what << ": the source changed";
                }
                results[placement].assign(out, out + 2 * points);
            }
            expectSameBits(results[1], results[0], what + ", aligned destination");
            expectSameBits(results[2], results[0], what + ", destination 16 bytes off");

            // Row q of a group holds sub-transform rev2(q); output k at position p of the group is
            // sum_r w^(r (p + k stride)) S_r[p], w = e^(sigma 2 pi i / (4 stride)).
            const double step = d.sigma * 2.0 * M_PI / (4.0 * c.stride);
            double worst = 0.0;
            for (int64_t g = 0; g < c.count; ++g)
                for (int64_t p = 0; p < c.stride; ++p)
                    for (int k = 0; k < 4; ++k)
                    {
                        std::complex<double> want = 0.0;
                        for (int r = 0; r < 4; ++r)
                        {
                            const int64_t row = 4 * g + reversed(r, 2);
                            want += splitPoint(rows.data(), row * c.stride + p) *
                                    std::polar(1.0, step * r * (p + k * c.stride));
                        }
                        const int64_t at = (4 * g + k) * c.stride + p;
                        worst = std::max(worst, std::abs(splitPoint(results[0].data(), at) - want));
                    }
            EXPECT_LE(worst, 2e-6) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BlockRadix4Pass, ::testing::Values(2, 3),
                         ffttest::Avx512LevelParamName{});
} // namespace
