// The generic kernels and the radix-2 twiddle stage of the AVX2 mixed-radix drivers: each against
// a double evaluation of what it computes, over tables of radices, column counts, strides,
// sub-lengths and block counts; the generic first stage against the direct DFT bit for bit; in
// place, at 8 bytes off 16 and through the other direction the same bits; NaN in every slot a
// kernel must not read; guards around every buffer, the scratch exactly as large as promised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MixedKernelTestSupport.h"
#include "MixedPlanTestSupport.h"
#include "core/DspLevelExport.h"
#include "dft/ComplexButterflies.h"
#include "dft/MixedGenericKernels.h"
#include "support/AllocationCounter.h"
#include "support/RandomSignal.h"

// The six entry points, declared with the signatures of the stage types that the selectors below
// return through DSP_LEVEL_COPY. The generic first stage takes source, stride, destination, radix,
// column count, table and scratch. The generic twiddle stage takes source, destination, radix,
// sub-length, table, twiddles and scratch. The radix-2 stage takes source, destination,
// sub-length, block count and twiddles.
DSP_LEVEL_IMPORT(DspDftFirstGenericInv,
                 void(const float*, int32_t, float*, int32_t, int32_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftFirstGenericFwd,
                 void(const float*, int32_t, float*, int32_t, int32_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftTwiddleGenericInv,
                 void(const float*, float*, int32_t, int32_t, const void*, const float*, float*));
DSP_LEVEL_IMPORT(DspDftTwiddleGenericFwd,
                 void(const float*, float*, int32_t, int32_t, const void*, const float*, float*));
DSP_LEVEL_IMPORT(DspDftTwiddleRadix2Inv,
                 void(const float*, float*, int32_t, int32_t, const float*));
DSP_LEVEL_IMPORT(DspDftTwiddleRadix2Fwd,
                 void(const float*, float*, int32_t, int32_t, const float*));

namespace
{
using namespace kerneltest;
// Fill for every destination before a run. A slot that still holds -7 afterwards was never
// written, which fails the error meter and is what NothingToDoWritesNothing counts on.
constexpr float kSentinel = -7.0f;

// A macro rather than a function because GTEST_SKIP returns from the function it is written in, so
// it must expand inside the test body. The do/while(false) makes the expansion one statement.
#define SKIP_WITHOUT_LEVEL_1()                                                                     \
    do                                                                                             \
    {                                                                                              \
        if (!vtest::codeLevelRunnable(kLevel))                                                     \
            GTEST_SKIP() << "this processor does not run level 1";                                 \
    } while (false)

// The sign follows the double dft below: sigma = -1 is exp(-2 pi i m q / n), the forward kernel;
// sigma = +1 picks the inverse. The same rule holds in twiddleKernel and radix2Kernel.
dsp::DspDftFirstGenericStage firstKernel(int sigma)
{
    return sigma < 0 ? DSP_LEVEL_COPY(DspDftFirstGenericFwd, kLevel)
                     : DSP_LEVEL_COPY(DspDftFirstGenericInv, kLevel);
}
dsp::DspDftTwiddleGenericStage twiddleKernel(int sigma)
{
    return sigma < 0 ? DSP_LEVEL_COPY(DspDftTwiddleGenericFwd, kLevel)
                     : DSP_LEVEL_COPY(DspDftTwiddleGenericInv, kLevel);
}
dsp::DspDftTwiddleStage radix2Kernel(int sigma)
{
    return sigma < 0 ? DSP_LEVEL_COPY(DspDftTwiddleRadix2Fwd, kLevel)
                     : DSP_LEVEL_COPY(DspDftTwiddleRadix2Inv, kLevel);
}

// ---- generic first stage ------------------------------------------------------------------------

struct FirstCase
{
    // A radix, a count of columns, and a step in complex values. Column j's value k sits at
    // j*stride + k*stride*columns, so the columns interleave with period stride*columns.
    int r, columns, stride;
};

// Source values the block reads: column j's x_k at j a + k a b; every other slot a NaN.
std::vector<float> firstSource(const FirstCase& c, unsigned seed)
{
    // r*columns*stride complex values always covers the largest index read, (columns-1)*stride +
    // (r-1)*stride*columns. For {3, 4, 3} that is 36 values against a largest index of 9 + 24 =
    // 33.
    const size_t values = size_t(c.r) * c.columns * c.stride;
    // Slots the kernel must not read start as NaN, so any stray read carries NaN into the output
    // and fails the error meter.
    std::vector<float> src(2 * values, vtest::unreadSlot());
    // Noise is drawn over the whole buffer and copied only at the read slots. Each read value
    // therefore depends on the seed and its position alone.
    const std::vector<float> fresh = noise(2 * values, seed);
    for (int j = 0; j < c.columns; ++j)
        for (int k = 0; k < c.r; ++k)
        {
            const size_t at = size_t(j) * c.stride + size_t(k) * c.stride * c.columns;
            src[2 * at] = fresh[2 * at];
            src[2 * at + 1] = fresh[2 * at + 1];
        }
    return src;
}

// Runs the first stage between guards; checks the guards, the source and the scratch size.
std::vector<float> runFirst(const FirstCase& c, int sigma, const std::vector<float>& source,
                            const GenericTable& table)
{
    // The source sits 8 bytes off 16-byte alignment and is exactly the size of the pattern, so the
    // guards lie right after its last slot.
    GuardedBuffer<float> src(source.size(), 8);
    // The output is dense: column j's R results sit at j*r + q, interleaved, with no stride.
    GuardedBuffer<float> dst(2 * size_t(c.r) * c.columns, 8);
    // Four floats for each pair record. For R = 17 that is 4 * 8 = 32 floats, and the guards catch
    // any use beyond that.
    GuardedBuffer<float> scratch = scratchOf(4 * pairsOf(c.r));
    std::copy(source.begin(), source.end(), src.data());
    std::fill(dst.data(), dst.data() + dst.size(), kSentinel);
    firstKernel(sigma)(src.data(), c.stride, dst.data(), c.r, c.columns, table.data(),
                       scratch.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact() &&
                table.guardsIntact());
    // The first stage runs out of place only; its input must come back unchanged to the bit.
    EXPECT_TRUE(sameBits(src.data(), source.data(), source.size())) << "the source was written";
    return {dst.data(), dst.data() + dst.size()};
}

constexpr FirstCase kFirstCases[] = {
    {3, 1, 1},  {3, 4, 3},  {5, 2, 1},  {17, 1, 2}, {17, 3, 2}, {17, 5, 2}, {19, 1, 2},
    {19, 3, 2}, {19, 5, 2}, {23, 3, 2}, {23, 5, 1}, {47, 1, 2}, {47, 3, 2}, {47, 5, 2},
};

TEST(MixedGenericKernels, FirstStageGivesEachColumnsDft)
{
    SKIP_WITHOUT_LEVEL_1();
    for (const FirstCase& c : kFirstCases)
    {
        // One table per radix serves both directions, so it must hold nothing that depends on the
        // sign.
        const GenericTable table(c.r);
        for (int sigma : {-1, 1})
        {
            SCOPED_TRACE(::testing::Message() << "R " << c.r << " columns " << c.columns
                                              << " stride " << c.stride << " sigma " << sigma);
            const std::vector<float> source = firstSource(c, unsigned(c.r * 10 + c.columns));
            const std::vector<float> got = runFirst(c, sigma, source, table);
            ErrorMeter meter;
            for (int j = 0; j < c.columns; ++j)
            {
                std::vector<Complex> x(c.r);
                // Gathers column j from exactly the slots firstSource filled, in the same
                // stride*columns steps.
                for (int k = 0; k < c.r; ++k)
                    x[k] = valueAt(source.data(),
                                   size_t(j) * c.stride + size_t(k) * c.stride * c.columns, false);
                const std::vector<Complex> want = dft(x, sigma);
                for (int q = 0; q < c.r; ++q)
                    meter.add(valueAt(got.data(), size_t(j) * c.r + q, false), want[q]);
            }
            meter.expectClose();
        }
    }
}

// R = 3 as the closed form: X_1 = (x0 + cos(2 pi/3)(x1 + x2)) - i sin(2 pi/3)(x1 - x2).
TEST(MixedGenericKernels, FirstStageOfThreeIsTheClosedForm)
{
    SKIP_WITHOUT_LEVEL_1();
    const GenericTable table(3);
    // Three interleaved values x0 = 1+2i, x1 = 3-i, x2 = 0.5+4i on unit stride.
    const std::vector<float> source{1.0f, 2.0f, 3.0f, -1.0f, 0.5f, 4.0f};
    const std::vector<float> got = runFirst({3, 1, 1}, -1, source, table);
    const Complex x0(1, 2), x1(3, -1), x2(0.5, 4);
    const Complex x1Want =
        x0 + std::cos(kTwoPi / 3) * (x1 + x2) + Complex(0, -std::sin(kTwoPi / 3)) * (x1 - x2);
    // Floats 2 and 3 hold X_1 in the interleaved layout. Its value involves cos and sin of 2 pi/3,
    // so it is compared within 1e-5.
    EXPECT_NEAR(got[2], x1Want.real(), 1e-5);
    EXPECT_NEAR(got[3], x1Want.imag(), 1e-5);
    // X_0 = x0+x1+x2 = (1+3+0.5) + (2-1+4)i = 4.5 + 5i. Every partial sum is exact in float, so
    // the comparison is exact.
    EXPECT_EQ(got[0], 4.5f);
    EXPECT_EQ(got[1], 5.0f);
}

// One column with unit step is the direct DFT of R values: the same sums, the same bits.
TEST(MixedGenericKernels, FirstStageOfOneColumnIsTheDirectDftBitForBit)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : {17, 19, 23, 47})
    {
        const GenericTable table(r);
        for (int sigma : {-1, 1})
        {
            SCOPED_TRACE(::testing::Message() << "R " << r << " sigma " << sigma);
            const std::vector<float> source = noise(2 * size_t(r), unsigned(r));
            const std::vector<float> got = runFirst({r, 1, 1}, sigma, source, table);
            std::vector<float> direct(2 * size_t(r));
            GuardedBuffer<float> scratch = scratchOf(4 * pairsOf(r));
            // The direct kernel is given -sigma: its direction argument runs the opposite way to
            // this file's sigma, and only that pairing can give the same bits.
            DSP_LEVEL_COPY(DspDftDirect, kLevel)
            (source.data(), direct.data(), r, -sigma, table.data(), scratch.data());
            EXPECT_TRUE(sameBits(got.data(), direct.data(), direct.size()));
        }
    }
}

// ---- generic twiddle stage ----------------------------------------------------------------------

// Where the block lives: out of place or in place, on 16 bytes or 8 bytes off.
struct Placement
{
    bool inPlace;
    size_t misalign;
};
// Every combination of out of place or in place with aligned or 8 bytes off.
constexpr Placement kPlacements[] = {{false, 0}, {true, 0}, {false, 8}, {true, 8}};

// Runs one twiddle-stage block between guards, the scratch exactly H 16 or H 64 bytes.
std::vector<float> runTwiddle(const StageTwiddles& tw, int sigma, const std::vector<float>& source,
                              const GenericTable& table, Placement at)
{
    GuardedBuffer<float> src(source.size(), at.misalign);
    GuardedBuffer<float> dst(source.size(), at.misalign);
    // A sub-length divisible by four uses the grouped layout and 16 floats for each pair record;
    // any other uses interleaved values and 4. For R = 17, d = 8: 16 * 8 = 128 floats.
    const size_t recordFloats = groupsOf(tw.d) ? 16 : 4;
    GuardedBuffer<float> scratch = scratchOf(recordFloats * pairsOf(tw.r));
    std::copy(source.begin(), source.end(), src.data());
    std::fill(dst.data(), dst.data() + dst.size(), kSentinel);
    // In place, the kernel writes over the source, and dst is left only for its guards to be
    // checked.
    float* out = at.inPlace ? src.data() : dst.data();
    twiddleKernel(sigma)(src.data(), out, tw.r, tw.d, table.data(), tw.floats.data(),
                         scratch.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact() &&
                tw.floats.guardsIntact() && table.guardsIntact());
    // A source that is overwritten by design cannot be compared with the input.
    if (!at.inPlace)
    {
        EXPECT_TRUE(sameBits(src.data(), source.data(), source.size())) << "the source was written";
    }
    return {out, out + source.size()};
}

constexpr int kTwiddleRadices[] = {17, 19, 23, 47};
// 1, 2, 3 and 5 take the interleaved path; 4, 8 and 12 take the grouped one.
constexpr int kSubLengths[] = {1, 2, 3, 5, 4, 8, 12};

TEST(MixedGenericKernels, TwiddleStageTurnsAndTransformsEachColumn)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : kTwiddleRadices)
    {
        const GenericTable table(r);
        for (int d : kSubLengths)
        {
            const StageTwiddles tw(r, d);
            const std::vector<float> source = noise(2 * size_t(r) * d, unsigned(r * 100 + d));
            for (int sigma : {-1, 1})
            {
                SCOPED_TRACE(::testing::Message() << "R " << r << " d " << d << " sigma " << sigma);
                // Checked once against the double reference, aligned and out of place. All four
                // placements, including this one again, must then reproduce these bits exactly.
                const std::vector<float> first =
                    runTwiddle(tw, sigma, source, table, kPlacements[0]);
                const std::vector<Complex> want = twiddleExpected(tw, source.data(), sigma);
                ErrorMeter meter;
                for (size_t i = 0; i < want.size(); ++i)
                    meter.add(valueAt(first.data(), i, groupsOf(d)), want[i]);
                meter.expectClose();
                for (const Placement& at : kPlacements)
                {
                    SCOPED_TRACE(::testing::Message()
                                 << "in place " << at.inPlace << " misalign " << at.misalign);
                    const std::vector<float> again = runTwiddle(tw, sigma, source, table, at);
                    EXPECT_TRUE(sameBits(again.data(), first.data(), first.size()));
                }
            }
        }
    }
}

