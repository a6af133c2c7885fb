// The DFT kernels on two float arrays: the direct DFT at levels 1 to 3 and the level-1 stage
// kernels from and to split arrays. Each against a double evaluation of what it computes and bit
// for bit against its interleaved twin (the same arithmetic in the same order); in place, arrays 4
// bytes off and the three levels the same bits; a first stage from split arrays followed by a
// twiddle stage to split arrays gives the DFT of 323 points; guards around every array, the scratch
// and work exactly as large as promised, NaN in every slot a kernel must not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MixedKernelTestSupport.h"
#include "MixedPlanTestSupport.h"
#include "core/DspLevelExport.h"
#include "dft/MixedGenericKernels.h"
#include "support/AllocationCounter.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

// The split direct DFT takes real and imaginary inputs, real and imaginary outputs, the length, a
// direction code, the generic table and a work area. Each import below is reached through
// DSP_LEVEL_COPY with a level.
DSP_LEVEL_IMPORT(DspDftDirectSplit, void(const float*, const float*, float*, float*, int32_t,
                                         int32_t, const void*, float*));
// The first stage from split arrays takes real and imaginary sources, a stride in complex values,
// an interleaved destination, the radix, the transform count, the table and scratch.
DSP_LEVEL_IMPORT(DspDftFirstGenericFromSplitFwd, void(const float*, const float*, int64_t, float*,
                                                      int32_t, int32_t, const void*, float*));
DSP_LEVEL_IMPORT(DspDftFirstGenericFromSplitInv, void(const float*, const float*, int64_t, float*,
                                                      int32_t, int32_t, const void*, float*));
// The twiddle stage to split arrays takes an interleaved source and two destination arrays. The
// int64 argument receives the radix and the int32 argument receives d.
DSP_LEVEL_IMPORT(DspDftTwiddleGenericToSplitFwd, void(const float*, float*, float*, int64_t,
                                                      int32_t, const void*, const float*, float*));
DSP_LEVEL_IMPORT(DspDftTwiddleGenericToSplitInv, void(const float*, float*, float*, int64_t,
                                                      int32_t, const void*, const float*, float*));
DSP_LEVEL_IMPORT(DspDftTwiddleRadix2ToSplitFwd,
                 void(const float*, float*, float*, int64_t, const float*));
DSP_LEVEL_IMPORT(DspDftTwiddleRadix2ToSplitInv,
                 void(const float*, float*, float*, int64_t, const float*));
// These are the interleaved twins. Each split kernel's output is compared bit for bit against its
// twin, after any needed reordering.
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

// A finite value written into outputs before a call, so slots a kernel never writes can be found
// with ==. A NaN would fail that comparison even when nothing was written.
constexpr float kSentinel = -7.0f;

// Wrapped in do/while(false) so it acts as one statement. GTEST_SKIP returns from the enclosing
// function, so the macro must sit in the test body itself, not in a helper.
#define SKIP_WITHOUT_LEVEL_1()                                                                     \
    do                                                                                             \
    {                                                                                              \
        if (!vtest::codeLevelRunnable(kLevel))                                                     \
            GTEST_SKIP() << "this processor does not run level 1";                                 \
    } while (false)

// Levels 1 to 3 that this processor runs; none skips the test with a message.
#define SKIP_WITHOUT_DIRECT_LEVELS()                                                               \
    do                                                                                             \
    {                                                                                              \
        if (mixedtest::planLevels().empty())                                                       \
            GTEST_SKIP() << "this processor runs none of levels 1 to 3";                           \
    } while (false)

// Two arrays of n floats each, between guards, `misalign` bytes off 64.
struct SplitArrays
{
    // Two separate guarded buffers with the same misalignment. A write past either array breaks
    // that array's own guards.
    GuardedBuffer<float> re, im;

