// The twiddle-stage kernels of the 16-lane levels (2 and 3): every radix, direction and level
// against a double evaluation with the stored float twiddles over a table of sub-lengths, block
// counts, alignments and in place or out; the same bits on every path, per block, at both levels,
// between the directions and against the level-1 kernels; worked values; guards, a twiddle table
// ending at an unreadable page, NaN past the sub-length, and no allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "MixedPlanTestSupport.h"
#include "WideLevelsTestSupport.h"
#include "dft/ComplexButterflies.h"
#include "dft/MixedTwiddleKernels.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"
#include "support/RandomSignal.h"

DSP_LEVEL_IMPORT(DspDftWideTwiddleKernels, const dsp::DspDftWideTwiddleKernels&());
DSP_LEVEL_IMPORT(DspDftComplexButterflies, const dsp::DspDftComplexButterflyKernels&());

namespace
{
using Complex = std::complex<double>;
using mixedtest::bitsOf;
using mixedtest::FullCircle;
using vtest::GuardedBuffer;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr float kUntouched = -7.0f;

// The radices with a kernel of each direction at both levels, and whether the forward kernel's
// output 0 leaves the inverse one's order (radix 11 adds the pair sums to one another before x_0,
// its inverse adds them to x_0 one by one). Adding a radix is one row.
struct RadixRow
{
    int radix;
    bool ownOutputZero;
};
constexpr RadixRow kRadixRows[] = {
    {2, false},  {3, false},  {4, false},  {5, false},  {6, false},
    {7, false},  {8, false},  {9, false},  {10, false}, {11, true},
    {12, false}, {13, false}, {14, false}, {15, false}, {16, false},
};

using widetest::kWideLevels;

bool levelRuns(int level)
{
    return vtest::codeLevelRunnable(level);
}

dsp::DspDftTwiddleStage kernelOf(int level, int r, int sigma)
{
    const dsp::DspDftWideTwiddleKernels& k = DSP_LEVEL_COPY(DspDftWideTwiddleKernels, level)();
    return sigma > 0 ? k.inv[r] : k.fwd[r];
}

// Every (level, row, direction) whose kernel exists, as the tests loop over them.
struct KernelCase
{
    int level;
    int r;
    int sigma;
    dsp::DspDftTwiddleStage kernel;
};
std::vector<KernelCase> kernelCases()
{
    std::vector<KernelCase> out;
    for (int level : kWideLevels)
    {
        if (!levelRuns(level)) continue;
        for (const RadixRow& row : kRadixRows)
            for (int sigma : {1, -1})
                out.push_back({level, row.radix, sigma, kernelOf(level, row.radix, sigma)});
    }
    return out;
}

std::vector<float> noise(size_t floats, unsigned seed)
{
    return vtest::uniformNoise<float>(floats, seed);
}

// ---- twiddle tables -----------------------------------------------------------------------------

size_t groupsOf(int d)
{
    return (size_t(d) + 7) / 8;
}
// Float index of the twiddle of input m at position j.
size_t twiddleIndex(int r, int m, int j)
{
    return 2 * (8 * size_t(r - 1) * (j / 8) + 8 * size_t(m - 1) + j % 8);
}
size_t twiddleFloats(int r, int d)
{
    return 2 * 8 * size_t(r - 1) * groupsOf(d);
}

// The plan's twiddles of a radix-r stage of sub-length d, from the full-circle table of level 2.
std::vector<float> stageTwiddles(int r, int d)
{
    const int32_t n = r * d;
    const FullCircle table(2, n);
    vtest::ReferencePlan plan{n, {r, d}};
    plan.wide = true;
    return plan.twiddles(0, table.data(), table.length());
}

// Every twiddle 1, including the lanes past d.
std::vector<float> unitTwiddles(int r, int d)
{
    std::vector<float> t(twiddleFloats(r, d), 0.0f);
    for (size_t i = 0; i < t.size(); i += 2) t[i] = 1.0f;
    return t;
}

// ---- a call and its double evaluation -----------------------------------------------------------

struct Call
{
    int r, sigma, d, count;
    size_t values() const { return size_t(std::max(count, 0)) * r * std::max(d, 0); }
};

std::vector<Complex> expected(const Call& c, const std::vector<float>& src,
                              const std::vector<float>& tw)
{
    std::vector<Complex> out(c.values());
    const size_t block = size_t(c.r) * c.d;
    for (int b = 0; b < c.count; ++b)
        for (int j = 0; j < c.d; ++j)
        {
            std::vector<Complex> y(c.r);
            for (int m = 0; m < c.r; ++m)
            {
                const size_t i = b * block + size_t(m) * c.d + j;
                y[m] = {src[2 * i], src[2 * i + 1]};
                if (m == 0) continue;
                const Complex w{tw[twiddleIndex(c.r, m, j)], tw[twiddleIndex(c.r, m, j) + 1]};
                y[m] *= c.sigma < 0 ? w : std::conj(w);
            }
            for (int k = 0; k < c.r; ++k)
            {
                Complex sum = 0;
                for (int m = 0; m < c.r; ++m)
                    sum += y[m] * std::polar(1.0, c.sigma * kTwoPi * double((k * m) % c.r) / c.r);
                out[b * block + size_t(k) * c.d + j] = sum;
            }
        }
    return out;
}

struct Placement
{
    size_t misalignBytes = 0;
    bool inPlace = false;
};

struct Outcome
{
    std::vector<float> out;
    bool guardsIntact;
};

// Runs the kernel between guards; the destination starts as kUntouched (out of place).
Outcome run(dsp::DspDftTwiddleStage kernel, const Call& c, const std::vector<float>& source,
            const std::vector<float>& twiddles, Placement at = {})
{
    GuardedBuffer<float> src(source.size(), at.misalignBytes);
    GuardedBuffer<float> dst(source.size(), at.misalignBytes);
    GuardedBuffer<float> tw(twiddles.size(), 0);
    std::copy(source.begin(), source.end(), src.data());
    std::copy(twiddles.begin(), twiddles.end(), tw.data());
    std::fill(dst.data(), dst.data() + dst.size(), kUntouched);
    float* out = at.inPlace ? src.data() : dst.data();
    kernel(src.data(), out, c.d, c.count, tw.data());
    return {{out, out + source.size()},
            src.guardsIntact() && dst.guardsIntact() && tw.guardsIntact()};
}

// The relative RMS error and the largest error against the largest magnitude of one output.
struct ErrorMeter
{
    double err2 = 0, ref2 = 0, worst = 0, largest = 0;
    void add(const std::vector<float>& got, const std::vector<Complex>& want)
    {
        for (size_t i = 0; i < want.size(); ++i)
        {
            const Complex e = Complex{got[2 * i], got[2 * i + 1]} - want[i];
            err2 += std::norm(e);
            ref2 += std::norm(want[i]);
            worst = std::max(worst, std::abs(e));
            largest = std::max(largest, std::abs(want[i]));
        }
    }
    double relativeRms() const { return std::sqrt(err2 / ref2); }
};

void expectSameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i])) << "float " << i;
}

