// Element-wise arithmetic against a scalar reference of its rules, bit for bit at every code
// level: one IEEE operation per element (a separately rounded multiply-add at level 0 and a
// fused one, from the C library's fmaf, above), the shortcuts for 0 and 1, and the clip's
// min/max order and per-level lower bound.
#include <gtest/gtest.h>

#include <cmath>

#include "ArithTestSupport.h"
#include "dsp/Dsp.h"
#include "support/CodeLevels.h"

namespace
{
using namespace arithtest;

// Every operation is seen through one shape: it reads a[i], b[i] and the old out[i] and a scalar
// value, and writes out[i]. call() runs it on arrays, reference() gives one element.
struct ArithOp
{
    const char* name;
    DspStatus (*call)(const float* a, const float* b, float* out, int32_t len, float value);
    float (*reference)(float a, float b, float out, float value, int level);
    // Which of a and b the operation reads, and whether a may be the output array itself.
    bool readsA, readsB, aMayBeOut;
    std::vector<float> values;
};

float clipLower(float level, int codeLevel)
{
    return codeLevel == 0 ? 0.0f - level : floatOf(bitsOf(level) ^ 0x80000000u);
}

// min(a, b) is a when a < b, otherwise b; max(a, b) is a when a > b, otherwise b.
float minOrdered(float a, float b)
{
    return a < b ? a : b;
}
float maxOrdered(float a, float b)
{
    return a > b ? a : b;
}

const float kNan = floatOf(0x7FC12345u);

const std::vector<ArithOp>& arithOps()
{
    static const std::vector<ArithOp> ops = {
        {"SubInPlace",
         [](const float* a, const float*, float* out, int32_t n, float)
         { return DspSubInPlace(a, out, n); },
         [](float a, float, float out, float, int) { return out - a; },
         true,
         false,
         true,
         {0}},
        {"MulScalar",
         [](const float* a, const float*, float* out, int32_t n, float v)
         { return DspMulScalar(a, v, out, n); },
         [](float a, float, float, float v, int)
         {
             if (v == 1.0f) return a;
             if (v == 0.0f) return 0.0f;
             return a * v;
         },
         true,
         false,
         true,
         {0.3f, 1.0f, 0.0f, -0.0f, -1.0f, -2.5e7f, kNan, kInf}},
        {"SubFromScalar",
         [](const float* a, const float*, float* out, int32_t n, float v)
         { return DspSubFromScalar(a, v, out, n); },
         [](float a, float, float, float v, int) { return v - a; },
         true,
         false,
         true,
         {0.0f, -0.0f, 1.0f, -3.75f, kNan, -kInf}},
        {"AddProduct",
         [](const float* a, const float* b, float* out, int32_t n, float)
         { return DspAddProduct(a, b, out, n); },
         [](float a, float b, float out, float, int level)
         {
             if (level == 0)
             {
                 const float product = a * b;
                 return out + product;
             }
             return std::fmaf(a, b, out);
         },
         true,
         true,
         true,
         {0}},
        {"MulInPlace",
         [](const float* a, const float*, float* out, int32_t n, float)
         { return DspMulInPlace(a, out, n); },
         [](float a, float, float out, float, int) { return out * a; },
         true,
         false,
         true,
         {0}},
        {"MulScalarInPlace",
         [](const float*, const float*, float* out, int32_t n, float v)
         { return DspMulScalarInPlace(v, out, n); },
         [](float, float, float out, float v, int)
         {
             if (v == 1.0f) return out;
             if (v == 0.0f) return 0.0f;
             return out * v;
         },
         false,
         false,
         false,
         {1.0e-3f, 1.0f, 0.0f, -0.0f, -1.0f, kNan, -kInf}},
        {"ClipSymmetricInPlace",
         [](const float*, const float*, float* out, int32_t n, float level)
         { return DspClipSymmetricInPlace(out, n, level); },
         [](float, float, float out, float level, int codeLevel)
         { return maxOrdered(minOrdered(out, level), clipLower(level, codeLevel)); },
         false,
         false,
         false,
         {70.0f, 1.0f, 0.0f, -0.0f, kInf, kNan, 1.0e-40f}},
        {"AddScalarInPlace",
         [](const float*, const float*, float* out, int32_t n, float v)
         { return DspAddScalarInPlace(v, out, n); },
         [](float, float, float out, float v, int) { return v == 0.0f ? out : out + v; },
         false,
         false,
         false,
         {2.0f, 0.0f, -0.0f, -1.0e-30f, kNan, kInf}},
    };
    return ops;
}

class VectorArithmetic : public vtest::CodeLevelTest
{
protected:
    // Runs op on fresh data of length n with the given offsets; a on the output array itself
    // when aIsOut. Checks status, every element's bits and the guards.
    void checkAgainstReference(const ArithOp& op, float value, int n, std::size_t offsetA,
                               std::size_t offsetOut, bool aIsOut, ValueSource& source)
    {
        std::vector<float> a = source.anyValues(n), b = source.anyValues(n),
                           out = source.anyValues(n);
        std::vector<std::vector<float>*> read = {&out};
        if (op.readsA && !aIsOut) read.push_back(&a);
        if (op.readsB) read.push_back(&b);
        oneNanPerIndex(read);
        if (std::isnan(value))
            for (auto* array : read)
                for (float& x : *array)
                    if (std::isnan(x)) x = -1.5f;
        if (op.readsB)
        {
            // inf * 0 makes a NaN of its own, which must not meet a NaN accumulator either.
            for (int i = 0; i < n; ++i)
            {
                const bool invalidProduct =
                    (std::isinf(a[i]) && b[i] == 0.0f) || (a[i] == 0.0f && std::isinf(b[i]));
                if (invalidProduct && std::isnan(out[i])) out[i] = 1.5f;
            }
        }
        if (aIsOut) a = out;

        FloatArray arrA(n, offsetA), arrB(n, (offsetA + 8) % 64), arrOut(n, offsetOut);
        arrA.fill(a);
        arrB.fill(b);
        arrOut.fill(out);
        const float* srcA = aIsOut ? arrOut.data() : arrA.data();
        ASSERT_EQ(op.call(srcA, arrB.data(), arrOut.data(), n, value), DspOk);

        for (int i = 0; i < n; ++i)
        {
            const float expected = op.reference(a[i], b[i], out[i], value, level());
            const float actual = arrOut.get(i);
            if (bitsOf(expected) != bitsOf(actual))
            {
                ADD_FAILURE() << op.name << " value " << value << " len " << n << " offsets "
                              << offsetA << "/" << offsetOut << (aIsOut ? " in place" : "")
                              << " element " << i << ": a " << hexBits(a[i]) << " b "
                              << hexBits(b[i]) << " out " << hexBits(out[i]) << " expected "
                              << hexBits(expected) << " got " << hexBits(actual);
                return;
            }
        }
        EXPECT_TRUE(arrOut.guardsIntact()) << op.name << " wrote outside len " << n;
    }
};

TEST_P(VectorArithmetic, EveryOperationMatchesItsScalarRuleBitForBit)
{
    ValueSource source(1234u + level());
    for (const ArithOp& op : arithOps())
        for (std::size_t v = 0; v < op.values.size(); ++v)
            for (int n : checkedLengths())
            {
                const float value = op.values[v];
                // The long array with the first two values (a general one and a shortcut, where
                // the operation has shortcuts), aligned and off any boundary.
                const bool large = n > 1000;
                if (large && v > 1) continue;
                for (std::size_t offset : checkedOffsets())
                {
                    if (large && offset != 0 && offset != 1) continue;
                    const std::size_t outOffset = (offset * 3) % 64;
                    checkAgainstReference(op, value, n, offset, outOffset, false, source);
                    if (op.aMayBeOut)
                        checkAgainstReference(op, value, n, offset, offset, true, source);
                    if (HasFailure()) return;
                }
            }
}

TEST_P(VectorArithmetic, BadArgumentsAreReportedAndNothingIsWritten)
{
    for (const ArithOp& op : arithOps())
    {
        FloatArray a(8, 0), b(8, 0), out(8, 0);
        for (int i = 0; i < 8; ++i) out.set(i, 5.0f);
        const float value = 2.0f;
        // A null array wins over a bad length.
        if (op.readsA)
        {
            EXPECT_EQ(op.call(nullptr, b.data(), out.data(), 8, value), DspErrNullPointer)
                << op.name;
            EXPECT_EQ(op.call(nullptr, b.data(), out.data(), 0, value), DspErrNullPointer)
                << op.name;
        }
        if (op.readsB)
        {
            EXPECT_EQ(op.call(a.data(), nullptr, out.data(), -1, value), DspErrNullPointer)
                << op.name;
        }
        EXPECT_EQ(op.call(a.data(), b.data(), nullptr, 0, value), DspErrNullPointer) << op.name;
        for (int len : {0, -1, INT32_MIN})
            EXPECT_EQ(op.call(a.data(), b.data(), out.data(), len, value), DspErrSize)
                << op.name << " len " << len;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out.get(i), 5.0f) << op.name;
    }
}

