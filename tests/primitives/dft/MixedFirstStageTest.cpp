// The first-stage kernels of the 16-lane levels (2 and 3): every radix, direction, level and walk
// against a naive double DFT; the same bits across the three walks, the two levels, the two
// directions (mirrored outputs and conjugates), against the twiddle stage on unit twiddles and
// against the level-1 kernels of radices 3 and 5; worked values; guards, permutations ending at an
// unreadable page, damaged permutations, and no allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "MixedPlanTestSupport.h"
#include "WideLevelsTestSupport.h"
#include "dft/ComplexButterflies.h"
#include "dft/MixedFirstKernels.h"
#include "dft/MixedPlanRules.h"
#include "dft/MixedTwiddleKernels.h"
#include "support/AllocationCounter.h"
#include "support/GuardedBuffer.h"
#include "support/PageEndArray.h"
#include "support/RandomSignal.h"

DSP_LEVEL_IMPORT(DspDftWideFirstKernels, const dsp::DspDftWideFirstKernels&());
DSP_LEVEL_IMPORT(DspDftWideTwiddleKernels, const dsp::DspDftWideTwiddleKernels&());
DSP_LEVEL_IMPORT(DspDftComplexButterflies, const dsp::DspDftComplexButterflyKernels&());

// The planner gives the first stages of levels 2 and 3 exactly the radices with a kernel.
static_assert(dsp::kWideFirstRadixSet == dsp::mixedplan::kRulesAvx512.firstRadices);

namespace
{
using Complex = std::complex<double>;
using mixedtest::bitsOf;
using vtest::GuardedBuffer;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr float kUntouched = -7.0f;
constexpr int kRadices[] = {3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16};
using widetest::kWideLevels;

bool levelRuns(int level)
{
    return vtest::codeLevelRunnable(level);
}

dsp::DspDftFirstStage kernelOf(int level, int r, int sigma)
{
    const dsp::DspDftWideFirstKernels& k = DSP_LEVEL_COPY(DspDftWideFirstKernels, level)();
    return sigma > 0 ? k.inv[r] : k.fwd[r];
}

struct KernelCase
{
    int level;
    int r;
    int sigma;
    dsp::DspDftFirstStage kernel;
};
std::vector<KernelCase> kernelCases()
{
    std::vector<KernelCase> out;
    for (int level : kWideLevels)
        if (levelRuns(level))
            for (int r : kRadices)
                for (int sigma : {-1, 1})
                    out.push_back({level, r, sigma, kernelOf(level, r, sigma)});
    return out;
}

// ---- a call: its arguments, its source and its double evaluation
// ---------------------------------

// The arguments of one call; perm empty where the kernel must not read it.
struct Call
{
    int r, sigma;
    int32_t stride, columns, blocks;
    std::vector<int32_t> perm;

