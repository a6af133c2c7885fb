// The complex FFT and DFT kernels of every table: results against the definition, their buffers,
// the bit-for-bit agreements between variants, directions, tables and levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "primitives/fft/FftKernelCases.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::KernelCase;
using vtest::bitsOf;

// 2n floats, uniform in [-1, 1], one sequence per seed.
std::vector<float> randomValues(int n, unsigned seed)
{
    return vtest::uniformNoise<float>(2 * static_cast<std::size_t>(n), seed);
}

std::vector<float> conjugated(std::vector<float> v)
{
    for (std::size_t i = 1; i < v.size(); i += 2) v[i] = -v[i];
    return v;
}

// The kernel's output for an input, out of place, both buffers 64-byte aligned.
std::vector<float> run(dsp::DspFftKernel kernel, const std::vector<float>& in, float scale)
{
    std::vector<float> src = in, dst(in.size(), 0.0f);
    kernel(src.data(), dst.data(), scale);
    return dst;
}

void expectSameBits(const std::vector<float>& a, const std::vector<float>& b,
                    const std::string& what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i]))
            << what << ", float " << i << ": " << a[i] << " vs " << b[i];
}

class ComplexKernel : public ::testing::TestWithParam<KernelCase>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(GetParam().level))
            GTEST_SKIP() << "this processor cannot run the "
                         << vtest::codeLevelName(GetParam().level) << " code level";
    }
    const KernelCase& c() const { return GetParam(); }
    float scaleOf() const { return c().scaled ? 0.37f : 1.0f; }
};

TEST_P(ComplexKernel, MatchesTheDefinition)
{
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        const std::vector<float> x = randomValues(c().n, seed);
        const std::vector<float> y = run(c().kernel, x, scaleOf());
        const auto ref = vtest::naiveDft(x.data(), c().n, c().sigma, c().scaled ? scaleOf() : 1.0);
        // Rounding grows with the number of terms; a wrong index or sign gives errors near 1.
        const double tolerance = 4e-7 * c().n;
        for (int k = 0; k < c().n; ++k)
        {
            EXPECT_NEAR(y[2 * k], ref[k].real(), tolerance) << "X[" << k << "].re, seed " << seed;
            EXPECT_NEAR(y[2 * k + 1], ref[k].imag(), tolerance)
                << "X[" << k << "].im, seed " << seed;
        }
    }
}

// An impulse a at x[0] gives s a at every output, rounded once.
TEST_P(ComplexKernel, ImpulseGivesTheScaledValueEverywhere)
{
    std::vector<float> x(2 * c().n, 0.0f);
    x[0] = 0.3f;
    x[1] = -0.7f;
    const std::vector<float> y = run(c().kernel, x, scaleOf());
    const float re = c().scaled ? scaleOf() * x[0] : x[0];
    const float im = c().scaled ? scaleOf() * x[1] : x[1];
    for (int k = 0; k < c().n; ++k)
    {
        EXPECT_EQ(bitsOf(y[2 * k]), bitsOf(re)) << "X[" << k << "].re";
        EXPECT_EQ(bitsOf(y[2 * k + 1]), bitsOf(im)) << "X[" << k << "].im";
    }
}

// Exactly the n values are read and written, at any placement: every misalignment and in place
// give the bits of the aligned out-of-place call.
TEST_P(ComplexKernel, TouchesOnlyItsValuesAtAnyPlacement)
{
    const std::vector<float> x = randomValues(c().n, 7);
    const std::vector<float> expected = run(c().kernel, x, scaleOf());
    for (std::size_t srcOffset : {0, 4, 8, 12, 16})
        for (std::size_t dstOffset : {0, 4, 8, 12, 16})
        {
            vtest::GuardedBuffer<float> src(x.size(), srcOffset), dst(x.size(), dstOffset);
            std::copy(x.begin(), x.end(), src.data());
            c().kernel(src.data(), dst.data(), scaleOf());
            const std::string where =
                "offsets " + std::to_string(srcOffset) + ", " + std::to_string(dstOffset);
            EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact()) << where;
            EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data())) << "source changed, " << where;
            expectSameBits(std::vector<float>(dst.data(), dst.data() + x.size()), expected, where);
        }
    for (std::size_t offset : {0, 8})
    {
        vtest::GuardedBuffer<float> buf(x.size(), offset);
        std::copy(x.begin(), x.end(), buf.data());
        c().kernel(buf.data(), buf.data(), scaleOf());
        EXPECT_TRUE(buf.guardsIntact());
        expectSameBits(std::vector<float>(buf.data(), buf.data() + x.size()), expected,
                       "in place, offset " + std::to_string(offset));
    }
}

