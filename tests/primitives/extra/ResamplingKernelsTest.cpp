// Decimation and zero insertion of 2-, 8- and 16-byte elements at every code level, against a
// model of the contract: elements are opaque byte patterns (random bytes hold NaN payloads and
// negative zeros), every source and destination offset within 16 bytes, guards intact.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/DspLevelExport.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"

using Down = void(const void*, int32_t, void*, int32_t*, int32_t, int32_t*);
using DownBy2 = void(const void*, int32_t, void*, int32_t*, int32_t*);
using UpBy2 = void(const void*, int32_t, void*, int32_t);
DSP_LEVEL_IMPORT(DspDownsample16Kernel, Down);
DSP_LEVEL_IMPORT(DspDownsample64Kernel, Down);
DSP_LEVEL_IMPORT(DspDownsample128Kernel, Down);
DSP_LEVEL_IMPORT(DspDownsample16By2Kernel, DownBy2);
DSP_LEVEL_IMPORT(DspDownsample64By2Kernel, DownBy2);
DSP_LEVEL_IMPORT(DspDownsample128By2Kernel, DownBy2);
DSP_LEVEL_IMPORT(DspUpsample16By2Kernel, UpBy2);
DSP_LEVEL_IMPORT(DspUpsample64By2Kernel, UpBy2);
DSP_LEVEL_IMPORT(DspUpsample128By2Kernel, UpBy2);
// The general zero-insertion kernels exist only for 2- and 8-byte elements, and their argument
// lists differ. The last test passes the 16-bit one the output count, the factor in bytes and the
// phase in elements. It passes the 64-bit one the factor and the phase, both in bytes.
DSP_LEVEL_IMPORT(DspUpsample16Kernel, void(const void*, int32_t, void*, int32_t, int32_t, int32_t));
DSP_LEVEL_IMPORT(DspUpsample64Kernel, void(const void*, int32_t, void*, int32_t, int32_t));

namespace
{
// One width's kernels at one level; a factor-2 decimation is the general kernel's contract.
struct WidthKernels
{
    // Element width in bytes, which is also the stride every check uses to step through source and
    // destination.
    int bytes;
    // General decimation, called as (src, len, dst, &count, factor, &phase); count and phase are
    // written back through the pointers.
    Down* down;
    // Factor-2 decimation with the same contract as the general kernel but no factor argument.
    DownBy2* downBy2;
    UpBy2* upBy2;
};

// Picks the three kernels of one width at the given level. Width 2 and width 8 select their own
// sets, and every other width falls to the 16-byte set.
WidthKernels kernelsAt(int level, int bytes)
{
    switch (bytes)
    {
    case 2:
        return {2, DSP_LEVEL_COPY(DspDownsample16Kernel, level),
                DSP_LEVEL_COPY(DspDownsample16By2Kernel, level),
                DSP_LEVEL_COPY(DspUpsample16By2Kernel, level)};
    case 8:
        return {8, DSP_LEVEL_COPY(DspDownsample64Kernel, level),
                DSP_LEVEL_COPY(DspDownsample64By2Kernel, level),
                DSP_LEVEL_COPY(DspUpsample64By2Kernel, level)};
    default:
        return {16, DSP_LEVEL_COPY(DspDownsample128Kernel, level),
                DSP_LEVEL_COPY(DspDownsample128By2Kernel, level),
                DSP_LEVEL_COPY(DspUpsample128By2Kernel, level)};
    }
}

using Bytes = std::vector<unsigned char>;

// count elements of random bytes, with a NaN payload and a negative zero of the element's
// floating-point reading among them.
Bytes patterns(int bytes, int count, unsigned seed)
{
    // The fixed seed makes each call with the same arguments return the same bytes, so a failing
    // case reruns identically.
    std::mt19937 rng(seed);
    Bytes b(static_cast<size_t>(bytes) * count);
    for (auto& x : b) x = static_cast<unsigned char>(rng());
    // The markers need at least two elements of at least 8 bytes. The NaN goes into the low 8
    // bytes of element 0 and the negative zero into those of element 1. 16-byte elements keep
    // random upper halves, and 2-byte elements get random bytes only.
    if (count > 1 && bytes >= 8)
    {
        const uint64_t nan = 0x7FF4000000000ABCull, negZero = 0x8000000000000000ull;
        std::memcpy(b.data(), &nan, 8);
        std::memcpy(b.data() + bytes, &negZero, 8);
    }
    return b;
}

class ResamplingKernels : public vtest::CodeLevelTest
{
protected:
    // Element widths that each test walks; they match the three cases kernelsAt selects.
    static constexpr int kWidths[] = {2, 8, 16};
};
VTEST_INSTANTIATE_FOR_CODE_LEVELS(ResamplingKernels);

// Calls the general (factor given) or factor-2 decimation on src placed at srcOffset and dst at
// dstOffset; checks the outputs, the count, the new phase and the guards.
void checkDecimation(const WidthKernels& k, bool by2, int len, int factor, int phase, int srcOffset,
                     int dstOffset)
{
    const int w = k.bytes;
    // Seeding from len and phase gives each case its own input while keeping it reproducible.
    const Bytes in = patterns(w, len, static_cast<unsigned>(len * 31 + phase));
    vtest::GuardedBuffer<unsigned char> src(in.size(), srcOffset);
    std::memcpy(src.data(), in.data(), in.size());
    // Kept elements sit at phase, phase + factor, and so on below len, which is ceil((len - phase)
    // / factor) of them. For len 10, factor 3, phase 2, that is (8 + 2) / 3 = 3, at indices 2, 5
    // and 8. When len <= phase, nothing is kept.
    const int expectedCount = len > phase ? (len - phase + factor - 1) / factor : 0;
    // The destination holds exactly expectedCount elements, so a store past the last output lands
    // on a guard and fails guardsIntact.
    vtest::GuardedBuffer<unsigned char> dst(static_cast<size_t>(w) * expectedCount, dstOffset);
    // count starts at -1 so a kernel that never writes it cannot match. p carries the phase in and
    // the next block's phase out.
    int32_t count = -1, p = phase;
    if (by2)
        k.downBy2(src.data(), len, dst.data(), &count, &p);
    else
        k.down(src.data(), len, dst.data(), &count, factor, &p);
    ASSERT_EQ(count, expectedCount);
    // The new phase is how far into the next block the next kept element lies. For 10 by 3 from
    // phase 2: 2 + 3 * 3 - 10 = 1. With nothing kept it is phase - len, e.g. {2, 5, 4} gives 2.
    EXPECT_EQ(p, phase + expectedCount * factor - len);
    for (int j = 0; j < count; ++j)
        ASSERT_EQ(0, std::memcmp(dst.data() + j * w, in.data() + (phase + j * factor) * w, w))
            << "output " << j;
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(src.guardsIntact());
}
} // namespace