// The inverse kernels are the forward ones with every sign turned: forward(conj x) =
// conj(inverse(x)) bit for bit, on both stages.
std::vector<float> conjugated(std::vector<float> x)
{
    // Interleaved layout: each odd float is an imaginary part.
    for (size_t i = 1; i < x.size(); i += 2) x[i] = -x[i];
    return x;
}
std::vector<float> conjugatedGroups(std::vector<float> x)
{
    // Grouped layout: in each run of eight floats, the last four are imaginary parts.
    for (size_t i = 0; i < x.size(); ++i)
        if (i % 8 >= 4) x[i] = -x[i];
    return x;
}

TEST(MixedGenericKernels, InverseIsTheConjugateOfTheForwardOfTheConjugate)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : {17, 23})
    {
        const GenericTable table(r);
        const FirstCase c{r, 3, 2};
        const std::vector<float> source = firstSource(c, unsigned(r));
        // Forward of the conjugated source against the conjugate of the inverse, over the
        // 2*r*columns output floats.
        EXPECT_TRUE(sameBits(runFirst(c, -1, conjugated(source), table).data(),
                             conjugated(runFirst(c, 1, source, table)).data(),
                             2 * size_t(r) * c.columns))
            << "first stage, R " << r;
        for (int d : kSubLengths)
        {
            const StageTwiddles tw(r, d);
            const std::vector<float> x = noise(2 * size_t(r) * d, unsigned(d));
            // The conjugation must follow the layout, and the twiddle stage reads and writes in
            // the same one.
            const auto conj = [&](const std::vector<float>& v)
            { return groupsOf(d) ? conjugatedGroups(v) : conjugated(v); };
            const std::vector<float> fwd = runTwiddle(tw, -1, conj(x), table, kPlacements[0]);
            const std::vector<float> inv = conj(runTwiddle(tw, 1, x, table, kPlacements[0]));
            EXPECT_TRUE(sameBits(fwd.data(), inv.data(), fwd.size()))
                << "twiddle stage, R " << r << " d " << d;
        }
    }
}