    SplitArrays(size_t n, size_t misalign) : re(n, misalign), im(n, misalign) {}
    void fill(float x)
    {
        std::fill(re.data(), re.data() + re.size(), x);
        std::fill(im.data(), im.data() + im.size(), x);
    }
    // Reads 2 x size() floats, so the interleaved vector must hold at least that many. Slot i
    // becomes re[i] and im[i].
    void load(const std::vector<float>& interleaved)
    {
        for (size_t i = 0; i < re.size(); ++i)
            re[i] = interleaved[2 * i], im[i] = interleaved[2 * i + 1];
    }
    // The inverse of load. It lets split results be compared against interleaved references and
    // twins.
    std::vector<float> interleaved() const
    {
        std::vector<float> x(2 * re.size());
        for (size_t i = 0; i < re.size(); ++i) x[2 * i] = re.data()[i], x[2 * i + 1] = im.data()[i];
        return x;
    }
    bool guardsIntact() const { return re.guardsIntact() && im.guardsIntact(); }
};

// Only the first want.size() complex slots are measured. Extra floats in the interleaved vector,
// such as sentinels, are ignored.
void expectCloseTo(const std::vector<float>& interleaved, const std::vector<Complex>& want)
{
    ErrorMeter meter;
    for (size_t i = 0; i < want.size(); ++i)
        meter.add(valueAt(interleaved.data(), i, false), want[i]);
    meter.expectClose();
}

// ---- direct DFT ---------------------------------------------------------------------------------

// The generic table of n points at a level.
class DirectTable
{
public:
    // bytes_ is sized by the level's own size query in the initialiser list, before the body fills
    // it. The table therefore holds exactly the bytes that level promises.
    DirectTable(int level, int32_t n)
        : bytes_(static_cast<size_t>(DSP_LEVEL_COPY(DspDftGenericTableSize, level)(n)))
    {
        const FullCircle circle(level, n);
        // The table is built from a full circle of n points at the same level. A level's kernel
        // therefore always reads a table made by its own code.
        DSP_LEVEL_COPY(DspDftMakeGenericTable, level)(n, circle.data(), n, bytes_.data());
    }
    const void* data() const { return bytes_.data(); }
    bool guardsIntact() const { return bytes_.guardsIntact(); }

private:
    // Guarded, so a table build or kernel that reaches past the size query's answer shows up as
    // broken guards.
    GuardedBuffer<uint8_t> bytes_;
};

// Counts the k, n-k pairs other than 0 and, for even n, n/2. For example, n = 12 gives 5, n = 17
// gives 8, and n = 1 or 2 gives 0. The work area holds four floats per pair.
size_t directPairs(int32_t n)
{
    return size_t(n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2);
}

struct DirectPlacement
{
    bool inPlace;
    size_t misalign;
};

// One run of the split direct DFT on interleaved input `in` between guards; the work area holds
// exactly its pair records and starts as NaN.
std::vector<float> runDirectSplit(int level, const std::vector<float>& in, int32_t direction,
                                  const void* table, DirectPlacement at)
{
    // in holds n complex values as 2n interleaved floats.
    const size_t n = in.size() / 2;
    SplitArrays src(n, at.misalign), dst(n, at.misalign);
    src.load(in);
    // Destination starts as sentinels, so slots the kernel skips stay visible.
    dst.fill(kSentinel);
    // Exactly 4 floats per pair with no slack. For n = 1 this is an empty area, so any use of work
    // would break its guards.
    GuardedBuffer<float> work = scratchOf(4 * directPairs(int32_t(n)));
    // In place, the output arrays are the source arrays themselves, so the kernel must finish
    // reading a slot before overwriting it.
    SplitArrays& out = at.inPlace ? src : dst;
    DSP_LEVEL_COPY(DspDftDirectSplit, level)
    (src.re.data(), src.im.data(), out.re.data(), out.im.data(), int32_t(n), direction, table,
     work.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && work.guardsIntact());
    // The untouched-source check applies only out of place, because in place the source is the
    // output.
    if (!at.inPlace)
    {
        const std::vector<float> after = src.interleaved();
        EXPECT_TRUE(sameBits(after.data(), in.data(), in.size())) << "the source was written";
    }
    return out.interleaved();
}

