// Integer-factor resampling against its defining formulas at every code level: down-sampling
// keeps src[p + k * factor] and returns the phase of the next block, up-sampling places src[k] at
// dst[p + k * factor] among zeros and never writes the phase. Samples move bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ArithTestSupport.h"
#include "dsp/Dsp.h"
#include "support/CodeLevels.h"

namespace
{
using namespace arithtest;

class Resampling : public vtest::CodeLevelTest
{
};

// The factors include 1 (a plain copy), powers of two, primes, and 100, which is larger than many
// of the checked lengths.
std::vector<int> checkedFactors()
{
    return {1, 2, 3, 4, 5, 7, 8, 12, 13, 16, 17, 100};
}

// Each value is start plus its index, so a kept sample shows which input position it came from;
// values up to 20011 are exact in float.
std::vector<float> ramp(int n, float start = 1.0f)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = start + static_cast<float>(i);
    return v;
}

// ---- down-sampling -----------------------------------------------------------------------------

TEST_P(Resampling, DownsampleTwoBlocksOfTenByThree)
{
    const std::vector<float> stream = ramp(20, 0.0f);
    float out[4] = {-1, -1, -1, -1};
    int32_t dstLen = -1, phase = 0;
    // With factor 3 and phase 0, indices 0, 3, 6 and 9 are kept, so dstLen is 4; the next phase is
    // phase + dstLen * factor - len = 0 + 12 - 10 = 2.
    ASSERT_EQ(DspDownsample(stream.data(), 10, out, &dstLen, 3, &phase), DspOk);
    EXPECT_EQ(dstLen, 4);
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 3, 6, 9}));

    // The second block starts at stream index 10 with phase 2, so it keeps 12, 15 and 18; dstLen =
    // (10 - 2 + 3 - 1) / 3 = 3 and the phase becomes 2 + 9 - 10 = 1.
    ASSERT_EQ(DspDownsample(stream.data() + 10, 10, out, &dstLen, 3, &phase), DspOk);
    EXPECT_EQ(dstLen, 3);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{12, 15, 18}));
}

TEST_P(Resampling, DownsampleShortBlocks)
{
    const float src[2] = {1.0f, 2.0f};
    float out[2] = {-1.0f, -1.0f};
    int32_t dstLen = -1, phase = 4;
    // A phase of 4 is past both samples, so nothing is written and the phase drops by the block
    // length: 4 - 2 = 2.
    ASSERT_EQ(DspDownsample(src, 2, out, &dstLen, 5, &phase), DspOk);
    EXPECT_EQ(dstLen, 0);
    EXPECT_EQ(phase, 2);
    EXPECT_EQ(out[0], -1.0f);

    phase = 1;
    ASSERT_EQ(DspDownsample(src, 1, out, &dstLen, 2, &phase), DspOk);
    EXPECT_EQ(dstLen, 0);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(out[0], -1.0f);

    phase = 0;
    // Factor 1 with phase 0 keeps every sample and leaves the phase at 0.
    ASSERT_EQ(DspDownsample(src, 2, out, &dstLen, 1, &phase), DspOk);
    EXPECT_EQ(dstLen, 2);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(out[1], 2.0f);
}