    size_t outputs() const { return size_t(std::max(blocks, 0)) * std::max(columns, 0) * r; }
    // Complex index of x_k of block b, column j.
    int64_t inputAt(int b, int j, int k) const
    {
        const int64_t base = perm.empty() ? 0 : perm[size_t(b)];
        return base + int64_t(j) * stride + int64_t(k) * stride * columns;
    }
    int64_t sourceValues() const
    {
        int64_t last = 0;
        for (int b = 0; b < blocks; ++b) last = std::max(last, inputAt(b, columns - 1, r - 1));
        return last + 1;
    }
};

// A shuffled bijection of 0 .. n-1.
std::vector<int32_t> shuffled(int n, unsigned seed)
{
    std::vector<int32_t> p(static_cast<size_t>(n));
    std::iota(p.begin(), p.end(), 0);
    std::shuffle(p.begin(), p.end(), std::mt19937(seed));
    return p;
}

// The values of the transforms: transform (b, j) takes x_k = value(b columns + j, k). The source
// holds them where the call reads them and NaN everywhere else, so a wrong read shows.
using ValueTable = std::vector<std::vector<Complex>>;
ValueTable noiseValues(size_t transforms, int r, unsigned seed)
{
    const std::vector<float> f = vtest::uniformNoise<float>(2 * transforms * r, seed);
    ValueTable v(transforms, std::vector<Complex>(size_t(r)));
    for (size_t t = 0; t < transforms; ++t)
        for (int k = 0; k < r; ++k) v[t][k] = {f[2 * (t * r + k)], f[2 * (t * r + k) + 1]};
    return v;
}
std::vector<float> sourceOf(const Call& c, const ValueTable& v)
{
    std::vector<float> src(2 * size_t(c.sourceValues()), std::numeric_limits<float>::quiet_NaN());
    for (int b = 0; b < c.blocks; ++b)
        for (int j = 0; j < c.columns; ++j)
            for (int k = 0; k < c.r; ++k)
            {
                const Complex x = v[size_t(b) * c.columns + j][k];
                src[2 * c.inputAt(b, j, k)] = float(x.real());
                src[2 * c.inputAt(b, j, k) + 1] = float(x.imag());
            }
    return src;
}

std::vector<Complex> expected(const Call& c, const ValueTable& v)
{
    std::vector<Complex> out(c.outputs());
    for (size_t t = 0; t < v.size() && t * c.r < out.size(); ++t)
        for (int q = 0; q < c.r; ++q)
        {
            Complex sum = 0;
            for (int k = 0; k < c.r; ++k)
                sum += v[t][k] * std::polar(1.0, c.sigma * kTwoPi * double((k * q) % c.r) / c.r);
            out[t * c.r + q] = sum;
        }
    return out;
}

struct Outcome
{
    std::vector<float> out; // the whole destination
    bool guardsIntact;
};

// Runs the kernel between guards; the destination starts as kUntouched.
Outcome run(dsp::DspDftFirstStage kernel, const Call& c, const std::vector<float>& source,
            size_t dstFloats)
{
    GuardedBuffer<float> src(std::max<size_t>(source.size(), 1), 8);
    GuardedBuffer<float> dst(std::max<size_t>(dstFloats, 1), 8);
    GuardedBuffer<int32_t> perm(std::max<size_t>(c.perm.size(), 1));
    std::copy(source.begin(), source.end(), src.data());
    std::copy(c.perm.begin(), c.perm.end(), perm.data());
    std::fill(dst.data(), dst.data() + dst.size(), kUntouched);
    kernel(src.data(), c.stride, dst.data(), c.columns, c.blocks, perm.data());
    return {{dst.data(), dst.data() + dstFloats},
            src.guardsIntact() && dst.guardsIntact() && perm.guardsIntact()};
}
Outcome run(dsp::DspDftFirstStage kernel, const Call& c, const std::vector<float>& source)
{
    return run(kernel, c, source, 2 * c.outputs());
}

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
            worst = std::max(worst, std::isnan(std::abs(e)) ? 1e30 : std::abs(e));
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

// ---- the walks
// ------------------------------------------------------------------------------------

enum class Walk
{
    AcrossBlocks,
    AcrossColumns,
    AcrossPositions,
};
const char* nameOf(Walk w)
{
    return w == Walk::AcrossBlocks    ? "across blocks"
           : w == Walk::AcrossColumns ? "across columns"
                                      : "across positions";
}

// One case of a walk: blocks < stride (gathers), one block with stride 1, or blocks = stride with
// a shuffled bijection (the output-offset table).
struct WalkCase
{
    Walk walk;
    int32_t stride, columns, blocks;
};
Call callOf(int r, int sigma, const WalkCase& w, unsigned seed)
{
    Call c{r, sigma, w.stride, w.columns, w.blocks, {}};
    if (w.walk == Walk::AcrossBlocks)
    {
        // Distinct source offsets below the stride, so no two inputs share a place.
        c.perm = shuffled(w.stride, seed);
        c.perm.resize(size_t(w.blocks));
    }
    else if (w.walk == Walk::AcrossPositions)
        c.perm = shuffled(w.blocks, seed);
    return c;
}

// Gathers: one block and 2 .. 9 (last groups of 1 to 8 blocks, a whole group and one more), at
// stride 10, and 16 blocks at stride 17; one block at stride 10 gathers its columns (3, a whole
// group of 8, and 17); one block at stride 1: a short, a masked, a whole and masked, and two and a
// masked group of columns; the table: 2 to 17 blocks.
const WalkCase kWalkCases[] = {
    {Walk::AcrossBlocks, 10, 3, 1},   {Walk::AcrossBlocks, 10, 3, 2},
    {Walk::AcrossBlocks, 10, 2, 3},   {Walk::AcrossBlocks, 10, 2, 4},
    {Walk::AcrossBlocks, 10, 2, 5},   {Walk::AcrossBlocks, 10, 1, 6},
    {Walk::AcrossBlocks, 10, 1, 7},   {Walk::AcrossBlocks, 10, 2, 8},
    {Walk::AcrossBlocks, 10, 3, 9},   {Walk::AcrossBlocks, 17, 1, 16},
    {Walk::AcrossBlocks, 10, 8, 1},   {Walk::AcrossBlocks, 10, 17, 1},
    {Walk::AcrossColumns, 1, 1, 1},   {Walk::AcrossColumns, 1, 7, 1},
    {Walk::AcrossColumns, 1, 9, 1},   {Walk::AcrossColumns, 1, 17, 1},
    {Walk::AcrossPositions, 2, 3, 2}, {Walk::AcrossPositions, 3, 2, 3},
    {Walk::AcrossPositions, 5, 2, 5}, {Walk::AcrossPositions, 8, 2, 8},
    {Walk::AcrossPositions, 9, 3, 9}, {Walk::AcrossPositions, 17, 2, 17},
};

// ---- the table ----------------------------------------------------------------------------------

TEST(MixedFirstStage, TableHoldsBothDirectionsExactlyAtTheFirstStageRadices)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : kWideLevels)
        for (int r = 0; r < dsp::kWideFirstRadixLimit && levelRuns(level); ++r)
        {
            const bool has = (dsp::kWideFirstRadixSet >> r) & 1u;
            EXPECT_EQ(kernelOf(level, r, 1) != nullptr, has) << "level " << level << " " << r;
            EXPECT_EQ(kernelOf(level, r, -1) != nullptr, has) << "level " << level << " " << r;
        }
}