// Only 1 maps to sigma -1 (exp(-2 pi i k m / n)). The test expects 0, 2 and -1 all to give the
// inverse, so any code other than 1 is treated that way.
constexpr int32_t kDirections[] = {1, 0, 2, -1};
// The reference run is out of place and aligned. These three placements must reproduce it bit for
// bit: in place aligned, out of place 4 bytes off, and in place 4 bytes off.
constexpr DirectPlacement kDirectPlacements[] = {{true, 0}, {false, 4}, {true, 4}};

TEST(SplitDft, DirectMatchesTheDoubleDftAndItsInterleavedTwin)
{
    SKIP_WITHOUT_DIRECT_LEVELS();
    const std::vector<int> levels = mixedtest::planLevels();
    // Every length from 1 to 64 is tested, covering n = 1, primes, and odd and even pair counts.
    for (int32_t n = 1; n <= 64; ++n)
    {
        const std::vector<float> in = noise(2 * size_t(n), unsigned(500 + n));
        for (int32_t direction : kDirections)
        {
            SCOPED_TRACE(::testing::Message() << "n " << n << " direction " << direction);
            const int sigma = direction == 1 ? -1 : 1;
            // Holds the first level's output. Every later level must match it bit for bit.
            std::vector<float> firstLevel;
            for (int level : levels)
            {
                SCOPED_TRACE(::testing::Message() << "level " << level);
                const DirectTable table(level, n);
                const std::vector<float> got =
                    runDirectSplit(level, in, direction, table.data(), {false, 0});
                EXPECT_TRUE(table.guardsIntact());
                expectCloseTo(got, vtest::naiveDft(in.data(), n, sigma));

                std::vector<float> twin(in.size());
                // The interleaved twin's scratch gets four floats more than the split kernel's
                // exact work area.
                GuardedBuffer<float> scratch(4 * directPairs(n) + 4);
                DSP_LEVEL_COPY(DspDftDirect, level)
                (in.data(), twin.data(), n, direction == 1 ? 1 : -1, table.data(), scratch.data());
                EXPECT_TRUE(sameBits(got.data(), twin.data(), got.size())) << "interleaved twin";

                for (const DirectPlacement& at : kDirectPlacements)
                {
                    const std::vector<float> again =
                        runDirectSplit(level, in, direction, table.data(), at);
                    EXPECT_TRUE(sameBits(again.data(), got.data(), got.size()))
                        << "in place " << at.inPlace << " misalign " << at.misalign;
                }
                // The first level compares against itself. Later levels compare against the first.
                if (firstLevel.empty()) firstLevel = got;
                EXPECT_TRUE(sameBits(got.data(), firstLevel.data(), got.size())) << "levels differ";
            }
        }
    }
}