// Each level's table holds a kernel at exactly the radices and directions of the rows.
TEST(MixedTwiddleStage, TableHoldsAKernelWhereARowSays)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : kWideLevels)
        for (int r = 0; r < dsp::kWideTwiddleRadixLimit && levelRuns(level); ++r)
        {
            const RadixRow* row = nullptr;
            for (const RadixRow& candidate : kRadixRows)
                if (candidate.radix == r) row = &candidate;
            EXPECT_EQ(kernelOf(level, r, 1) != nullptr, row != nullptr)
                << "level " << level << " " << r;
            EXPECT_EQ(kernelOf(level, r, -1) != nullptr, row != nullptr)
                << "level " << level << " " << r;
        }
}

// ---- every kernel against the double evaluation -------------------------------------------------

// 131: from 128 on, several blocks run one after another instead of sharing each group's twiddles.
constexpr int kSubLengths[] = {1, 5, 7, 8, 9, 16, 17, 33, 131};
constexpr int kCounts[] = {0, 1, 3};

// Relative RMS error at most 1e-6 and the largest error at most 2e-6 of the largest magnitude, at
// every sub-length, count, alignment (64-byte or 8 bytes off) and in place or out; in place gives
// the out-of-place bits; count 0 writes nothing; nothing is written outside the blocks.
TEST(MixedTwiddleStage, EveryKernelAgainstTheDoubleEvaluation)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (int d : kSubLengths)
        {
            const std::vector<float> twiddles = stageTwiddles(k.r, d);
            for (int count : kCounts)
                for (size_t misalign : {size_t(0), size_t(8)})
                {
                    const Call c{k.r, k.sigma, d, count};
                    SCOPED_TRACE(::testing::Message()
                                 << "level " << k.level << " radix " << k.r << " sigma " << k.sigma
                                 << " d " << d << " count " << count << " misalign " << misalign);
                    // count 0 still gets a block of memory, which must stay as it was.
                    const size_t floats = 2 * size_t(std::max(count, 1)) * k.r * d;
                    const std::vector<float> source = noise(floats, unsigned(31 * k.r + d + count));
                    const Outcome out = run(k.kernel, c, source, twiddles, {misalign, false});
                    const Outcome in = run(k.kernel, c, source, twiddles, {misalign, true});
                    EXPECT_TRUE(out.guardsIntact);
                    EXPECT_TRUE(in.guardsIntact);
                    if (count == 0)
                    {
                        EXPECT_TRUE(std::all_of(out.out.begin(), out.out.end(),
                                                [](float v) { return v == kUntouched; }));
                        expectSameBits(in.out, source);
                        continue;
                    }
                    ErrorMeter meter;
                    meter.add(out.out, expected(c, source, twiddles));
                    EXPECT_LE(meter.relativeRms(), 1e-6);
                    EXPECT_LE(meter.worst, 2e-6 * meter.largest);
                    expectSameBits(in.out, out.out);
                }
        }
}