TEST(MixedGenericKernels, NothingToDoWritesNothing)
{
    SKIP_WITHOUT_LEVEL_1();
    const GenericTable table(17);
    const StageTwiddles tw(17, 4);
    GuardedBuffer<float> src(2 * 17 * 4), dst(2 * 17 * 4);
    GuardedBuffer<float> scratch = scratchOf(16 * 8);
    std::fill(dst.data(), dst.data() + dst.size(), kSentinel);
    // Zero and negative counts of columns or sub-length must return without writing anything.
    for (int32_t none : {0, -1, -5})
    {
        firstKernel(-1)(src.data(), 1, dst.data(), 17, none, table.data(), scratch.data());
        firstKernel(1)(src.data(), 1, dst.data(), 17, none, table.data(), scratch.data());
        twiddleKernel(-1)(src.data(), dst.data(), 17, none, table.data(), tw.floats.data(),
                          scratch.data());
        twiddleKernel(1)(src.data(), dst.data(), 17, none, table.data(), tw.floats.data(),
                         scratch.data());
    }
    // For the radix-2 stage only negative block counts mean nothing to do, since 0 runs one block
    // (see runRadix2).
    for (int32_t blocks : {-1, -4})
    {
        radix2Kernel(-1)(src.data(), dst.data(), 8, blocks, tw.floats.data());
        radix2Kernel(1)(src.data(), dst.data(), 8, blocks, tw.floats.data());
    }
    // Every destination float must still be the sentinel after all the calls above.
    EXPECT_TRUE(
        std::all_of(dst.data(), dst.data() + dst.size(), [](float x) { return x == kSentinel; }));
    EXPECT_TRUE(dst.guardsIntact() && src.guardsIntact() && scratch.guardsIntact());
}