// Small lengths against their closed forms, and the impulse at m: X_k = exp(-+ 2 pi i k m / n).
TEST(SplitDft, DirectSmallLengthsAndImpulses)
{
    SKIP_WITHOUT_DIRECT_LEVELS();
    for (int level : mixedtest::planLevels())
    {
        // n = 1 copies and touches neither table nor work.
        std::vector<float> one = runDirectSplit(level, {1.5f, -2.0f}, 1, nullptr, {false, 0});
        EXPECT_EQ(one, (std::vector<float>{1.5f, -2.0f}));
        one = runDirectSplit(level, {1.5f, -2.0f}, 0, nullptr, {true, 0});
        EXPECT_EQ(one, (std::vector<float>{1.5f, -2.0f}));

        const DirectTable two(level, 2), four(level, 4);
        // For n = 2, X0 = (1+3, 2+5) = (4, 7) and X1 = (1-3, 2-5) = (-2, -3). Both are exact in
        // float, so equality is required.
        EXPECT_EQ(runDirectSplit(level, {1, 2, 3, 5}, 1, two.data(), {false, 0}),
                  (std::vector<float>{4, 7, -2, -3}));
        const std::vector<float> x{1, 0, 2, 1, -3, 4, 0.5f, -1};
        // X2 of four points is x0 - x1 + x2 - x3. Here re = 1-2-3-0.5 = -4.5 and im = 0-1+4+1 = 4,
        // both exact, checked at floats 4 and 5.
        const std::vector<float> y = runDirectSplit(level, x, 1, four.data(), {false, 0});
        EXPECT_EQ(y[4], 1 - 2 - 3 - 0.5f);
        EXPECT_EQ(y[5], 0 - 1 + 4 + 1);

        for (int32_t n : {5, 12, 17, 47, 60})
        {
            const DirectTable table(level, n);
            // Tests the impulse at the first point, the second point and the last point.
            for (int32_t m : {0, 1, n - 1})
                for (int32_t direction : {1, -1})
                {
                    std::vector<float> impulse(2 * size_t(n), 0.0f);
                    impulse[2 * size_t(m)] = 1.0f;
                    const std::vector<float> got =
                        runDirectSplit(level, impulse, direction, table.data(), {false, 0});
                    const double sign = direction == 1 ? -1.0 : 1.0;
                    for (int32_t k = 0; k < n; ++k)
                    {
                        // The product k m is reduced mod n in int64 before forming the angle. For
                        // example, n = 60, m = 59, k = 59 gives 3481 mod 60 = 1, an angle of 2 pi
                        // / 60.
                        const Complex want = std::polar(
                            1.0, sign * kTwoPi * double((int64_t(k) * m) % n) / double(n));
                        ASSERT_NEAR(got[2 * size_t(k)], want.real(), 2e-6)
                            << "level " << level << " n " << n << " m " << m << " k " << k;
                        ASSERT_NEAR(got[2 * size_t(k) + 1], want.imag(), 2e-6)
                            << "level " << level << " n " << n << " m " << m << " k " << k;
                    }
                }
        }
    }
}

TEST(SplitDft, DirectForwardThenInverseGivesNTimesTheInput)
{
    SKIP_WITHOUT_DIRECT_LEVELS();
    for (int level : mixedtest::planLevels())
        for (int32_t n : {2, 3, 12, 17, 31, 47, 60, 64})
        {
            const DirectTable table(level, n);
            const std::vector<float> in = noise(2 * size_t(n), unsigned(n));
            const std::vector<float> forward =
                runDirectSplit(level, in, 1, table.data(), {false, 0});
            // The inverse runs 4 bytes off, so the round trip also crosses alignments. Both
            // directions are unscaled, so back is n x in, with tolerance growing as 4e-6 n.
            const std::vector<float> back =
                runDirectSplit(level, forward, -1, table.data(), {false, 4});
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR(back[i], n * in[i], 4e-6 * n) << "level " << level << " n " << n;
        }
}

TEST(SplitDft, DirectOfNoLengthWritesNothing)
{
    SKIP_WITHOUT_DIRECT_LEVELS();
    for (int level : mixedtest::planLevels())
    {
        SplitArrays dst(2, 0);
        dst.fill(kSentinel);
        const float re[2] = {1, 2}, im[2] = {3, 4};
        // Lengths of zero and below come with a null table and null work. The kernel must return
        // without touching any of them and leave every sentinel in place.
        for (int32_t n : {0, -1, -64}) DSP_LEVEL_COPY(DspDftDirectSplit, level)
        (re, im, dst.re.data(), dst.im.data(), n, 1, nullptr, nullptr);
        const std::vector<float> after = dst.interleaved();
        EXPECT_TRUE(
            std::all_of(after.begin(), after.end(), [](float x) { return x == kSentinel; }));
        EXPECT_TRUE(dst.guardsIntact());
    }
}

// ---- generic first stage from split arrays ------------------------------------------------------

using FirstFromSplit = void (*)(const float*, const float*, int64_t, float*, int32_t, int32_t,
                                const void*, float*);
