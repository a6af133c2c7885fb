// The double-precision sine and cosine at levels 1 to 3: the same bits at every level, within one
// ulp of libquadmath's sinq and cosq from tiny arguments to 10^300, the range split at 90112, NaN
// for infinities and NaN, and the caller's x87 control word intact after the extended path.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "dft/DoubleSinCosTables.h"
#include "support/FpControl.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspSinDouble, double(double));
DSP_LEVEL_IMPORT(DspCosDouble, double(double));
DSP_LEVEL_IMPORT(DspSinDoubleKernel, double(double));
DSP_LEVEL_IMPORT(DspCosDoubleKernel, double(double));
DSP_LEVEL_IMPORT(DspFpuControlGuard, void(double, double*, int32_t));

namespace
{
constexpr int kFirstLevel = 1;

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

std::vector<int> runnableLevels()
{
    std::vector<int> levels;
    for (int level = kFirstLevel; level < vtest::kCodeLevels; ++level)
        if (vtest::codeLevelRunnable(level)) levels.push_back(level);
    return levels;
}

// |result - exact| in units of the last place of a double in exact's binade.
double ulpError(double result, __float128 exact)
{
    if (exact == 0) return result == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    const int exponent = std::max(ilogbq(exact), -1022);
    const __float128 unit = ldexpq(static_cast<__float128>(1), exponent - 52);
    return static_cast<double>(fabsq(static_cast<__float128>(result) - exact) / unit);
}

// Runs every level on every argument: the levels must agree bit for bit, and the results lie
// within one ulp of sinq, cosq. Returns the largest error seen.
double checkArguments(const std::vector<double>& args)
{
    const std::vector<int> levels = runnableLevels();
    if (levels.empty()) return 0.0;
    double worst = 0.0;
    for (double x : args)
    {
        const __float128 q = x;
        const double sine = DSP_LEVEL_COPY(DspSinDouble, levels[0])(x);
        const double cosine = DSP_LEVEL_COPY(DspCosDouble, levels[0])(x);
        for (size_t n = 1; n < levels.size(); ++n)
        {
            EXPECT_EQ(bitsOf(DSP_LEVEL_COPY(DspSinDouble, levels[n])(x)), bitsOf(sine))
                << "sin " << x << " level " << levels[n];
            EXPECT_EQ(bitsOf(DSP_LEVEL_COPY(DspCosDouble, levels[n])(x)), bitsOf(cosine))
                << "cos " << x << " level " << levels[n];
        }
        const double sineError = ulpError(sine, sinq(q));
        const double cosineError = ulpError(cosine, cosq(q));
        EXPECT_LE(sineError, 1.0) << "sin " << std::hexfloat << x;
        EXPECT_LE(cosineError, 1.0) << "cos " << std::hexfloat << x;
        worst = std::max({worst, sineError, cosineError});
    }
    return worst;
}

// count arguments of either sign: half uniform on (-90112, 90112), half of log-uniform
// magnitude from 2^-40 up to 90112.
std::vector<double> kernelArguments(size_t count, uint32_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> uniform(-90112.0, 90112.0);
    std::uniform_real_distribution<double> logMagnitude(-40.0, std::log2(90112.0));
    std::vector<double> args(count);
    for (size_t n = 0; n < count; ++n)
    {
        if (n % 2 == 0)
            args[n] = uniform(random);
        else
            args[n] = std::min(std::exp2(logMagnitude(random)), std::nextafter(90112.0, 0.0)) *
                      (random() & 1 ? 1.0 : -1.0);
    }
    return args;
}

// count arguments of either sign with log-uniform magnitude from 90112 to 10^300.
std::vector<double> extendedArguments(size_t count, uint32_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> logMagnitude(std::log2(90112.0), 300 * std::log2(10.0));
    std::vector<double> args(count);
    for (double& x : args)
        x = std::max(std::exp2(logMagnitude(random)), 90112.0) * (random() & 1 ? 1.0 : -1.0);
    return args;
}

class DoubleSinCos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (runnableLevels().empty()) GTEST_SKIP() << "this processor runs none of levels 1 to 3";
    }
};

TEST_F(DoubleSinCos, KernelRangeSweepMatchesQuadPrecisionAcrossLevels)
{
    const double worst = checkArguments(kernelArguments(1000000, 43));
    RecordProperty("worst_ulp", std::to_string(worst));
}

TEST_F(DoubleSinCos, ExtendedRangeSweepMatchesQuadPrecisionAcrossLevels)
{
    const double worst = checkArguments(extendedArguments(100000, 90112));
    RecordProperty("worst_ulp", std::to_string(worst));
}

// Arguments whose reduction is hard: the first from which the extended path runs, a large power of
// two, 10^9, and the double nearest a multiple of pi/2 over the whole range.
TEST_F(DoubleSinCos, HardArgumentsMatchQuadPrecision)
{
    checkArguments({1e5, -1e5, 1e9, std::ldexp(1.0, 30), std::ldexp(6381956970095103.0, 797),
                    -std::ldexp(6381956970095103.0, 797), 90112.0, std::nextafter(90112.0, 0.0),
                    std::numeric_limits<double>::max(), 1.5707963267948966, 3.141592653589793,
                    1e-12, 0x1p-32, std::nextafter(0x1p-32, 0.0), 0x1p20,
                    std::nextafter(0x1p20, 0.0), std::numeric_limits<double>::denorm_min()});
}

