// The vector kernels against the same operations written one value at a time: the layouts in
// registers change no bit, for ordinary values and for signed zeros and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/DspLevelExport.h"
#include "fft/FftKernelTables.h"
#include "support/FloatBits.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(fftScalarPow2Kernel, dsp::DspFftKernel(int order, int row));
DSP_LEVEL_IMPORT(fftScalarLengthKernel, dsp::DspFftKernel(int length, int row));
DSP_LEVEL_IMPORT(fftScalarRealKernel, dsp::DspFftKernel(int order, bool forward, bool scaled));

namespace
{
// Inputs of n floats: uniform values, then patterns of signed zeros, ones and infinities that
// make sums cancel exactly.
std::vector<std::vector<float>> inputs(int n)
{
    std::vector<std::vector<float>> all;
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    const float inf = std::numeric_limits<float>::infinity();
    for (int pattern = 0; pattern < 8; ++pattern)
    {
        std::vector<float> x(n);
        for (int i = 0; i < n; ++i)
        {
            const float u = dist(rng);
            switch (pattern)
            {
            case 4:
                x[i] = i % 3 == 0 ? -0.0f : 0.0f;
                break;
            case 5:
                x[i] = i % 2 == 0 ? 1.0f : -0.0f;
                break;
            case 6:
                x[i] = i % 5 == 2 ? -inf : (i % 4 == 0 ? 0.0f : u);
                break;
            case 7:
                x[i] = i % 3 == 1 ? u : (i % 2 ? -1.0f : 1.0f);
                break;
            default:
                x[i] = u;
            }
        }
        all.push_back(x);
    }
    return all;
}

void expectSameBits(dsp::DspFftKernel vector, dsp::DspFftKernel scalar, int floats,
                    const std::string& what)
{
    for (const std::vector<float>& x : inputs(floats))
        for (const float scale : {1.0f, 0.37f, -3.0f})
        {
            std::vector<float> a(floats), b(floats);
            vector(x.data(), a.data(), scale);
            scalar(x.data(), b.data(), scale);
            // A NaN made of infinities keeps no meaningful sign: a - b and a + (-b) may give
            // NaNs of opposite signs.
            for (int i = 0; i < floats; ++i)
            {
                if (std::isnan(a[i]) && std::isnan(b[i])) continue;
                ASSERT_EQ(vtest::bitsOf(a[i]), vtest::bitsOf(b[i]))
                    << what << ", scale " << scale << ", float " << i << ": " << a[i] << " vs "
                    << b[i];
            }
        }
}

dsp::DspFftKernel pow2TableEntry(int level, int row, int order)
{
    switch (level)
    {
    case 0:
        return row < 2 ? dsp::sse42::DspFftPow2InvKernels_Sse42[row][order]
                       : dsp::sse42::DspFftPow2FwdKernels_Sse42[row - 2][order];
    case 1:
        return dsp::avx2::DspFftPow2Kernels_Avx2[row][order];
    case 2:
        return dsp::avx512::DspFftPow2Kernels_Avx512[row][order];
    default:
        return dsp::apx::DspFftPow2Kernels_Apx[row][order];
    }
}

TEST(FftVectorLayout, OrdersZeroToThreeKeepTheBitsOfTheOneValueOrder)
{
    for (int level = 0; level < 4; ++level)
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        // Levels 2 and 3 run level 1's kernels of orders 0 and 1.
        const int ownLevel = level >= 2 ? 1 : level;
        for (int order = 0; order <= 3; ++order)
            for (int row = 0; row < 4; ++row)
                expectSameBits(
                    pow2TableEntry(level, row, order),
                    DSP_LEVEL_COPY(fftScalarPow2Kernel, order <= 1 ? ownLevel : level)(order, row),
                    2 << order,
                    std::string(vtest::codeLevelName(level)) + " order " + std::to_string(order) +
                        " row " + std::to_string(row));
    }
}

TEST(FftVectorLayout, LengthKernelsKeepTheBitsOfTheOneValueOrder)
{
    const dsp::DspFftKernel(*tables[])[16] = {dsp::avx2::DspDftLengthKernels_Avx2,
                                              dsp::avx512::DspDftLengthKernels_Avx512,
                                              dsp::apx::DspDftLengthKernels_Apx};
    for (int level = 1; level < 4; ++level)
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        for (int length : {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15})
            for (int row = 0; row < 4; ++row)
                expectSameBits(tables[level - 1][row][length - 1],
                               DSP_LEVEL_COPY(fftScalarLengthKernel, level)(length, row),
                               2 * length,
                               std::string(vtest::codeLevelName(level)) + " length " +
                                   std::to_string(length) + " row " + std::to_string(row));
    }
}

TEST(FftVectorLayout, RealKernelsKeepTheBitsOfTheOneValueOrder)
{
    for (int order = 0; order <= 5; ++order)
        for (int row = 0; row < 2; ++row)
            for (const bool forward : {true, false})
            {
                const auto& table = forward ? dsp::sse42::DspFftRealFwdKernels_Sse42
                                            : dsp::sse42::DspFftRealInvKernels_Sse42;
                expectSameBits(table[row][order],
                               DSP_LEVEL_COPY(fftScalarRealKernel, 0)(order, forward, row == 0),
                               1 << order,
                               std::string(forward ? "forward" : "inverse") + " real order " +
                                   std::to_string(order) + " row " + std::to_string(row));
            }
}
} // namespace