// Negative sigma selects the forward kernel. All stage kernels here run at kLevel only.
FirstFromSplit firstFromSplit(int sigma)
{
    return sigma < 0 ? DSP_LEVEL_COPY(DspDftFirstGenericFromSplitFwd, kLevel)
                     : DSP_LEVEL_COPY(DspDftFirstGenericFromSplitInv, kLevel);
}

struct FirstCase
{
    // Transform b of count reads r values at complex index (b + j count) x stride, for j = 0 to
    // r-1.
    int r, count, stride;
};

// count transforms of r values read at (b + j count) stride of two arrays 4 bytes off 16; every
// other slot a NaN. Returns the interleaved output.
std::vector<float> runFirstFromSplit(const FirstCase& c, int sigma,
                                     const std::vector<float>& source, const GenericTable& table)
{
    const size_t values = source.size() / 2;
    SplitArrays src(values, 4);
    src.load(source);
    // The destination holds r x count complex outputs, 8 bytes off, while the source arrays are 4
    // bytes off.
    GuardedBuffer<float> dst(2 * size_t(c.r) * c.count, 8);
    std::fill(dst.data(), dst.data() + dst.size(), kSentinel);
    // Four floats per pair of radix r, exactly.
    GuardedBuffer<float> scratch = scratchOf(4 * pairsOf(c.r));
    firstFromSplit(sigma)(src.re.data(), src.im.data(), c.stride, dst.data(), c.r, c.count,
                          table.data(), scratch.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact() &&
                table.guardsIntact());
    const std::vector<float> after = src.interleaved();
    EXPECT_TRUE(sameBits(after.data(), source.data(), source.size())) << "the source was written";
    // Returns the whole destination. expectCloseTo measures r x count values, one run of r after
    // another for each transform.
    return {dst.data(), dst.data() + dst.size()};
}

std::vector<float> firstSourceOf(const FirstCase& c, unsigned seed)
{
    const size_t values = size_t(c.r) * c.count * c.stride;
    // Every slot starts as unreadSlot, and only the slots the kernel must read get noise. For r =
    // 3, count = 2, stride = 3, transform 1 reads complex slots 3, 9 and 15. A read of any other
    // slot carries the unread value into the output.
    std::vector<float> src(2 * values, vtest::unreadSlot());
    const std::vector<float> fresh = noise(2 * values, seed);
    // The highest index, (r count - 1) x stride, stays below r x count x stride, so every gathered
    // slot fits in the buffer.
    for (int b = 0; b < c.count; ++b)
        for (int j = 0; j < c.r; ++j)
        {
            const size_t at = (size_t(b) + size_t(j) * c.count) * c.stride;
            src[2 * at] = fresh[2 * at];
            src[2 * at + 1] = fresh[2 * at + 1];
        }
    return src;
}

TEST(SplitDft, FirstStageFromSplitGivesEachTransformAndItsTwinsBits)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : {3, 5, 17, 19, 23})
    {
        const GenericTable table(r);
        for (int count : {1, 2, 5})
            for (int stride : {1, 2, 3})
                for (int sigma : {-1, 1})
                {
                    const FirstCase c{r, count, stride};
                    SCOPED_TRACE(::testing::Message()
                                 << "r " << r << " count " << count << " stride " << stride
                                 << " sigma " << sigma);
                    const std::vector<float> source = firstSourceOf(c, unsigned(r * 31 + count));
                    const std::vector<float> got = runFirstFromSplit(c, sigma, source, table);
                    std::vector<Complex> want;
                    // The reference gathers each transform exactly as the kernel must, then
                    // appends its r outputs in order. Transform b's results therefore occupy
                    // complex slots b r to b r + r - 1.
                    for (int b = 0; b < count; ++b)
                    {
                        std::vector<Complex> x(r);
                        for (int j = 0; j < r; ++j)
                            x[j] = valueAt(source.data(), (size_t(b) + size_t(j) * count) * stride,
                                           false);
                        const std::vector<Complex> y = dft(x, sigma);
                        want.insert(want.end(), y.begin(), y.end());
                    }
                    expectCloseTo(got, want);

                    // The interleaved twin reads the same interleaved source with the same stride.
                    // Its output must equal the split kernel's bit for bit.
                    std::vector<float> twin(got.size());
                    GuardedBuffer<float> scratch = scratchOf(4 * pairsOf(r));
                    (sigma < 0 ? DSP_LEVEL_COPY(DspDftFirstGenericFwd, kLevel)
                               : DSP_LEVEL_COPY(DspDftFirstGenericInv, kLevel))(
                        source.data(), stride, twin.data(), r, count, table.data(), scratch.data());
                    EXPECT_TRUE(sameBits(got.data(), twin.data(), got.size()))
                        << "interleaved twin";
                }
    }
}

