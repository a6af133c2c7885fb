// Delay-line access: reading and replacing the filter memory, and what the next sample makes of it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "IirTestSupport.h"
#include "support/CodeLevels.h"

namespace
{
using namespace iirtest;

// Empty fixture; the instantiation at the end runs every test below once for each code level.
class IirDelayLine : public vtest::CodeLevelTest
{
};

TEST_P(IirDelayLine, DirectFormRoundTripKeepsTheZeroSlot)
{
    auto buffer = StateBuffer::direct(3);
    const DirectDesign design = directOfOrder(3);
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, design.taps().data(), 3, nullptr, buffer->data()), 0);
    const double values[] = {1, 2, 3};
    ASSERT_EQ(DspIirSetDelayLine(state, values), 0);
    double out[4] = {9, 9, 9, 9};
    ASSERT_EQ(DspIirGetDelayLine(state, out), 0);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 3.0);
    EXPECT_EQ(out[3], 9.0) << "only delayLength values are exchanged";
    // The slot after the delayLength values stays at zero after the set, so the set writes only
    // the first delayLength values.
    EXPECT_EQ(state->delayLine[3], 0.0);
}

// Three sections hold six delay values, two each, which is why six values are given and out has
// one spare slot.
TEST_P(IirDelayLine, NullSourceClearsEveryValueOfACascade)
{
    auto buffer = StateBuffer::biquad(3);
    const std::vector<double> taps = cascadeTaps(cascadeOfSize(3));
    const double initial[] = {1, 2, 3, 4, 5, 6};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitBiquad(&state, taps.data(), 3, initial, buffer->data()), 0);
    // Copies the doubles from ffPairs up to work, so the later comparison shows that clearing the
    // delay line left those tables alone.
    std::vector<double> tablesBefore(state->ffPairs, state->work);
    ASSERT_EQ(DspIirSetDelayLine(state, nullptr), 0);
    double out[7] = {9, 9, 9, 9, 9, 9, 9};
    ASSERT_EQ(DspIirGetDelayLine(state, out), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], 0.0);
    EXPECT_EQ(out[6], 9.0);
    EXPECT_TRUE(std::equal(tablesBefore.begin(), tablesBefore.end(), state->ffPairs))
        << "setting the delay line changes nothing else";
}

// Order 1 with b0 = 1, b1 = 0.5, a1 = -0.5 and the delay line {2}: y = x + 2, after which the
// delay line holds 0.5 x + 0.5 y.
TEST_P(IirDelayLine, NextSampleStartsFromTheSetDelayLine)
{
    auto buffer = StateBuffer::direct(1);
    const double taps[] = {1.0, 0.5, 1.0, -0.5};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, taps, 1, nullptr, buffer->data()), 0);
    const double two = 2.0;
    ASSERT_EQ(DspIirSetDelayLine(state, &two), 0);
    float x = 3.0f;
    float y = 0.0f;
    ASSERT_EQ(DspIirFilter(&x, &y, 1, state), 0);
    // With the delay value 2, y = 1 * 3 + 2 = 5 exactly, so exact float equality is expected.
    EXPECT_EQ(y, 5.0f);
    double d = 0;
    ASSERT_EQ(DspIirGetDelayLine(state, &d), 0);
    // With the numbers, 1.5 + 2.5 = 4.
    EXPECT_EQ(d, 0.5 * 3.0 + 0.5 * 5.0);
}

TEST_P(IirDelayLine, StatusesAndForeignStates)
{
    auto buffer = StateBuffer::direct(2);
    const double taps[] = {1, 0, 0, 1, 0.5, 0.1};
    DspIirState* state = nullptr;
    ASSERT_EQ(DspIirInitDirect(&state, taps, 2, nullptr, buffer->data()), 0);
    double out[2] = {7, 7};
    // A null state or a null destination gives -8 from both calls.
    EXPECT_EQ(DspIirGetDelayLine(nullptr, out), -8);
    EXPECT_EQ(DspIirGetDelayLine(state, nullptr), -8);
    EXPECT_EQ(DspIirSetDelayLine(nullptr, out), -8);

    // The double-precision identifiers and a buffer that holds no state are refused, and nothing
    // is written either way.
    const double values[] = {4, 5};
    for (int32_t magic : {0x49493133, 0x49493134, 0x49493136, 0x49493139, 0, INT32_MIN})
    {
        // The identifier is overwritten in place and never restored, so the state stays refused
        // after the loop.
        state->magic = magic;
        EXPECT_EQ(DspIirGetDelayLine(state, out), -13) << std::hex << magic;
        EXPECT_EQ(DspIirSetDelayLine(state, values), -13) << std::hex << magic;
        EXPECT_EQ(DspIirSetDelayLine(state, nullptr), -13) << std::hex << magic;
    }
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(out[1], 7.0);
    // The delay line keeps the zeros from initialisation with no initial values, showing the
    // refused sets wrote nothing.
    EXPECT_EQ(state->delayLine[0], 0.0);
    EXPECT_EQ(state->delayLine[1], 0.0);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(IirDelayLine);
} // namespace
