// The complex products of levels 1 to 3 against the element rule written out with std::fmaf:
// p = a.im b.im rounded, re = fma(a.re, b.re, -p), q = a.im b.re rounded, im = fma(a.re, b.im, q),
// with the table a first and the data b second. Every count up to 40 and a long one, out of place,
// into either source and in place, from misaligned starts; sources that end where a page ends;
// the status checks before any access; the same bits at every level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/DspStatus.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"

DSP_LEVEL_IMPORT(DspMulComplex,
                 DspStatus(const float* src1, const float* src2, float* dst, int32_t len));
DSP_LEVEL_IMPORT(DspMulComplexInPlace, DspStatus(const float* src, float* srcDst, int32_t len));

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The element rule, one complex number at a time. Each product is its own statement, so it is
// rounded before it enters the fused step.
std::vector<float> modelProducts(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> out(a.size());
    for (size_t k = 0; k + 1 < a.size(); k += 2)
    {
        const float p = a[k + 1] * b[k + 1];
        out[k] = std::fmaf(a[k], b[k], -p);
        const float q = a[k + 1] * b[k];
        out[k + 1] = std::fmaf(a[k], b[k + 1], q);
    }
    return out;
}

// len complex values in [-4, 4), with infinities, signed zeros and products whose rounding the
// fused steps keep salted in.
std::vector<float> randomComplex(int len, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    const float specials[] = {kInf, -kInf, 0.0f, -0.0f, 1.0f + 0x1p-12f, 3e38f, 1e-30f};
    std::vector<float> v(2 * static_cast<size_t>(len));
    for (float& x : v) x = random() % 16 == 0 ? specials[random() % 7] : value(random);
    return v;
}

// The same bits, or both NaN: the NaN an infinity makes is the processor's, not the model's.
::testing::AssertionResult sameValues(const float* got, const std::vector<float>& want)
{
    for (size_t k = 0; k < want.size(); ++k)
    {
        const bool bothNan = std::isnan(got[k]) && std::isnan(want[k]);
        if (!bothNan && bitsOf(got[k]) != bitsOf(want[k]))
            return ::testing::AssertionFailure()
                   << "float " << k << ": got " << got[k] << " (0x" << std::hex << bitsOf(got[k])
                   << "), want " << want[k] << " (0x" << bitsOf(want[k]) << ")";
    }
    return ::testing::AssertionSuccess();
}

// Where the product goes: its own array, over the table, over the data, or in place.
enum class Target
{
    Separate,
    OverTable,
    OverData,
    InPlace
};
const Target kTargets[] = {Target::Separate, Target::OverTable, Target::OverData, Target::InPlace};
const char* targetName(Target t)
{
    const char* names[] = {"separate", "over the table", "over the data", "in place"};
    return names[static_cast<int>(t)];
}

class ComplexProducts : public vtest::CodeLevelTest
{
protected:
    using MulFn = ::dsp::exported::DspMulComplex::Fn;
    using InPlaceFn = ::dsp::exported::DspMulComplexInPlace::Fn;

    void SetUp() override
    {
        CodeLevelTest::SetUp();
        if (IsSkipped()) return;
        mul = DSP_LEVEL_COPY(DspMulComplex, level());
        inPlace = DSP_LEVEL_COPY(DspMulComplexInPlace, level());
        if (!mul || !inPlace)
            GTEST_SKIP() << "the " << vtest::codeLevelName(level()) << " level has no products";
    }

