// Complex thresholds (level 0): documented cases, the bounds each rescale keeps (16-bit GT never
// above the level, float within 2^-20 of it), elements that do not change kept bit for bit, the
// NaN rules of the value kernels, and squares beyond the component type's range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"

// Checks the level-0 complex threshold kernels in three forms: 16-bit integer, float and double.
// Rescaling kernels move an element's magnitude to the level when it lies beyond it, and value
// kernels replace such an element with a given pair. Mode 1 lowers magnitudes above the level and
// mode 0 raises those below it. The float test checks mode 2 by the mode 0 rule. The tests use
// fixed cases, seeded random rounds and inputs whose squares leave the component type's range.
// Out-of-place and in-place forms must match bit for bit.
DSP_LEVEL_IMPORT(DspThreshold16scKernel, void(int16_t, const int16_t*, int16_t*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdComplexInPlaceKernel, void(const float*, float*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdComplexKernel,
                 void(const float*, const float*, float*, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspThresholdComplexDoubleKernel,
                 void(const double*, const double*, double*, int32_t, int32_t));
using Val16 = void(const int16_t*, int16_t*, int32_t, int16_t, const int16_t*);
using ValF = void(const float*, float*, int32_t, const float*, const float*);
using ValD = void(const double*, double*, int32_t, const double*, const double*);
using ValDInPlace = void(double*, int32_t, const double*, const double*);
DSP_LEVEL_IMPORT(DspThresholdLtVal16scKernel, Val16);
DSP_LEVEL_IMPORT(DspThresholdGtVal16scKernel, Val16);
DSP_LEVEL_IMPORT(DspThresholdLtValComplexKernel, ValF);
DSP_LEVEL_IMPORT(DspThresholdGtValComplexKernel, ValF);
DSP_LEVEL_IMPORT(DspThresholdLtValComplexDoubleKernel, ValD);
DSP_LEVEL_IMPORT(DspThresholdGtValComplexDoubleKernel, ValD);
DSP_LEVEL_IMPORT(DspThresholdLtValComplexDoubleInPlaceKernel, ValDInPlace);
DSP_LEVEL_IMPORT(DspThresholdGtValComplexDoubleInPlaceKernel, ValDInPlace);

#define KERNEL(name) DSP_LEVEL_COPY(name, 0)

namespace
{
std::vector<int16_t> threshold16(std::vector<int16_t> x, int16_t level, int32_t mode)
{
    std::vector<int16_t> out(x.size());
    // The count passed is the number of complex elements, half the number of int16 values.
    KERNEL(DspThreshold16scKernel)(level, x.data(), out.data(), int32_t(x.size() / 2), mode);
    return out;
}
} // namespace

TEST(ComplexThresholdKernels, SixteenBitDocumentedCases)
{
    // (3000, 4000) has magnitude 5000, above 1000, and is scaled by 1/5 to (600, 800); (300, 400)
    // has magnitude 500 and is kept.
    EXPECT_EQ(threshold16({3000, 4000, -3000, 4000, 300, 400}, 1000, 1),
              (std::vector<int16_t>{600, 800, -600, 800, 300, 400}));
    // In mode 0 with level 10, (3, 4) is doubled to (6, 8), (0, 0) becomes (10, 0), and (6, 8)
    // sits exactly at the level, so it is kept.
    EXPECT_EQ(threshold16({3, 4, 0, 0, 6, 8}, 10, 0), (std::vector<int16_t>{6, 8, 10, 0, 6, 8}));
    EXPECT_EQ(threshold16({3, 4, -1, 0, 0, 0, -32768, -32768}, 0, 2), (std::vector<int16_t>(8, 0)));
    // The one element whose square passes 2^31 counts as above every level.
    // 32768 * sqrt(32767^2 / 2^31) = 23169.8, truncated.
    EXPECT_EQ(threshold16({-32768, -32768}, 32767, 1), (std::vector<int16_t>{-23169, -23169}));
}

TEST(ComplexThresholdKernels, SixteenBitGtNeverLeavesAMagnitudeAboveTheLevel)
{
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> part(-32768, 32767), levels(0, 32767);
    for (int round = 0; round < 200; ++round)
    {
        const int16_t level = int16_t(levels(rng));
        std::vector<int16_t> x(64);
        for (auto& v : x) v = int16_t(part(rng));
        const auto gt = threshold16(x, level, 1);
        const auto lt = threshold16(x, level, 0);
        // Squares are taken in int64, where -32768 squared twice cannot overflow, unlike an int32
        // sum.
        const int64_t l2 = int64_t{level} * level;
        for (size_t i = 0; i < x.size(); i += 2)
        {
            const int64_t m = int64_t{x[i]} * x[i] + int64_t{x[i + 1]} * x[i + 1];
            const int64_t mg = int64_t{gt[i]} * gt[i] + int64_t{gt[i + 1]} * gt[i + 1];
            // GT must leave elements at or below the level untouched, and any element it rescales
            // must end at or below the level, so truncation may only lower it.
            if (m <= l2)
                EXPECT_TRUE(gt[i] == x[i] && gt[i + 1] == x[i + 1]);
            else
                EXPECT_LE(mg, l2) << x[i] << ", " << x[i + 1] << " level " << level;
            // Only elements that LT keeps are checked; the magnitude after an LT rescale is not
            // bounded here.
            if (m >= l2)
            {
                EXPECT_TRUE(lt[i] == x[i] && lt[i + 1] == x[i + 1]);
            }
        }
    }
}

TEST(ComplexThresholdKernels, DoubleDocumentedCasesAndExtremes)
{
    const auto run = [](std::vector<double> x, double level, int32_t mode)
    {
        std::vector<double> out(x.size());
        KERNEL(DspThresholdComplexDoubleKernel)
        (&level, x.data(), out.data(), int32_t(x.size() / 2), mode);
        return out;
    };
    // (3, 4) has magnitude 5 and is scaled by 0.2, expected exactly equal to 3 * 0.2 and 4 * 0.2;
    // (0.5, 0) is below the level and kept.
    EXPECT_EQ(run({3, 4, 0.5, 0}, 1, 1), (std::vector<double>{3 * 0.2, 4 * 0.2, 0.5, 0}));
    // A zero element below the level has no direction, and becomes (level, 0).
    EXPECT_EQ(run({0, 0, 0.6, 0.8}, 1, 0)[0], 1.0);
    EXPECT_EQ(run({0, 0}, 1, 0)[1], 0.0);
    // Squares beyond the double range, large and small.
    const auto big = run({1e200, 0, -3e200, 4e200}, 1, 1);
    EXPECT_DOUBLE_EQ(big[0], 1.0);
    EXPECT_EQ(big[1], 0.0);
    EXPECT_DOUBLE_EQ(big[2], -0.6);
    EXPECT_DOUBLE_EQ(big[3], 0.8);
    // 1e-200 squared underflows to zero, yet it must still be raised to the level 1e-160 like any
    // small element.
    const auto small = run({1e-200, 0}, 1e-160, 0);
    EXPECT_DOUBLE_EQ(small[0], 1e-160);
    // In GT, a NaN component stays NaN and the other component is kept as it was.
    const auto nan = run({std::nan(""), 5}, 1, 1);
    EXPECT_TRUE(std::isnan(nan[0]));
    EXPECT_EQ(nan[1], 5.0);
}

TEST(ComplexThresholdKernels, FloatRescalesToTheLevelAndKeepsOtherElementsBitForBit)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> part(-100.0f, 100.0f);
    for (float level : {1.0f, 37.5f, 1e-3f})
        for (int mode : {1, 0, 2})
        {
            std::vector<float> x(2 * 41);
            for (auto& v : x) v = part(rng);
            // Element 0 is zero, and element 1 is exactly at the level with a negative-zero
            // imaginary part, so the bitwise check below also covers the sign of zero.
            x[0] = x[1] = 0.0f;
            x[2] = level;
            x[3] = -0.0f; // at the level: never changes
            std::vector<float> out(x.size()), inPlace = x;
            KERNEL(DspThresholdComplexKernel)(&level, x.data(), out.data(), 41, mode);
            KERNEL(DspThresholdComplexInPlaceKernel)(&level, inPlace.data(), 41, mode);
            // The out-of-place and in-place kernels must give identical bits.
            EXPECT_EQ(0, std::memcmp(out.data(), inPlace.data(), out.size() * sizeof(float)));
            const bool gt = mode == 1;
            for (size_t i = 0; i < x.size(); i += 2)
            {
                const float m = x[i] * x[i] + x[i + 1] * x[i + 1], l2 = level * level;
                if (gt ? l2 < m : m < l2)
                {
                    const double got = std::hypot(double(out[i]), double(out[i + 1]));
                    // A rescaled magnitude must be within a relative 2^-20 of the level, computed
                    // in double with hypot.
                    EXPECT_NEAR(got / level, 1.0, std::ldexp(1.0, -20)) << x[i] << ", " << x[i + 1];
                }
                else
                {
                    // Elements the mode does not change must keep their exact bits.
                    EXPECT_EQ(0, std::memcmp(&out[i], &x[i], 2 * sizeof(float))) << i;
                }
            }
        }
    // Parts whose squares overflow float.
    const float one = 1.0f;
    // 3e30 and 4e30 squared overflow float, yet magnitude 5e30 must still rescale to (0.6, -0.8).
    float big[2] = {3e30f, -4e30f}, out[2];
    KERNEL(DspThresholdComplexKernel)(&one, big, out, 1, 1);
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[1], -0.8f);
}

TEST(ComplexThresholdKernels, ValueKernelsReplaceBeyondTheLevelWithTheirNanRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The pairs are NaN with 0, (3, 4) at magnitude 5, (0.5, 0) below the level, and (30, 40)
    // above it.
    const float fx[] = {nan, 0, 3, 4, 0.5f, 0, 30, 40};
    const float level = 5, value[2] = {-1, -2};
    float lt[8], gt[8];
    KERNEL(DspThresholdLtValComplexKernel)(fx, lt, 4, &level, value);
    KERNEL(DspThresholdGtValComplexKernel)(fx, gt, 4, &level, value);
    EXPECT_TRUE(std::isnan(lt[0]));        // NaN stays in LT
    EXPECT_EQ(gt[0], -1.0f);               // and becomes the value in GT
    EXPECT_TRUE(lt[2] == 3 && gt[2] == 3); // at the level: never replaced
    EXPECT_TRUE(lt[4] == -1 && lt[5] == -2 && gt[4] == 0.5f);
    // (30, 40) has magnitude 50, so GT replaces it with (-1, -2) and LT keeps it.
    EXPECT_TRUE(lt[6] == 30 && gt[6] == -1 && gt[7] == -2);

    const double dnan = std::nan("");
    // The added fifth pair (1e200, 0) has a square beyond the double range; it counts as above the
    // level.
    const double dx[] = {dnan, 0, 3, 4, 0.5, 0, 30, 40, 1e200, 0};
    const double dlevel = 5, dvalue[2] = {-1, -2};
    double dlt[10], dgt[10], dltIn[10], dgtIn[10];
    std::memcpy(dltIn, dx, sizeof dx);
    std::memcpy(dgtIn, dx, sizeof dx);
    KERNEL(DspThresholdLtValComplexDoubleKernel)(dx, dlt, 5, &dlevel, dvalue);
    KERNEL(DspThresholdGtValComplexDoubleKernel)(dx, dgt, 5, &dlevel, dvalue);
    KERNEL(DspThresholdLtValComplexDoubleInPlaceKernel)(dltIn, 5, &dlevel, dvalue);
    KERNEL(DspThresholdGtValComplexDoubleInPlaceKernel)(dgtIn, 5, &dlevel, dvalue);
    // The in-place double kernels must match the out-of-place ones bit for bit, NaN included.
    EXPECT_EQ(0, std::memcmp(dlt, dltIn, sizeof dlt));
    EXPECT_EQ(0, std::memcmp(dgt, dgtIn, sizeof dgt));
    EXPECT_TRUE(std::isnan(dlt[0]));
    EXPECT_EQ(dgt[0], -1.0);
    EXPECT_TRUE(dlt[2] == 3 && dgt[2] == 3);
    EXPECT_TRUE(dlt[4] == -1 && dgt[4] == 0.5);
    EXPECT_TRUE(dgt[8] == -1 && dlt[8] == 1e200); // a square beyond the double range

    const int16_t sx[] = {-32768, -32768, 3, 4, 0, 1};
    const int16_t svalue[2] = {7, 9};
    int16_t slt[6], sgt[6];
    // The level 5 is passed by value here, unlike the pointer the float and double kernels take.
    KERNEL(DspThresholdLtVal16scKernel)(sx, slt, 3, 5, svalue);
    KERNEL(DspThresholdGtVal16scKernel)(sx, sgt, 3, 5, svalue);
    // (-32768, -32768) counts as above level 5, so GT replaces it with (7, 9) and LT keeps it; (0,
    // 1) is below, so LT replaces it and GT keeps it.
    EXPECT_TRUE(sgt[0] == 7 && sgt[1] == 9 && slt[0] == -32768);
    EXPECT_TRUE(slt[2] == 3 && sgt[2] == 3);
    EXPECT_TRUE(slt[4] == 7 && slt[5] == 9 && sgt[4] == 0);
}