TEST_P(Resampling, DownsampleMatchesTheFormula)
{
    // The seed depends on the level, so each level is checked on different values.
    ValueSource source(31u + level());
    std::vector<int> lengths = checkedLengths();
    lengths.push_back(4096 * 3 + 5);
    for (int factor : checkedFactors())
        for (int len : lengths)
            for (int phase : {0, 1, factor / 2, factor - 1})
            {
                // For small factors the phase list can hold values that are too large, such as 1
                // when factor is 1; those are skipped, and repeated phases are simply run again.
                if (phase >= factor) continue;
                // Both offsets vary with len, factor and phase, so different cases pass
                // differently placed buffers.
                const std::size_t dstOffset =
                    static_cast<std::size_t>(len + factor) % 5 * 4 + (len % 7 == 3 ? 1 : 0);
                const std::size_t srcOffset = static_cast<std::size_t>(phase) % 4 * 4;
                const std::vector<float> x = source.anyValues(len);
                // This is the count of indices phase, phase + factor, and so on, below len, which
                // is ceil((len - phase) / factor). Example: len 10, factor 3, phase 2 gives 3.
                const int expectedLen = phase < len ? (len - phase + factor - 1) / factor : 0;
                // The destination has at least one element, even when no output is expected.
                FloatArray src(len, srcOffset), dst(expectedLen > 0 ? expectedLen : 1, dstOffset);
                src.fill(x);
                int32_t dstLen = -1, p = phase;
                ASSERT_EQ(DspDownsample(src.data(), len, dst.data(), &dstLen, factor, &p), DspOk);
                ASSERT_EQ(dstLen, expectedLen) << "len " << len << " factor " << factor;
                // A negative result here would mean the last kept index ran past the block.
                // Example: len 10, phase 2, 3 kept at factor 3 gives 2 + 9 - 10 = 1.
                ASSERT_EQ(p, phase + expectedLen * factor - len)
                    << "len " << len << " factor " << factor << " phase " << phase;
                for (int k = 0; k < expectedLen; ++k)
                    ASSERT_EQ(bitsOf(dst.get(k)), bitsOf(x[phase + k * factor]))
                        << "len " << len << " factor " << factor << " phase " << phase << " k "
                        << k;
                // The guard check catches any write outside either array, including when
                // expectedLen is 0.
                ASSERT_TRUE(dst.guardsIntact() && src.guardsIntact())
                    << "len " << len << " factor " << factor << " phase " << phase;
            }
}

TEST_P(Resampling, DownsamplingAStreamInOddBlocksKeepsEveryFactorthSample)
{
    // A fixed seed makes the random block lengths repeat from run to run.
    std::mt19937 rng(7u);
    const std::vector<float> stream = ramp(20011);
    for (int factor : {2, 3, 4, 12})
    {
        std::vector<float> kept;
        int32_t phase = 0;
        std::size_t at = 0;
        while (at < stream.size())
        {
            // Block lengths are odd, from 1 to 1401, so block boundaries fall at every offset
            // against the factor.
            int block = 2 * std::uniform_int_distribution<int>(0, 700)(rng) + 1;
            if (block > static_cast<int>(stream.size() - at))
                block = static_cast<int>(stream.size() - at);
            // A block of length block can never keep more than block samples, so out is large
            // enough.
            std::vector<float> out(block);
            int32_t dstLen = -1;
            ASSERT_EQ(DspDownsample(stream.data() + at, block, out.data(), &dstLen, factor, &phase),
                      DspOk);
            kept.insert(kept.end(), out.begin(), out.begin() + dstLen);
            at += block;
        }
        // Carrying the phase across calls must give the same result as one pass over the stream:
        // ceil(20011 / factor) samples, the k-th being stream[k * factor].
        ASSERT_EQ(kept.size(), (stream.size() + factor - 1) / factor) << factor;
        for (std::size_t k = 0; k < kept.size(); ++k)
            ASSERT_EQ(kept[k], stream[k * factor]) << "factor " << factor << " k " << k;
    }
}

// ---- up-sampling -------------------------------------------------------------------------------

TEST_P(Resampling, UpsampleTwoSamples)
{
    const float src[2] = {5.0f, -7.0f};
    std::vector<float> out(6, 9.0f);
    int32_t dstLen = -1;
    const int32_t phase = 1;
    // The phase is passed by pointer to const. With factor 3 and phase 1, 5 lands at index 1 and
    // -7 at index 1 + 3 = 4, and the other four slots are overwritten with 0.
    ASSERT_EQ(DspUpsample(src, 2, out.data(), &dstLen, 3, &phase), DspOk);
    EXPECT_EQ(dstLen, 6);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(out, (std::vector<float>{0, 5, 0, 0, -7, 0}));

    std::vector<float> out2(4, 9.0f);
    ASSERT_EQ(DspUpsample(src, 2, out2.data(), &dstLen, 2, &phase), DspOk);
    EXPECT_EQ(dstLen, 4);
    EXPECT_EQ(out2, (std::vector<float>{0, 5, 0, -7}));
}

