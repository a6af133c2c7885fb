// The feedback and feed-forward passes on their own, at every code level: every count against a
// long-double recursion or convolution, nothing written outside the outputs, float outputs as the
// rounded doubles, and the same bits at every level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "IirTestSupport.h"
#include "core/DspLevelExport.h"
#include "support/CodeLevels.h"

// Each import lets DSP_LEVEL_COPY name a given level's copy of that kernel in the helpers below.
DSP_LEVEL_IMPORT(DspIirBlockIir, void(const double* w, double* y, int64_t count,
                                      const double* fbMatrix, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockIirToFloat, void(const double* w, double* y, int64_t count,
                                             const double* fbMatrix, int32_t order, float* out));
DSP_LEVEL_IMPORT(DspIirBiquadBlockIirDouble,
                 void(const double* w, double* y, int64_t count, const double* fbMatrix));
DSP_LEVEL_IMPORT(DspIirBlockFirFromFloat, void(const float* src, double* dst, int64_t count,
                                               const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFir, void(const double* src, double* dst, int64_t count,
                                      const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBiquadBlockFirDouble,
                 void(const double* src, double* dst, int64_t count, const double* ffPairs));
DSP_LEVEL_IMPORT(DspIirStateSizeDirectImpl, DspStatus(int32_t order, int32_t* size, int32_t magic));
DSP_LEVEL_IMPORT(DspIirStateSizeBiquadImpl,
                 DspStatus(int32_t numSections, int32_t* size, int32_t magic));
DSP_LEVEL_IMPORT(DspIirInitDirectImpl,
                 DspStatus(DspIirState** ppState, const double* taps, int32_t order,
                           const double* delayLine, uint8_t* buffer, int32_t magic));
DSP_LEVEL_IMPORT(DspIirInitBiquadImpl,
                 DspStatus(DspIirState** ppState, const double* taps, int32_t numSections,
                           const double* delayLine, uint8_t* buffer, int32_t magic));

namespace
{
// The feedback pass of a level: the float form when out is given; for order 2 and an odd count
// the double cascade's own pass (the tests alternate it with the general one), else the general.
void iirFeedback(int level, const double* w, double* y, int64_t count, const double* fbMatrix,
                 int32_t order, float* out)
{
    if (out)
        DSP_LEVEL_COPY(DspIirBlockIirToFloat, level)(w, y, count, fbMatrix, order, out);
    else if (order == 2 && count % 2 == 1)
        DSP_LEVEL_COPY(DspIirBiquadBlockIirDouble, level)(w, y, count, fbMatrix);
    else
        DSP_LEVEL_COPY(DspIirBlockIir, level)(w, y, count, fbMatrix, order);
}

// The feed-forward pass of a level over float input when srcFloat is given, else over double
// input, with the same choice of the cascade's own pass.
void iirFeedForward(int level, const float* srcFloat, const double* srcDouble, double* dst,
                    int64_t count, const double* ffPairs, int32_t order)
{
    if (srcFloat)
        DSP_LEVEL_COPY(DspIirBlockFirFromFloat, level)(srcFloat, dst, count, ffPairs, order);
    else if (order == 2 && count % 2 == 1)
        DSP_LEVEL_COPY(DspIirBiquadBlockFirDouble, level)(srcDouble, dst, count, ffPairs);
    else
        DSP_LEVEL_COPY(DspIirBlockFir, level)(srcDouble, dst, count, ffPairs, order);
}

// Unlike the level-0 probe, the cascade size here goes through each level's own
// DspIirStateSizeBiquadImpl.
DspStatus iirSharedSize(int level, bool cascade, int32_t count, int32_t* size, int32_t magic)
{
    return cascade ? DSP_LEVEL_COPY(DspIirStateSizeBiquadImpl, level)(count, size, magic)
                   : DSP_LEVEL_COPY(DspIirStateSizeDirectImpl, level)(count, size, magic);
}

DspStatus iirSharedInit(int level, bool cascade, DspIirState** ppState, const double* taps,
                        int32_t count, const double* delayLine, uint8_t* buffer, int32_t magic)
{
    return cascade ? DSP_LEVEL_COPY(DspIirInitBiquadImpl, level)(ppState, taps, count, delayLine,
                                                                 buffer, magic)
                   : DSP_LEVEL_COPY(DspIirInitDirectImpl, level)(ppState, taps, count, delayLine,
                                                                 buffer, magic);
}
} // namespace

namespace
{
using namespace iirtest;

// Sentinels fill the slots past each output range, so any write beyond count shows up as a changed
// value.
constexpr double kSentinel = 1234.5;
constexpr float kFloatSentinel = -999.0f;

// A stable direct form of the given order with random taps, initialised through the library so
// the passes get the tables it builds.
struct Tables
{
    std::vector<double> taps;
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;

    // taps holds order + 1 feed-forward taps, then a0 = 1.25, then order feedback taps. Each
    // feedback tap is below 0.8/order in magnitude, so after dividing by a0 their magnitudes sum
    // to under 0.64. That keeps every pole inside the unit circle for every order tested.
    Tables(int order, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        taps.assign(2 * (order + 1), 0.0);
        for (int i = 0; i <= order; ++i) taps[i] = u(rng);
        taps[order + 1] = 1.25;
        for (int k = 1; k <= order; ++k) taps[order + 1 + k] = 0.8 * u(rng) / order;
        buffer = StateBuffer::direct(order);
        EXPECT_EQ(DspIirInitDirect(&state, taps.data(), order, nullptr, buffer->data()), 0);
    }
    // beta and alpha divide by a0. For order 2, taps has 6 entries and a0 sits at taps[3], so
    // alpha(k) reads taps[3 + k] / 1.25.
    double beta(int i) const { return taps[i] / 1.25; }
    double alpha(int k) const { return taps[taps.size() / 2 + k] / 1.25; }
};

class IirKernels : public vtest::CodeLevelTest
{
};

TEST_P(IirKernels, FeedbackPassFollowsTheRecursionForEveryCount)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int order = 1; order <= 9; ++order)
    {
        const Tables t(order, 100 + order);
        for (int count = 0; count <= 21; ++count)
        {
            SCOPED_TRACE(testing::Message() << "order " << order << ", count " << count);
            // w gets one slot past count, and y gets two past order + count. Only w[count]'s
            // neighbour y[order + count] and out[order + count] are checked as sentinels.
            std::vector<double> w(count + 1, kSentinel), y(order + count + 2, kSentinel);
            for (int k = 0; k < count; ++k) w[k] = u(rng);
            // The first order entries of y are the previous outputs that the pass reads. New
            // outputs land at y[order] through y[order + count - 1].
            for (int k = 0; k < order; ++k) y[k] = u(rng);
            // The reference applies ref[order + m] = w[m] - sum over k of alpha(k) * ref[order + m
            // - k] in long double. For order 1 this gives ref[1] = w[0] - alpha(1) * y[0].
            std::vector<long double> ref(y.begin(), y.begin() + order);
            for (int m = 0; m < count; ++m)
            {
                long double acc = w[m];
                for (int k = 1; k <= order; ++k)
                    acc -= (long double)t.alpha(k) * ref[order + m - k];
                ref.push_back(acc);
            }
            std::vector<double> yFloatRun = y;
            std::vector<float> out(order + count + 2, kFloatSentinel);
            iirFeedback(level(), w.data(), y.data(), count, t.state->fbMatrix, order, nullptr);
            iirFeedback(level(), w.data(), yFloatRun.data(), count, t.state->fbMatrix, order,
                        out.data());
            // The loop starts at 0, so it also checks that the previous outputs were left
            // untouched.
            for (int m = 0; m < order + count; ++m)
                EXPECT_NEAR(y[m], (double)ref[m], 1e-14) << "output " << m;
            EXPECT_EQ(y[order + count], kSentinel);
            // The float output is written only at indices order through order + count - 1, which
            // are the same indices the pass fills in y.
            for (int m = 0; m < order; ++m) EXPECT_EQ(out[m], kFloatSentinel);
            for (int m = order; m < order + count; ++m)
            {
                EXPECT_EQ(yFloatRun[m], y[m]) << "the float form runs the same arithmetic";
                EXPECT_EQ(out[m], static_cast<float>(y[m]));
            }
            EXPECT_EQ(out[order + count], kFloatSentinel);

            // y0 shares only the previous outputs with y, and its tail keeps the sentinels. The
            // memcmp over the whole vector therefore also compares the untouched slots.
            std::vector<double> y0(y.size(), kSentinel);
            std::copy(y.begin(), y.begin() + order, y0.begin());
            iirFeedback(0, w.data(), y0.data(), count, t.state->fbMatrix, order, nullptr);
            EXPECT_EQ(std::memcmp(y0.data(), y.data(), y.size() * sizeof(double)), 0)
                << "level 0 gives the same bits";
        }
    }
}

// Started from y = h_0 .. h_(N-1) with every w zero, a pass continues the all-pole impulse
// response h_N, h_(N+1), ...
TEST_P(IirKernels, FeedbackPassContinuesTheImpulseResponse)
{
    for (int order : {1, 2, 3, 4, 6})
    {
        const Tables t(order, 200 + order);
        const int count = 37;
        // h is the impulse response of 1/A: h_0 = 1, and h_m = -sum of alpha(k) * h_(m-k) for k up
        // to the smaller of order and m. For order 1 this gives h_m = (-alpha(1))^m.
        std::vector<long double> h{1.0L};
        for (int m = 1; m < order + count; ++m)
        {
            long double acc = 0;
            for (int k = 1; k <= order && k <= m; ++k) acc -= (long double)t.alpha(k) * h[m - k];
            h.push_back(acc);
        }
        // With every w zero, the pass is driven only by the seeded outputs, so it must carry the
        // recursion on from h_order.
        std::vector<double> y(order + count), w(count, 0.0);
        for (int m = 0; m < order; ++m) y[m] = (double)h[m];
        iirFeedback(level(), w.data(), y.data(), count, t.state->fbMatrix, order, nullptr);
        for (int m = order; m < order + count; ++m)
            EXPECT_NEAR(y[m], (double)h[m], 1e-14) << "order " << order << ", h_" << m;
    }
}

TEST_P(IirKernels, FeedForwardPassesConvolveForEveryCountAndAlignment)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int order = 1; order <= 9; ++order)
    {
        const Tables t(order, 300 + order);
        for (int count = 0; count <= 40; ++count)
            for (int offset = 0; offset < 3; ++offset) // unaligned sources too
            {
                SCOPED_TRACE(testing::Message()
                             << "order " << order << ", count " << count << ", offset " << offset);
                // Output k reads xf[offset + k] through xf[offset + k + order], so the input
                // starts order samples before the first output. For order 2 and k = 0, beta(2),
                // beta(1) and beta(0) weight xf[offset], xf[offset + 1] and xf[offset + 2].
                std::vector<float> xf(count + order + offset);
                for (float& v : xf) v = u(rng);
                // Every float fits a double exactly, so the double-input pass must match the
                // float-input pass bit for bit, not just within tolerance.
                std::vector<double> xd(xf.begin(), xf.end());
                std::vector<double> fromFloat(count + 1, kSentinel),
                    fromDouble(count + 1, kSentinel);
                iirFeedForward(level(), xf.data() + offset, nullptr, fromFloat.data(), count,
                               t.state->ffPairs, order);
                iirFeedForward(level(), nullptr, xd.data() + offset, fromDouble.data(), count,
                               t.state->ffPairs, order);
                for (int k = 0; k < count; ++k)
                {
                    long double ref = 0;
                    for (int j = 0; j <= order; ++j)
                        ref += (long double)t.beta(j) * xf[offset + k + order - j];
                    EXPECT_NEAR(fromFloat[k], (double)ref, 1e-14) << "output " << k;
                    EXPECT_EQ(fromDouble[k], fromFloat[k]) << "floats are widened exactly";
                }
                EXPECT_EQ(fromFloat[count], kSentinel);
                EXPECT_EQ(fromDouble[count], kSentinel);

                std::vector<double> level0(count + 1, kSentinel);
                iirFeedForward(0, xf.data() + offset, nullptr, level0.data(), count,
                               t.state->ffPairs, order);
                // The byte count is level0.size() times 8, the size of a double, so the tail
                // sentinel is compared too.
                EXPECT_EQ(std::memcmp(level0.data(), fromFloat.data(), level0.size() * 8), 0);
            }
    }
}

