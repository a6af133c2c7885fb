// The AVX2 level's block kernels, block orders 12, 13, 15, 16 and 18 in both directions: a block
// given in bit-reversed order, read back from its split blocks of eight, is the DFT of its points
// in natural order (a naive double DFT up to 4096 points, FFTW in double above), and the medium
// transform's bits (both first passes form the same sums, and the passes after them are one
// schedule); an aligned block is its own work area, one 8 bytes off gives the same bits through
// the work area; nothing outside the block and the work area changes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftMediumNarrow.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;

using Medium = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
using Block = void (*)(float*, int64_t, const float*, float*);
struct Direction
{
    Medium medium;
    Block block;
    int sigma;
    const char* name;
};
const Direction kDirections[] = {
    {dsp::avx2::DspFftForwardMedium_Avx2, dsp::avx2::DspFftForwardBlockKernel_Avx2, -1, "forward"},
    {dsp::avx2::DspFftInverseMedium_Avx2, dsp::avx2::DspFftInverseBlockKernel_Avx2, 1, "inverse"}};

// Point i of the result holds point rev(i) of x (rev over `order` bits).
std::vector<float> bitReversed(const std::vector<float>& x, int order)
{
    std::vector<float> out(x.size());
    for (int64_t i = 0; i < (int64_t{1} << order); ++i)
    {
        int64_t r = 0;
        for (int b = 0; b < order; ++b) r |= ((i >> b) & 1) << (order - 1 - b);
        out[2 * i] = x[2 * r];
        out[2 * i + 1] = x[2 * r + 1];
    }
    return out;
}

// Split blocks of eight (eight real parts, then eight imaginary parts) as interleaved pairs.
std::vector<float> interleavedFromSplit8(const std::vector<float>& split)
{
    std::vector<float> out(split.size());
    for (std::size_t block = 0; block < split.size(); block += 16)
        for (std::size_t lane = 0; lane < 8; ++lane)
        {
            out[block + 2 * lane] = split[block + lane];
            out[block + 2 * lane + 1] = split[block + 8 + lane];
        }
    return out;
}

// One run of a block kernel with the block misalign bytes past a 64-byte boundary and a poisoned
// work area.
struct BlockRun
{
    std::vector<float> split; // the block afterwards
    bool workTouched = false;
    bool guardsIntact = true;
};
BlockRun runBlock(Block kernel, const ffttest::MediumTables& tables,
                  const std::vector<float>& reversedInput, std::size_t misalign)
{
    const int64_t n = static_cast<int64_t>(reversedInput.size() / 2);
    GuardedBuffer<float> block(reversedInput.size(), misalign), work(2 * n);
    std::memcpy(block.data(), reversedInput.data(), reversedInput.size() * sizeof(float));
    for (int64_t i = 0; i < 2 * n; ++i) work[i] = 1234.5f;
    kernel(block.data(), n, tables.twiddles(), work.data());
    BlockRun run;
    run.split.assign(block.data(), block.data() + reversedInput.size());
    for (int64_t i = 0; i < 2 * n; ++i) run.workTouched |= work[i] != 1234.5f;
    run.guardsIntact = block.guardsIntact() && work.guardsIntact();
    return run;
}

// The medium transform of x, out of place into an aligned destination.
std::vector<float> medium(Medium transform, const ffttest::MediumTables& tables,
                          const std::vector<float>& x)
{
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    GuardedBuffer<float> dst(x.size()), work(2 * n);
    transform(x.data(), dst.data(), n, tables.twiddles(), tables.bitReverse(), work.data());
    return {dst.data(), dst.data() + x.size()};
}

class NarrowBlockKernel : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "this processor cannot run AVX2";
    }
};

TEST_P(NarrowBlockKernel, GivesTheDftAndTheMediumTransformsBits)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
    const std::vector<float> x = ffttest::randomFloats(2 * n, 600 + order);
    const std::vector<float> reversedInput = bitReversed(x, order);
    for (const Direction& d : kDirections)
    {
        const BlockRun run = runBlock(d.block, tables, reversedInput, 0);
        const std::vector<float> result = interleavedFromSplit8(run.split);
        const std::vector<std::complex<double>> ref =
            order <= 12 ? vtest::naiveDft(x.data(), static_cast<int>(n), d.sigma)
                        : ffttest::fftwDouble(x, d.sigma);
        double worst = 0.0;
        for (int64_t k = 0; k < n; ++k)
            worst = std::max(
                worst, std::abs(std::complex<double>(result[2 * k], result[2 * k + 1]) - ref[k]));
        // Relative to sqrt(n), within the medium transforms' bound of 1.2e-7 per doubling.
        EXPECT_LE(worst / std::sqrt(static_cast<double>(n)), 1.2e-7 * order)
            << d.name << ", order " << order;
        EXPECT_FALSE(run.workTouched) << d.name << ", order " << order;
        EXPECT_TRUE(run.guardsIntact) << d.name;

        const std::vector<float> natural = medium(d.medium, tables, x);
        for (std::size_t i = 0; i < natural.size(); ++i)
            ASSERT_EQ(bitsOf(result[i]), bitsOf(natural[i]))
                << d.name << ", order " << order << ", float " << i;
    }
}

TEST_P(NarrowBlockKernel, MisalignedBlockGivesTheSameBitsThroughTheWorkArea)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
    const std::vector<float> reversedInput =
        bitReversed(ffttest::randomFloats(2 * n, 700 + order), order);
    for (const Direction& d : kDirections)
    {
        const BlockRun aligned = runBlock(d.block, tables, reversedInput, 0);
        for (const std::size_t misalign : {std::size_t{8}, std::size_t{4}, std::size_t{16}})
        {
            const BlockRun run = runBlock(d.block, tables, reversedInput, misalign);
            for (std::size_t i = 0; i < run.split.size(); ++i)
                ASSERT_EQ(bitsOf(run.split[i]), bitsOf(aligned.split[i]))
                    << d.name << ", order " << order << ", +" << misalign << ", float " << i;
            EXPECT_TRUE(run.workTouched) << d.name << ", +" << misalign;
            EXPECT_TRUE(run.guardsIntact) << d.name << ", +" << misalign;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockOrders, NarrowBlockKernel, ::testing::Values(12, 13, 15, 16, 18),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Order" + std::to_string(info.param); });
} // namespace