// ---- the same bits ------------------------------------------------------------------------------

// d a multiple of 8 with both buffers 64-byte aligned (the aligned walk) and 8 bytes off (the
// general walk): the same bits.
TEST(MixedTwiddleStage, AlignedAndGeneralWalksGiveTheSameBits)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (int d : {8, 16, 24, 64, 128})
            for (int count : {1, 2})
            {
                SCOPED_TRACE(::testing::Message() << "level " << k.level << " radix " << k.r
                                                  << " sigma " << k.sigma << " d " << d);
                const Call c{k.r, k.sigma, d, count};
                const std::vector<float> twiddles = stageTwiddles(k.r, d);
                const std::vector<float> source = noise(2 * c.values(), unsigned(k.r * d));
                const Outcome aligned = run(k.kernel, c, source, twiddles, {0, false});
                const Outcome general = run(k.kernel, c, source, twiddles, {8, false});
                expectSameBits(aligned.out, general.out);
            }
}

// One call of three blocks gives each block the bits of a call on that block alone, whether the
// blocks share each group's twiddles (short sub-lengths) or run one after another (long ones).
TEST(MixedTwiddleStage, ThreeBlocksEqualThreeCallsOfOne)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (int d : {5, 9, 16, 17, 128, 131})
        {
            SCOPED_TRACE(::testing::Message() << "level " << k.level << " radix " << k.r
                                              << " sigma " << k.sigma << " d " << d);
            const std::vector<float> twiddles = stageTwiddles(k.r, d);
            const size_t blockFloats = 2 * size_t(k.r) * d;
            const std::vector<float> source = noise(3 * blockFloats, unsigned(k.r + 3 * d));
            const Outcome all = run(k.kernel, {k.r, k.sigma, d, 3}, source, twiddles);
            for (size_t b = 0; b < 3; ++b)
            {
                const std::vector<float> block(source.begin() + b * blockFloats,
                                               source.begin() + (b + 1) * blockFloats);
                const Outcome alone = run(k.kernel, {k.r, k.sigma, d, 1}, block, twiddles);
                expectSameBits(std::vector<float>(all.out.begin() + b * blockFloats,
                                                  all.out.begin() + (b + 1) * blockFloats),
                               alone.out);
            }
        }
}

// Level 3 compiles the operations of level 2: its copy of every kernel gives the same bits.
TEST(MixedTwiddleStage, LevelThreeGivesTheBitsOfLevelTwo)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    if (!levelRuns(3)) GTEST_SKIP() << "this processor does not run level 3";
    for (const RadixRow& row : kRadixRows)
        for (int sigma : {1, -1})
        {
            const dsp::DspDftTwiddleStage at2 = kernelOf(2, row.radix, sigma);
            const dsp::DspDftTwiddleStage at3 = kernelOf(3, row.radix, sigma);
            if (!at2 || !at3) continue;
            for (int d : {7, 17, 32})
            {
                SCOPED_TRACE(::testing::Message()
                             << "radix " << row.radix << " sigma " << sigma << " d " << d);
                const Call c{row.radix, sigma, d, 2};
                const std::vector<float> twiddles = stageTwiddles(row.radix, d);
                const std::vector<float> source = noise(2 * c.values(), unsigned(d));
                expectSameBits(run(at2, c, source, twiddles).out,
                               run(at3, c, source, twiddles).out);
            }
        }
}

