// The APX level's plan and transforms of orders 9 to 18 in its large-order routines: the sizes the
// plan reports, the layout and root table it writes inside exactly that many bytes, and the
// transforms at orders 9 and 14 (in-block stages only) and 15 and 18 (one and four cross-block
// stages) against FFTW in double, both directions, in place and out of place (the destination
// also 8 bytes off a boundary, which gives the in-place bits), unscaled and scaled by 1/N, where
// the scale lands once: the scaled bits are the unscaled ones times the scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fft/FftRootPlan.h"
#include "fft/FftTables.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;

constexpr int kSineOrder = 18; // the plan's radix twiddles are those of order 18
constexpr int64_t kRadixBytes = 2097152;

int64_t up64(int64_t bytes)
{
    return (bytes + 63) & ~int64_t{63};
}

class RootPlan : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!vtest::codeLevelRunnable(3)) return;
        sine_ = new GuardedBuffer<float>((int64_t{1} << kSineOrder) / 4 + 1);
        dsp::apx::DspFftMakeSineTable_Apx(kSineOrder, sine_->data());
    }
    static void TearDownTestSuite()
    {
        delete sine_;
        sine_ = nullptr;
    }
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(3)) GTEST_SKIP() << "this processor cannot run APX code";
    }
    static const float* sine() { return sine_->data(); }

private:
    static GuardedBuffer<float>* sine_;
};
GuardedBuffer<float>* RootPlan::sine_ = nullptr;

// A record and its table area of exactly the reported size, the plan built in it.
struct Plan
{
    explicit Plan(int order, const float* sine)
    {
        int32_t tableBytes = 0, initBytes = -1, workBytes = 0;
        dsp::apx::DspFftGetRootPlanSizes_Apx(order, &tableBytes, &initBytes, &workBytes);
        area = std::make_unique<GuardedBuffer<uint8_t>>(static_cast<std::size_t>(tableBytes));
        spec.header.orderOrLength = order;
        spec.bitReverse = area->data();
        end = dsp::apx::DspFftInitRootPlan_Apx(&spec, order, sine, kSineOrder, area->data());
    }
    dsp::DspFftSpecInner spec{};
    std::unique_ptr<GuardedBuffer<uint8_t>> area;
    void* end = nullptr;
};

TEST_F(RootPlan, SizesHoldTheBitReverseAndRootTablesAndTheReservedRadixTables)
{
    for (int order = 9; order <= 18; ++order)
    {
        const int64_t n = int64_t{1} << order;
        int32_t tableBytes = 0, initBytes = -1, workBytes = 0;
        dsp::apx::DspFftGetRootPlanSizes_Apx(order, &tableBytes, &initBytes, &workBytes);
        EXPECT_EQ(tableBytes, up64(n + 4) + up64(2 * n) + kRadixBytes + 64) << order;
        EXPECT_EQ(initBytes, 0) << order;
        EXPECT_EQ(workBytes, kRadixBytes) << order;
    }
}

TEST_F(RootPlan, InitLaysOutItsTablesInsideTheReportedSize)
{
    for (int order : {9, 14, 18})
    {
        const int64_t n = int64_t{1} << order;
        const Plan plan(order, sine());
        const auto* base = plan.area->data();
        EXPECT_EQ(plan.spec.twiddles, base + up64(n + 4)) << order;
        EXPECT_EQ(plan.spec.rootTwiddles, base + up64(n + 4) + kRadixBytes) << order;
        EXPECT_EQ(plan.end, base + up64(n + 4) + kRadixBytes + up64(2 * n)) << order;
        EXPECT_EQ(plan.spec.header.workSize, kRadixBytes) << order;
        EXPECT_TRUE(plan.area->guardsIntact()) << order;

        // Pair k: (cos, -sin)(2 pi k / N), pair 0 exactly (1, -0).
        const auto* roots = static_cast<const float*>(plan.spec.rootTwiddles);
        EXPECT_EQ(bitsOf(roots[0]), bitsOf(1.0f)) << order;
        EXPECT_EQ(bitsOf(roots[1]), bitsOf(-0.0f)) << order;
        double worst = 0.0;
        for (int64_t k = 0; k < n / 4; ++k)
            worst = std::max(
                {worst, std::abs(roots[2 * k] - std::cos(2.0 * M_PI * double(k) / double(n))),
                 std::abs(roots[2 * k + 1] + std::sin(2.0 * M_PI * double(k) / double(n)))});
        EXPECT_LE(worst, 6e-8) << order;
    }
}

