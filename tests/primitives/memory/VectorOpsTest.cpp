// DspSet, DspCopy, DspZero, DspMaxAbs and DspRamp through their entry points at every level.
#include <gtest/gtest.h>

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/DspTestSeams.h"
#include "primitives/memory/MemoryTestSupport.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"

namespace
{
using mtest::Arena;
using mtest::kGuardByte;

// Empty fixture: each test runs once per code level through VTEST_INSTANTIATE_FOR_CODE_LEVELS
// below. The tests call the public entry points and read level() only where the expected bits
// differ by level.
class VectorOps : public vtest::CodeLevelTest
{
};

using vtest::bitsOf;
using vtest::floatOf;

// Reads through memcpy, so destinations at offsets 1, 2 and 3 never become misaligned float
// dereferences.
float loadFloat(const unsigned char* p)
{
    float x;
    std::memcpy(&x, p, 4);
    return x;
}

// Writes through memcpy for the same reason as loadFloat: the vector may start at any byte offset.
void storeFloat(unsigned char* p, float x)
{
    std::memcpy(p, &x, 4);
}

// ---- argument checks ----------------------------------------------------------------------------

TEST_P(VectorOps, PointersAreTestedBeforeLengthsAndNothingIsWrittenOnFailure)
{
    // dst holds 5 to 8 so the final loop can prove that no rejected call wrote anything.
    float src[4] = {1, 2, 3, 4}, dst[4] = {5, 6, 7, 8};
    float result = 42.0f;
    // Lengths 0, -1 and the valid 4 all must give DspErrNullPointer, so the pointer check comes
    // before the length check. A null pointer with a bad length still reports the pointer.
    for (int32_t len : {0, -1, 4})
    {
        EXPECT_EQ(DspSet(1.0f, nullptr, len), DspErrNullPointer) << len;
        EXPECT_EQ(DspCopy(nullptr, dst, len), DspErrNullPointer) << len;
        EXPECT_EQ(DspCopy(src, nullptr, len), DspErrNullPointer) << len;
        EXPECT_EQ(DspZero(nullptr, len), DspErrNullPointer) << len;
        EXPECT_EQ(DspMaxAbs(nullptr, len, &result), DspErrNullPointer) << len;
        EXPECT_EQ(DspMaxAbs(src, len, nullptr), DspErrNullPointer) << len;
        EXPECT_EQ(DspRamp(nullptr, len, 1.0f, 1.0f), DspErrNullPointer) << len;
    }
    // With valid pointers, zero and negative lengths down to INT32_MIN must each give DspErrSize.
    for (int32_t len : {0, -1, INT32_MIN})
    {
        EXPECT_EQ(DspSet(1.0f, dst, len), DspErrSize) << len;
        EXPECT_EQ(DspCopy(src, dst, len), DspErrSize) << len;
        EXPECT_EQ(DspZero(dst, len), DspErrSize) << len;
        EXPECT_EQ(DspMaxAbs(src, len, &result), DspErrSize) << len;
        EXPECT_EQ(DspRamp(dst, len, 1.0f, 1.0f), DspErrSize) << len;
    }
    // An unchanged 42 shows that DspMaxAbs left *result untouched on every failure.
    EXPECT_EQ(result, 42.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dst[i], 5.0f + static_cast<float>(i));
}

// ---- set, copy, zero
// ------------------------------------------------------------------------------

TEST_P(VectorOps, SetStoresTheExactPatternAtEveryAddress)
{
    // Bits are compared, not values, so the signalling NaN, the negative NaN and the smallest
    // denormal must arrive unchanged. A quieted NaN or a flushed denormal would fail the test.
    const float values[] = {floatOf(0x7F800001u) /* signalling NaN */, -0.0f, floatOf(0xFFC12345u),
                            floatOf(0x00000001u), 1.5f};
    // Lengths cover the 64-element block edges and straddle 0x80000 elements, which is 2 MiB of
    // floats.
    const int32_t lengths[] = {1, 3, 7, 64, 65, 0x2000, 0x80000, 0x80001};
    // The 32 extra floats leave 64 guard bytes before the block and at least 4 after it, even at
    // offset 60 with the longest length.
    Arena dst((0x80001 + 32) * 4);
    for (float value : values)
        for (int32_t len : lengths)
            for (std::size_t offset : {0, 4, 8, 12, 16, 32, 60, 1, 2, 3})
            {
                // Refilled each time, because the guard check below scans the whole arena.
                dst.fill(kGuardByte);
                unsigned char* d = dst.at(64 + offset);
                ASSERT_EQ(DspSet(value, reinterpret_cast<float*>(d), len), DspOk);
                bool right = true;
                for (int32_t i = 0; i < len && right; ++i)
                    right = bitsOf(loadFloat(d + 4 * i)) == bitsOf(value);
                ASSERT_TRUE(right) << std::hex << bitsOf(value) << std::dec << " len " << len
                                   << " offset " << offset;
                ASSERT_TRUE(mtest::allBytes(dst.data(), d, kGuardByte) &&
                            mtest::allBytes(d + 4 * len, dst.data() + dst.size(), kGuardByte))
                    << "len " << len << " offset " << offset;
            }
}

TEST_P(VectorOps, ZeroStoresPositiveZeroAndNothingElse)
{
    Arena dst((0x80001 + 32) * 4);
    for (int32_t len : {1, 3, 16, 0x2000, 0x80000, 0x80001})
        for (std::size_t offset : {0, 4, 12, 32, 1, 2})
        {
            dst.fill(0x80); // bytes of -0.0 and other patterns
            unsigned char* d = dst.at(64 + offset);
            ASSERT_EQ(DspZero(reinterpret_cast<float*>(d), len), DspOk);
            // Checking every byte against 0 demands +0.0; a -0.0 would leave 0x80 in its top byte.
            EXPECT_TRUE(mtest::allBytes(d, d + 4 * len, 0)) << len << " at " << offset;
            EXPECT_TRUE(mtest::allBytes(dst.data(), d, 0x80) &&
                        mtest::allBytes(d + 4 * len, dst.data() + dst.size(), 0x80))
                << len << " at " << offset;
        }
}

TEST_P(VectorOps, CopyReproducesTheSourceFromEveryAlignment)
{
    // 256 spare bytes cover the 64-byte lead plus source and destination offsets up to 63.
    Arena src(0x2000 * 4 + 256), dst(0x2000 * 4 + 256);
    src.fillPattern(11);
    dst.fill(kGuardByte);
    // Every length runs against all 64 × 64 source and destination misalignments.
    for (int32_t len : {1, 3, 16, 0x1fff, 0x2000})
        for (std::size_t ms = 0; ms < 64; ++ms)
            for (std::size_t md = 0; md < 64; ++md)
            {
                const unsigned char* s = src.at(64 + ms);
                unsigned char* d = dst.at(64 + md);
                ASSERT_EQ(
                    DspCopy(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d), len),
                    DspOk);
                const std::size_t bytes = std::size_t{4} * len;
                ASSERT_EQ(std::memcmp(d, s, bytes), 0) << len << " " << ms << "/" << md;
                ASSERT_TRUE(mtest::allBytes(dst.data(), d, kGuardByte) &&
                            mtest::allBytes(d + bytes, dst.data() + dst.size(), kGuardByte))
                    << len << " " << ms << "/" << md;
                // Restores the guard bytes over the block, so the next check holds without
                // refilling the arena.
                std::memset(d, kGuardByte, bytes);
            }