// ---- every kernel and walk against the double DFT -----------------------------------------------

// Relative RMS error at most 1e-6, the largest error at most 2e-6 of the largest magnitude; each
// transform's outputs at (b columns + j) R; exactly blocks columns R values written.
TEST(MixedFirstStage, EveryKernelAndWalkAgainstTheDoubleDft)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (const WalkCase& w : kWalkCases)
        {
            SCOPED_TRACE(::testing::Message()
                         << "level " << k.level << " radix " << k.r << " sigma " << k.sigma << " "
                         << nameOf(w.walk) << " stride " << w.stride << " columns " << w.columns
                         << " blocks " << w.blocks);
            const unsigned seed = unsigned(97 * k.r + 13 * w.blocks + w.columns);
            const Call c = callOf(k.r, k.sigma, w, seed);
            const ValueTable v = noiseValues(size_t(w.blocks) * w.columns, k.r, seed);
            // Two values more than the outputs: they must stay untouched.
            const Outcome o = run(k.kernel, c, sourceOf(c, v), 2 * c.outputs() + 4);
            EXPECT_TRUE(o.guardsIntact);
            const std::vector<float> outputs(o.out.begin(), o.out.end() - 4);
            ErrorMeter meter;
            meter.add(outputs, expected(c, v));
            EXPECT_LE(meter.relativeRms(), 1e-6);
            EXPECT_LE(meter.worst, 2e-6 * meter.largest);
            EXPECT_TRUE(
                std::all_of(o.out.end() - 4, o.out.end(), [](float x) { return x == kUntouched; }));
        }
}

// Every block count to 40 with every column count to 12 in each walk (gathers at stride blocks + 3,
// the table at stride blocks, one block at stride 1), both levels: a long sweep, run by hand.
TEST(MixedFirstStage, DISABLED_SweepOfBlockAndColumnCountsAgainstTheDoubleDft)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (int32_t blocks = 1; blocks <= 40; ++blocks)
            for (int32_t columns = 1; columns <= 12; ++columns)
                for (const WalkCase& w : {WalkCase{Walk::AcrossBlocks, blocks + 3, columns, blocks},
                                          WalkCase{Walk::AcrossPositions, blocks, columns, blocks},
                                          WalkCase{Walk::AcrossColumns, 1, columns * blocks, 1}})
                {
                    if (w.walk == Walk::AcrossPositions && blocks == 1) continue;
                    const Call c = callOf(k.r, k.sigma, w, unsigned(blocks * 13 + columns));
                    const ValueTable v =
                        noiseValues(size_t(w.blocks) * w.columns, k.r, unsigned(blocks + columns));
                    const Outcome o = run(k.kernel, c, sourceOf(c, v));
                    ErrorMeter meter;
                    meter.add(o.out, expected(c, v));
                    ASSERT_TRUE(o.guardsIntact && meter.relativeRms() <= 1e-6 &&
                                meter.worst <= 2e-6 * meter.largest)
                        << "level " << k.level << " radix " << k.r << " sigma " << k.sigma << " "
                        << nameOf(w.walk) << " blocks " << blocks << " columns " << columns;
                }
}