// Output i must hold x[i / factor] when i % factor equals the phase and must otherwise be +0
// exactly, because the comparison is on bits; the guards catch writes past factor * len.
void checkUpsampled(const FloatArray& dst, const std::vector<float>& x, int factor, int phase)
{
    const int len = static_cast<int>(x.size());
    for (int i = 0; i < factor * len; ++i)
    {
        const uint32_t expected = i % factor == phase ? bitsOf(x[i / factor]) : 0u;
        ASSERT_EQ(bitsOf(dst.get(i)), expected)
            << "len " << len << " factor " << factor << " phase " << phase << " output " << i;
    }
    ASSERT_TRUE(dst.guardsIntact()) << "len " << len << " factor " << factor;
}

TEST_P(Resampling, UpsampleMatchesTheFormula)
{
    ValueSource source(41u + level());
    for (int factor : checkedFactors())
        for (int len : checkedLengths())
        {
            // Lengths over 1000 are skipped, which keeps the output, up to 100 * 1000 samples,
            // bounded.
            if (len > 1000) continue;
            for (int phase : {0, factor - 1, factor / 3})
            {
                const std::size_t srcOffset = static_cast<std::size_t>(len % 4) * 4;
                const std::size_t dstOffset =
                    static_cast<std::size_t>(factor + len) % 4 * 4 + (len % 5 == 2 ? 1 : 0);
                const std::vector<float> x = source.anyValues(len);
                FloatArray src(len, srcOffset),
                    dst(static_cast<std::size_t>(factor) * len, dstOffset);
                src.fill(x);
                // The destination is prefilled with -3, so every zero slot has to be written.
                for (int i = 0; i < factor * len; ++i) dst.set(i, -3.0f);
                int32_t dstLen = -1;
                const int32_t p = phase;
                ASSERT_EQ(DspUpsample(src.data(), len, dst.data(), &dstLen, factor, &p), DspOk);
                ASSERT_EQ(dstLen, factor * len);
                ASSERT_EQ(p, phase);
                checkUpsampled(dst, x, factor, phase);
            }
        }
}

TEST_P(Resampling, UpsampleAcrossInternalBlocksMatchesTheFormula)
{
    ValueSource source(43u);
    // The lengths sit at and one past 4096 and 8192.
    for (int len : {4096, 4097, 8192, 8193})
        for (int phase : {0, 3})
        {
            const std::vector<float> x = source.anyValues(len);
            FloatArray src(len, 4), dst(4 * static_cast<std::size_t>(len), 8);
            src.fill(x);
            for (int i = 0; i < 4 * len; ++i) dst.set(i, 1.0f);
            int32_t dstLen = -1;
            ASSERT_EQ(DspUpsample(src.data(), len, dst.data(), &dstLen, 4, &phase), DspOk);
            ASSERT_EQ(dstLen, 4 * len);
            checkUpsampled(dst, x, 4, phase);
        }
}

// 3001 samples in blocks of 333 leave a final block of 4. Each block restarts its own output grid
// at the same phase, so the concatenated pieces must equal the single call.
TEST_P(Resampling, UpsamplingBlocksWithOnePhaseContinuesTheGrid)
{
    const std::vector<float> stream = ramp(3001);
    const int factor = 3;
    const int32_t phase = 2;
    std::vector<float> whole(factor * stream.size()), pieces;
    int32_t dstLen = -1;
    ASSERT_EQ(DspUpsample(stream.data(), 3001, whole.data(), &dstLen, factor, &phase), DspOk);
    for (std::size_t at = 0; at < stream.size(); at += 333)
    {
        const int block = static_cast<int>(std::min<std::size_t>(333, stream.size() - at));
        std::vector<float> out(factor * block);
        ASSERT_EQ(DspUpsample(stream.data() + at, block, out.data(), &dstLen, factor, &phase),
                  DspOk);
        pieces.insert(pieces.end(), out.begin(), out.end());
    }
    EXPECT_EQ(pieces, whole);
}