    // A second pass over 0x100001 floats, just over 4 MiB, from a few alignment pairs that include
    // odd addresses. Only the copied bytes are compared here.
    Arena bigSrc(0x100001 * 4 + 256), bigDst(0x100001 * 4 + 256);
    bigSrc.fillPattern(12);
    for (std::size_t ms : {0, 4, 1, 7})
        for (std::size_t md : {0, 4, 3, 60})
        {
            bigDst.fill(kGuardByte);
            const unsigned char* s = bigSrc.at(64 + ms);
            unsigned char* d = bigDst.at(64 + md);
            ASSERT_EQ(
                DspCopy(reinterpret_cast<const float*>(s), reinterpret_cast<float*>(d), 0x100001),
                DspOk);
            EXPECT_EQ(std::memcmp(d, s, 0x100001 * 4), 0) << ms << "/" << md;
        }
}

// ---- maximum magnitude
// ------------------------------------------------------------------------------

// The reference: the largest |x| of the elements that are not NaN, +0.0 when there is none.
float referenceMaxAbs(const std::vector<float>& v)
{
    // Starting at +0.0 makes an all-NaN or all-zero vector yield +0.0. fabs also turns -0.0 into
    // +0.0.
    float m = 0.0f;
    for (float x : v)
        if (!std::isnan(x) && std::fabs(x) > m) m = std::fabs(x);
    return m;
}

