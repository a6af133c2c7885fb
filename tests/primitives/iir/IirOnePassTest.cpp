// The one-pass kernels, which compute each group's feed-forward values in registers and resolve
// its feedback at once, against the separate feed-forward and feedback passes they stand for, bit
// for bit at every code level: the float cascade's block path against the section-at-a-time
// composition (outputs and delay pairs, every section count up to six, every block length
// residue, in place and out of place), and the float direct form's pass of orders 1 to 4 against
// the two passes (every count residue).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "IirTestSupport.h"
#include "core/DspLevelExport.h"
#include "support/CodeLevels.h"

DSP_LEVEL_IMPORT(DspIirDirectBlockFromFloat,
                 void(const float* x, double* y, int64_t count, const double* ffPairs,
                      const double* fbMatrix, int32_t order, float* out));
DSP_LEVEL_IMPORT(DspIirCascadeBlockFloat,
                 void(const float* x, float* out, int32_t c, DspIirState* state));
DSP_LEVEL_IMPORT(DspIirBlockIir, void(const double* w, double* y, int64_t count,
                                      const double* fbMatrix, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockIirToFloat, void(const double* w, double* y, int64_t count,
                                             const double* fbMatrix, int32_t order, float* out));
DSP_LEVEL_IMPORT(DspIirBlockFirFromFloat, void(const float* src, double* dst, int64_t count,
                                               const double* ffPairs, int32_t order));
DSP_LEVEL_IMPORT(DspIirBlockFir, void(const double* src, double* dst, int64_t count,
                                      const double* ffPairs, int32_t order));

namespace
{
using namespace iirtest;

// The section-at-a-time block path: each section's feed-forward pass over the whole block, its
// first two outputs from the delay pair, its feedback pass, then its delay pair.
void sectionAtATime(int level, const float* x, float* out, int32_t c, DspIirState* state)
{
    double* work = state->work;
    double* y = state->outputWork;
    const int32_t sections = state->numSections;
    for (int32_t s = 0; s < sections; ++s)
    {
        const double* taps = state->taps + 5 * s;
        const double* ff = state->ffPairs + 6 * s;
        const double* fb = state->fbMatrix + 20 * s;
        double* d = state->delayLine + 2 * s;
        const double b0 = taps[0], b1 = taps[1], a1 = taps[3];
        double x0, x1, xLast2, xLast1;
        if (s == 0)
        {
            DSP_LEVEL_COPY(DspIirBlockFirFromFloat, level)(x, work, c - 2, ff, 2);
            x0 = x[0], x1 = x[1], xLast2 = x[c - 2], xLast1 = x[c - 1];
        }
        else
        {
            DSP_LEVEL_COPY(DspIirBlockFir, level)(y, work, c - 2, ff, 2);
            x0 = y[0], x1 = y[1], xLast2 = y[c - 2], xLast1 = y[c - 1];
        }
        const double y0 = b0 * x0 + d[0];
        const double y1 = b0 * x1 + (b1 * x0 + (d[1] - a1 * y0));
        y[0] = y0;
        y[1] = y1;
        d[0] = ff[2] * xLast1 + ff[4] * xLast2;
        d[1] = ff[4] * xLast1;
        if (s + 1 < sections)
        {
            DSP_LEVEL_COPY(DspIirBlockIir, level)(work, y, c - 2, fb, 2);
        }
        else
        {
            out[0] = static_cast<float>(y0);
            out[1] = static_cast<float>(y1);
            DSP_LEVEL_COPY(DspIirBlockIirToFloat, level)(work, y, c - 2, fb, 2, out);
        }
        const double c1 = fb[0], c2 = fb[4];
        d[0] = (c1 * y[c - 1] + c2 * y[c - 2]) + d[0];
        d[1] = c2 * y[c - 1] + d[1];
    }
}

// A cascade of stable random sections (unnormalised, so that a0 matters) from a random delay
// line, initialised through the library.
struct Cascade
{
    std::unique_ptr<StateBuffer> buffer;
    DspIirState* state = nullptr;

    Cascade(int sections, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> taps, delay(2 * sections);
        for (int s = 0; s < sections; ++s)
        {
            const double a0 = 1.0 + 0.5 * u(rng);
            const double r = 0.5 + 0.45 * (u(rng) + 1.0) / 2, theta = 3.0 * (u(rng) + 1.0) / 2;
            const double row[6] = {u(rng),    u(rng), u(rng), a0, -2 * r * std::cos(theta) * a0,
                                   r * r * a0};
            taps.insert(taps.end(), row, row + 6);
        }
        for (double& v : delay) v = u(rng);
        buffer = StateBuffer::biquad(sections);
        EXPECT_EQ(DspIirInitBiquad(&state, taps.data(), sections, delay.data(), buffer->data()), 0);
    }

    std::vector<double> delayLine() const
    {
        return {state->delayLine, state->delayLine + 2 * state->numSections};
    }
};

class IirOnePass : public vtest::CodeLevelTest
{
};

TEST_P(IirOnePass, GivesTheBitsOfTheSectionAtATimePath)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int sections = 1; sections <= 6; ++sections)
    {
        // Every residue of the feedback's groups of four, short blocks and the longest.
        std::vector<int32_t> lengths;
        for (int32_t c = 4 * sections + 1; c <= 4 * sections + 9; ++c) lengths.push_back(c);
        for (int32_t c : {61, 62, 63, 64, 512, 1021, 1022, 1023, 1024})
            if (c > 4 * sections) lengths.push_back(c);
        for (const int32_t c : lengths)
            for (const bool inPlace : {false, true})
            {
                SCOPED_TRACE(::testing::Message()
                             << sections << " sections, " << c << " samples, in place " << inPlace);
                const unsigned seed = static_cast<unsigned>(100 * sections + c);
                Cascade ours(sections, seed), reference(sections, seed);
                std::vector<float> x(c);
                for (float& v : x) v = u(rng);
                // Two blocks in a row, so that the second starts from the delay pairs the
                // first left.
                for (int block = 0; block < 2; ++block)
                {
                    std::vector<float> expected(c, -7.0f), got(c, -7.0f);
                    sectionAtATime(level(), x.data(), expected.data(), c, reference.state);
                    if (inPlace)
                    {
                        got = x;
                        DSP_LEVEL_COPY(DspIirCascadeBlockFloat, level())
                        (got.data(), got.data(), c, ours.state);
                    }
                    else
                    {
                        DSP_LEVEL_COPY(DspIirCascadeBlockFloat, level())
                        (x.data(), got.data(), c, ours.state);
                    }
                    ASSERT_TRUE(sameBits(got, expected));
                    const auto d = ours.delayLine(), e = reference.delayLine();
                    ASSERT_EQ(std::memcmp(d.data(), e.data(), d.size() * sizeof(double)), 0);
                    x = expected;
                }
            }
    }
}