TEST_P(VectorArithmetic, NegativeClipLevelIsRejectedAndNothingIsWritten)
{
    float data[4] = {100.0f, -100.0f, 3.0f, 0.5f};
    EXPECT_EQ(DspClipSymmetricInPlace(data, 4, -1.0f), DspErrNegativeLevel);
    EXPECT_EQ(DspClipSymmetricInPlace(data, 4, -kInf), DspErrNegativeLevel);
    EXPECT_EQ(data[0], 100.0f);
    EXPECT_EQ(data[1], -100.0f);
    // Checks run in order: a bad length is reported before the level.
    EXPECT_EQ(DspClipSymmetricInPlace(data, 0, -1.0f), DspErrSize);
}

TEST_P(VectorArithmetic, ClipAtSeventyAndAtSpecialLevels)
{
    const float nan = floatOf(0x7FC00000u);
    const std::vector<float> x = {100.0f, -100.0f, kInf, -kInf, nan, 3.0f, -0.0f};
    auto bits = [](std::vector<float> v)
    {
        std::vector<uint32_t> b;
        for (float f : v) b.push_back(bitsOf(f));
        return b;
    };
    // The lower bound is 0 - level at level 0 and the level with its sign flipped above; they
    // differ for +0.0 and for a NaN level, which make every element the lower bound.
    const uint32_t lowerOfZero = level() == 0 ? 0x00000000u : 0x80000000u;
    const uint32_t lowerOfNan = level() == 0 ? 0x7FC00000u : 0xFFC00000u;
    struct Case
    {
        float level;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {70.0f, bits({70.0f, -70.0f, 70.0f, -70.0f, 70.0f, 3.0f, -0.0f})},
        {kInf, bits({100.0f, -100.0f, kInf, -kInf, kInf, 3.0f, -0.0f})},
        {-0.0f, std::vector<uint32_t>(7, 0u)},
        {0.0f, std::vector<uint32_t>(7, lowerOfZero)},
        {nan, std::vector<uint32_t>(7, lowerOfNan)},
    };
    for (const Case& c : cases)
    {
        std::vector<float> data = x;
        ASSERT_EQ(DspClipSymmetricInPlace(data.data(), 7, c.level), DspOk);
        EXPECT_EQ(bits(data), c.expected) << "level " << hexBits(c.level);
    }
}

