// The root tables at levels 1 to 3: full-circle tables exactly symmetric and within one float ulp
// of the extended-precision roots, generic tables with their roots, doubled indices and (levels 2
// and 3) DFT matrix, the levels' bits equal, and the inner work-buffer size query.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MixedPlanTestSupport.h"

namespace
{
using mixedtest::bitsOf;
using mixedtest::FullCircle;

// Distance of x from the exact value in units of the last place of a float in exact's binade
// (at least the binade of 2^-126).
double floatUlps(float x, long double exact)
{
    // The exponent is exact's binary exponent, clamped at -126 so subnormal values share the
    // smallest normal binade, and zero is replaced by 1e-38 because ilogb has no finite exponent
    // for zero. A float in binade 2^e has ulp 2^(e - 23); for exact = 0.7, ilogb gives -1 and the
    // ulp is 2^-24.
    const int exponent =
        std::max(std::ilogb(static_cast<double>(exact == 0 ? 1e-38L : exact)), -126);
    // The difference is taken in long double so that the float's own rounding error is still
    // visible when divided by the ulp.
    return static_cast<double>(std::fabs(static_cast<long double>(x) - exact) /
                               std::ldexp(1.0L, exponent - 23));
}

// The table of g values: T[g - k] = conj T[k] and, for 4 | g, T[g/4] = (0, -1) exactly.
void checkSymmetry(const FullCircle& t)
{
    const int32_t g = t.length();
    const float* v = t.data();
    // Each entry is a complex pair of two floats, or 8 bytes, so a table of g = 3 entries must end
    // exactly 24 bytes after its data pointer.
    ASSERT_EQ(t.end(), reinterpret_cast<const uint8_t*>(v) + 8 * static_cast<int64_t>(g));
    // Entry 0 must be (1, -0), the sign of -sin(0); bit comparison tells -0 from +0, which plain
    // float equality cannot.
    EXPECT_EQ(bitsOf(v[0]), bitsOf(1.0f));
    EXPECT_EQ(bitsOf(v[1]), bitsOf(-0.0f));
    // Each k below g/2 is paired with g - k, so every off-axis entry is checked once; for g = 5
    // this pairs k = 1 with 4 and k = 2 with 3.
    for (int32_t k = 1; 2 * k < g; ++k)
    {
        ASSERT_EQ(bitsOf(v[2 * (g - k)]), bitsOf(v[2 * k])) << "g " << g << " k " << k;
        ASSERT_EQ(bitsOf(v[2 * (g - k) + 1]), bitsOf(-v[2 * k + 1])) << "g " << g << " k " << k;
    }
    // For even g the half turn is entry g/2, which starts at float 2 * (g/2) = g. Float equality
    // is used here, so the sign of the zero part is not checked.
    if (g % 2 == 0)
    {
        EXPECT_EQ(v[g], -1.0f) << "g " << g;
        EXPECT_EQ(v[g + 1], 0.0f) << "g " << g;
    }
    // When 4 divides g, the quarter turn is entry g/4 at float g/2 and three quarters is at float
    // 3g/2; for g = 8 these are floats 4 and 12.
    if (g % 4 == 0)
    {
        EXPECT_EQ(bitsOf(v[g / 2]), bitsOf(0.0f)) << "g " << g;
        EXPECT_EQ(bitsOf(v[g / 2 + 1]), bitsOf(-1.0f)) << "g " << g;
        EXPECT_EQ(v[3 * g / 2], 0.0f) << "g " << g;
        EXPECT_EQ(v[3 * g / 2 + 1], 1.0f) << "g " << g;
    }
}

// Every value of the table within one float ulp of exp(-2 pi i k / g) in extended precision.
void checkAccuracy(const FullCircle& t)
{
    const int32_t g = t.length();
    const float* v = t.data();
    const long double twoPi = 6.283185307179586476925286766559L;
    for (int32_t k = 0; k < g; ++k)
    {
        // 4k is a multiple of g exactly when k is 0 or a quarter, half or three-quarter turn; for
        // g = 6 this skips k = 0 and 3. The ulp test would be ill-suited to these exact zeros and
        // ones.
        if (static_cast<int64_t>(4) * k % g == 0) continue; // quarter turns: exact, checked above
        // The angle is formed in long double, multiplying before dividing, so the reference root
        // is more precise than the float under test.
        const long double angle = twoPi * k / g;
        ASSERT_LE(floatUlps(v[2 * k], std::cos(angle)), 1.0) << "g " << g << " k " << k;
        ASSERT_LE(floatUlps(v[2 * k + 1], -std::sin(angle)), 1.0) << "g " << g << " k " << k;
    }
}

std::vector<int32_t> circleLengths()
{
    std::vector<int32_t> lengths;
    // The lengths cover every g from 1 to 4096, plus one odd length far above that.
    for (int32_t g = 1; g <= 4096; ++g) lengths.push_back(g);
    lengths.push_back(100003);
    return lengths;
}

TEST(DftTwiddleTables, FullCircleIsSymmetricAndWithinAnUlp)
{
    // The accuracy once: the next test shows that every level has the same bits.
    const std::vector<int> levels = mixedtest::planLevels();
    for (int level : levels)
        for (int32_t g : circleLengths())
        {
            const FullCircle table(level, g);
            checkSymmetry(table);
            if (level == levels.front()) checkAccuracy(table);
        }
}

TEST(DftTwiddleTables, FullCircleBitsAreTheSameAtEveryLevel)
{
    const std::vector<int> levels = mixedtest::planLevels();
    // A bit comparison between levels needs at least two runnable levels.
    if (levels.size() < 2) GTEST_SKIP() << "fewer than two of levels 1 to 3 run here";
    for (int32_t g : circleLengths())
    {
        const FullCircle first(levels[0], g);
        for (size_t l = 1; l < levels.size(); ++l)
        {
            const FullCircle other(levels[l], g);
            ASSERT_EQ(std::memcmp(first.data(), other.data(), 8 * static_cast<size_t>(g)), 0)
                << "g " << g << " level " << levels[l];
        }
    }
}

TEST(DftTwiddleTables, SmallCirclesHaveTheirExactValues)
{
    for (int level : mixedtest::planLevels())
    {
        const FullCircle four(level, 4);
        // The expected g = 4 table is (1, -0), (0, -1), (-1, -0), (0, 1), compared bit for bit so
        // the negative zeros count.
        const float expected[8] = {1.0f, -0.0f, 0.0f, -1.0f, -1.0f, -0.0f, 0.0f, 1.0f};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bitsOf(four.data()[i]), bitsOf(expected[i])) << i;
        // g = 6: entries 2 and 3 mirror entries 1 and 0 across the quarter turn.
        const FullCircle six(level, 6);
        const float* t = six.data();
        EXPECT_EQ(bitsOf(t[4]), bitsOf(-t[2]));
        EXPECT_EQ(bitsOf(t[5]), bitsOf(t[3]));
        EXPECT_EQ(bitsOf(t[6]), bitsOf(-t[0]));
        EXPECT_EQ(bitsOf(t[7]), bitsOf(t[1]));
    }
}