// The scaled kernels only.
class ScaledComplexKernel : public ComplexKernel
{
};

TEST_P(ScaledComplexKernel, ScaleOneGivesTheUnscaledBits)
{
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        const std::vector<float> x = randomValues(c().n, seed);
        expectSameBits(run(c().kernel, x, 1.0f), run(c().unscaledTwin, x, 0.5f), "scale 1");
    }
}

// forward(x) = conj(inverse(conj x)), bit for bit, scaled or not.
// The forward kernels only, each checked against its inverse twin.
class ForwardComplexKernel : public ComplexKernel
{
};

TEST_P(ForwardComplexKernel, IsTheMirrorOfInverse)
{
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        const std::vector<float> x = randomValues(c().n, seed);
        expectSameBits(run(c().kernel, x, scaleOf()),
                       conjugated(run(c().mirror, conjugated(x), scaleOf())), "mirror");
    }
}

// The unscaled inverse of the unscaled forward returns n x up to rounding.
// The inverse of the forward returns N x without scale, x with the inverse scale 1/N.
TEST_P(ForwardComplexKernel, InverseUndoesIt)
{
    const int n = c().n;
    const std::vector<float> x = randomValues(n, 11);
    const float inverseScale = c().scaled ? 1.0f / n : 1.0f;
    const float gain = c().scaled ? 1.0f : static_cast<float>(n);
    const std::vector<float> back = run(c().mirror, run(c().kernel, x, 1.0f), inverseScale);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(back[i], gain * x[i], 1e-6 * gain * n) << "float " << i;
}

std::string caseName(const ::testing::TestParamInfo<KernelCase>& info)
{
    return info.param.name;
}

std::vector<KernelCase> casesWhere(bool (*keep)(const KernelCase&))
{
    std::vector<KernelCase> kept;
    for (const KernelCase& c : ffttest::complexKernelCases())
        if (keep(c)) kept.push_back(c);
    return kept;
}