TEST(MixedGenericKernels, AllocateNothing)
{
    SKIP_WITHOUT_LEVEL_1();
    const GenericTable table(19);
    const StageTwiddles interleaved(19, 5), groups(19, 8);
    // 2*19*8 = 304 floats. That covers the first stage's largest read, 2*(7 + 18*8) + 1 = 303, and
    // its 304 output floats.
    std::vector<float> src = noise(2 * 19 * 8, 3), dst(src.size());
    // Pair records of R = 19 number 9, at 16 floats each: the grouped scratch size, which also
    // covers the 4-float interleaved one.
    GuardedBuffer<float> scratch = scratchOf(16 * 9);
    // All buffers are built before the counter, so only allocations inside the four kernel calls
    // are counted.
    const vtest::ScopedAllocationCounter counter;
    firstKernel(-1)(src.data(), 1, dst.data(), 19, 8, table.data(), scratch.data());
    twiddleKernel(1)(src.data(), dst.data(), 19, 5, table.data(), interleaved.floats.data(),
                     scratch.data());
    // The grouped twiddle stage runs in place on src, so in-place use is counted as well.
    twiddleKernel(-1)(src.data(), src.data(), 19, 8, table.data(), groups.floats.data(),
                      scratch.data());
    radix2Kernel(-1)(src.data(), dst.data(), 8, 0, groups.floats.data());
    EXPECT_EQ(counter.allocations(), 0u);
}