// Zero or negative column and block counts write nothing.
TEST(MixedFirstStage, EmptyAndNegativeCountsWriteNothing)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const std::vector<float> source(2 * 16 * 16, 1.0f);
    for (const KernelCase& k : kernelCases())
        for (const auto& [stride, columns, blocks] :
             {std::array<int32_t, 3>{1, 0, 1}, {10, 3, 0}, {1, -1, 1}, {10, 2, -3}, {4, 0, 4}})
        {
            const Call c{k.r, k.sigma, stride, columns, blocks, {0, 1, 2, 3}};
            const Outcome o = run(k.kernel, c, source, 64);
            EXPECT_TRUE(o.guardsIntact);
            EXPECT_TRUE(
                std::all_of(o.out.begin(), o.out.end(), [](float x) { return x == kUntouched; }))
                << "level " << k.level << " radix " << k.r << " columns " << columns << " blocks "
                << blocks;
        }
}

// ---- the same bits ------------------------------------------------------------------------------

// The same transforms through every walk: nine blocks of two columns gathered (stride 10), through
// the output-offset table (stride 9, shuffled), and as one block of eighteen columns at stride 1
// and at stride 10.
TEST(MixedFirstStage, TheThreeWalksGiveTheSameBits)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
    {
        SCOPED_TRACE(::testing::Message()
                     << "level " << k.level << " radix " << k.r << " sigma " << k.sigma);
        const ValueTable v = noiseValues(18, k.r, unsigned(k.r));
        const Call gathered = callOf(k.r, k.sigma, {Walk::AcrossBlocks, 10, 2, 9}, 5);
        const Call tabled = callOf(k.r, k.sigma, {Walk::AcrossPositions, 9, 2, 9}, 6);
        const Call single = callOf(k.r, k.sigma, {Walk::AcrossColumns, 1, 18, 1}, 7);
        const Outcome a = run(k.kernel, gathered, sourceOf(gathered, v));
        const Outcome b = run(k.kernel, tabled, sourceOf(tabled, v));
        const Outcome c = run(k.kernel, single, sourceOf(single, v));
        expectSameBits(a.out, b.out);
        expectSameBits(a.out, c.out);
        // One block of eighteen columns at stride 10: its columns gathered.
        const Call strided = callOf(k.r, k.sigma, {Walk::AcrossBlocks, 10, 18, 1}, 8);
        expectSameBits(a.out, run(k.kernel, strided, sourceOf(strided, v)).out);
    }
}

// Levels 2 and 3 compile the same operations.
TEST(MixedFirstStage, LevelsTwoAndThreeGiveTheSameBits)
{
    if (!levelRuns(3)) GTEST_SKIP() << "this processor does not run level 3";
    for (int r : kRadices)
        for (int sigma : {-1, 1})
            for (const WalkCase& w : kWalkCases)
            {
                const Call c = callOf(r, sigma, w, 3);
                const std::vector<float> src =
                    sourceOf(c, noiseValues(size_t(w.blocks) * w.columns, r, 11));
                expectSameBits(run(kernelOf(2, r, sigma), c, src).out,
                               run(kernelOf(3, r, sigma), c, src).out);
            }
}