TEST_P(ResamplingKernels, DecimationKeepsEveryFactorthElementFromThePhase)
{
    struct Case
    {
        int len, factor, phase;
    };
    // 10 by 3 from phases 0 and 2, lengths at or below the phase, by 2 through whole vectors.
    const Case cases[] = {{10, 3, 0}, {10, 3, 2}, {3, 5, 3},  {2, 5, 4},  {1, 2, 1},
                          {37, 2, 0}, {37, 2, 1}, {40, 2, 1}, {41, 4, 3}, {1, 1, 0}};
    // Each case runs at all 256 pairs of source and destination offsets within 16 bytes. Factor-2
    // cases also run the factor-2 kernel, which must give the same outputs, count and phase.
    for (int w : kWidths)
    {
        const WidthKernels k = kernelsAt(level(), w);
        for (const Case& c : cases)
            for (int srcOffset = 0; srcOffset < 16; ++srcOffset)
                for (int dstOffset = 0; dstOffset < 16; ++dstOffset)
                {
                    SCOPED_TRACE(testing::Message()
                                 << w << " bytes, len " << c.len << " by " << c.factor << " phase "
                                 << c.phase << " at " << srcOffset << "/" << dstOffset);
                    checkDecimation(k, false, c.len, c.factor, c.phase, srcOffset, dstOffset);
                    if (c.factor == 2)
                        checkDecimation(k, true, c.len, 2, c.phase, srcOffset, dstOffset);
                }
    }
}

TEST_P(ResamplingKernels, DecimationOfTenByThreeGivesTheDocumentedCountsAndPhases)
{
    for (int w : kWidths)
    {
        const WidthKernels k = kernelsAt(level(), w);
        // Buffer contents don't matter here; only count and phase are checked. dst holds 4
        // elements, the larger of the two counts.
        Bytes src(static_cast<size_t>(w) * 10), dst(static_cast<size_t>(w) * 4);
        int32_t count = 0, phase = 0;
        k.down(src.data(), 10, dst.data(), &count, 3, &phase);
        // From phase 0, indices 0, 3, 6 and 9 are kept, and the next phase is 0 + 4 * 3 - 10 = 2.
        EXPECT_EQ(count, 4);
        EXPECT_EQ(phase, 2);
        // Setting phase to 2 again makes the second call's input explicit rather than relying on
        // the first call's output.
        phase = 2;
        k.down(src.data(), 10, dst.data(), &count, 3, &phase);
        // From phase 2, indices 2, 5 and 8 are kept, and the next phase is 2 + 9 - 10 = 1.
        EXPECT_EQ(count, 3);
        EXPECT_EQ(phase, 1);
    }
}