// The same at every level: the block path gives the bits of level 0.
TEST_P(IirOnePass, EveryLevelGivesTheBitsOfLevelZero)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int sections = 1; sections <= 5; ++sections)
        for (const int32_t c : {4 * sections + 1, 4 * sections + 2, 333, 1024})
        {
            std::vector<float> x(c);
            for (float& v : x) v = u(rng);
            Cascade ours(sections, 11), levelZero(sections, 11);
            std::vector<float> got(c), expected(c);
            DSP_LEVEL_COPY(DspIirCascadeBlockFloat, level())(x.data(), got.data(), c, ours.state);
            DSP_LEVEL_COPY(DspIirCascadeBlockFloat, 0)
            (x.data(), expected.data(), c, levelZero.state);
            EXPECT_TRUE(sameBits(got, expected)) << sections << " sections, " << c;
            const auto d = ours.delayLine(), e = levelZero.delayLine();
            EXPECT_EQ(std::memcmp(d.data(), e.data(), d.size() * sizeof(double)), 0);
        }
}

// The direct form's one pass against the feed-forward pass from float input and the float
// feedback pass, from the same previous outputs, for every count residue up to a block's worth.
TEST_P(IirOnePass, DirectFormGivesTheBitsOfTheTwoPasses)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_real_distribution<double> ud(-1.0, 1.0);
    for (int order = 1; order <= 4; ++order)
    {
        std::vector<double> taps(2 * (order + 1));
        for (int i = 0; i <= order; ++i) taps[i] = ud(rng);
        taps[order + 1] = 1.25;
        for (int k = 1; k <= order; ++k) taps[order + 1 + k] = 0.8 * ud(rng) / order;
        const auto buffer = StateBuffer::direct(order);
        DspIirState* state = nullptr;
        ASSERT_EQ(DspIirInitDirect(&state, taps.data(), order, nullptr, buffer->data()), 0);
        std::vector<int64_t> counts;
        for (int64_t count = 0; count <= 41; ++count) counts.push_back(count);
        for (int64_t count : {1017, 1018, 1019, 1020}) counts.push_back(count);
        for (const int64_t count : counts)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << ", count " << count);
            std::vector<float> x(count + order);
            for (float& v : x) v = u(rng);
            std::vector<double> y(count + order), yExpected, w(count + 1);
            for (int i = 0; i < order; ++i) y[i] = ud(rng);
            yExpected = y;
            std::vector<float> out(count + order, -7.0f), outExpected = out;
            DSP_LEVEL_COPY(DspIirBlockFirFromFloat, level())
            (x.data(), w.data(), count, state->ffPairs, order);
            DSP_LEVEL_COPY(DspIirBlockIirToFloat, level())
            (w.data(), yExpected.data(), count, state->fbMatrix, order, outExpected.data());
            DSP_LEVEL_COPY(DspIirDirectBlockFromFloat, level())
            (x.data(), y.data(), count, state->ffPairs, state->fbMatrix, order, out.data());
            ASSERT_TRUE(sameBits(out, outExpected));
            ASSERT_EQ(std::memcmp(y.data(), yExpected.data(), y.size() * sizeof(double)), 0);
        }
    }
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirOnePass);
} // namespace