INSTANTIATE_TEST_SUITE_P(Tables, ComplexKernel, ::testing::ValuesIn(ffttest::complexKernelCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Tables, ScaledComplexKernel,
                         ::testing::ValuesIn(casesWhere([](const KernelCase& c)
                                                        { return c.scaled; })),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Tables, ForwardComplexKernel,
                         ::testing::ValuesIn(casesWhere([](const KernelCase& c)
                                                        { return c.sigma < 0; })),
                         caseName);

// ---- identities between tables and levels -------------------------------------------------------
using dsp::fftkernels::codeLevelOf;
using dsp::fftkernels::log2Of;
using dsp::fftkernels::pointsOf;
using ffttest::entriesOf;
using ffttest::kernelOf;
using ffttest::Kind;

constexpr Kind kComplexKinds[] = {Kind::ComplexPow2, Kind::ComplexLength};

// Every row of every table: the entries its level has are set, the others null, and a row that
// another table holds too has the same kernels there.
TEST(FftKernelTables, EveryRowHoldsItsFamilysEntriesAndNothingElse)
{
    for (const ffttest::KernelTable& t : ffttest::kernelTables())
        for (int r = 0; r < t.table.rows.count; ++r)
        {
            const auto& row = t.row(r);
            for (int entry = 0; entry < t.table.width; ++entry)
            {
                const std::string where = std::string(t.name) + " row " + std::to_string(r) +
                                          " entry " + std::to_string(entry);
                if (entry < entriesOf(row.kind, t.table.level))
                    EXPECT_NE(t.at(r, entry), nullptr) << where;
                else
                    EXPECT_EQ(t.at(r, entry), nullptr) << where;
                EXPECT_EQ(t.at(r, entry),
                          kernelOf(row.kind, t.table.level, entry, row.sigma, row.scaled))
                    << where;
            }
        }
}

// The transforms of one and two values serve both directions; levels 2 and 3 run level 1's.
TEST(FftKernelTables, OrdersZeroAndOneServeBothDirections)
{
    for (const Kind kind : kComplexKinds)
        for (int level = 0; level < 4; ++level)
            for (int entry = 0; entry < entriesOf(kind, level); ++entry)
            {
                if (pointsOf(kind, entry) > 2) continue;
                const int own = codeLevelOf(kind, level, entry);
                const int order = log2Of(pointsOf(kind, entry));
                for (const bool scaled : {true, false})
                {
                    const std::string where = "level " + std::to_string(level) + ", " +
                                              std::to_string(pointsOf(kind, entry)) + " values";
                    EXPECT_EQ(kernelOf(kind, level, entry, 1, scaled),
                              kernelOf(kind, level, entry, -1, scaled))
                        << where;
                    for (const int sigma : {1, -1})
                        EXPECT_EQ(kernelOf(kind, level, entry, sigma, scaled),
                                  kernelOf(Kind::ComplexPow2, own, order, sigma, scaled))
                            << where;
                }
            }
}

TEST(FftKernelTables, LengthTablesHoldThePowerOfTwoKernels)
{
    for (int level = 0; level < 4; ++level)
        for (int entry = 0; entry < entriesOf(Kind::ComplexLength, level); ++entry)
        {
            const int n = entry + 1;
            if (!dsp::fftkernels::isPowerOfTwo(n)) continue;
            for (const int sigma : {1, -1})
                for (const bool scaled : {true, false})
                    EXPECT_EQ(kernelOf(Kind::ComplexLength, level, entry, sigma, scaled),
                              kernelOf(Kind::ComplexPow2, level, log2Of(n), sigma, scaled))
                        << "level " << level << ", length " << n;
        }
}

// The kernel of a table row (inverse scaled, inverse, forward scaled, forward) at a level.
dsp::DspFftKernel pow2Kernel(int level, int row, int order)
{
    return kernelOf(Kind::ComplexPow2, level, order, row < 2 ? 1 : -1, row % 2 == 0);
}

bool bothRunnable(int a, int b)
{
    return vtest::codeLevelRunnable(a) && vtest::codeLevelRunnable(b);
}

void expectLevelsAgree(dsp::DspFftKernel a, dsp::DspFftKernel b, int n, bool scaled,
                       const std::string& what)
{
    for (unsigned seed = 1; seed <= 3; ++seed)
    {
        const std::vector<float> x = randomValues(n, seed);
        const float scale = scaled ? 0.37f : 1.0f;
        expectSameBits(run(a, x, scale), run(b, x, scale), what);
    }
}

// Orders 0 to 3 agree at every level (but for the scaled order 2 of levels 2 and 3, which scale the
// inputs), order 4 at levels 1 to 3, every order at levels 2 and 3.
TEST(FftKernelLevels, AgreeWhereTheyRunTheSameOperations)
{
    for (int order = 0; order < entriesOf(Kind::ComplexPow2, 3); ++order)
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                {
                    const bool scaled = row % 2 == 0;
                    const bool same = (a == 2 && b == 3) ||
                                      (order <= 3 && !(order == 2 && scaled && b >= 2)) ||
                                      (order == 4 && a >= 1);
                    const bool both = order < entriesOf(Kind::ComplexPow2, a) &&
                                      order < entriesOf(Kind::ComplexPow2, b);
                    if (!same || !both || !bothRunnable(a, b)) continue;
                    expectLevelsAgree(
                        pow2Kernel(a, row, order), pow2Kernel(b, row, order), 1 << order, scaled,
                        "order " + std::to_string(order) + ", row " + std::to_string(row) +
                            ", levels " + std::to_string(a) + " and " + std::to_string(b));
                }
}

// Length 4 is order 2, whose scaled kernels differ between level 1 and levels 2 and 3.
TEST(FftKernelLevels, LengthKernelsAgreeAtLevelsOneToThree)
{
    for (int level = 2; level <= 3; ++level)
    {
        if (!bothRunnable(1, level)) GTEST_SKIP() << "this processor cannot run level " << level;
        for (int row = 0; row < 4; ++row)
            for (int entry = 0; entry < entriesOf(Kind::ComplexLength, level); ++entry)
                if (!(entry == 3 && row % 2 == 0))
                {
                    const int sigma = row < 2 ? 1 : -1;
                    const bool scaled = row % 2 == 0;
                    expectLevelsAgree(kernelOf(Kind::ComplexLength, 1, entry, sigma, scaled),
                                      kernelOf(Kind::ComplexLength, level, entry, sigma, scaled),
                                      entry + 1, scaled,
                                      "length " + std::to_string(entry + 1) + ", row " +
                                          std::to_string(row));
                }
    }
}
} // namespace
