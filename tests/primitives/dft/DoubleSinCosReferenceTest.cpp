// The table kernel of the double sine and cosine, step by step in this translation unit, which is
// built for the baseline processor: it has no fused multiply-add instruction, so every product and
// sum here rounds on its own and every fused step is std::fma. The levels' kernels must give the
// same bits on every argument, which they cannot if the compiler fused or split a step there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "core/DspLevelExport.h"
#include "dft/DoubleSinCosTables.h"
#include "support/RunnableLevels.h"

DSP_LEVEL_IMPORT(DspSinDoubleKernel, double(double));
DSP_LEVEL_IMPORT(DspCosDoubleKernel, double(double));

namespace
{
namespace tables = dsp::double_sincos_tables;

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

struct Reference
{
    double sine;
    double cosine;
};

// Arguments with 2^-32 <= |x| < 2^20.
Reference referenceKernel(double x)
{
    const double t = std::fma(x, 0.3183098861837907, 105553116266496.0);
    const auto i = static_cast<uint32_t>(bitsOf(t)) & 127u;
    const double q = t - 105553116266496.0;
    const double r1 = std::fma(-q, 3.141592653589793, x);
    const double q2 = q * 1.224646798818428e-16;
    const double q3 = q * 3.2892513872648515e-26;
    const double r2 = r1 - q2;
    const double r = r2 - q3;
    const double rl = ((r1 - r2) - q2) + ((r2 - r) - q3);
    const double z = r * r;
    const double ps = std::fma(std::fma(-0.00019840937837243923, z, 0.008333333332083356), z,
                               -0.16666666666666652);
    const double pc =
        std::fma(std::fma(-0.001388859008578828, z, 0.0416666666554169), z, -0.49999999999999867);
    const double c = tables::kAngles[i][0], s = tables::kAngles[i][1];
    const double sl = tables::kAngles[i][2], cl = tables::kAngles[i][3];

    const double hc = std::fma(-s, r, c);
    double cc = std::fma(-std::fma(c, r, s), rl, cl);
    cc = std::fma(-r, sl, cc);
    cc = cc - std::fma(s, r, hc - c);
    cc = std::fma(-z, std::fma(r * s, ps, -(c * pc)), cc);

    const double hs = std::fma(c, r, s);
    double cs = std::fma(std::fma(-s, r, c), rl, sl);
    cs = std::fma(r, cl, cs);
    cs = cs + std::fma(c, r, s - hs);
    cs = std::fma(z, std::fma(s, pc, (c * r) * ps), cs);
    return {hs + cs, hc + cc};
}

TEST(DoubleSinCosKernel, EveryLevelGivesTheBitsOfTheSeparatelyRoundedSteps)
{
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> logMagnitude(-32.0, 20.0);
    int ran = 0;
    for (int level = 1; level < vtest::kCodeLevels; ++level)
    {
        if (!vtest::codeLevelRunnable(level)) continue;
        ++ran;
        SCOPED_TRACE(vtest::codeLevelName(level));
        auto sine = DSP_LEVEL_COPY(DspSinDoubleKernel, level);
        auto cosine = DSP_LEVEL_COPY(DspCosDoubleKernel, level);
        int mismatches = 0;
        for (int n = 0; n < 100000 && mismatches < 5; ++n)
        {
            double x = std::exp2(logMagnitude(random)) * (random() & 1 ? 1.0 : -1.0);
            if (std::fabs(x) >= 0x1p20) x = std::nextafter(0x1p20, 0.0);
            const Reference expected = referenceKernel(x);
            const bool same = bitsOf(sine(x)) == bitsOf(expected.sine) &&
                              bitsOf(cosine(x)) == bitsOf(expected.cosine);
            EXPECT_TRUE(same) << std::hexfloat << x;
            mismatches += same ? 0 : 1;
        }
    }
    if (ran == 0) GTEST_SKIP() << "this processor runs none of levels 1 to 3";
}
} // namespace
