// The sine and cosine kernels against double precision: random arguments over every exponent, the
// known worst cases, the FFT table angles, and (on request) every float below each threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "TrigTestSupport.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;
using vtest::Trig;
using vtest::TrigKernel;

// The largest error a kernel may show: in units in the last place up to its threshold (slot 2:
// absolute), in units in the last place above it.
struct Bounds
{
    double belowUlp;
    double belowAbsolute;
    double aboveUlp;
};

Bounds boundsOf(const TrigKernel& k)
{
    // The SSE4.2 level rounds twice where the others fuse, a little less accurately.
    const bool fused = k.level >= 1;
    switch (k.slot)
    {
    case 0:
        return {fused ? 2.5 : 2.6, 1.0, 0.6};
    case 1:
        return {fused ? 0.9 : 1.0, 1.0, 0.6};
    default:
        return {1e30, fused ? 1.52e-4 : 1.53e-4, 0.6};
    }
}

struct Worst
{
    double belowUlp = 0, belowAbsolute = 0, aboveUlp = 0;
    float belowUlpAt = 0, belowAbsoluteAt = 0, aboveUlpAt = 0;
};

// Checks the kernel on x against the references, keeping the worst errors.
void measure(const TrigKernel& k, const std::vector<float>& x, const std::vector<double>& exact,
             Worst& worst)
{
    std::vector<float> y(x.size());
    ASSERT_EQ(vtest::kernelOf(k)(x.data(), y.data(), static_cast<int32_t>(x.size())), DspOk);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double ulps = vtest::ulpError(y[i], exact[i]);
        if (std::fabs(x[i]) <= k.threshold)
        {
            const double absolute = std::fabs(double(y[i]) - exact[i]);
            if (ulps > worst.belowUlp) worst.belowUlp = ulps, worst.belowUlpAt = x[i];
            if (absolute > worst.belowAbsolute)
                worst.belowAbsolute = absolute, worst.belowAbsoluteAt = x[i];
        }
        else if (ulps > worst.aboveUlp)
        {
            worst.aboveUlp = ulps, worst.aboveUlpAt = x[i];
        }
    }
}

void expectWithinBounds(const TrigKernel& k, const Worst& worst)
{
    const Bounds bounds = boundsOf(k);
    EXPECT_LE(worst.belowUlp, bounds.belowUlp) << vtest::trigName(k) << " at " << worst.belowUlpAt;
    EXPECT_LE(worst.belowAbsolute, bounds.belowAbsolute)
        << vtest::trigName(k) << " at " << worst.belowAbsoluteAt;
    EXPECT_LE(worst.aboveUlp, bounds.aboveUlp) << vtest::trigName(k) << " at " << worst.aboveUlpAt;
    std::printf("%-15s below: %.3f ulp (%.9g), %.3g abs; above: %.3f ulp (%.9g)\n",
                vtest::trigName(k).c_str(), worst.belowUlp, worst.belowUlpAt, worst.belowAbsolute,
                worst.aboveUlp, worst.aboveUlpAt);
}

// Arguments where some kernel comes closest to its bound.
const uint32_t kKnownWorstCases[] = {0x43914288, 0x3FC90FDB, 0x40490FDB, 0x461C4000, 0x461C4001,
                                     0x49000000, 0x49000001, 0x7F7FFFFF, 0x5E0AC723};

// 10^7 arguments: random patterns up to 10000, up to 2^19 and over the whole finite range, signs
// mixed, and the known worst cases.
std::vector<float> randomArguments()
{
    std::mt19937 random(20261212);
    std::vector<float> x;
    x.reserve(10000000);
    for (uint32_t bits : kKnownWorstCases)
    {
        x.push_back(floatOf(bits));
        x.push_back(-floatOf(bits));
    }
    const uint32_t below = bitsOf(10000.0f), middle = bitsOf(524288.0f), top = 0x7F7FFFFF;
    while (x.size() < 10000000)
    {
        const uint32_t r = random();
        const uint32_t kind = r % 8;
        const uint32_t limit = kind < 5 ? below : kind < 6 ? middle : top;
        const uint32_t low = kind == 5 ? below : 0;
        const uint32_t bits = low + static_cast<uint32_t>(random()) % (limit - low + 1);
        x.push_back(floatOf(bits | (r & 0x80000000u)));
    }
    return x;
}

TEST(TrigAccuracy, RandomArgumentsStayWithinEachKernelsBound)
{
    const std::vector<float> x = randomArguments();
    for (Trig function : {Trig::sine, Trig::cosine})
    {
        std::vector<double> exact(x.size());
        for (size_t i = 0; i < x.size(); ++i) exact[i] = vtest::referenceTrig(function, x[i]);
        for (const TrigKernel& k : vtest::trigKernels())
        {
            if (k.function != function || !vtest::runsLevel(k.level)) continue;
            Worst worst;
            measure(k, x, exact, worst);
            expectWithinBounds(k, worst);
        }
    }
}

// The angles of the FFT sine tables, i 2 pi / N for i up to N/8: slot 1 within one unit in the last
// place, sin 0 exactly 0.
TEST(TrigAccuracy, FftTableAnglesAreWithinOneUlp)
{
    for (int order = 11; order <= 20; order += 3)
    {
        const int n = 1 << order;
        std::vector<float> angles(n / 8 + 1);
        for (int i = 0; i <= n / 8; ++i) angles[i] = static_cast<float>(i * 2.0 * M_PI / n);
        for (const TrigKernel& k : vtest::trigKernels())
        {
            if (k.slot != 1 || !vtest::runsLevel(k.level)) continue;
            std::vector<float> y(angles.size());
            ASSERT_EQ(vtest::kernelOf(k)(angles.data(), y.data(), int32_t(y.size())), DspOk);
            if (k.function == Trig::sine)
            {
                EXPECT_EQ(bitsOf(y[0]), 0u);
            }
            for (size_t i = 0; i < y.size(); ++i)
                ASSERT_LE(vtest::ulpError(y[i], vtest::referenceTrig(k.function, angles[i])), 1.0)
                    << vtest::trigName(k) << " order " << order << " i " << i;
        }
    }
}

// Every non-negative float up to each kernel's threshold (the odd and even symmetry covers the
// negative ones). Long: run on request with --gtest_also_run_disabled_tests.
TEST(TrigAccuracy, DISABLED_EveryArgumentBelowTheThreshold)
{
    constexpr size_t kChunk = 1 << 20;
    std::vector<float> x(kChunk);
    std::vector<double> exact(kChunk);
    for (const TrigKernel& k : vtest::trigKernels())
    {
        if (!vtest::runsLevel(k.level)) continue;
        Worst worst;
        const uint32_t last = bitsOf(k.threshold);
        for (uint64_t start = 0; start <= last; start += kChunk)
        {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(kChunk, last + 1 - start));
            x.resize(count);
            exact.resize(count);
            for (size_t i = 0; i < count; ++i)
            {
                x[i] = floatOf(static_cast<uint32_t>(start + i));
                exact[i] = vtest::referenceTrig(k.function, x[i]);
            }
            measure(k, x, exact, worst);
        }
        expectWithinBounds(k, worst);
    }
}
} // namespace