    // The products of table and data written to target, from the given byte offsets of the
    // table, the data and a separate destination; the status, guards and sources checked.
    void checkProducts(const std::vector<float>& table, const std::vector<float>& data,
                       Target target, const int offsets[3])
    {
        const int len = static_cast<int>(table.size() / 2);
        GuardedBuffer<float> a(table.size(), offsets[0]), b(data.size(), offsets[1]),
            out(table.size(), offsets[2]);
        std::memcpy(a.data(), table.data(), table.size() * sizeof(float));
        std::memcpy(b.data(), data.data(), data.size() * sizeof(float));
        DspStatus status = DspOk;
        const float* result = nullptr;
        switch (target)
        {
        case Target::Separate:
            status = mul(a.data(), b.data(), out.data(), len), result = out.data();
            break;
        case Target::OverTable:
            status = mul(a.data(), b.data(), a.data(), len), result = a.data();
            break;
        case Target::OverData:
            status = mul(a.data(), b.data(), b.data(), len), result = b.data();
            break;
        case Target::InPlace:
            status = inPlace(a.data(), b.data(), len), result = b.data();
            break;
        }
        const std::string where = std::string(targetName(target)) + ", len " + std::to_string(len) +
                                  ", offsets " + std::to_string(offsets[0]) + " " +
                                  std::to_string(offsets[1]) + " " + std::to_string(offsets[2]);
        EXPECT_EQ(status, DspOk) << where;
        EXPECT_TRUE(sameValues(result, modelProducts(table, data))) << where;
        if (result != a.data())
        {
            EXPECT_EQ(0, std::memcmp(a.data(), table.data(), 4 * table.size())) << where;
        }
        if (result != b.data())
        {
            EXPECT_EQ(0, std::memcmp(b.data(), data.data(), 4 * data.size())) << where;
        }
        EXPECT_TRUE(a.guardsIntact() && b.guardsIntact() && out.guardsIntact()) << where;
    }

    MulFn mul = nullptr;
    InPlaceFn inPlace = nullptr;
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ComplexProducts);

// Every count through the vector steps and the masked tail, from starts on and off vector
// boundaries.
TEST_P(ComplexProducts, EveryCountFollowsTheElementRule)
{
    const int offsetSets[][3] = {{0, 0, 0}, {4, 8, 12}, {36, 0, 60}, {8, 44, 4}, {20, 52, 28}};
    std::vector<int> counts;
    for (int len = 1; len <= 40; ++len) counts.push_back(len);
    counts.push_back(1000);
    for (int len : counts)
        for (Target target : kTargets)
        {
            const auto table = randomComplex(len, 2 * len);
            const auto data = randomComplex(len, 2 * len + 1);
            checkProducts(table, data, target, offsetSets[len % 5]);
        }
}