TEST_F(DoubleSinCos, ExactValuesAtTheEdges)
{
    for (int level : runnableLevels())
    {
        SCOPED_TRACE(vtest::codeLevelName(level));
        auto sine = DSP_LEVEL_COPY(DspSinDouble, level);
        auto cosine = DSP_LEVEL_COPY(DspCosDouble, level);
        EXPECT_EQ(bitsOf(cosine(0.0)), bitsOf(1.0));
        EXPECT_EQ(bitsOf(cosine(-0.0)), bitsOf(1.0));
        EXPECT_EQ(bitsOf(sine(0.0)), bitsOf(0.0));
        EXPECT_EQ(bitsOf(sine(-0.0)), bitsOf(-0.0));
        EXPECT_EQ(cosine(1e-12), 1.0);
        EXPECT_EQ(sine(1e-12), 1e-12);
        EXPECT_EQ(sine(-1e-12), -1e-12);
        // The double nearest pi/2 lies about 6.1e-17 below it.
        EXPECT_EQ(cosine(1.5707963267948966), 6.123233995736766e-17);
        EXPECT_EQ(sine(1.5707963267948966), 1.0);
    }
}

TEST_F(DoubleSinCos, RangeSplitsAt90112)
{
    const double below = std::nextafter(90112.0, 0.0);
    for (int level : runnableLevels())
    {
        SCOPED_TRACE(vtest::codeLevelName(level));
        for (double x : {below, -below})
        {
            EXPECT_EQ(bitsOf(DSP_LEVEL_COPY(DspSinDouble, level)(x)),
                      bitsOf(DSP_LEVEL_COPY(DspSinDoubleKernel, level)(x)));
            EXPECT_EQ(bitsOf(DSP_LEVEL_COPY(DspCosDouble, level)(x)),
                      bitsOf(DSP_LEVEL_COPY(DspCosDoubleKernel, level)(x)));
        }
        for (double x : {90112.0, -90112.0})
        {
            double out[2];
            DSP_LEVEL_COPY(DspFpuControlGuard, level)(x, out, 3);
            EXPECT_EQ(bitsOf(DSP_LEVEL_COPY(DspCosDouble, level)(x)), bitsOf(out[0]));
            EXPECT_EQ(bitsOf(DSP_LEVEL_COPY(DspSinDouble, level)(x)), bitsOf(out[1]));
        }
    }
}

TEST_F(DoubleSinCos, ExtendedPathWritesOnlyTheRequestedSlots)
{
    constexpr double kUntouched = 12345.0;
    for (int level : runnableLevels())
    {
        SCOPED_TRACE(vtest::codeLevelName(level));
        auto guard = DSP_LEVEL_COPY(DspFpuControlGuard, level);
        double both[2];
        guard(1e9, both, 3);
        double cosOnly[2] = {kUntouched, kUntouched};
        guard(1e9, cosOnly, 1);
        double sinOnly[2] = {kUntouched, kUntouched};
        guard(1e9, sinOnly, 2);
        EXPECT_EQ(bitsOf(cosOnly[0]), bitsOf(both[0]));
        EXPECT_EQ(cosOnly[1], kUntouched);
        EXPECT_EQ(sinOnly[0], kUntouched);
        EXPECT_EQ(bitsOf(sinOnly[1]), bitsOf(both[1]));
    }
}

TEST_F(DoubleSinCos, InfinitiesAndNanGiveNan)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (int level : runnableLevels())
    {
        SCOPED_TRACE(vtest::codeLevelName(level));
        for (double x : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::quiet_NaN()})
        {
            EXPECT_TRUE(std::isnan(DSP_LEVEL_COPY(DspSinDouble, level)(x))) << x;
            EXPECT_TRUE(std::isnan(DSP_LEVEL_COPY(DspCosDouble, level)(x))) << x;
            EXPECT_TRUE(std::isnan(DSP_LEVEL_COPY(DspSinDoubleKernel, level)(x))) << x;
            EXPECT_TRUE(std::isnan(DSP_LEVEL_COPY(DspCosDoubleKernel, level)(x))) << x;
        }
    }
}

// The extended path sets 64-bit precision for itself; the caller's word, whatever its precision
// and rounding controls, comes back. The results do not depend on the caller's precision.
TEST_F(DoubleSinCos, ExtendedPathRestoresTheCallersX87Word)
{
    for (int level : runnableLevels())
    {
        SCOPED_TRACE(vtest::codeLevelName(level));
        for (uint16_t word : {uint16_t{0x027F}, uint16_t{0x0A7F}, uint16_t{0x037F}})
        {
            for (double x : {1e5, 1e9})
            {
                double sine = 0.0, cosine = 0.0;
                {
                    vtest::ScopedX87Word scoped(word);
                    sine = DSP_LEVEL_COPY(DspSinDouble, level)(x);
                    EXPECT_EQ(vtest::x87ControlWord(), word) << std::hex << word;
                    cosine = DSP_LEVEL_COPY(DspCosDouble, level)(x);
                    EXPECT_EQ(vtest::x87ControlWord(), word) << std::hex << word;
                }
                EXPECT_LE(ulpError(sine, sinq(x)), 1.0) << std::hex << word << " " << x;
                EXPECT_LE(ulpError(cosine, cosq(x)), 1.0) << std::hex << word << " " << x;
            }
        }
    }
}

TEST(DoubleSinCosTables, QuarterTurnsAreExact)
{
    namespace tables = dsp::double_sincos_tables;
    const double expected[3][4] = {
        {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0, 0.0}};
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(bitsOf(tables::kAngles[32 * k][n]), bitsOf(expected[k][n]))
                << "entry " << 32 * k << " value " << n;
}
} // namespace