TEST_P(ResamplingKernels, AStreamCutIntoOddBlocksIsDecimatedOnOneGrid)
{
    // Uneven block lengths, summing to 76, put block boundaries at many different positions
    // relative to the factor grid.
    const int blocks[] = {1, 7, 3, 16, 5, 33, 2, 9};
    for (int w : kWidths)
        for (int factor : {2, 3, 5})
        {
            const WidthKernels k = kernelsAt(level(), w);
            int total = 0;
            for (int b : blocks) total += b;
            const Bytes in = patterns(w, total, 7);
            Bytes out(in.size());
            // phase is passed from call to call unchanged, so each block resumes where the
            // previous one left the grid.
            int32_t phase = 0, produced = 0, start = 0;
            for (int b : blocks)
            {
                int32_t count = 0;
                if (factor == 2)
                    k.downBy2(in.data() + start * w, b, out.data() + produced * w, &count, &phase);
                else
                    k.down(in.data() + start * w, b, out.data() + produced * w, &count, factor,
                           &phase);
                produced += count;
                start += b;
            }
            // Starting from phase 0, the whole stream keeps ceil(76 / factor) elements: 38 for
            // factor 2, 26 for 3 and 16 for 5. Output j must be input j * factor.
            ASSERT_EQ(produced, (total + factor - 1) / factor);
            for (int j = 0; j < produced; ++j)
                ASSERT_EQ(0, std::memcmp(out.data() + j * w, in.data() + j * factor * w, w))
                    << w << " bytes by " << factor << ", output " << j;
        }
}

TEST_P(ResamplingKernels, ZeroInsertionByTwoInterleavesWithZeros)
{
    for (int w : kWidths)
    {
        const WidthKernels k = kernelsAt(level(), w);
        for (int len : {1, 3, 8, 17, 40})
            for (int phase : {0, 1, 5})
                for (int srcOffset = 0; srcOffset < 16; ++srcOffset)
                    for (int dstOffset = 0; dstOffset < 16; ++dstOffset)
                    {
                        // The seed depends only on len, so every phase and offset of one length
                        // sees the same input.
                        const Bytes in = patterns(w, len, static_cast<unsigned>(len));
                        vtest::GuardedBuffer<unsigned char> src(in.size(), srcOffset);
                        std::memcpy(src.data(), in.data(), in.size());
                        vtest::GuardedBuffer<unsigned char> dst(2 * in.size(), dstOffset);
                        // Pre-filling with 0x5C makes a zero slot the kernel skipped show up as
                        // non-zero.
                        std::memset(dst.data(), 0x5C, dst.size());
                        k.upBy2(src.data(), len, dst.data(), phase);
                        // Phase 0 puts input i at output 2i and the zero at 2i + 1. Any other
                        // phase here (1 or 5) swaps them, e.g. len 3 with phase 1 gives 0, a, 0,
                        // b, 0, c.
                        const int at = phase == 0 ? 0 : 1;
                        const Bytes zero(w, 0);
                        for (int i = 0; i < len; ++i)
                        {
                            ASSERT_EQ(
                                0, std::memcmp(dst.data() + (2 * i + at) * w, in.data() + i * w, w))
                                << w << " bytes, len " << len << " phase " << phase << " input "
                                << i;
                            ASSERT_EQ(
                                0, std::memcmp(dst.data() + (2 * i + 1 - at) * w, zero.data(), w));
                        }
                        ASSERT_TRUE(dst.guardsIntact());
                    }
    }
}

TEST_P(ResamplingKernels, GeneralZeroInsertionPlacesEachInputAtItsPhase)
{
    const auto up16 = DSP_LEVEL_COPY(DspUpsample16Kernel, level());
    const auto up64 = DSP_LEVEL_COPY(DspUpsample64Kernel, level());
    struct Case
    {
        int len, factor, phase;
    };
    // 8-byte elements by 3 with phase 2 and by 4 with phase 0; factors 1 and 2 below the
    // 8-byte kernel's intended range still write factor * len outputs.
    const Case cases[] = {{2, 3, 2}, {2, 4, 0}, {5, 3, 1}, {9, 7, 6}, {4, 1, 0}, {5, 2, 1}};
    for (int w : {2, 8})
        for (const Case& c : cases)
            for (int dstOffset = 0; dstOffset < 16; ++dstOffset)
            {
                const Bytes in = patterns(w, c.len, 3);
                // Output is exactly factor outputs per input, and dst is sized to that so an extra
                // store hits a guard.
                const size_t outCount = static_cast<size_t>(c.len) * c.factor;
                vtest::GuardedBuffer<unsigned char> dst(outCount * w, dstOffset);
                std::memset(dst.data(), 0x5C, dst.size());
                // The 16-bit kernel gets the output count, the factor scaled by 2 bytes and the
                // phase unscaled. The 8-byte kernel gets the factor and phase each scaled by 8.
                if (w == 2)
                    up16(in.data(), c.len, dst.data(), static_cast<int32_t>(outCount), 2 * c.factor,
                         c.phase);
                else
                    up64(in.data(), c.len, dst.data(), 8 * c.factor, 8 * c.phase);
                for (size_t o = 0; o < outCount; ++o)
                {
                    // Output o holds input o / factor when o % factor equals the phase, and zero
                    // otherwise. For len 2, factor 3, phase 2: outputs 0 to 5 are 0, 0, a, 0, 0,
                    // b.
                    const bool isInput = static_cast<int>(o % c.factor) == c.phase;
                    const Bytes zero(w, 0);
                    const unsigned char* expected =
                        isInput ? in.data() + (o / c.factor) * w : zero.data();
                    ASSERT_EQ(0, std::memcmp(dst.data() + o * w, expected, w))
                        << w << " bytes by " << c.factor << " phase " << c.phase << " output " << o;
                }
                ASSERT_TRUE(dst.guardsIntact());
            }
}