// The inverse butterfly is the forward one with every i term's sign changed: inverse output
// (R - q) mod R has the bits of forward output q, and inverse(x) = conj(forward(conj x)); radix
// 11 sums output 0 in another order in each direction.
TEST(MixedFirstStage, DirectionsMirrorEachOtherBitForBit)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : kWideLevels)
        for (int r : kRadices)
        {
            if (!levelRuns(level)) continue;
            SCOPED_TRACE(::testing::Message() << "level " << level << " radix " << r);
            const Call fwd = callOf(r, -1, {Walk::AcrossColumns, 1, 9, 1}, 1);
            const Call inv = callOf(r, 1, {Walk::AcrossColumns, 1, 9, 1}, 1);
            const std::vector<float> src = sourceOf(fwd, noiseValues(9, r, unsigned(r + 40)));
            std::vector<float> conjugated = src;
            for (size_t i = 1; i < src.size(); i += 2) conjugated[i] = -src[i];
            const std::vector<float> f = run(kernelOf(level, r, -1), fwd, src).out;
            const std::vector<float> i = run(kernelOf(level, r, 1), inv, src).out;
            const std::vector<float> fc = run(kernelOf(level, r, -1), fwd, conjugated).out;
            for (size_t t = 0; t < 9; ++t)
                for (int q = r == 11 ? 1 : 0; q < r; ++q)
                {
                    const size_t a = 2 * (t * r + q), b = 2 * (t * r + (r - q) % r);
                    EXPECT_EQ(bitsOf(i[b]), bitsOf(f[a])) << "transform " << t << " output " << q;
                    EXPECT_EQ(bitsOf(i[b + 1]), bitsOf(f[a + 1]))
                        << "transform " << t << " output " << q;
                    EXPECT_EQ(bitsOf(i[a]), bitsOf(fc[a])) << "transform " << t << " output " << q;
                    EXPECT_EQ(bitsOf(i[a + 1]), bitsOf(-fc[a + 1]))
                        << "transform " << t << " output " << q;
                }
        }
}

// A first stage of one block of d columns and the twiddle stage of its radix over one block of
// sub-length d with every twiddle 1 run the same butterfly: the same bits, transposed.
TEST(MixedFirstStage, TwiddleStageOnUnitTwiddlesGivesTheSameBits)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (int level : kWideLevels)
        for (int r : kRadices)
            for (int sigma : {-1, 1})
            {
                if (!levelRuns(level) || r >= dsp::kWideTwiddleRadixLimit) continue;
                const dsp::DspDftWideTwiddleKernels& t =
                    DSP_LEVEL_COPY(DspDftWideTwiddleKernels, level)();
                const dsp::DspDftTwiddleStage stage = sigma > 0 ? t.inv[r] : t.fwd[r];
                if (stage == nullptr) continue;
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << " radix " << r << " sigma " << sigma);
                constexpr int d = 11;
                const Call c = callOf(r, sigma, {Walk::AcrossColumns, 1, d, 1}, 1);
                const std::vector<float> src = sourceOf(c, noiseValues(d, r, unsigned(r)));
                const std::vector<float> first = run(kernelOf(level, r, sigma), c, src).out;
                std::vector<float> unit(2 * 8 * size_t(r - 1) * ((d + 7) / 8), 0.0f);
                for (size_t i = 0; i < unit.size(); i += 2) unit[i] = 1.0f;
                std::vector<float> twiddled(src.size());
                stage(src.data(), twiddled.data(), d, 1, unit.data());
                for (int j = 0; j < d; ++j)
                    for (int q = 0; q < r; ++q)
                        for (int part = 0; part < 2; ++part)
                            ASSERT_EQ(bitsOf(first[2 * (j * r + q) + part]),
                                      bitsOf(twiddled[2 * (q * d + j) + part]))
                                << "column " << j << " output " << q;
            }
}

// Radices 3 and 5 run the same steps at level 1 and level 2.
TEST(MixedFirstStage, RadixThreeAndFiveMatchLevelOne)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    const dsp::DspDftComplexButterflyKernels& k1 = DSP_LEVEL_COPY(DspDftComplexButterflies, 1)();
    for (int r : {3, 5})
        for (int sigma : {-1, 1})
        {
            int row = 0;
            while (dsp::kComplexFirstRadices[row] != r) ++row;
            const dsp::DspDftFirstStage narrow = sigma > 0 ? k1.firstInv[row] : k1.firstFwd[row];
            for (const WalkCase& w : kWalkCases)
            {
                SCOPED_TRACE(::testing::Message() << "radix " << r << " sigma " << sigma << " "
                                                  << nameOf(w.walk) << " blocks " << w.blocks);
                const Call c = callOf(r, sigma, w, 21);
                const std::vector<float> src =
                    sourceOf(c, noiseValues(size_t(w.blocks) * w.columns, r, 8));
                expectSameBits(run(kernelOf(2, r, sigma), c, src).out, run(narrow, c, src).out);
            }
        }
}