// ---- argument checks ---------------------------------------------------------------------------

using ResampleFn = DspStatus (*)(const float*, int32_t, float*, int32_t*, int32_t, int32_t*);

// DspUpsample takes a pointer to a const phase, so this wrapper gives it the ResampleFn type it
// shares with DspDownsample in the loop below.
DspStatus upsample(const float* src, int32_t len, float* dst, int32_t* dstLen, int32_t factor,
                   int32_t* phase)
{
    return DspUpsample(src, len, dst, dstLen, factor, phase);
}

TEST_P(Resampling, BadArgumentsAreReportedInOrderAndChangeNothing)
{
    struct Case
    {
        const char* what;
        bool nullSrc, nullDst, nullLen, nullPhase;
        int32_t len, factor, phase;
        DspStatus expected;
    };
    // The order of checks follows from the cases. A null pointer wins over a zero length and zero
    // factor, a zero length wins over a zero factor, the factor is checked before the phase, and
    // the phase must lie in 0..factor-1.
    const Case cases[] = {
        {"null source", true, false, false, false, 0, 0, 0, DspErrNullPointer},
        {"null destination", false, true, false, false, 4, 2, 0, DspErrNullPointer},
        {"null dstLen", false, false, true, false, 4, 2, 0, DspErrNullPointer},
        {"null phase", false, false, false, true, 4, 2, 0, DspErrNullPointer},
        {"zero length, zero factor", false, false, false, false, 0, 0, 0, DspErrSize},
        {"negative length", false, false, false, false, -3, 2, 0, DspErrSize},
        {"zero factor", false, false, false, false, 4, 0, 0, DspErrFactor},
        {"negative factor", false, false, false, false, 4, -2, 0, DspErrFactor},
        {"phase equal to factor", false, false, false, false, 4, 3, 3, DspErrPhase},
        {"negative phase", false, false, false, false, 4, 3, -1, DspErrPhase},
    };
    for (ResampleFn fn : {&DspDownsample, &upsample})
        for (const Case& c : cases)
        {
            float src[4] = {1, 2, 3, 4}, dst[8] = {7, 7, 7, 7, 7, 7, 7, 7};
            int32_t dstLen = 99, phase = c.phase;
            EXPECT_EQ(fn(c.nullSrc ? nullptr : src, c.len, c.nullDst ? nullptr : dst,
                         c.nullLen ? nullptr : &dstLen, c.factor, c.nullPhase ? nullptr : &phase),
                      c.expected)
                << c.what;
            // Every failed call must leave dstLen, the phase and the destination unchanged.
            EXPECT_EQ(dstLen, 99) << c.what;
            EXPECT_EQ(phase, c.phase) << c.what;
            for (float y : dst) EXPECT_EQ(y, 7.0f) << c.what;
        }
}

TEST_P(Resampling, UpsampleRejectsAnOutputLengthBeyondThirtyTwoBits)
{
    const float src[1] = {1.0f};
    float dst[1] = {7.0f};
    const int32_t phase = 0;
    // Each product len * factor exceeds INT32_MAX. For example, 2^30 * 2 and 2^16 * 2^15 are both
    // 2^31.
    for (auto [len, factor] : {std::pair<int32_t, int32_t>{1 << 30, 2},
                               {1 << 16, 1 << 15},
                               {INT32_MAX, 12},
                               {3, INT32_MAX}})
    {
        int32_t dstLen = 99;
        EXPECT_EQ(DspUpsample(src, len, dst, &dstLen, factor, &phase), DspErrSize)
            << len << " x " << factor;
        // The size error is reported before dstLen or the one-element destination is written.
        EXPECT_EQ(dstLen, 99);
        EXPECT_EQ(dst[0], 7.0f);
    }
}

// Every test above runs once per code level.
VTEST_INSTANTIATE_FOR_CODE_LEVELS(Resampling);
} // namespace
