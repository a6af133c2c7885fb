// Ramps of further element types at every code level: exact ramps from integer parameters at
// every destination offset and length class, saturation beyond the element's range, and equal
// bits at every level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/DspLevelExport.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

// Tests ramp kernels for uint8, uint16, int16, double, uint32 and int32 elements at each code
// level the suite is instantiated for. kernel picks the float- or double-parameter table for an
// element type, and DSP_LEVEL_COPY fetches that level's variant. checkExact writes into guarded
// buffers at shifted offsets and compares every element with saturated, while rampOf returns a
// plain vector for direct comparisons. Element i is expected to be offset plus slope times i, with
// offset and slope passed by pointer.
DSP_LEVEL_IMPORT(DspRamp8uKernel, void(uint8_t*, int32_t, const float*, const float*));
DSP_LEVEL_IMPORT(DspRamp16uKernel, void(uint16_t*, int32_t, const float*, const float*));
DSP_LEVEL_IMPORT(DspRamp16sKernel, void(int16_t*, int32_t, const float*, const float*));
DSP_LEVEL_IMPORT(DspRampDoubleKernel, void(double*, int32_t, const double*, const double*));
DSP_LEVEL_IMPORT(DspRamp32uKernel, void(uint32_t*, int32_t, const double*, const double*));
DSP_LEVEL_IMPORT(DspRamp32sKernel, void(int32_t*, int32_t, const double*, const double*));