// Forward output k is inverse output (R - k) mod R on unit twiddles, and with any twiddles the
// inverse of x is the conjugate of the forward transform of conj x: both bit for bit (radix 11:
// outputs 1 to 10).
TEST(MixedTwiddleStage, ForwardMirrorsInverseBitForBit)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : kWideLevels)
    {
        if (!levelRuns(level)) continue;
        for (const RadixRow& row : kRadixRows)
        {
            const int r = row.radix;
            const dsp::DspDftTwiddleStage inv = kernelOf(level, r, 1);
            const dsp::DspDftTwiddleStage fwd = kernelOf(level, r, -1);
            if (!inv) continue;
            for (int d : {3, 8, 17})
            {
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << " radix " << r << " d " << d);
                const std::vector<float> source = noise(2 * size_t(r) * d, unsigned(r * d + 5));
                const std::vector<float> unit = unitTwiddles(r, d);
                const std::vector<float> f = run(fwd, {r, -1, d, 1}, source, unit).out;
                const std::vector<float> i = run(inv, {r, 1, d, 1}, source, unit).out;
                const int firstOutput = row.ownOutputZero ? 1 : 0;
                for (int k = firstOutput; k < r; ++k)
                    for (int j = 0; j < 2 * d; ++j)
                        ASSERT_EQ(bitsOf(f[2 * size_t(k) * d + j]),
                                  bitsOf(i[2 * size_t((r - k) % r) * d + j]))
                            << "output " << k << " float " << j;

                std::vector<float> conjugated = source;
                for (size_t v = 1; v < conjugated.size(); v += 2) conjugated[v] = -conjugated[v];
                const std::vector<float> twiddles = stageTwiddles(r, d);
                std::vector<float> a = run(fwd, {r, -1, d, 1}, conjugated, twiddles).out;
                for (size_t v = 1; v < a.size(); v += 2) a[v] = -a[v];
                const size_t skipped = 2 * size_t(firstOutput) * d;
                const std::vector<float> b = run(inv, {r, 1, d, 1}, source, twiddles).out;
                expectSameBits({b.begin() + skipped, b.end()}, {a.begin() + skipped, a.end()});
            }
        }
    }
}

// Radices 3 and 5 run the same operations at level 1 (4 and 8 lanes) and level 2 (16 lanes): on
// the same twiddle values, each in its level's arrangement, the same bits. Sub-lengths that are
// not multiples of 4 keep level 1's data interleaved.
TEST(MixedTwiddleStage, RadicesThreeAndFiveGiveTheBitsOfLevelOne)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    if (!levelRuns(1)) GTEST_SKIP() << "this processor does not run level 1";
    const dsp::DspDftComplexButterflyKernels& narrow =
        DSP_LEVEL_COPY(DspDftComplexButterflies, 1)();
    for (int r : {3, 5})
    {
        const int row = r == 3 ? 0 : 2; // dsp::kComplexTwiddleRadices
        ASSERT_EQ(dsp::kComplexTwiddleRadices[row], r);
        for (int sigma : {1, -1})
            for (int d : {2, 5, 7, 9, 18, 33})
            {
                SCOPED_TRACE(::testing::Message()
                             << "radix " << r << " sigma " << sigma << " d " << d);
                const int32_t n = r * d;
                const FullCircle table(2, n);
                const vtest::ReferencePlan narrowPlan{n, {r, d}};
                const std::vector<float> narrowTwiddles =
                    narrowPlan.twiddles(0, table.data(), table.length());
                const std::vector<float> source = noise(2 * size_t(n), unsigned(n + sigma));
                const Call c{r, sigma, d, 1};
                const dsp::DspDftTwiddleStage one =
                    sigma > 0 ? narrow.twiddleInv[row] : narrow.twiddleFwd[row];
                expectSameBits(run(one, c, source, narrowTwiddles).out,
                               run(kernelOf(2, r, sigma), c, source, stageTwiddles(r, d)).out);
            }
    }
}

// ---- worked values ------------------------------------------------------------------------------