struct Direction
{
    void (*transform)(const dsp::DspFftSpecInner*, const float*, float*, int32_t, float*);
    int sigma;
    const char* name;
};
const Direction kDirections[] = {{dsp::apx::DspFftForwardRootPlan_Apx, -1, "forward"},
                                 {dsp::apx::DspFftInverseRootPlan_Apx, 1, "inverse"}};

// One transform of x: in place, or out of place into a destination `misalign` bytes past a
// boundary; the source must be unchanged afterwards.
std::vector<float> run(const Direction& d, const dsp::DspFftSpecInner& spec, int order,
                       const std::vector<float>& x, bool inPlace, std::size_t misalign)
{
    GuardedBuffer<float> src(x.size()), dst(x.size(), misalign);
    std::memcpy(src.data(), x.data(), x.size() * sizeof(float));
    float* const out = inPlace ? src.data() : dst.data();
    d.transform(&spec, src.data(), out, order, nullptr);
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact()) << d.name << ", order " << order;
    if (!inPlace)
    {
        EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(float)), 0)
            << d.name << ", order " << order << ": the source changed";
    }
    return {out, out + x.size()};
}

class RootPlanTransform : public RootPlan, public ::testing::WithParamInterface<int>
{
};

TEST_P(RootPlanTransform, GivesTheDftWhereverItWritesAndScalesOnce)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    Plan plan(order, sine());
    const std::vector<float> x = ffttest::randomFloats(2 * n, 500 + order);
    for (const Direction& d : kDirections)
    {
        const std::string what = std::string(d.name) + ", order " + std::to_string(order);
        plan.spec.header.forwardScaled = plan.spec.header.inverseScaled = 0;
        plan.spec.header.scale = 0.0f;
        const std::vector<float> inPlace = run(d, plan.spec, order, x, true, 0);
        for (const std::size_t misalign : {std::size_t{0}, std::size_t{8}})
        {
            const std::vector<float> out = run(d, plan.spec, order, x, false, misalign);
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(bitsOf(out[i]), bitsOf(inPlace[i]))
                    << what << ", destination +" << misalign << ", float " << i;
        }

        const std::vector<std::complex<double>> ref = ffttest::fftwDouble(x, d.sigma);
        double worst = 0.0, peak = 0.0;
        for (int64_t k = 0; k < n; ++k)
        {
            worst = std::max(
                worst, std::abs(std::complex<double>(inPlace[2 * k], inPlace[2 * k + 1]) - ref[k]));
            peak = std::max(peak, std::abs(ref[k]));
        }
        EXPECT_LE(worst / peak, 4e-7 * (order + 2)) << what;

        // Only the flag of the transform's own direction scales, by the record's scale, once.
        const float scale = 1.0f / static_cast<float>(n);
        plan.spec.header.scale = scale;
        (d.sigma < 0 ? plan.spec.header.inverseScaled : plan.spec.header.forwardScaled) = 1;
        const std::vector<float> otherFlag = run(d, plan.spec, order, x, true, 0);
        (d.sigma < 0 ? plan.spec.header.forwardScaled : plan.spec.header.inverseScaled) = 1;
        const std::vector<float> scaled = run(d, plan.spec, order, x, false, 8);
        for (std::size_t i = 0; i < scaled.size(); ++i)
        {
            ASSERT_EQ(bitsOf(otherFlag[i]), bitsOf(inPlace[i])) << what << ", float " << i;
            ASSERT_EQ(bitsOf(scaled[i]), bitsOf(inPlace[i] * scale)) << what << ", float " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, RootPlanTransform, ::testing::Values(9, 14, 15, 18),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Order" + std::to_string(info.param); });
} // namespace
