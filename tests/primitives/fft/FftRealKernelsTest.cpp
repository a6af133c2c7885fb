// The real FFT kernels of level 0: results against the definition in the paired layout, their
// buffers, the round trip and the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fft/FftKernelTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

namespace
{
using dsp::DspFftKernel;
using dsp::sse42::DspFftRealFwdKernels_Sse42;
using dsp::sse42::DspFftRealInvKernels_Sse42;
using vtest::bitsOf;

// The real kernels' orders: 0 .. kRealOrders - 1.
constexpr int kRealOrders = dsp::fftkernels::familyOf(dsp::fftkernels::Kind::Real).entries[0];

// Returns n floats of uniform noise drawn from the given seed; each test picks its own seed so its
// signal differs from the others'.
std::vector<float> randomReals(int n, unsigned seed)
{
    return vtest::uniformNoise<float>(static_cast<std::size_t>(n), seed);
}

// The input is taken by value and the output is a fresh zeroed vector of the same length, so each
// call runs out of place and the caller's data is never touched.
std::vector<float> run(DspFftKernel kernel, std::vector<float> in, float scale)
{
    std::vector<float> out(in.size(), 0.0f);
    kernel(in.data(), out.data(), scale);
    return out;
}

// One parameter set selects a kernel by order, by direction table and by row (scaled or unscaled).
struct RealCase
{
    int order;
    bool inverse;
    bool scaled;
};

// Four cases per order (both directions, each scaled and unscaled), so kRealOrders orders give 4 *
// kRealOrders instantiations.
std::vector<RealCase> realCases()
{
    std::vector<RealCase> cases;
    for (int order = 0; order < kRealOrders; ++order)
        for (bool inverse : {false, true})
            for (bool scaled : {true, false}) cases.push_back({order, inverse, scaled});
    return cases;
}

class RealKernel : public ::testing::TestWithParam<RealCase>
{
protected:
    // The real length is 2^order floats; order 0 gives a single float.
    int n() const { return 1 << GetParam().order; }
    DspFftKernel kernel() const
    {
        const auto& table =
            GetParam().inverse ? DspFftRealInvKernels_Sse42 : DspFftRealFwdKernels_Sse42;
        // Row 0 of each direction's table holds the scaled kernels and row 1 the unscaled ones;
        // the column is the order.
        return table[GetParam().scaled ? 0 : 1][GetParam().order];
    }
    // 0.37 makes any lost or doubled scaling visible; the unscaled row receives 1.0, which
    // ForwardWithScaleOneGivesTheUnscaledBits shows it does not use anyway.
    float scale() const { return GetParam().scaled ? 0.37f : 1.0f; }
};

TEST_P(RealKernel, MatchesTheDefinition)
{
    // Three seeds per case, each float checked against the double reference within 2e-6 * n
    // absolute; at order 4 that is 3.2e-5.
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        const std::vector<float> x = randomReals(n(), seed);
        const std::vector<float> y = run(kernel(), x, scale());
        const std::vector<double> ref = GetParam().inverse
                                            ? vtest::naivePairedRealInverse(x.data(), n(), scale())
                                            : vtest::naivePairedRealDft(x.data(), n(), scale());
        for (int i = 0; i < n(); ++i)
            EXPECT_NEAR(y[i], ref[i], 1e-6 * n() * 2) << "float " << i << ", seed " << seed;
    }
}

TEST_P(RealKernel, TouchesOnlyItsValuesAtAnyPlacement)
{
    // The plain vector run gives the reference bits; every placement below must reproduce them
    // exactly.
    const std::vector<float> x = randomReals(n(), 5);
    const std::vector<float> expected = run(kernel(), x, scale());
    // Sixteen pairs of source and destination offsets, in 4-byte steps; each must leave the source
    // unchanged and the guards around both buffers intact.
    for (std::size_t srcOffset : {0, 4, 8, 12})
        for (std::size_t dstOffset : {0, 4, 8, 12})
        {
            vtest::GuardedBuffer<float> src(x.size(), srcOffset), dst(x.size(), dstOffset);
            std::copy(x.begin(), x.end(), src.data());
            kernel()(src.data(), dst.data(), scale());
            EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
            EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data()));
            for (int i = 0; i < n(); ++i)
                EXPECT_EQ(bitsOf(dst[i]), bitsOf(expected[i])) << "float " << i;
        }
    // In place at a 4-byte offset, the kernel reads and writes the same floats and must still
    // match the out-of-place bits.
    vtest::GuardedBuffer<float> buf(x.size(), 4);
    std::copy(x.begin(), x.end(), buf.data());
    kernel()(buf.data(), buf.data(), scale());
    EXPECT_TRUE(buf.guardsIntact());
    for (int i = 0; i < n(); ++i)
        EXPECT_EQ(bitsOf(buf[i]), bitsOf(expected[i])) << "in place, float " << i;
}