// Radix 5, unit twiddles, every input 1: X(0) = 5 and exactly 0 elsewhere; radix 3 and 5 with an
// impulse at input 1: X(k) = exp(-+2 pi i k / R), X(1) of radix 5 forward being (cos 2pi/5,
// -sin 2pi/5) in floats; every radix, input 0 alone: every output equals it exactly.
TEST(MixedTwiddleStage, WorkedValues)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : kWideLevels)
    {
        if (!levelRuns(level)) continue;
        SCOPED_TRACE(::testing::Message() << "level " << level);
        for (int sigma : {1, -1})
        {
            std::vector<float> allOnes(10, 0.0f);
            for (int m = 0; m < 5; ++m) allOnes[2 * m] = 1.0f;
            const std::vector<float> y =
                run(kernelOf(level, 5, sigma), {5, sigma, 1, 1}, allOnes, unitTwiddles(5, 1)).out;
            EXPECT_EQ(y[0], 5.0f);
            for (size_t i = 1; i < y.size(); ++i) EXPECT_EQ(bitsOf(y[i]), 0u) << i;
        }
        std::vector<float> impulse(10, 0.0f);
        impulse[2] = 1.0f;
        const std::vector<float> x1 =
            run(kernelOf(level, 5, -1), {5, -1, 1, 1}, impulse, unitTwiddles(5, 1)).out;
        EXPECT_EQ(x1[2], 0.309017003f);
        EXPECT_EQ(x1[3], -0.951056540f);
        for (const RadixRow& row : kRadixRows)
            for (int sigma : {1, -1})
            {
                const dsp::DspDftTwiddleStage kernel = kernelOf(level, row.radix, sigma);
                if (!kernel) continue;
                const int r = row.radix;
                std::vector<float> first(2 * size_t(r), 0.0f);
                first[0] = 0.375f;
                first[1] = -1.25f;
                const std::vector<float> out =
                    run(kernel, {r, sigma, 1, 1}, first, unitTwiddles(r, 1)).out;
                for (int k = 0; k < r; ++k)
                {
                    EXPECT_EQ(out[2 * k], 0.375f) << "radix " << r << " output " << k;
                    EXPECT_EQ(out[2 * k + 1], -1.25f) << "radix " << r << " output " << k;
                }
                std::vector<float> second(2 * size_t(r), 0.0f);
                second[2] = 1.0f;
                const std::vector<float> turned =
                    run(kernel, {r, sigma, 1, 1}, second, unitTwiddles(r, 1)).out;
                for (int k = 0; k < r; ++k)
                {
                    const Complex want = std::polar(1.0, sigma * kTwoPi * k / r);
                    EXPECT_NEAR(turned[2 * k], want.real(), 2e-7) << "radix " << r << " k " << k;
                    EXPECT_NEAR(turned[2 * k + 1], want.imag(), 2e-7)
                        << "radix " << r << " k " << k;
                }
            }
    }
}

// Radix 6 takes the sums a and differences b of the inputs three apart first (a0 = x0 + x3,
// a1 = x4 + x1, a2 = x5 + x2; b0 = x0 - x3, b1 = x4 - x1, b2 = x2 - x5), then the 3-point core on
// each, its cosine term fused onto a0 or b0 and its sine term one product by sin(pi / 3): the
// outputs of unit twiddles rebuilt in that order, one rounding a step, have the kernel's bits.
TEST(MixedTwiddleStage, RadixSixRunsThePairsFirst)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    using Cf = std::complex<float>;
    const float s = 0.866025388f;
    const auto core = [s](Cf x0, Cf x1, Cf x2, int sigma, Cf* y0, Cf* y1, Cf* y2)
    {
        const Cf u = x1 + x2, v = x1 - x2;
        *y0 = x0 + u;
        const Cf c{std::fma(-0.5f, u.real(), x0.real()), std::fma(-0.5f, u.imag(), x0.imag())};
        const Cf t{s * v.real(), s * v.imag()};
        // c + sigma i t and c - sigma i t, each part one addition.
        *y1 = {c.real() - sigma * t.imag(), c.imag() + sigma * t.real()};
        *y2 = {c.real() + sigma * t.imag(), c.imag() - sigma * t.real()};
    };
    for (int level : kWideLevels)
    {
        if (!levelRuns(level)) continue;
        for (int sigma : {1, -1})
        {
            const std::vector<float> source = noise(12, unsigned(40 + sigma));
            Cf x[6], y[6];
            for (int m = 0; m < 6; ++m) x[m] = {source[2 * m], source[2 * m + 1]};
            core(x[0] + x[3], x[4] + x[1], x[5] + x[2], sigma, &y[0], &y[2], &y[4]);
            core(x[0] - x[3], x[4] - x[1], x[2] - x[5], sigma, &y[3], &y[5], &y[1]);
            const std::vector<float> got =
                run(kernelOf(level, 6, sigma), {6, sigma, 1, 1}, source, unitTwiddles(6, 1)).out;
            for (int k = 0; k < 6; ++k)
            {
                EXPECT_EQ(bitsOf(got[2 * k]), bitsOf(y[k].real())) << "sigma " << sigma << " " << k;
                EXPECT_EQ(bitsOf(got[2 * k + 1]), bitsOf(y[k].imag()))
                    << "sigma " << sigma << " " << k;
            }
        }
    }
}