TEST_P(VectorArithmetic, AddProductRoundsTwiceAtLevelZeroAndOnceAbove)
{
    const float a = 1.0f + std::ldexp(1.0f, -23);
    const float acc0 = -(1.0f + std::ldexp(1.0f, -22));
    for (int n : {1, 5, 16, 37})
    {
        std::vector<float> fa(n, a), acc(n, acc0);
        ASSERT_EQ(DspAddProduct(fa.data(), fa.data(), acc.data(), n), DspOk);
        const float expected = level() == 0 ? 0.0f : std::ldexp(1.0f, -46);
        for (int i = 0; i < n; ++i) EXPECT_EQ(bitsOf(acc[i]), bitsOf(expected)) << n << " " << i;
    }
}

TEST_P(VectorArithmetic, ShortcutsForZeroAndOne)
{
    const std::vector<float> src = {-2.0f, floatOf(0x7FA00001u), kInf, -0.0f, 3.0f};
    std::vector<float> dst(5, 9.0f);
    ASSERT_EQ(DspMulScalar(src.data(), -0.0f, dst.data(), 5), DspOk);
    for (float y : dst) EXPECT_EQ(bitsOf(y), 0u);
    ASSERT_EQ(DspMulScalar(src.data(), 1.0f, dst.data(), 5), DspOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bitsOf(dst[i]), bitsOf(src[i])) << i; // sNaN kept
    ASSERT_EQ(DspMulScalar(src.data(), -1.0f, dst.data(), 5), DspOk);
    EXPECT_EQ(dst[0], 2.0f);
    EXPECT_EQ(dst[2], -kInf);
    EXPECT_EQ(bitsOf(dst[3]), 0u);

    std::vector<float> inPlace = src;
    ASSERT_EQ(DspMulScalarInPlace(1.0f, inPlace.data(), 5), DspOk);
    ASSERT_EQ(DspAddScalarInPlace(-0.0f, inPlace.data(), 5), DspOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bitsOf(inPlace[i]), bitsOf(src[i])) << i;
    ASSERT_EQ(DspMulScalarInPlace(0.0f, inPlace.data(), 5), DspOk);
    for (float y : inPlace) EXPECT_EQ(bitsOf(y), 0u);
}