// ---- worked values ------------------------------------------------------------------------------

// One transform of the given inputs through the kernel of direction sigma at level 2.
std::vector<Complex> transformOf(int r, const std::vector<Complex>& x, int sigma = -1)
{
    const Call c = callOf(r, sigma, {Walk::AcrossColumns, 1, 1, 1}, 1);
    const std::vector<float> y = run(kernelOf(2, r, sigma), c, sourceOf(c, {x})).out;
    std::vector<Complex> out(static_cast<size_t>(r));
    for (int q = 0; q < r; ++q) out[q] = {y[2 * q], y[2 * q + 1]};
    return out;
}
std::vector<Complex> impulse(int r, int at)
{
    std::vector<Complex> x(size_t(r), 0.0);
    x[size_t(at)] = 1.0;
    return x;
}

TEST(MixedFirstStage, WorkedValues)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    // Radix 12: an impulse at x6 gives (-1)^m, at x3 (-i)^m, exactly.
    const std::vector<Complex> y6 = transformOf(12, impulse(12, 6)),
                               y3 = transformOf(12, impulse(12, 3));
    const Complex minusI[4] = {1.0, {0.0, -1.0}, -1.0, {0.0, 1.0}};
    for (int m = 0; m < 12; ++m)
    {
        EXPECT_EQ(y6[m], Complex(m % 2 == 0 ? 1.0 : -1.0)) << "x6, output " << m;
        EXPECT_EQ(y3[m], minusI[m % 4]) << "x3, output " << m;
    }
    // Radix 9: an impulse at x3 gives (-0.5, -+0.866025388) exactly.
    const std::vector<Complex> y9 = transformOf(9, impulse(9, 3));
    for (int m = 0; m < 9; ++m)
    {
        const double s = double(0.866025388f);
        const Complex want = m % 3 == 0 ? Complex(1.0) : Complex(-0.5, m % 3 == 1 ? -s : s);
        EXPECT_EQ(y9[m], want) << "radix 9, output " << m;
    }
    // Radix 6: an impulse at x1 gives 1, 0.5 - s i, -0.5 - s i, -1, -0.5 + s i, 0.5 + s i.
    const double s6 = double(0.866025388f);
    const Complex want6[6] = {1.0, {0.5, -s6}, {-0.5, -s6}, -1.0, {-0.5, s6}, {0.5, s6}};
    const std::vector<Complex> y61 = transformOf(6, impulse(6, 1));
    for (int m = 0; m < 6; ++m) EXPECT_EQ(y61[m], want6[m]) << "radix 6, output " << m;
    // Radix 16 inverse: an impulse at x1 gives exp(2 pi i m / 16) rounded to float.
    const std::vector<Complex> y16 = transformOf(16, impulse(16, 1), 1);
    for (int m = 0; m < 16; ++m)
    {
        const Complex e = std::polar(1.0, kTwoPi * m / 16);
        const auto nearest = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : double(float(v)); };
        EXPECT_EQ(y16[m], Complex(nearest(e.real()), nearest(e.imag())))
            << "radix 16, output " << m;
    }
    // All ones: radix 7 leaves 6.8901187e-8 in every output but X0, radix 13 -2^-25, radix 14
    // exactly zero.
    const struct
    {
        int r;
        double rest;
    } kAllOnes[] = {{7, double(6.8901187e-8f)}, {13, -std::ldexp(1.0, -25)}, {14, 0.0}};
    for (const auto& row : kAllOnes)
    {
        const std::vector<Complex> y = transformOf(row.r, std::vector<Complex>(size_t(row.r), 1.0));
        EXPECT_EQ(y[0], Complex(row.r)) << "radix " << row.r;
        for (int m = 1; m < row.r; ++m)
            EXPECT_EQ(y[m], Complex(row.rest)) << "radix " << row.r << " output " << m;
    }
}

// ---- memory -------------------------------------------------------------------------------------