INSTANTIATE_TEST_SUITE_P(Orders, RealKernel, ::testing::ValuesIn(realCases()),
                         [](const ::testing::TestParamInfo<RealCase>& info)
                         {
                             return std::string(info.param.inverse ? "Inv" : "Fwd") +
                                    (info.param.scaled ? "Scaled" : "") + "_Order" +
                                    std::to_string(info.param.order);
                         });

// Row 0 at scale 1 must equal row 1 given 0.5 bit for bit: multiplying by 1 is exact, and the
// unscaled row ignores its scale argument.
TEST(RealKernels, ForwardWithScaleOneGivesTheUnscaledBits)
{
    for (int order = 0; order < kRealOrders; ++order)
    {
        const std::vector<float> x = randomReals(1 << order, 3);
        const std::vector<float> a = run(DspFftRealFwdKernels_Sse42[0][order], x, 1.0f);
        const std::vector<float> b = run(DspFftRealFwdKernels_Sse42[1][order], x, 0.5f);
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ(bitsOf(a[i]), bitsOf(b[i])) << "order " << order << ", float " << i;
    }
}

// Forward then inverse returns N x; with the inverse scale 1/N, x.
TEST(RealKernels, InverseUndoesForward)
{
    for (int order = 0; order < kRealOrders; ++order)
    {
        const int n = 1 << order;
        const std::vector<float> x = randomReals(n, 9);
        // The spectrum comes from the unscaled forward row; the inverse then runs both unscaled,
        // which should give n x, and scaled by 1/n, which should give x.
        const std::vector<float> spectrum = run(DspFftRealFwdKernels_Sse42[1][order], x, 1.0f);
        const std::vector<float> back = run(DspFftRealInvKernels_Sse42[1][order], spectrum, 1.0f);
        const std::vector<float> unit =
            run(DspFftRealInvKernels_Sse42[0][order], spectrum, 1.0f / n);
        for (int i = 0; i < n; ++i)
        {
            // The tolerances grow with the length: n x is checked within 2e-6 * n^2, and x within
            // 2e-6 * n.
            EXPECT_NEAR(back[i], n * x[i], 2e-6 * n * n) << "order " << order << ", float " << i;
            EXPECT_NEAR(unit[i], x[i], 2e-6 * n) << "order " << order << ", float " << i;
        }
    }
}

TEST(RealKernels, ImpulseGivesAFlatSpectrum)
{
    for (int order = 0; order < kRealOrders; ++order)
    {
        std::vector<float> x(1 << order, 0.0f);
        x[0] = 1.0f;
        const std::vector<float> y = run(DspFftRealFwdKernels_Sse42[0][order], x, 0.37f);
        for (std::size_t i = 0; i < x.size(); ++i)
            // The imaginary parts are zeros of either sign (-v[1] and the like).
            EXPECT_EQ(y[i], i < 2 || i % 2 == 0 ? 0.37f : 0.0f) << "order " << order << ", " << i;
    }
    // The unscaled inverse of order 2 turns a spectrum of {1, 0, 0, 0} into four ones.
    EXPECT_EQ(run(DspFftRealInvKernels_Sse42[1][2], {1, 0, 0, 0}, 1.0f),
              (std::vector<float>{1, 1, 1, 1}));
}

TEST(RealKernels, TablesShareTheirKernels)
{
    // For orders 0 and 1 all four rows hold the same kernel pointer in the forward and inverse
    // tables.
    for (int row = 0; row < 4; ++row)
        for (int order = 0; order < 2; ++order)
            EXPECT_EQ(DspFftRealFwdKernels_Sse42[row][order],
                      DspFftRealInvKernels_Sse42[row][order]);
    // Rows 2 and 3 of the real tables are the power-of-two kernels' rows 0 and 1, for every real
    // order.
    for (int row = 0; row < 2; ++row)
        for (int order = 0; order < kRealOrders; ++order)
        {
            EXPECT_EQ(DspFftRealFwdKernels_Sse42[row + 2][order],
                      dsp::sse42::DspFftPow2FwdKernels_Sse42[row][order]);
            EXPECT_EQ(DspFftRealInvKernels_Sse42[row + 2][order],
                      dsp::sse42::DspFftPow2InvKernels_Sse42[row][order]);
        }
}
} // namespace