// Runs DspMaxAbs on v placed offset bytes past a 64-byte boundary.
float maxAbsAt(const std::vector<float>& v, std::size_t offset)
{
    // The vector sits at 64 + offset, with 64 guard bytes before it and 64 - offset after it.
    Arena src(v.size() * 4 + 128);
    src.fill(0x7F); // around the vector: large magnitudes that must not be read
    for (std::size_t i = 0; i < v.size(); ++i) storeFloat(src.at(64 + offset + 4 * i), v[i]);
    // -1 can never be a maximum magnitude, so a result that was never written fails the
    // comparison.
    float result = -1.0f;
    EXPECT_EQ(DspMaxAbs(reinterpret_cast<const float*>(src.at(64 + offset)),
                        static_cast<int32_t>(v.size()), &result),
              DspOk);
    return result;
}

TEST_P(VectorOps, MaxAbsOfTheDocumentedVectors)
{
    // Signs are ignored and both zeros take part. -3.5 wins, and the result is the positive 3.5.
    EXPECT_EQ(bitsOf(maxAbsAt({-0.0f, 1.0f, -3.5f, 2.0f, 0.5f, -1.0f, 3.0f, 0.0f}, 0)),
              bitsOf(3.5f));
    EXPECT_EQ(bitsOf(maxAbsAt({1.0f, -std::numeric_limits<float>::infinity()}, 0)),
              bitsOf(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(bitsOf(maxAbsAt({-2.25f}, 4)), bitsOf(2.25f));
    // A lone -0.0 must give the bits of +0.0, not of -0.0.
    EXPECT_EQ(bitsOf(maxAbsAt({-0.0f}, 0)), 0u);
    for (int len : {1, 7, 8, 31, 32, 63, 64, 65, 200})
        for (float zero : {0.0f, -0.0f})
            EXPECT_EQ(bitsOf(maxAbsAt(std::vector<float>(len, zero), 4)), 0u)
                << len << " zeros of sign " << std::signbit(zero);
}

TEST_P(VectorOps, MaxAbsFindsTheLargestWhereverItSits)
{
    // Every length to 80 and a few beyond, from every float alignment and an odd address, with
    // the largest magnitude (of either sign) at every position: head, blocks, tail.
    for (int len : {1, 2, 5, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 71, 80, 100, 257})
        for (std::size_t offset : {0, 4, 8, 12, 16, 20, 24, 28, 1, 2})
            for (int at = 0; at < len; ++at)
            {
                // The background magnitudes run from 0.25 to about 0.346 with mixed signs. The
                // ±7.75 placed at index at is always the unique largest.
                std::vector<float> v(len);
                for (int i = 0; i < len; ++i)
                    v[i] =
                        (i % 3 == 0 ? -1.0f : 1.0f) * (0.25f + 0.001f * static_cast<float>(i % 97));
                v[at] = (at % 2 ? -1.0f : 1.0f) * 7.75f;
                ASSERT_EQ(bitsOf(maxAbsAt(v, offset)), bitsOf(7.75f))
                    << "len " << len << " offset " << offset << " at " << at;
            }
}

TEST_P(VectorOps, MaxAbsSkipsNaNElements)
{
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    // Each of the three NaNs has an all-ones exponent and a nonzero mantissa. The second has its
    // sign bit set, the third has the quiet bit clear.
    const float negative = floatOf(0xFFC00001u);
    const float signalling = floatOf(0x7F800001u);
    for (int len : {1, 2, 7, 8, 9, 16, 33, 64, 65, 100})
        for (std::size_t offset : {0, 4, 12, 1})
            for (float nan : {quiet, negative, signalling})
            {
                // A NaN at the head, in the middle and in the tail, beside numbers.
                std::vector<float> v(len);
                for (int i = 0; i < len; ++i) v[i] = 0.5f + 0.01f * static_cast<float>(i);
                // The NaN placed at len / 2 overwrites this -9, so for that position the
                // reference's answer drops to the largest of the remaining elements.
                if (len > 1) v[len / 2] = -9.0f;
                for (int at : {0, len / 2, len - 1})
                {
                    std::vector<float> w = v;
                    w[at] = nan;
                    ASSERT_EQ(bitsOf(maxAbsAt(w, offset)), bitsOf(referenceMaxAbs(w)))
                        << "len " << len << " NaN at " << at << " offset " << offset;
                }
                // Every element a NaN: +0.0.
                ASSERT_EQ(bitsOf(maxAbsAt(std::vector<float>(len, nan), offset)), 0u) << len;
            }
}

TEST_P(VectorOps, MaxAbsOfRandomVectorsEqualsTheReference)
{
    // Uses a fixed-seed xorshift, so every run sees the same 200 vectors.
    uint32_t x = 12345;
    for (int trial = 0; trial < 200; ++trial)
    {
        // Lengths range from 1 to 300.
        const int len = 1 + static_cast<int>(x % 300);
        std::vector<float> v(len);
        for (float& e : v)
        {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            // The mask clears bits 30 and 23, which caps the exponent field at 126. Every value is
            // therefore finite with magnitude below 1, and exponent 0 still gives denormals.
            e = floatOf(x & 0xBF7FFFFFu); // any finite value, denormals included
        }
        // The offset is a multiple of 4 from 0 to 60, taken from the state after the vector was
        // drawn.
        const std::size_t offset = 4 * (x % 16);
        ASSERT_EQ(bitsOf(maxAbsAt(v, offset)), bitsOf(referenceMaxAbs(v))) << trial;
    }
}

using DenormalsAreZero = vtest::ScopedDenormalsAreZero;

TEST_P(VectorOps, MaxAbsWithDenormalsAreZero)
{
    // The largest magnitude a denormal, in the part level 0 compares as integers (16 aligned
    // elements): levels 1 to 3 take it as zero, level 0 keeps it.
    const float denormal = floatOf(0x00012345u);
    // Sixteen tiny negative denormals, with a larger denormal of magnitude 0x00012345 at index 9.
    std::vector<float> v(16, floatOf(0x80000010u));
    v[9] = -denormal;
    float result;
    {
        // The scope ends before the second call, which therefore runs with the previous
        // floating-point mode.
        DenormalsAreZero daz;
        result = maxAbsAt(v, 0);
    }
    EXPECT_EQ(bitsOf(result), level() == 0 ? bitsOf(denormal) : 0u);
    // Without the mode every level returns the denormal.
    EXPECT_EQ(bitsOf(maxAbsAt(v, 0)), bitsOf(denormal));
}

// ---- ramp
// -----------------------------------------------------------------------------------------

// The accumulation recipe, one scalar operation at a time, for a destination at address addr.
std::vector<float> referenceRamp(uintptr_t addr, int n, float o, float s)
{
    std::vector<float> out;
    // b holds the per-lane offsets j·s. During the head, every lane advances by repeated addition
    // of s, not by multiplication.
    float b[4] = {0.0f * s, 1.0f * s, 2.0f * s, 3.0f * s};
    // Scalar elements b[0] + o are emitted until the next address is 16-byte aligned. A
    // destination at address ≡ 4 mod 16 therefore gets 3 head elements.
    while (((addr + 4 * out.size()) & 15) != 0)
    {
        out.push_back(b[0] + o);
        if (static_cast<int>(out.size()) == n) return out;
        for (float& bj : b) bj = bj + s;
    }
    const int m = n - static_cast<int>(out.size());
    float g[16];
    for (int j = 0; j < 4; ++j) g[j] = b[j] + o;
    // With at least 16 elements left, four groups of four lanes are built. Group k lane j equals
    // b[j] plus k additions of t, where t = 4s is formed as (s+s)+(s+s).
    if (m >= 16)
    {
        const float t = (s + s) + (s + s);
        for (int j = 0; j < 4; ++j)
        {
            float c = b[j] + t;
            g[4 + j] = c + o;
            c = c + t;
            g[8 + j] = c + o;
            c = c + t;
            g[12 + j] = c + o;
        }
        // u = 16s, again formed by pairwise sums, is added to each of the 16 running values after
        // each 16-element block.
        const float u = (t + t) + (t + t);
        for (int block = 0; block < m / 16; ++block)
            for (float& gk : g)
            {
                out.push_back(gk);
                gk = gk + u;
            }
    }
    // The tail of m % 16 elements continues from g[0] by single additions of s. Example: aligned
    // address, n = 20, o = 1, s = 0.5 gives one block 1 to 8.5, then g[0] = 9 and the tail 9, 9.5,
    // 10, 10.5.
    float v = g[0];
    for (int i = 0; i < m % 16; ++i)
    {
        out.push_back(v);
        v = v + s;
    }
    return out;
}

TEST_P(VectorOps, RampFollowsTheAccumulationRecipeBitForBit)
{
    // The parameters include a zero step, a -0.0 origin and step, values near float's upper range,
    // and denormal origin and step.
    const float params[][2] = {{1.0f, 0.5f},   {0.0f, 1.0f / 3.0f}, {-2.5f, -0.1f},
                               {3.0f, 0.0f},   {1e30f, 3e29f},      {0.7f, 1e-3f},
                               {-0.0f, -0.0f}, {1e-40f, 1e-41f},    {100.0f, -7.125f}};
    Arena dst(400 * 4 + 256);
    for (const auto& p : params)
        for (int len : {1, 2, 3, 4, 15, 16, 17, 19, 20, 31, 32, 33, 35, 47, 48, 64, 100, 257, 300})
            for (std::size_t offset : {0, 4, 8, 12, 16, 1, 2, 3})
            {
                dst.fill(kGuardByte);
                unsigned char* d = dst.at(64 + offset);
                ASSERT_EQ(DspRamp(reinterpret_cast<float*>(d), len, p[0], p[1]), DspOk);
                // The reference is given the real address, so its head length matches the one the
                // routine chose.
                const std::vector<float> expected =
                    referenceRamp(reinterpret_cast<uintptr_t>(d), len, p[0], p[1]);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(bitsOf(loadFloat(d + 4 * i)), bitsOf(expected[i]))
                        << "o " << p[0] << " s " << p[1] << " len " << len << " offset " << offset
                        << " element " << i;
                ASSERT_TRUE(mtest::allBytes(dst.data(), d, kGuardByte) &&
                            mtest::allBytes(d + 4 * len, dst.data() + dst.size(), kGuardByte))
                    << "len " << len << " offset " << offset;
            }
}

TEST_P(VectorOps, RampOfTheDocumentedExamples)
{
    // alignas(64) gives d no head. At d + 1 the head is 3 elements, leaving 34: two 16-element
    // blocks and a 2-element tail.
    alignas(64) float d[40];
    ASSERT_EQ(DspRamp(d, 20, 1.0f, 0.5f), DspOk);
    // Every 1 + 0.5i up to i = 19 is exact in float, so the accumulated ramp must match the
    // formula exactly.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(d[i], 1.0f + 0.5f * static_cast<float>(i)) << i;

    ASSERT_EQ(DspRamp(d + 1, 37, -4.75f, 0.0f), DspOk);
    for (int i = 0; i < 37; ++i) EXPECT_EQ(d[1 + i], -4.75f) << i;
}

// Creates the VectorOps tests once for each code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(VectorOps);

// A first call made before any code level was chosen passes through the init stub; the float
// arguments of DspSet and DspRamp must arrive intact.
TEST(VectorOpsFirstCall, SetAndRampReceiveTheirFloatArgumentsThroughTheInitStub)
{
    alignas(64) float d[24];
    // Clears the chosen code level, so the DspSet call below is a first call.
    dsp::test::resetCoreState();
    ASSERT_EQ(DspSet(-2.75f, d, 24), DspOk);
    for (float x : d) EXPECT_EQ(x, -2.75f);

    dsp::test::resetCoreState();
    ASSERT_EQ(DspRamp(d, 20, 1.0f, 0.5f), DspOk);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(d[i], 1.0f + 0.5f * static_cast<float>(i)) << i;
    // A nonnegative dispatch index shows that a code level was chosen by the end of the calls.
    EXPECT_GE(dsp::test::dispatchIndex(), 0);
}
} // namespace