TEST(DftTwiddleTables, TablesStartOnTheNext64ByteBoundary)
{
    for (int level : mixedtest::planLevels())
    {
        // The buffer holds 64 bytes of slack for alignment, 64 bytes for the 8 entries and 64
        // bytes spare. Passing buffer + 1 pushes the table to the next boundary, buffer + 64.
        alignas(64) uint8_t buffer[64 + 8 * 8 + 64];
        uint8_t* end = DSP_LEVEL_COPY(DspDftMakeTwiddles, level)(8, buffer + 1);
        EXPECT_EQ(end, buffer + 64 + 64);
    }
}

// ---- generic tables --------------------------------------------------------------------------

TEST(DftTwiddleTables, GenericTableHoldsRootsIndicesAndMatrix)
{
    for (int level : mixedtest::planLevels())
        for (int32_t p : {17, 19, 45, 149})
        {
            const int32_t m = 3;
            const FullCircle t(level, p * m);
            const bool wide = level >= 2;
            const int32_t size = DSP_LEVEL_COPY(DspDftGenericTableSize, level)(p);
            // Wide levels need 8p(p + 2) bytes and the others 16p, rounded up to 64. For p = 17
            // that is 2584 rounded to 2624, or 272 rounded to 320.
            EXPECT_EQ(size, mixedtest::up64(wide ? 8 * p * (p + 2) : 16 * p));
            std::vector<uint8_t> buffer(static_cast<size_t>(size) + 64);
            // The start is rounded up to a 64-byte boundary; the extra 64 bytes of the buffer
            // absorb this shift.
            uint8_t* start =
                buffer.data() + (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64;
            uint8_t* end =
                DSP_LEVEL_COPY(DspDftMakeGenericTable, level)(p, t.data(), t.length(), start);
            // The returned end reflects the exact, unrounded byte count rather than the rounded
            // size query.
            EXPECT_EQ(end - start, wide ? 8 * p * (p + 2) : 16 * p);
            const std::vector<float> expected =
                vtest::referenceGenericTable(p, t.data(), t.length(), wide);
            const auto* got = reinterpret_cast<const float*>(start);
            for (size_t f = 0; f < expected.size(); ++f)
                ASSERT_EQ(bitsOf(got[f]), bitsOf(expected[f]))
                    << "level " << level << " p " << p << " float " << f;
            if (!wide) continue;
            // Row 0 and column 0 of the matrix are exactly (1, -0); every entry is within one
            // float ulp of the extended-precision root.
            const float* matrix = got + 2 * p + 2 * p;
            const long double twoPi = 6.283185307179586476925286766559L;
            for (int32_t i = 0; i < p; ++i)
                for (int32_t j = 0; j < p; ++j)
                {
                    const float re = matrix[2 * (i * p + j)];
                    const float im = matrix[2 * (i * p + j) + 1];
                    if (i == 0 || j == 0)
                    {
                        ASSERT_EQ(bitsOf(re), bitsOf(1.0f));
                        ASSERT_EQ(bitsOf(im), bitsOf(-0.0f));
                    }
                    // Every p here is odd, so only i * j divisible by p is skipped, for example p
                    // = 45 with i = 9 and j = 5. That case includes row 0 and column 0, which were
                    // already checked exactly.
                    if ((4 * i * j) % p == 0) continue;
                    // Reducing i * j modulo p first keeps the angle within one turn.
                    const long double angle = twoPi * ((i * j) % p) / p;
                    ASSERT_LE(floatUlps(re, std::cos(angle)), 1.0) << i << " " << j;
                    ASSERT_LE(floatUlps(im, -std::sin(angle)), 1.0) << i << " " << j;
                }
        }
}

TEST(DftTwiddleTables, WideLevelsBuildTheSameGenericTable)
{
    if (!vtest::codeLevelRunnable(2) || !vtest::codeLevelRunnable(3))
        GTEST_SKIP() << "levels 2 and 3 do not both run here";
    for (int32_t p : {15, 17, 47, 149})
    {
        std::vector<float> tables[2];
        for (int k = 0; k < 2; ++k)
        {
            const FullCircle t(2 + k, p);
            // The table may start past the given pointer at the next 64-byte boundary, so its
            // start is recovered by stepping back 8p(p + 2) bytes from the returned end.
            std::vector<uint8_t> buffer(8 * static_cast<size_t>(p) * (p + 2) + 64);
            const auto* start = reinterpret_cast<const float*>(
                DSP_LEVEL_COPY(DspDftMakeGenericTable, 2 + k)(p, t.data(), p, buffer.data()) -
                8 * static_cast<int64_t>(p) * (p + 2));
            tables[k].assign(start, start + 2 * p * (p + 2));
        }
        EXPECT_EQ(std::memcmp(tables[0].data(), tables[1].data(), 4 * tables[0].size()), 0)
            << "p " << p;
    }
}

// ---- the inner work-buffer size ----------------------------------------------------------------

TEST(DftTwiddleTables, InnerWorkBufferSize)
{
    for (int level : mixedtest::planLevels())
    {
        const auto query = DSP_LEVEL_COPY(DspFftGetBufferSizeInner, level);
        dsp::DspFftSpecInner inner{};
        int32_t size = -1;
        // Both null pointers are refused before the header is read.
        EXPECT_EQ(query(nullptr, &size), DspErrNullPointer);
        EXPECT_EQ(query(&inner, nullptr), DspErrNullPointer);
        inner.header.id = 13;
        // An unknown id is refused without writing the size, which keeps its value of -1.
        EXPECT_EQ(query(&inner, &size), DspErrBadContext);
        EXPECT_EQ(size, -1);
        inner.header.id = 4;
        inner.header.workSize = 0;
        EXPECT_EQ(query(&inner, &size), DspOk);
        // A zero work size reports zero, but a nonzero size reports 64 more: 4096 gives 4160.
        EXPECT_EQ(size, 0);
        inner.header.workSize = 4096;
        EXPECT_EQ(query(&inner, &size), DspOk);
        EXPECT_EQ(size, 4160);
    }
}
} // namespace