namespace
{
// P is float for the 8- and 16-bit kernels and double for the double and 32-bit kernels.
template <typename E, typename P> using RampFn = void (*)(E*, int32_t, const P*, const P*);

template <typename E> RampFn<E, float> rampAt(int level);
template <> RampFn<uint8_t, float> rampAt(int l)
{
    return DSP_LEVEL_COPY(DspRamp8uKernel, l);
}
template <> RampFn<uint16_t, float> rampAt(int l)
{
    return DSP_LEVEL_COPY(DspRamp16uKernel, l);
}
template <> RampFn<int16_t, float> rampAt(int l)
{
    return DSP_LEVEL_COPY(DspRamp16sKernel, l);
}
template <typename E> RampFn<E, double> rampDoubleAt(int level);
template <> RampFn<double, double> rampDoubleAt(int l)
{
    return DSP_LEVEL_COPY(DspRampDoubleKernel, l);
}
template <> RampFn<uint32_t, double> rampDoubleAt(int l)
{
    return DSP_LEVEL_COPY(DspRamp32uKernel, l);
}
template <> RampFn<int32_t, double> rampDoubleAt(int l)
{
    return DSP_LEVEL_COPY(DspRamp32sKernel, l);
}

// Only the table matching P is instantiated. An element type with no specialization there has no
// definition and fails at link time.
template <typename E, typename P> RampFn<E, P> kernel(int level)
{
    if constexpr (std::is_same_v<P, float>)
        return rampAt<E>(level);
    else
        return rampDoubleAt<E>(level);
}

// The element nearest to an exact value, NaN giving the lower bound.
template <typename E> E saturated(double v)
{
    if constexpr (std::is_floating_point_v<E>)
        return static_cast<E>(v);
    else
    {
        // These checks come before the cast because converting NaN or an out-of-range double to an
        // integer is undefined. For uint8_t, -20 gives 0 and 300 gives 255.
        if (std::isnan(v) || v <= std::numeric_limits<E>::min())
            return std::numeric_limits<E>::min();
        if (v >= std::numeric_limits<E>::max()) return std::numeric_limits<E>::max();
        // In the default rounding mode, nearbyint rounds halves to even, so 2.5 becomes 2 and 3.5
        // becomes 4.
        return static_cast<E>(std::nearbyint(v));
    }
}

// Runs the ramp at dst offsets 0-15 and lengths 1-70 (ending in the head, the blocks and the tail)
// and compares with offset + slope * i saturated; the parameters make every sum exact.
template <typename E, typename P> void checkExact(int level, P offset, P slope)
{
    const auto ramp = kernel<E, P>(level);
    // Sixteen offsets times seventy lengths give 1120 kernel runs per parameter pair.
    for (int dstOffset = 0; dstOffset < 16; ++dstOffset)
        for (int len = 1; len <= 70; ++len)
        {
            vtest::GuardedBuffer<E> dst(len, dstOffset);
            ramp(dst.data(), len, &offset, &slope);
            for (int i = 0; i < len; ++i)
            {
                E got;
                // The element is read through memcpy because a nonzero offset may leave it
                // unaligned.
                std::memcpy(&got, dst.data() + i, sizeof got);
                // The expectation is summed in double, where these integer parameters stay exact.
                // For example, 3 + 2 * 69 = 141 for the first uint8_t case.
                ASSERT_EQ(got, saturated<E>(static_cast<double>(offset) + slope * double(i)))
                    << "offset " << offset << " slope " << slope << " at " << dstOffset << ", len "
                    << len << ", element " << i;
            }
            // This fails if the kernel wrote past either end of the len elements.
            ASSERT_TRUE(dst.guardsIntact());
        }
}

template <typename E, typename P> std::vector<E> rampOf(int level, int len, P offset, P slope)
{
    std::vector<E> out(len);
    kernel<E, P>(level)(out.data(), len, &offset, &slope);
    return out;
}

class RampKernels : public vtest::CodeLevelTest
{
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(RampKernels);
} // namespace

TEST_P(RampKernels, IntegerParametersGiveTheExactRampAtEveryOffset)
{
    checkExact<uint8_t, float>(level(), 3.0f, 2.0f);
    checkExact<uint16_t, float>(level(), 100.0f, 701.0f);
    checkExact<int16_t, float>(level(), -1000.0f, 37.0f);
    checkExact<double, double>(level(), -0.5, 0.25);
    // The smallest value is 4e9 - 69 * 5e7 = 550000000 at element 69, so no element saturates
    // here.
    checkExact<uint32_t, double>(level(), 4000000000.0, -50000000.0);
    checkExact<int32_t, double>(level(), -500000000.0, 12345678.0);
}

TEST_P(RampKernels, OutOfRangeValuesSaturateAtEveryOffset)
{
    checkExact<uint8_t, float>(level(), -20.0f, 9.0f);
    checkExact<uint8_t, float>(level(), 300.0f, -7.0f);
    checkExact<uint16_t, float>(level(), -5000.0f, 1500.0f);
    checkExact<uint16_t, float>(level(), 70000.0f, -1000.0f);
    checkExact<int16_t, float>(level(), 32000.0f, 100.0f);
    checkExact<int16_t, float>(level(), -32000.0f, -50.0f);
    checkExact<int16_t, float>(level(), 1e10f, 0.0f);
    // 2147483000 + 100 * i first exceeds 2147483647 at i = 7, so elements from 7 on expect the
    // maximum.
    checkExact<int32_t, double>(level(), 2147483000.0, 100.0);
    // 100 - 10 * i reaches 0 at i = 10 and goes negative after that, where the expected value is
    // 0.
    checkExact<uint32_t, double>(level(), 100.0, -10.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN offset makes every sum NaN, which saturated maps to the minimum: 0 for uint8_t and
    // -32768 for int16_t.
    checkExact<uint8_t, float>(level(), nan, 1.0f);
    checkExact<int16_t, float>(level(), nan, 1.0f);
    checkExact<int32_t, double>(level(), std::nan(""), 1.0);
}

TEST_P(RampKernels, DocumentedValues)
{
    // Halves round to even.
    EXPECT_EQ(rampOf<int16_t>(level(), 4, 2.5f, 1.0f), (std::vector<int16_t>{2, 4, 4, 6}));
    // The sums 2.5, 3.5, 4.5 and 5.5 round to 2, 4, 4 and 6 for unsigned elements as well.
    EXPECT_EQ(rampOf<uint16_t>(level(), 4, 2.5f, 1.0f), (std::vector<uint16_t>{2, 4, 4, 6}));
    EXPECT_EQ(rampOf<uint16_t>(level(), 3, 65535.0f, 0.0f),
              (std::vector<uint16_t>{65535, 65535, 65535}));
    EXPECT_EQ(rampOf<uint16_t>(level(), 3, 0.0f, 1.0f), (std::vector<uint16_t>{0, 1, 2}));
    // 3e9 exceeds 2147483647 and clamps to it, while the same value fits uint32_t unchanged below.
    EXPECT_EQ(rampOf<int32_t>(level(), 1, 3e9, 0.0), (std::vector<int32_t>{2147483647}));
    EXPECT_EQ(rampOf<uint32_t>(level(), 1, 3e9, 0.0), (std::vector<uint32_t>{3000000000u}));
    EXPECT_EQ(rampOf<uint32_t>(level(), 1, -1.0, 0.0), (std::vector<uint32_t>{0u}));
    EXPECT_EQ(rampOf<uint32_t>(level(), 1, 5e9, 0.0), (std::vector<uint32_t>{4294967295u}));
}

TEST_P(RampKernels, EveryLevelWritesTheBitsOfLevelZero)
{
    // Sums that round: the levels run the same operations in the same order.
    const int len = 203;
    // 0.3 and 1.1 are inexact in binary, so the sums round, and the results must still match
    // element for element.
    EXPECT_EQ(rampOf<uint8_t>(level(), len, 0.3f, 1.1f), rampOf<uint8_t>(0, len, 0.3f, 1.1f));
    EXPECT_EQ(rampOf<uint16_t>(level(), len, 1.7f, 300.3f), rampOf<uint16_t>(0, len, 1.7f, 300.3f));
    EXPECT_EQ(rampOf<int16_t>(level(), len, -99.1f, 0.77f), rampOf<int16_t>(0, len, -99.1f, 0.77f));
    const auto d = rampOf<double>(level(), len, 0.1, 1.0 / 3);
    const auto d0 = rampOf<double>(0, len, 0.1, 1.0 / 3);
    // memcmp compares raw bits, so values that == treats as equal, such as 0.0 and -0.0, still
    // count as different.
    EXPECT_EQ(0, std::memcmp(d.data(), d0.data(), len * sizeof(double)));
    EXPECT_EQ(rampOf<uint32_t>(level(), len, 0.5, 1e7 / 3), rampOf<uint32_t>(0, len, 0.5, 1e7 / 3));
    EXPECT_EQ(rampOf<int32_t>(level(), len, -7.5, 1e6 / 7), rampOf<int32_t>(0, len, -7.5, 1e6 / 7));
}