// Radices 7, 8 and 16 on unit twiddles, d = 9 (a whole group and a masked one), every position
// the same column: radix 7, every input 1: X(0) = 7 and the nested ratios' real residue
// 6.8901187e-8 at every other output; radix 8, an impulse at row 4: (-1)^k; radix 16, an impulse
// at row 1: exp(+-2 pi i k / 16) as the nearest floats, exactly.
TEST(MixedTwiddleStage, WorkedValuesOfSevenEightAndSixteen)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    constexpr int d = 9;
    const float c1 = 0.9238795f, s1 = 0.38268343f, h = 0.70710677f;
    const std::complex<float> roots[16] = {
        {1, 0},  {c1, s1},   {h, h},   {s1, c1},   {0, 1},  {-s1, c1}, {-h, h}, {-c1, s1},
        {-1, 0}, {-c1, -s1}, {-h, -h}, {-s1, -c1}, {0, -1}, {s1, -c1}, {h, -h}, {c1, -s1}};
    // The input column of each radix (row m's value) and output k's expected value.
    struct Worked
    {
        int r;
        std::complex<float> (*input)(int m);
        std::complex<float> (*output)(int k, int sigma, const std::complex<float>* roots);
    };
    const Worked cases[] = {
        {7, [](int) { return std::complex<float>(1.0f); },
         [](int k, int, const std::complex<float>*)
         { return std::complex<float>(k == 0 ? 7.0f : 6.8901187e-8f); }},
        {8, [](int m) { return std::complex<float>(m == 4 ? 1.0f : 0.0f); },
         [](int k, int, const std::complex<float>*)
         { return std::complex<float>(k % 2 ? -1.0f : 1.0f); }},
        {16, [](int m) { return std::complex<float>(m == 1 ? 1.0f : 0.0f); },
         [](int k, int sigma, const std::complex<float>* w)
         { return w[sigma > 0 ? k : (16 - k) % 16]; }},
    };
    for (int level : kWideLevels)
    {
        if (!levelRuns(level)) continue;
        for (const Worked& w : cases)
            for (int sigma : {1, -1})
            {
                const dsp::DspDftTwiddleStage kernel = kernelOf(level, w.r, sigma);
                if (!kernel) continue;
                std::vector<float> src(2 * size_t(w.r) * d);
                for (int m = 0; m < w.r; ++m)
                    for (int j = 0; j < d; ++j)
                    {
                        src[2 * (size_t(m) * d + j)] = w.input(m).real();
                        src[2 * (size_t(m) * d + j) + 1] = w.input(m).imag();
                    }
                const std::vector<float> out =
                    run(kernel, {w.r, sigma, d, 1}, src, unitTwiddles(w.r, d)).out;
                for (int k = 0; k < w.r; ++k)
                    for (int j = 0; j < d; ++j)
                    {
                        const size_t i = 2 * (size_t(k) * d + j);
                        EXPECT_EQ(std::complex<float>(out[i], out[i + 1]),
                                  w.output(k, sigma, roots))
                            << "level " << level << " radix " << w.r << " sigma " << sigma << " k "
                            << k << " j " << j;
                    }
            }
    }
}