// ---- radix-2 twiddle stage ----------------------------------------------------------------------

struct Radix2Run
{
    int d, blocks, sigma;
    bool inPlace;
    size_t misalign;
    // When set, the twiddle imaginary parts are negated, so the forward kernel should then match
    // the inverse bit for bit.
    bool conjugateTable = false;
};

// Runs the stage over blocks (one when blocks == 0) with guards right at the blocks' ends.
std::vector<float> runRadix2(const Radix2Run& c, const std::vector<float>& source)
{
    // Sized exactly to the blocks, so a write past the last block reaches a guard.
    GuardedBuffer<float> src(source.size(), c.misalign), dst(source.size(), c.misalign);
    const GuardedBuffer<float> tw = radix2Twiddles(c.d, c.conjugateTable);
    std::copy(source.begin(), source.end(), src.data());
    std::fill(dst.data(), dst.data() + dst.size(), kSentinel);
    float* out = c.inPlace ? src.data() : dst.data();
    radix2Kernel(c.sigma)(src.data(), out, c.d, c.blocks, tw.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && tw.guardsIntact());
    return {out, out + source.size()};
}

size_t radix2Floats(int d, int blocks)
{
    // Each block holds two halves of d complex values, 4d floats, and blocks == 0 still runs one.
    // For d = 12: 144 floats for 3 blocks, 48 for 0.
    return 4 * size_t(d) * std::max(blocks, 1);
}