// ---- generic twiddle stage to split arrays ------------------------------------------------------

using TwiddleToSplit = void (*)(const float*, float*, float*, int64_t, int32_t, const void*,
                                const float*, float*);
TwiddleToSplit twiddleToSplit(int sigma)
{
    return sigma < 0 ? DSP_LEVEL_COPY(DspDftTwiddleGenericToSplitFwd, kLevel)
                     : DSP_LEVEL_COPY(DspDftTwiddleGenericToSplitInv, kLevel);
}

// The twin's output (interleaved, or in groups of four) as interleaved values.
std::vector<float> asInterleaved(const std::vector<float>& x, bool groups)
{
    std::vector<float> out(x.size());
    for (size_t i = 0; i < x.size() / 2; ++i)
        out[2 * i] = x[reIndex(i, groups)], out[2 * i + 1] = x[imIndex(i, groups)];
    return out;
}

// One twiddle stage to two arrays `misalign` bytes off 16, the source on 16 bytes.
std::vector<float> runTwiddleToSplit(const StageTwiddles& tw, int sigma,
                                     const std::vector<float>& source, const GenericTable& table,
                                     size_t misalign)
{
    GuardedBuffer<float> src(source.size());
    std::copy(source.begin(), source.end(), src.data());
    SplitArrays dst(source.size() / 2, misalign);
    dst.fill(kSentinel);
    // Scratch is sized as in the twin call: 16 floats per pair when groupsOf(d) holds, otherwise
    // 4.
    GuardedBuffer<float> scratch = scratchOf((groupsOf(tw.d) ? 16 : 4) * pairsOf(tw.r));
    twiddleToSplit(sigma)(src.data(), dst.re.data(), dst.im.data(), tw.r, tw.d, table.data(),
                          tw.floats.data(), scratch.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact() &&
                tw.floats.guardsIntact() && table.guardsIntact());
    // The source must come back untouched, since the stage writes only to the split arrays.
    EXPECT_TRUE(sameBits(src.data(), source.data(), source.size())) << "the source was written";
    return dst.interleaved();
}

TEST(SplitDft, TwiddleStageToSplitTurnsTransformsAndMatchesItsTwin)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : {3, 5, 17, 19, 23})
    {
        const GenericTable table(r);
        // The d values feed groupsOf, which picks the twin's output layout and the scratch size
        // for both kernels.
        for (int d : {1, 2, 3, 5, 4, 8, 12})
        {
            const StageTwiddles tw(r, d);
            const std::vector<float> source = noise(2 * size_t(r) * d, unsigned(r * 7 + d));
            for (int sigma : {-1, 1})
            {
                SCOPED_TRACE(::testing::Message() << "r " << r << " d " << d << " sigma " << sigma);
                const std::vector<float> got = runTwiddleToSplit(tw, sigma, source, table, 0);
                expectCloseTo(got, twiddleExpected(tw, source.data(), sigma));

                std::vector<float> twin(source.size());
                GuardedBuffer<float> scratch = scratchOf((groupsOf(d) ? 16 : 4) * pairsOf(r));
                (sigma < 0 ? DSP_LEVEL_COPY(DspDftTwiddleGenericFwd, kLevel)
                           : DSP_LEVEL_COPY(DspDftTwiddleGenericInv, kLevel))(
                    source.data(), twin.data(), r, d, table.data(), tw.floats.data(),
                    scratch.data());
                // The twin's output is converted with the same groupsOf(d) choice used for its
                // scratch.
                const std::vector<float> twinValues = asInterleaved(twin, groupsOf(d));
                EXPECT_TRUE(sameBits(got.data(), twinValues.data(), got.size()))
                    << "interleaved twin";

                // The same stage with destination arrays 4 bytes off must give identical bits.
                const std::vector<float> off = runTwiddleToSplit(tw, sigma, source, table, 4);
                EXPECT_TRUE(sameBits(off.data(), got.data(), got.size())) << "arrays 4 bytes off";
            }
        }
    }
}