// Radices 9 to 15 on unit twiddles, d = 9 (a whole group and a masked one), every position the
// same column: the listed outputs exactly, every other output exactly `rest` where a case says so,
// and with real inputs y(R - k) the exact conjugate of y(k). A case marked both ways also runs the
// other direction, whose outputs are the conjugates.
TEST(MixedTwiddleStage, WorkedValuesOfNineToFifteen)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    using Cf = std::complex<float>;
    const Cf nothing{std::numeric_limits<float>::quiet_NaN(), 0.0f};
    struct Worked
    {
        int r;
        int sigma;
        std::vector<std::pair<int, Cf>> inputs; // every other input 0; {-1, v}: every input v
        std::vector<std::pair<int, Cf>> outputs;
        Cf rest; // NaN: not checked
        bool bothWays;
    };
    const std::vector<std::pair<int, Cf>> ones = {{-1, 1.0f}};
    const std::vector<std::pair<int, Cf>> impulse = {{1, 1.0f}};
    const Worked cases[] = {
        {9, 1, ones, {{0, 9.0f}}, 0.0f, true},
        {10, 1, ones, {{0, 10.0f}}, 0.0f, true},
        {12, 1, ones, {{0, 12.0f}}, 0.0f, true},
        {14, 1, ones, {{0, 14.0f}}, 0.0f, true},
        {15, 1, ones, {{0, 15.0f}}, 0.0f, true},
        // The nests of 11 and 13 do not cancel exactly: the same real residue at every k > 0.
        {11, 1, ones, {{0, 11.0f}}, -2.6574604e-8f, true},
        {13, 1, ones, {{0, 13.0f}}, -2.98023224e-8f, true},
        // 2^24 + 1 + 1: the forward sum adds the pair sums first, the inverse one adds them to x_0.
        {11, -1, {{0, 16777216.0f}, {1, 1.0f}, {2, 1.0f}}, {{0, 16777218.0f}}, nothing, false},
        {11, 1, {{0, 16777216.0f}, {1, 1.0f}, {2, 1.0f}}, {{0, 16777216.0f}}, nothing, false},
        {11, -1, impulse, {{1, {0.841253519f, -0.540640771f}}}, nothing, true},
        {13,
         1,
         impulse,
         {{1, {0.885456085f, 0.46472317f}},
          {2, {0.568064749f, 0.822983861f}},
          {3, {0.120536678f, 0.992708862f}},
          {4, {-0.3546049f, 0.935016215f}},
          {5, {-0.748510838f, 0.663122654f}},
          {6, {-0.970941842f, 0.239315659f}}},
         nothing,
         true},
        {9,
         1,
         impulse,
         {{1, {0.766044497f, 0.642787576f}},
          {2, {0.173648164f, 0.98480773f}},
          {3, {-0.5f, 0.866025388f}},
          {4, {-0.939692676f, 0.342020154f}}},
         nothing,
         true},
        {10,
         -1,
         impulse,
         {{1, {0.809017003f, -0.587785304f}},
          {2, {0.309017003f, -0.951056540f}},
          {5, {-1.0f, 0.0f}}},
         nothing,
         true},
        {12, -1, impulse, {{1, {0.866025388f, -0.5f}}, {3, {0.0f, -1.0f}}}, nothing, true},
        {14,
         -1,
         impulse,
         {{1, {0.90096885f, -0.43388373f}}, {2, {0.6234898f, -0.7818315f}}, {7, {-1.0f, 0.0f}}},
         nothing,
         true},
        {15,
         -1,
         impulse,
         {{1, {0.913545489f, -0.406736612f}},
          {2, {0.669130564f, -0.74314481f}},
          {3, {0.309017003f, -0.95105654f}},
          {4, {-0.104528464f, -0.994521916f}},
          {5, {-0.5f, -0.866025388f}},
          {6, {-0.809017003f, -0.587785304f}},
          {7, {-0.978147626f, -0.207911685f}}},
         nothing,
         true},
    };
    constexpr int d = 9;
    for (int level : kWideLevels)
    {
        if (!levelRuns(level)) continue;
        for (const Worked& w : cases)
            for (int way : {1, -1})
            {
                if (way < 0 && !w.bothWays) continue;
                const int sigma = w.sigma * way;
                const auto want = [way](Cf v) { return way > 0 ? v : std::conj(v); };
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << " radix " << w.r << " sigma " << sigma);
                std::vector<Cf> column(w.r, 0.0f);
                for (const auto& [m, v] : w.inputs)
                    if (m < 0)
                        std::fill(column.begin(), column.end(), v);
                    else
                        column[m] = v;
                std::vector<float> src(2 * size_t(w.r) * d);
                for (int m = 0; m < w.r; ++m)
                    for (int j = 0; j < d; ++j)
                    {
                        src[2 * (size_t(m) * d + j)] = column[m].real();
                        src[2 * (size_t(m) * d + j) + 1] = column[m].imag();
                    }
                const std::vector<float> out =
                    run(kernelOf(level, w.r, sigma), {w.r, sigma, d, 1}, src, unitTwiddles(w.r, d))
                        .out;
                const auto at = [&](int k, int j)
                {
                    const size_t i = 2 * (size_t(k) * d + j);
                    return Cf(out[i], out[i + 1]);
                };
                for (int j = 0; j < d; ++j)
                    for (int k = 0; k < w.r; ++k)
                    {
                        Cf expectedValue = w.rest;
                        for (const auto& [listed, v] : w.outputs)
                            if (listed == k) expectedValue = want(v);
                        if (!std::isnan(expectedValue.real()))
                        {
                            EXPECT_EQ(at(k, j), expectedValue) << "k " << k << " j " << j;
                        }
                        if (k > 0)
                        {
                            EXPECT_EQ(at(w.r - k, j), std::conj(at(k, j))) << "k " << k;
                        }
                    }
            }
    }
}