// Worked values: a fused step keeps the rounding error of the other product, and an infinity
// makes NaN where it meets a zero part (infinity times zero enters the fused step).
TEST_P(ComplexProducts, WorkedValues)
{
    const float x = 1.0f + 0x1p-12f; // x * x = 1 + 2^-11 + 2^-24, rounded to 1 + 2^-11
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float a[2], b[2], want[2];
    };
    const Case cases[] = {
        {{x, x}, {x, x}, {0x1p-24f, 2.0f + 0x1p-10f}}, {{1.0f, 2.0f}, {3.0f, 4.0f}, {-5.0f, 10.0f}},
        {{kInf, 0.0f}, {2.0f, 0.0f}, {kInf, nan}},     {{2.0f, 0.5f}, {kInf, 1.0f}, {kInf, kInf}},
        {{0.0f, kInf}, {0.0f, 1.0f}, {-kInf, nan}},    {{-0.0f, 0.0f}, {0.0f, 0.0f}, {-0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        float out[2] = {};
        EXPECT_EQ(mul(c.a, c.b, out, 1), DspOk);
        EXPECT_TRUE(sameValues(out, {c.want[0], c.want[1]}))
            << "(" << c.a[0] << ", " << c.a[1] << ") * (" << c.b[0] << ", " << c.b[1] << ")";
    }
}

// Sources and destination that end where a page ends: the tail reads and writes no float past
// them (a fault would end the test program).
TEST_P(ComplexProducts, ArraysEndingAtAPageAreNotPassed)
{
    for (int len = 1; len <= 40; ++len)
    {
        const auto table = randomComplex(len, 500 + len);
        const auto data = randomComplex(len, 600 + len);
        vtest::PageEndArray a(2 * len), b(2 * len), out(2 * len);
        ASSERT_TRUE(a.data() && b.data() && out.data());
        std::memcpy(a.data(), table.data(), table.size() * sizeof(float));
        std::memcpy(b.data(), data.data(), data.size() * sizeof(float));
        ASSERT_EQ(mul(a.data(), b.data(), out.data(), len), DspOk);
        EXPECT_TRUE(sameValues(out.data(), modelProducts(table, data))) << "len " << len;
        ASSERT_EQ(inPlace(a.data(), b.data(), len), DspOk);
        EXPECT_TRUE(sameValues(b.data(), modelProducts(table, data))) << "len " << len;
    }
}

// A null pointer gives -8 before a bad count gives -6, and neither reads or writes anything: the
// sources are null or point at a page that cannot be read, the destination keeps its bytes.
TEST_P(ComplexProducts, BadArgumentsTouchNothing)
{
    GuardedBuffer<float> out(8);
    for (int k = 0; k < 8; ++k) out[k] = 7.0f;
    vtest::PageEndArray empty(0); // data() is the first byte of the unreadable page
    const float* unreadable = empty.data();
    float* dst = out.data();
    for (int32_t len : {1, 0, -1, INT32_MIN})
    {
        EXPECT_EQ(mul(nullptr, unreadable, dst, len), DspErrNullPointer) << len;
        EXPECT_EQ(mul(unreadable, nullptr, dst, len), DspErrNullPointer) << len;
        EXPECT_EQ(mul(unreadable, unreadable, nullptr, len), DspErrNullPointer) << len;
        EXPECT_EQ(inPlace(nullptr, dst, len), DspErrNullPointer) << len;
        EXPECT_EQ(inPlace(unreadable, nullptr, len), DspErrNullPointer) << len;
    }
    for (int32_t len : {0, -1, INT32_MIN})
    {
        EXPECT_EQ(mul(unreadable, unreadable, dst, len), DspErrSize) << len;
        EXPECT_EQ(inPlace(unreadable, dst, len), DspErrSize) << len;
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(out[k], 7.0f) << k;
    EXPECT_TRUE(out.guardsIntact());
}

TEST_P(ComplexProducts, AllocateNothing)
{
    const auto table = randomComplex(1000, 1), data = randomComplex(1000, 2);
    std::vector<float> out(table.size()), inOut = data;
    vtest::ScopedAllocationCounter counter;
    EXPECT_EQ(mul(table.data(), data.data(), out.data(), 1000), DspOk);
    EXPECT_EQ(inPlace(table.data(), inOut.data(), 1000), DspOk);
    EXPECT_EQ(counter.allocations(), 0u);
}

// Every level runs the same four steps per element: the same bits from every runnable level, NaNs
// included, at counts that end in each level's tail.
TEST(ComplexProductLevels, GiveTheSameBits)
{
    std::vector<int> levels;
    for (int level = 1; level < vtest::kCodeLevels; ++level)
        if (vtest::codeLevelRunnable(level) && DSP_LEVEL_COPY(DspMulComplex, level))
            levels.push_back(level);
    if (levels.size() < 2) GTEST_SKIP() << "fewer than two levels with products run here";
    for (int len : {1, 7, 8, 13, 16, 1003})
    {
        const auto table = randomComplex(len, 900 + len), data = randomComplex(len, 901 + len);
        std::vector<std::vector<float>> results;
        for (int level : levels)
        {
            vtest::ScopedCodeLevel forced(level);
            std::vector<float> out(table.size());
            ASSERT_EQ(
                DSP_LEVEL_COPY(DspMulComplex, level)(table.data(), data.data(), out.data(), len),
                DspOk);
            results.push_back(out);
        }
        for (size_t k = 1; k < results.size(); ++k)
            EXPECT_EQ(0, std::memcmp(results[0].data(), results[k].data(), 4 * table.size()))
                << vtest::codeLevelName(levels[0]) << " and " << vtest::codeLevelName(levels[k])
                << ", len " << len;
    }
}
} // namespace