// A NaN constant against NaN elements: the element's NaN comes back (quieted, sign and payload
// kept), every other element becomes the constant's NaN quieted; the same bits at every level, in
// the vector body, the tail and level 0's streamed multiplication of long arrays.
TEST_P(VectorArithmetic, NanConstantKeepsTheElementsNanAtEveryLevel)
{
    const float pattern[] = {floatOf(0x7FC12345u),
                             floatOf(0xFFC00077u),
                             floatOf(0x7F800005u),
                             1.5f,
                             -kInf,
                             -0.0f,
                             3.0e-40f};
    for (const uint32_t valueBits : {0x7FC00011u, 0xFF800003u})
    {
        const float value = floatOf(valueBits);
        for (const int n : {1, 7, 37, 140000})
        {
            std::vector<float> src(n);
            for (int i = 0; i < n; ++i) src[i] = pattern[i % 7];
            const auto expectOn = [&](const std::vector<float>& y, const char* what)
            {
                for (int i = 0; i < n; ++i)
                {
                    const uint32_t expected =
                        (std::isnan(src[i]) ? bitsOf(src[i]) : valueBits) | 0x00400000u;
                    ASSERT_EQ(bitsOf(y[i]), expected) << what << " n " << n << " element " << i;
                }
            };
            std::vector<float> dst(n);
            ASSERT_EQ(DspMulScalar(src.data(), value, dst.data(), n), DspOk);
            expectOn(dst, "DspMulScalar");
            dst = src;
            ASSERT_EQ(DspMulScalarInPlace(value, dst.data(), n), DspOk);
            expectOn(dst, "DspMulScalarInPlace");
            dst = src;
            ASSERT_EQ(DspAddScalarInPlace(value, dst.data(), n), DspOk);
            expectOn(dst, "DspAddScalarInPlace");
        }
    }
}

TEST_P(VectorArithmetic, SubtractingAnArrayFromItselfGivesZerosOrNan)
{
    std::vector<float> x = {1.5f, -0.0f, kInf, floatOf(0x7FC00001u), 1.0e-40f, -7.0f};
    ASSERT_EQ(DspSubInPlace(x.data(), x.data(), 6), DspOk);
    EXPECT_EQ(bitsOf(x[0]), 0u);
    EXPECT_EQ(bitsOf(x[1]), 0u);
    EXPECT_TRUE(std::isnan(x[2]));
    EXPECT_EQ(bitsOf(x[3]), 0x7FC00001u);
    EXPECT_EQ(bitsOf(x[4]), 0u);
    EXPECT_EQ(bitsOf(x[5]), 0u);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(VectorArithmetic);
} // namespace