// ---- radix-2 twiddle stage to split arrays ------------------------------------------------------

std::vector<float> runRadix2ToSplit(int d, int sigma, const std::vector<float>& source,
                                    const GuardedBuffer<float>& tw, size_t misalign)
{
    GuardedBuffer<float> src(source.size());
    std::copy(source.begin(), source.end(), src.data());
    // The destination holds 2d complex values: d sums followed by d differences.
    SplitArrays dst(2 * size_t(d), misalign);
    dst.fill(kSentinel);
    (sigma < 0 ? DSP_LEVEL_COPY(DspDftTwiddleRadix2ToSplitFwd, kLevel)
               : DSP_LEVEL_COPY(DspDftTwiddleRadix2ToSplitInv, kLevel))(
        src.data(), dst.re.data(), dst.im.data(), d, tw.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && tw.guardsIntact());
    EXPECT_TRUE(sameBits(src.data(), source.data(), source.size())) << "the source was written";
    return dst.interleaved();
}

TEST(SplitDft, Radix2ToSplitCombinesTheHalvesAndMatchesItsTwin)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int d : {4, 8, 64})
        for (int sigma : {-1, 1})
        {
            SCOPED_TRACE(::testing::Message() << "d " << d << " sigma " << sigma);
            const GuardedBuffer<float> tw = radix2Twiddles(d);
            // The source holds 2d complex values. The first d are the values added to, and the
            // second d are multiplied by the twiddles.
            const std::vector<float> source = noise(4 * size_t(d), unsigned(d));
            const std::vector<float> got = runRadix2ToSplit(d, sigma, source, tw, 0);
            std::vector<Complex> want(2 * size_t(d));
            for (int k = 0; k < d; ++k)
            {
                const Complex w = valueAt(tw.data(), k, true);
                const Complex t =
                    valueAt(source.data(), size_t(d) + k, true) * (sigma < 0 ? w : std::conj(w));
                want[k] = valueAt(source.data(), k, true) + t;
                want[size_t(d) + k] = valueAt(source.data(), k, true) - t;
            }
            expectCloseTo(got, want);

            std::vector<float> twin(source.size());
            (sigma < 0 ? DSP_LEVEL_COPY(DspDftTwiddleRadix2Fwd, kLevel)
                       : DSP_LEVEL_COPY(DspDftTwiddleRadix2Inv, kLevel))(source.data(), twin.data(),
                                                                         d, 1, tw.data());
            const std::vector<float> twinValues = asInterleaved(twin, true);
            EXPECT_TRUE(sameBits(got.data(), twinValues.data(), got.size())) << "twin";

            // Offsets of 4, 8 and 12 bytes cover every 4-byte step short of 16.
            for (size_t misalign : {4, 8, 12})
            {
                const std::vector<float> off = runRadix2ToSplit(d, sigma, source, tw, misalign);
                EXPECT_TRUE(sameBits(off.data(), got.data(), got.size()))
                    << misalign << " bytes off";
            }
        }
}

// ---- the stages together ------------------------------------------------------------------------

