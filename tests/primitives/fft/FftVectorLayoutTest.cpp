// The vector kernels against the same operations written one value at a time: the layouts in
// registers change no bit, for ordinary values and for signed zeros and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/DspLevelExport.h"
#include "primitives/fft/FftKernelCases.h"
#include "support/FloatBits.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(fftScalarTwin, dsp::DspFftKernel(int kind, int entry, int sigma, bool scaled));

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

// Every entry of a family's rows in every table whose layout has a scalar twin, against the twin
// of the level whose code the entry runs (levels 2 and 3 run level 1's transforms of one and two
// values).
void expectEveryTwinAgrees(ffttest::Kind kind)
{
    using namespace dsp::fftkernels;
    int compared = 0;
    for (const ffttest::KernelTable& t : ffttest::kernelTables())
    {
        const int level = t.table.level;
        if (!vtest::codeLevelRunnable(level)) continue;
        for (int r = 0; r < t.table.rows.count; ++r)
        {
            const Row row = t.row(r);
            if (row.kind != kind) continue;
            for (int entry = 0; entry < t.table.width; ++entry)
            {
                if (!hasScalarTwin(layoutOf(kind, level, entry))) continue;
                const dsp::DspFftKernel twin =
                    DSP_LEVEL_COPY(fftScalarTwin, codeLevelOf(kind, level, entry))(
                        static_cast<int>(kind), entry, row.sigma, row.scaled);
                ASSERT_NE(twin, nullptr) << t.name << " row " << r << " entry " << entry;
                expectSameBits(t.at(r, entry), twin, floatsOf(kind, entry),
                               std::string(t.name) + " row " + std::to_string(r) + " entry " +
                                   std::to_string(entry));
                ++compared;
            }
        }
    }
    if (compared == 0) GTEST_SKIP() << "this processor runs none of these kernels";
}

TEST(FftVectorLayout, OrdersZeroToThreeKeepTheBitsOfTheOneValueOrder)
{
    expectEveryTwinAgrees(ffttest::Kind::ComplexPow2);
}

TEST(FftVectorLayout, LengthKernelsKeepTheBitsOfTheOneValueOrder)
{
    expectEveryTwinAgrees(ffttest::Kind::ComplexLength);
}

TEST(FftVectorLayout, RealKernelsKeepTheBitsOfTheOneValueOrder)
{
    expectEveryTwinAgrees(ffttest::Kind::Real);
}
} // namespace
