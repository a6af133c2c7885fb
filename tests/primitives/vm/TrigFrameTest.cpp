// The frame around every sine and cosine kernel: checks, blocks and tail groups, in-place work,
// the large-argument lanes of a block, infinities and NaNs with the hook and the status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ExpTestSupport.h"
#include "TrigTestSupport.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"

namespace
{
using vtest::bitsOf;
using vtest::floatOf;
using vtest::TrigKernel;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint32_t kDefaultNaN = 0xFFC00000u;

// Ordinary arguments of both signs, with one above every threshold and a NaN mixed in.
std::vector<float> mixedInputs(int len)
{
    std::vector<float> x(len);
    for (int i = 0; i < len; ++i)
        x[i] = (i % 2 ? -1.0f : 1.0f) * (0.37f + 3.91f * static_cast<float>(i) * (i % 5 + 1));
    if (len > 6) x[6] = 7.5e5f;
    if (len > 11) x[11] = floatOf(0x7FA00001); // a signalling NaN
    if (len > 27) x[27] = -3e30f;
    return x;
}

class TrigFrame : public ::testing::TestWithParam<TrigKernel>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(GetParam().level)) GTEST_SKIP() << "level not runnable here";
    }
    const TrigKernel& kernel() const { return GetParam(); }
    DspStatus run(const float* src, float* dst, int32_t len) const
    {
        return vtest::kernelOf(kernel())(src, dst, len);
    }
};

// Blocks, tail groups and single elements run the same lane arithmetic: every length from 1 to
// 33, and 64 and 1000, gives each element the bits it gets alone, and nothing outside the arrays
// is touched.
TEST_P(TrigFrame, EveryLengthGivesTheBitsOfSingleElements)
{
    for (int step = 1; step <= 35; ++step)
    {
        const int len = step <= 33 ? step : step == 34 ? 64 : 1000;
        const std::vector<float> x = mixedInputs(len);
        vtest::GuardedBuffer<float> src(len, 4), dst(len, 8);
        std::memcpy(src.data(), x.data(), 4 * len);
        ASSERT_EQ(run(src.data(), dst.data(), len), DspOk) << "length " << len;
        for (int i = 0; i < len; ++i)
            ASSERT_EQ(bitsOf(dst[i]), bitsOf(vtest::trigOf(kernel(), x[i])))
                << "length " << len << " element " << i;
        EXPECT_TRUE(src.guardsIntact());
        EXPECT_TRUE(dst.guardsIntact());
        EXPECT_EQ(std::memcmp(src.data(), x.data(), 4 * len), 0);
    }
}

TEST_P(TrigFrame, InPlaceEqualsOutOfPlace)
{
    for (int len : {1, 7, 16, 17, 33, 64, 75})
    {
        std::vector<float> x = mixedInputs(len), y(len);
        x[0] = kInf;
        const DspStatus status = run(x.data(), y.data(), len);
        EXPECT_EQ(run(x.data(), x.data(), len), status);
        EXPECT_EQ(std::memcmp(x.data(), y.data(), 4 * len), 0) << "length " << len;
    }
}

// A source that ends where an unreadable page begins, in place and not.
TEST_P(TrigFrame, NeverReadsPastTheEnd)
{
    for (int len : {1, 3, 15, 16, 17, 31, 32, 33, 47, 64, 1000})
    {
        vtest::PageEndArray array(len);
        ASSERT_NE(array.data(), nullptr);
        const std::vector<float> x = mixedInputs(len);
        std::memcpy(array.data(), x.data(), 4 * len);
        std::vector<float> y(len);
        EXPECT_EQ(run(array.data(), y.data(), len), DspOk) << "length " << len;
        EXPECT_EQ(run(array.data(), array.data(), len), DspOk) << "length " << len;
        EXPECT_EQ(std::memcmp(array.data(), y.data(), 4 * len), 0);
    }
}