// The size and initialisation bodies that the double-precision family shares: its states have no
// output block, and the double direct form's outputWork is its work block.
TEST_P(IirKernels, SharedBodiesServeTheDoubleForms)
{
    for (int32_t n : {1, 2, 4, 8, 9, 40})
    {
        int32_t floatSize = 0, doubleSize = 0;
        ASSERT_EQ(iirSharedSize(level(), false, n, &floatSize, dsp::kIirMagicFloatDirect), 0);
        ASSERT_EQ(iirSharedSize(level(), false, n, &doubleSize, dsp::kIirMagicDoubleDirect), 0);
        // For each n tried, each double form needs exactly 8192 bytes less than its float
        // counterpart.
        EXPECT_EQ(doubleSize, floatSize - 8192) << "order " << n;
        ASSERT_EQ(iirSharedSize(level(), true, n, &floatSize, dsp::kIirMagicFloatBiquad), 0);
        ASSERT_EQ(iirSharedSize(level(), true, n, &doubleSize, dsp::kIirMagicDoubleBiquad), 0);
        EXPECT_EQ(doubleSize, floatSize - 8192) << n << " sections";
    }
    int32_t size = 0;
    ASSERT_EQ(iirSharedSize(level(), false, 1, &size, dsp::kIirMagicDoubleDirect), 0);
    // At order 1, level 0 expects 576 bytes less than the other levels.
    EXPECT_EQ(size, level() == 0 ? 9360 : 9936);
    // A count of INT32_MAX must be refused with status -25 by both the direct and the cascade size
    // bodies.
    EXPECT_EQ(iirSharedSize(level(), false, INT32_MAX, &size, dsp::kIirMagicDoubleDirect), -25);
    EXPECT_EQ(iirSharedSize(level(), true, INT32_MAX, &size, dsp::kIirMagicDoubleBiquad), -25);

    const DirectDesign design = directOfOrder(3);
    ASSERT_EQ(iirSharedSize(level(), false, 3, &size, dsp::kIirMagicDoubleDirect), 0);
    StateBuffer direct(size, 8);
    DspIirState* state = nullptr;
    ASSERT_EQ(iirSharedInit(level(), false, &state, design.taps().data(), 3, nullptr, direct.data(),
                            dsp::kIirMagicDoubleDirect),
              0);
    EXPECT_EQ(state->magic, dsp::kIirMagicDoubleDirect);
    EXPECT_EQ(state->outputWork, state->work);
    // work + 1024 doubles is 8192 bytes past work. That point must fall 64 bytes before the end of
    // the reported size, in the direct form here and in the cascade below.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(state->work + 1024) - reinterpret_cast<uint8_t*>(state),
              size - 64);
    double d[3];
    EXPECT_EQ(DspIirGetDelayLine(state, d), -13) << "the float accessors refuse a double state";
    EXPECT_TRUE(direct.guardsIntact());

    const std::vector<double> taps = cascadeTaps(cascadeOfSize(2));
    ASSERT_EQ(iirSharedSize(level(), true, 2, &size, dsp::kIirMagicDoubleBiquad), 0);
    StateBuffer cascade(size, 0);
    ASSERT_EQ(iirSharedInit(level(), true, &state, taps.data(), 2, nullptr, cascade.data(),
                            dsp::kIirMagicDoubleBiquad),
              0);
    EXPECT_EQ(state->magic, dsp::kIirMagicDoubleBiquad);
    EXPECT_EQ(state->outputWork, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(state->work + 1024) - reinterpret_cast<uint8_t*>(state),
              size - 64);
    EXPECT_TRUE(cascade.guardsIntact());
}

// The fixture runs once per code level, and level() gives the level of the current run.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirKernels);
} // namespace