// ---- bad input and memory -----------------------------------------------------------------------

// A sub-length or block count of zero or below writes nothing and reads nothing (null buffers).
TEST(MixedTwiddleStage, NonPositiveSubLengthOrCountWritesNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const std::pair<int32_t, int32_t> calls[] = {{0, 1},  {-1, 1},   {kMin, 1}, {8, 0},
                                                 {8, -1}, {8, kMin}, {-8, -3}};
    for (const KernelCase& k : kernelCases())
        for (const auto& [d, count] : calls) k.kernel(nullptr, nullptr, d, count, nullptr);
}

// The twiddle table of exactly ceil(d / 8) groups, the source and the destination each end where
// an unreadable page begins: the whole last twiddle group is read, the masked lanes of data are
// neither read nor written. NaN in every twiddle slot past d reaches no output: the bits equal
// those of the zero-padded table. No call allocates.
TEST(MixedTwiddleStage, ReadsAndWritesStayInsideTheirArrays)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (int d : {1, 5, 8, 9, 17})
            for (int count : {1, 2})
            {
                SCOPED_TRACE(::testing::Message()
                             << "level " << k.level << " radix " << k.r << " sigma " << k.sigma
                             << " d " << d << " count " << count);
                const Call c{k.r, k.sigma, d, count};
                const std::vector<float> twiddles = stageTwiddles(k.r, d);
                std::vector<float> poisoned = twiddles;
                for (int m = 1; m < k.r; ++m)
                    for (int j = d; j < int(8 * groupsOf(d)); ++j)
                    {
                        poisoned[twiddleIndex(k.r, m, j)] = std::numeric_limits<float>::quiet_NaN();
                        poisoned[twiddleIndex(k.r, m, j) + 1] =
                            std::numeric_limits<float>::quiet_NaN();
                    }
                const std::vector<float> source = noise(2 * c.values(), unsigned(d * count));
                const int floats = int(source.size());
                vtest::PageEndArray src(floats), dst(floats), tw(int(poisoned.size()));
                ASSERT_TRUE(src.data() && dst.data() && tw.data());
                std::copy(source.begin(), source.end(), src.data());
                std::copy(poisoned.begin(), poisoned.end(), tw.data());
                {
                    vtest::ScopedAllocationCounter allocations;
                    k.kernel(src.data(), dst.data(), d, count, tw.data());
                    EXPECT_EQ(allocations.allocations(), 0u);
                }
                const std::vector<float> got(dst.data(), dst.data() + floats);
                expectSameBits(got, run(k.kernel, c, source, twiddles).out);
            }
}

// Long sweep: every kernel at sub-lengths 1 .. 160 and counts 1 .. 4 against the double
// evaluation, out of place and 8 bytes off.
TEST(MixedTwiddleStage, DISABLED_EverySubLengthAndCount)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (int d = 1; d <= 160; ++d)
        {
            const std::vector<float> twiddles = stageTwiddles(k.r, d);
            for (int count = 1; count <= 4; ++count)
            {
                SCOPED_TRACE(::testing::Message()
                             << "level " << k.level << " radix " << k.r << " sigma " << k.sigma
                             << " d " << d << " count " << count);
                const Call c{k.r, k.sigma, d, count};
                const std::vector<float> source = noise(2 * c.values(), unsigned(d + count));
                const Outcome got = run(k.kernel, c, source, twiddles, {8, false});
                EXPECT_TRUE(got.guardsIntact);
                ErrorMeter meter;
                meter.add(got.out, expected(c, source, twiddles));
                EXPECT_LE(meter.relativeRms(), 1e-6);
                EXPECT_LE(meter.worst, 2e-6 * meter.largest);
            }
        }
}
} // namespace