// One element above the threshold takes the large-argument path; the rest of its block keeps
// the fast results.
TEST_P(TrigFrame, OneLargeElementLeavesItsNeighboursFast)
{
    const int len = 2 * kernel().block;
    std::vector<float> x(len), fast(len), mixed(len);
    for (int i = 0; i < len; ++i) x[i] = 0.5f + 0.37f * static_cast<float>(i);
    ASSERT_EQ(run(x.data(), fast.data(), len), DspOk);
    const int largeIndex = kernel().block + 3;
    x[largeIndex] = std::nextafter(kernel().threshold, kInf);
    ASSERT_EQ(run(x.data(), mixed.data(), len), DspOk);
    for (int i = 0; i < len; ++i)
    {
        if (i == largeIndex) continue;
        EXPECT_EQ(bitsOf(mixed[i]), bitsOf(fast[i])) << "element " << i;
    }
    const TrigKernel slot2 = {kernel().function, kernel().level, 2, 10000.0f, 16};
    EXPECT_EQ(bitsOf(mixed[largeIndex]), bitsOf(vtest::trigOf(slot2, x[largeIndex])));
}

// Infinities give the default NaN, status 19 and one hook call each, with the element's index,
// both arrays twice and the kernel's word; NaNs give the quiet NaN without status or hook.
TEST_P(TrigFrame, InfinitiesWarnAndNaNsPassQuietly)
{
    for (int len : {4, 17, 40})
    {
        std::vector<float> x = mixedInputs(len), y(len);
        x[1] = -kInf;
        x[len - 1] = kInf;
        x[len / 2] = floatOf(0x7F900000); // signalling NaN, quieted to 0x7FD00000
        vtest::HookRecorder recorder;
        EXPECT_EQ(run(x.data(), y.data(), len), DspWarnSinCosInfinity);
        ASSERT_EQ(recorder.calls().size(), 2u) << "length " << len;
        const int expectedIndex[2] = {1, len - 1};
        for (int c = 0; c < 2; ++c)
        {
            const vtest::HookCall& call = recorder.calls()[c];
            EXPECT_EQ(call.status, DspWarnSinCosInfinity);
            EXPECT_EQ(call.index, expectedIndex[c]);
            EXPECT_EQ(call.src1, x.data());
            EXPECT_EQ(call.src2, x.data());
            EXPECT_EQ(call.dst1, y.data());
            EXPECT_EQ(call.dst2, y.data());
            EXPECT_EQ(call.word, vtest::trigHookWord(kernel()));
            EXPECT_EQ(call.resultBits, kDefaultNaN);
        }
        EXPECT_EQ(bitsOf(y[1]), kDefaultNaN);
        EXPECT_EQ(bitsOf(y[len - 1]), kDefaultNaN);
        EXPECT_EQ(bitsOf(y[len / 2]), 0x7FD00000u);

        x[1] = x[len - 1] = 1.0f;
        recorder.clear();
        EXPECT_EQ(run(x.data(), y.data(), len), DspOk);
        EXPECT_TRUE(recorder.calls().empty());
        EXPECT_EQ(bitsOf(y[len / 2]), 0x7FD00000u);
    }
    EXPECT_EQ(*vtest::trigHookWord(kernel()), 0);
}

// The hook may replace the result: the kernel keeps what the hook left in dst.
TEST_P(TrigFrame, HookReplacementStays)
{
    std::vector<float> x(20, 0.25f), y(20);
    x[18] = kInf;
    vtest::HookRecorder recorder;
    recorder.replaceResultWith(42.0f);
    EXPECT_EQ(run(x.data(), y.data(), 20), DspWarnSinCosInfinity);
    EXPECT_EQ(y[18], 42.0f);
}

// -6 for a length below 1, before -8 for a null array; nothing is written either way.
TEST_P(TrigFrame, BadArgumentsAreRejectedWithoutWriting)
{
    float x[4] = {1, 2, 3, 4}, y[4] = {7, 7, 7, 7};
    EXPECT_EQ(run(nullptr, nullptr, 0), DspErrSize);
    EXPECT_EQ(run(x, y, -1), DspErrSize);
    EXPECT_EQ(run(nullptr, y, 4), DspErrNullPointer);
    EXPECT_EQ(run(x, nullptr, 4), DspErrNullPointer);
    for (float v : y) EXPECT_EQ(v, 7.0f);
}

std::string kernelName(const ::testing::TestParamInfo<TrigKernel>& info)
{
    return vtest::trigName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Kernels, TrigFrame, ::testing::ValuesIn(vtest::trigKernels()), kernelName);
} // namespace