TEST(MixedGenericKernels, Radix2CombinesTheTwoHalves)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int d : {4, 8, 12})
        for (int blocks : {0, 1, 3})
            for (int sigma : {-1, 1})
            {
                SCOPED_TRACE(::testing::Message()
                             << "d " << d << " blocks " << blocks << " sigma " << sigma);
                const std::vector<float> source =
                    noise(radix2Floats(d, blocks), unsigned(d * 10 + blocks));
                const std::vector<float> got = runRadix2({d, blocks, sigma, false, 0}, source);
                const GuardedBuffer<float> tw = radix2Twiddles(d);
                ErrorMeter meter;
                for (int b = 0; b < std::max(blocks, 1); ++b)
                {
                    const float* y = source.data() + 4 * size_t(d) * b;
                    // Blocks follow one another every 4d floats in both the input and the output.
                    const float* x = got.data() + 4 * size_t(d) * b;
                    for (int k = 0; k < d; ++k)
                    {
                        // Both the twiddles and the input are grouped. The output is read grouped
                        // only when blocks != 0; with blocks == 0 it is read interleaved.
                        const Complex w = valueAt(tw.data(), k, true);
                        // The forward stage multiplies the second half by W^k and the inverse by
                        // its conjugate. At k = 0, W = 1, so the outputs are just a + y[d] and a -
                        // y[d].
                        const Complex t =
                            valueAt(y, size_t(d) + k, true) * (sigma < 0 ? w : std::conj(w));
                        const Complex a = valueAt(y, k, true);
                        meter.add(valueAt(x, k, blocks != 0), a + t);
                        meter.add(valueAt(x, size_t(d) + k, blocks != 0), a - t);
                    }
                }
                meter.expectClose();
                for (const Placement& at : kPlacements)
                {
                    const std::vector<float> again =
                        runRadix2({d, blocks, sigma, at.inPlace, at.misalign}, source);
                    EXPECT_TRUE(sameBits(again.data(), got.data(), got.size()))
                        << "in place " << at.inPlace << " misalign " << at.misalign;
                }
                // Checked only for the inverse: it must equal the forward with the conjugated
                // table, run aligned and out of place.
                if (sigma > 0)
                {
                    const std::vector<float> viaForward =
                        runRadix2({d, blocks, -1, false, 0, true}, source);
                    EXPECT_TRUE(sameBits(viaForward.data(), got.data(), got.size()))
                        << "inverse differs from the forward with conjugated twiddles";
                }
            }
}

// d = 4 with W^k = 1: the sum and the difference of the halves, in groups of four.
TEST(MixedGenericKernels, Radix2WithUnitTwiddlesAddsAndSubtracts)
{
    SKIP_WITHOUT_LEVEL_1();
    GuardedBuffer<float> tw(8);
    // Only the first four floats, the real parts of the grouped table, are set to 1.
    std::fill(tw.data(), tw.data() + 4, 1.0f);
    const std::vector<float> y = noise(16, 5);
    std::vector<float> x(16);
    radix2Kernel(-1)(y.data(), x.data(), 4, 1, tw.data());
    for (int i = 0; i < 8; ++i)
    {
        // With d = 4 and one block, floats 0 to 7 are the first half's group and 8 to 15 the
        // second's. Each output float is the exact sum or difference of the matching input floats.
        EXPECT_EQ(x[i], y[i] + y[8 + i]);
        EXPECT_EQ(x[8 + i], y[i] - y[8 + i]);
    }
}

// A sub-length that is not a multiple of four runs its whole groups and stays inside its block.
TEST(MixedGenericKernels, Radix2OfSixWritesNothingOutsideItsBlock)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int blocks : {0, 1})
        for (int sigma : {-1, 1})
        {
            // d = 6 gives one block of 12 complex values, 24 floats. The check is only that no
            // guard around source, destination or table is touched, for both block modes and both
            // directions.
            GuardedBuffer<float> src(24, 0, 64), dst(24, 0, 64), tw(16);
            const std::vector<float> y = noise(24, 9);
            std::copy(y.begin(), y.end(), src.data());
            std::fill(tw.data(), tw.data() + tw.size(), 0.5f);
            radix2Kernel(sigma)(src.data(), dst.data(), 6, blocks, tw.data());
            EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && tw.guardsIntact())
                << "blocks " << blocks << " sigma " << sigma;
        }
}
} // namespace