// 323 = 19 x 17: a first stage of radix 19 over 17 transforms from split arrays, then a twiddle
// stage of radix 17 over 19 butterflies to split arrays, gives the DFT in natural order.
TEST(SplitDft, FirstStageThenTwiddleStageGiveTheDftOf323Points)
{
    SKIP_WITHOUT_LEVEL_1();
    // 323 = 19 x 17, so the first stage uses a radix-19 table and the second a radix-17 table.
    const GenericTable first(19), second(17);
    const StageTwiddles tw(17, 19);
    const std::vector<float> in = noise(2 * 323, 323);
    for (int sigma : {-1, 1})
    {
        SplitArrays src(323, 4), dst(323, 8);
        src.load(in);
        // The intermediate result is interleaved between the two stages.
        GuardedBuffer<float> middle(2 * 323);
        // A single scratch area of 4 x 9 floats serves both stages. The twiddle stage starts only
        // after the first stage returns, so reusing it is in order.
        GuardedBuffer<float> scratch = scratchOf(4 * 9);
        // With stride 1, r = 19 and count 17, transform b reads b, b + 17 and so on up to b + 306.
        // Each radix-19 transform takes every 17th point.
        firstFromSplit(sigma)(src.re.data(), src.im.data(), 1, middle.data(), 19, 17, first.data(),
                              scratch.data());
        twiddleToSplit(sigma)(middle.data(), dst.re.data(), dst.im.data(), 17, 19, second.data(),
                              tw.floats.data(), scratch.data());
        EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && middle.guardsIntact() &&
                    scratch.guardsIntact());
        // The split destination holds all 323 points in natural order, compared against a
        // double-precision DFT.
        expectCloseTo(dst.interleaved(), vtest::naiveDft(in.data(), 323, sigma));
    }
}

TEST(SplitDft, StageKernelsWriteNothingForNoTransformsAndAllocateNothing)
{
    SKIP_WITHOUT_LEVEL_1();
    const GenericTable table(17);
    const StageTwiddles tw(17, 4);
    // Both buffers hold 17 x 4 complex values as 136 floats.
    GuardedBuffer<float> src(2 * 17 * 4), dst(2 * 17 * 4);
    std::fill(dst.data(), dst.data() + dst.size(), kSentinel);
    GuardedBuffer<float> scratch = scratchOf(16 * 8);
    // Transform counts of 0 and -1 must write nothing, even with both source pointers and both
    // destination pointers aliasing one buffer.
    for (int32_t none : {0, -1})
        for (int sigma : {-1, 1})
        {
            firstFromSplit(sigma)(src.data(), src.data(), 1, dst.data(), 17, none, table.data(),
                                  scratch.data());
            // Offset 68 splits the 136-float destination into a real half and an imaginary half of
            // 17 x 4 floats each.
            twiddleToSplit(sigma)(src.data(), dst.data(), dst.data() + 68, 17, none, table.data(),
                                  tw.floats.data(), scratch.data());
        }
    EXPECT_TRUE(
        std::all_of(dst.data(), dst.data() + dst.size(), [](float x) { return x == kSentinel; }));

    // From here the counter must see no heap allocation in any of the three kernels. Only the
    // count is checked, not the output values.
    const vtest::ScopedAllocationCounter counter;
    firstFromSplit(-1)(src.data(), src.data() + 4, 1, dst.data(), 17, 4, table.data(),
                       scratch.data());
    twiddleToSplit(1)(src.data(), dst.data(), dst.data() + 68, 17, 4, table.data(),
                      tw.floats.data(), scratch.data());
    // With d = 4, the real part of the 2d outputs fills 8 floats, so the imaginary array starts at
    // dst + 8.
    DSP_LEVEL_COPY(DspDftTwiddleRadix2ToSplitFwd, kLevel)
    (src.data(), dst.data(), dst.data() + 8, 4, tw.floats.data());
    EXPECT_EQ(counter.allocations(), 0u);
}
} // namespace