// A permutation of exactly `blocks` entries ending at an unreadable page: no walk reads past it
// (one block with stride 1 reads none: its entry stays 0).
TEST(MixedFirstStage, PermutationEndingAtAnUnreadablePageIsReadOnlyWhereItLives)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (const WalkCase& w :
             {WalkCase{Walk::AcrossColumns, 1, 9, 1}, WalkCase{Walk::AcrossBlocks, 10, 2, 1},
              WalkCase{Walk::AcrossBlocks, 10, 2, 9}, WalkCase{Walk::AcrossPositions, 3, 2, 3},
              WalkCase{Walk::AcrossPositions, 9, 1, 9}})
        {
            const Call c = callOf(k.r, k.sigma, w, 2);
            const ValueTable v = noiseValues(size_t(w.blocks) * w.columns, k.r, 4);
            const std::vector<float> source = sourceOf(c, v);
            vtest::PageEndArray perm(w.blocks);
            ASSERT_NE(perm.data(), nullptr);
            if (!c.perm.empty())
                std::memcpy(perm.data(), c.perm.data(), c.perm.size() * sizeof(int32_t));
            std::vector<float> dst(2 * c.outputs());
            k.kernel(source.data(), c.stride, dst.data(), c.columns, c.blocks,
                     reinterpret_cast<const int32_t*>(perm.data()));
            ErrorMeter meter;
            meter.add(dst, expected(c, v));
            EXPECT_LE(meter.relativeRms(), 1e-6) << "level " << k.level << " radix " << k.r;
        }
}

// A permutation with a repeated or out-of-range entry, or more blocks than the output-offset table
// holds, writes nothing outside the destination; a bijection of many blocks still transforms.
TEST(MixedFirstStage, DamagedPermutationsWriteNothingOutsideTheDestination)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
    {
        SCOPED_TRACE(::testing::Message()
                     << "level " << k.level << " radix " << k.r << " sigma " << k.sigma);
        Call c = callOf(k.r, k.sigma, {Walk::AcrossPositions, 9, 2, 9}, 3);
        // Room for the reads of an entry one past the range.
        std::vector<float> source = sourceOf(c, noiseValues(18, k.r, 5));
        source.resize(source.size() + 2, 0.5f);
        Call repeated = c, outOfRange = c, negative = c;
        repeated.perm[4] = repeated.perm[7];
        outOfRange.perm[2] = 9;
        negative.perm[8] = -1;
        for (const Call* d : {&repeated, &outOfRange})
            EXPECT_TRUE(run(k.kernel, *d, source).guardsIntact);
        // A negative entry reads before the source: give it a value there.
        std::vector<float> shifted(2, 0.25f);
        shifted.insert(shifted.end(), source.begin(), source.end());
        GuardedBuffer<float> src(shifted.size()), dst(2 * c.outputs());
        std::copy(shifted.begin(), shifted.end(), src.data());
        k.kernel(src.data() + 2, negative.stride, dst.data(), negative.columns, negative.blocks,
                 negative.perm.data());
        EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());

        // 600 blocks of one column: past the table, the gathers give the transform.
        const Call many = callOf(k.r, k.sigma, {Walk::AcrossPositions, 600, 1, 600}, 9);
        const ValueTable v = noiseValues(600, k.r, 6);
        const Outcome o = run(k.kernel, many, sourceOf(many, v));
        EXPECT_TRUE(o.guardsIntact);
        ErrorMeter meter;
        meter.add(o.out, expected(many, v));
        EXPECT_LE(meter.relativeRms(), 1e-6);
    }
}

TEST(MixedFirstStage, NoWalkAllocates)
{
    SKIP_WITHOUT_WIDE_LEVELS();
    for (const KernelCase& k : kernelCases())
        for (const WalkCase& w : kWalkCases)
        {
            const Call c = callOf(k.r, k.sigma, w, 1);
            const std::vector<float> src(2 * size_t(c.sourceValues()), 1.0f);
            std::vector<float> dst(2 * c.outputs());
            vtest::ScopedAllocationCounter allocations;
            k.kernel(src.data(), c.stride, dst.data(), c.columns, c.blocks, c.perm.data());
            EXPECT_EQ(allocations.allocations(), 0u);
        }
}
} // namespace
