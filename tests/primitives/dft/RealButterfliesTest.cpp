// The butterflies of the odd-length real mixed-radix transform at levels 1 to 3: every routine and
// direction against a double evaluation of what it computes, over a table of radices, sub-lengths,
// block counts and shuffled permutations; single-stage plans against FFTW; the levels' bits equal;
// the generic first and last stages against the direct DFT; guards around every buffer and the
// unread slots of the twiddle tables holding a NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "MixedPlanTestSupport.h"
#include "PackedSpectrumOracle.h"
#include "dft/RealButterflies.h"
#include "support/AllocationCounter.h"
#include "support/RandomSignal.h"

DSP_LEVEL_IMPORT(DspDftRealButterflies, const dsp::DspDftRealButterflyKernels&());

namespace
{
using Complex = std::complex<double>;
using mixedtest::FullCircle;
using vtest::GuardedBuffer;
using vtest::largestError;
using vtest::pack;
using vtest::relativeRms;
using vtest::unpack;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kRmsTolerance = 1e-6;

const dsp::DspDftRealButterflyKernels& kernelsOf(int level)
{
    return DSP_LEVEL_COPY(DspDftRealButterflies, level)();
}

// Row of a fixed radix in the kernel table, or -1 for the generic routines.
int rowOf(int p)
{
    for (int i = 0; i < dsp::kRealButterflyRadixCount; ++i)
        if (dsp::kRealButterflyRadices[i] == p) return i;
    return -1;
}

Complex root(double turns)
{
    return std::polar(1.0, kTwoPi * turns);
}

// ---- the tables the routines read ----

// Stage twiddles of radix p and sub-length a as a level arranges them, nearest floats of
// exp(-2 pi i q g / (p a)); every slot no routine reads holds the unread-slot NaN.
std::vector<float> stageTwiddles(int level, int p, int a)
{
    const bool generic = rowOf(p) < 0;
    const bool grouped = level >= 2 && (p == 3 || p == 5);
    const auto entry = [&](int g, int q) -> size_t
    {
        if (generic) return static_cast<size_t>(p) * g + q;
        if (grouped) return 8 * (p - 1) * (g / 8) + 8 * (q - 1) + g % 8;
        return static_cast<size_t>(p - 1) * g + q - 1;
    };
    const int columns = (a - 1) / 2;
    size_t size = 0;
    for (int g = 1; g <= columns; ++g)
        for (int q = 1; q < p; ++q) size = std::max(size, entry(g, q) + 1);
    std::vector<float> out(2 * size, vtest::unreadSlot());
    for (int g = 1; g <= columns; ++g)
        for (int q = 1; q < p; ++q)
        {
            const Complex w = root(-static_cast<double>(q) * g / (static_cast<double>(p) * a));
            out[2 * entry(g, q)] = static_cast<float>(w.real());
            out[2 * entry(g, q) + 1] = static_cast<float>(w.imag());
        }
    return out;
}

// The level's generic table of p points, 64-byte aligned.
class GenericTable
{
public:
    GenericTable(int level, int p) : bytes_(16 * static_cast<size_t>(p) * (p + 2) + 64)
    {
        start_ = bytes_.data() + (64 - reinterpret_cast<uintptr_t>(bytes_.data()) % 64) % 64;
        const FullCircle circle(level, p);
        DSP_LEVEL_COPY(DspDftMakeGenericTable, level)(p, circle.data(), circle.length(), start_);
    }
    const void* data() const { return start_; }

private:
    std::vector<uint8_t> bytes_;
    uint8_t* start_;
};

// ---- one call of each kind, into guarded memory ------------------------------------------------

// A call's output and whether every guard held.
struct StageRun
{
    std::vector<float> out;
    bool guardsIntact = true;
};

template <class T> GuardedBuffer<T> guarded(const std::vector<T>& values, size_t misalign = 0)
{
    GuardedBuffer<T> buffer(values.size(), misalign);
    if (!values.empty()) std::memcpy(buffer.data(), values.data(), sizeof(T) * values.size());
    return buffer;
}

// What a case runs: the kind of stage, radix p, and the walk's parameters. First and last stages
// use stride, count, blocks and perm; twiddle stages subLength and blocks.
enum class Kind
{
    FirstFwd,
    TwiddleFwd,
    TwiddleInv,
    LastInv,
};

struct StageCase
{
    Kind kind;
    int p;
    int subLength; // twiddle stages
    int stride;    // first and last stages
    int count;
    int blocks;
    std::vector<int32_t> perm;

    size_t inputFloats() const
    {
        if (kind == Kind::TwiddleFwd || kind == Kind::TwiddleInv)
            return static_cast<size_t>(p) * subLength * blocks;
        if (kind == Kind::FirstFwd) return static_cast<size_t>(stride) * count * p;
        return static_cast<size_t>(blocks) * count * p;
    }
    size_t outputFloats() const
    {
        if (kind == Kind::FirstFwd) return static_cast<size_t>(blocks) * count * p;
        if (kind == Kind::LastInv) return static_cast<size_t>(stride) * count * p;
        return inputFloats();
    }
    size_t scratchFloats() const
    {
        const bool columns =
            (kind == Kind::TwiddleFwd || kind == Kind::TwiddleInv) && subLength > 1;
        return static_cast<size_t>(columns ? 2 * (p - 1) : p - 1);
    }
};

// Runs a case at a level on `in`; the destination starts as the unread-slot NaN, so slots the
// routine leaves alone stay NaN.
StageRun runCase(int level, const StageCase& c, const std::vector<float>& in)
{
    const dsp::DspDftRealButterflyKernels& k = kernelsOf(level);
    const int row = rowOf(c.p);
    GuardedBuffer<float> src = guarded(in, 4);
    GuardedBuffer<float> dst =
        guarded(std::vector<float>(c.outputFloats(), vtest::unreadSlot()), 8);
    GuardedBuffer<float> scratch(c.scratchFloats());
    GuardedBuffer<int32_t> perm = guarded(c.perm);
    const std::vector<float> w = stageTwiddles(level, c.p, c.subLength);
    GuardedBuffer<float> twiddles = guarded(w);
    const GenericTable table(level, c.p);
    {
        vtest::ScopedAllocationCounter allocations;
        switch (c.kind)
        {
        case Kind::FirstFwd:
            if (row >= 0)
                k.firstFwd[row](src.data(), c.stride, dst.data(), c.count, c.blocks, perm.data());
            else
                for (int j = 0; j < c.blocks; ++j)
                    k.firstGenericFwd(src.data() + perm[j], c.stride,
                                      dst.data() + static_cast<size_t>(j) * c.count * c.p, c.p,
                                      c.count, table.data(), scratch.data());
            break;
        case Kind::TwiddleFwd:
        case Kind::TwiddleInv:
        {
            const bool forward = c.kind == Kind::TwiddleFwd;
            if (row >= 0)
                (forward ? k.twiddleFwd : k.twiddleInv)[row](src.data(), dst.data(), c.subLength,
                                                             c.blocks, twiddles.data());
            else
                for (int j = 0; j < c.blocks; ++j)
                {
                    const size_t at = static_cast<size_t>(j) * c.p * c.subLength;
                    (forward ? k.twiddleGenericFwd : k.twiddleGenericInv)(
                        src.data() + at, dst.data() + at, c.p, c.subLength, table.data(),
                        twiddles.data(), scratch.data());
                }
            break;
        }
        case Kind::LastInv:
            if (row >= 0)
                k.lastInv[row](src.data(), c.stride, dst.data(), c.count, c.blocks, perm.data());
            else
                for (int j = 0; j < c.blocks; ++j)
                    k.lastGenericInv(src.data() + static_cast<size_t>(j) * c.count * c.p, c.stride,
                                     dst.data() + perm[j], c.p, c.count, table.data(),
                                     scratch.data());
            break;
        }
        EXPECT_EQ(allocations.allocations(), 0u);
    }
    EXPECT_TRUE(std::equal(in.begin(), in.end(), src.data(),
                           [](float a, float b)
                           { return mixedtest::bitsOf(a) == mixedtest::bitsOf(b); }))
        << "the source changed";
    return {std::vector<float>(dst.data(), dst.data() + c.outputFloats()),
            src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact() &&
                perm.guardsIntact() && twiddles.guardsIntact()};
}

// ---- the double evaluations ---------------------------------------------------------------------

std::vector<double> expectedOf(const StageCase& c, const std::vector<float>& in)
{
    const int p = c.p;
    std::vector<double> out(c.outputFloats(), 0.0);
    if (c.kind == Kind::FirstFwd)
    {
        for (int j = 0; j < c.blocks; ++j)
            for (int m = 0; m < c.count; ++m)
            {
                std::vector<Complex> y(p);
                for (int f = 0; f < p; ++f)
                    for (int q = 0; q < p; ++q)
                        y[f] += static_cast<double>(
                                    in[c.perm[j] + m * c.stride + q * c.stride * c.count]) *
                                root(-static_cast<double>(f * q % p) / p);
                pack(y, out.data() + (static_cast<size_t>(j) * c.count + m) * p);
            }
    }
    else if (c.kind == Kind::TwiddleFwd)
    {
        const int a = c.subLength, n = p * a;
        for (int j = 0; j < c.blocks; ++j)
        {
            const float* block = in.data() + static_cast<size_t>(j) * n;
            std::vector<std::vector<Complex>> x(p);
            for (int q = 0; q < p; ++q) x[q] = unpack(block + q * a, a);
            std::vector<Complex> y(n);
            for (int k = 0; k < p; ++k)
                for (int g = 0; g < a; ++g)
                    for (int q = 0; q < p; ++q)
                        y[k * a + g] += x[q][g] * root(-static_cast<double>(q * g) / n) *
                                        root(-static_cast<double>(k * q % p) / p);
            pack(y, out.data() + static_cast<size_t>(j) * n);
        }
    }
    else if (c.kind == Kind::TwiddleInv)
    {
        const int a = c.subLength, n = p * a;
        for (int j = 0; j < c.blocks; ++j)
        {
            const std::vector<Complex> y = unpack(in.data() + static_cast<size_t>(j) * n, n);
            for (int r = 0; r < p; ++r)
            {
                std::vector<Complex> z(a);
                for (int k = 0; k <= (a - 1) / 2; ++k)
                {
                    for (int m = 0; m < p; ++m)
                        z[k] += y[k + m * a] * root(static_cast<double>(r * m % p) / p);
                    z[k] *= root(static_cast<double>(r * k) / n);
                }
                pack(z, out.data() + static_cast<size_t>(j) * n + r * a);
            }
        }
    }
    else
    {
        std::fill(out.begin(), out.end(), std::nan(""));
        for (int j = 0; j < c.blocks; ++j)
            for (int m = 0; m < c.count; ++m)
            {
                const std::vector<Complex> x =
                    unpack(in.data() + (static_cast<size_t>(j) * c.count + m) * p, p);
                for (int s = 0; s < p; ++s)
                {
                    Complex sum = 0.0;
                    for (int f = 0; f < p; ++f)
                        sum += x[f] * root(static_cast<double>(f * s % p) / p);
                    out[c.perm[j] + c.stride * (m + c.count * s)] = sum.real();
                }
            }
    }
    return out;
}

// ---- the table of cases -------------------------------------------------------------------------

constexpr int kRadices[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 47};
constexpr int kSubLengths[] = {1, 3, 5, 7, 15, 17, 19, 31, 33, 47};
constexpr int kBlockCounts[] = {0, 1, 3};

// A shuffled permutation of 0 .. stride - 1, its first `blocks` entries used.
std::vector<int32_t> shuffled(int stride, unsigned seed)
{
    std::vector<int32_t> perm(stride);
    std::iota(perm.begin(), perm.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(perm.begin(), perm.end(), rng);
    return perm;
}

// (stride, count, blocks) of the first and last stages: single-stage (one block, stride 1),
// breadth-first (blocks = stride), a depth-first leaf (blocks below the stride), none.
struct Walk
{
    int stride, count, blocks;
};
// Levels 2 and 3 run radices 3 and 5 sixteen blocks a vector where blocks = stride: whole groups
// and tails of 1 to 15.
constexpr Walk kWalks[] = {{1, 1, 1}, {1, 5, 1},   {3, 2, 3},   {9, 3, 9},  {7, 2, 3},
                           {5, 1, 0}, {17, 2, 17}, {33, 1, 33}, {47, 1, 47}};

std::vector<StageCase> allCases()
{
    std::vector<StageCase> cases;
    unsigned seed = 1;
    for (int p : kRadices)
    {
        for (const Walk& w : kWalks)
            for (Kind kind : {Kind::FirstFwd, Kind::LastInv})
            {
                std::vector<int32_t> perm = shuffled(w.stride, seed++);
                perm.resize(std::max(w.blocks, 1));
                cases.push_back({kind, p, 1, w.stride, w.count, w.blocks, perm});
            }
        for (int a : kSubLengths)
            for (int blocks : kBlockCounts)
                for (Kind kind : {Kind::TwiddleFwd, Kind::TwiddleInv})
                    cases.push_back({kind, p, a, 1, 1, blocks, {0}});
    }
    return cases;
}

const char* nameOf(Kind kind)
{
    switch (kind)
    {
    case Kind::FirstFwd:
        return "first forward";
    case Kind::TwiddleFwd:
        return "twiddle forward";
    case Kind::TwiddleInv:
        return "twiddle inverse";
    default:
        return "last inverse";
    }
}

std::string describe(const StageCase& c)
{
    return std::string(nameOf(c.kind)) + " p=" + std::to_string(c.p) +
           " a=" + std::to_string(c.subLength) + " stride=" + std::to_string(c.stride) +
           " count=" + std::to_string(c.count) + " blocks=" + std::to_string(c.blocks);
}

// Inputs of a case: noise; for the inverse stages only what a half-spectrum holds matters.
std::vector<float> inputOf(const StageCase& c, unsigned seed)
{
    return vtest::uniformNoise<float>(c.inputFloats(), seed);
}

// Every routine, level and direction against the double evaluation, with every buffer guarded,
// nothing allocated, the destination's untouched slots left alone, and the levels' bits equal.
TEST(RealButterflies, EveryRoutineAgainstTheDoubleEvaluationWithTheLevelsBitsEqual)
{
    const std::vector<int> levels = mixedtest::planLevels();
    if (levels.empty()) GTEST_SKIP() << "no level 1 to 3 on this processor";
    unsigned seed = 100;
    for (const StageCase& c : allCases())
    {
        SCOPED_TRACE(describe(c));
        const std::vector<float> in = inputOf(c, seed++);
        const std::vector<double> expected = expectedOf(c, in);
        std::vector<float> first;
        for (int level : levels)
        {
            SCOPED_TRACE("level " + std::to_string(level));
            const StageRun run = runCase(level, c, in);
            EXPECT_TRUE(run.guardsIntact);
            if (c.blocks == 0)
            {
                for (float x : run.out)
                    EXPECT_EQ(mixedtest::bitsOf(x), mixedtest::bitsOf(vtest::unreadSlot()));
                continue;
            }
            // The last stage of a depth-first leaf writes only its blocks' slots.
            std::vector<float> got = run.out;
            std::vector<double> want = expected;
            size_t written = 0;
            for (size_t i = 0; i < want.size(); ++i)
                if (std::isnan(want[i]))
                    EXPECT_EQ(mixedtest::bitsOf(got[i]), mixedtest::bitsOf(vtest::unreadSlot()))
                        << i;
                else
                {
                    ASSERT_FALSE(std::isnan(got[i])) << "output " << i;
                    got[written] = got[i];
                    want[written++] = want[i];
                }
            got.resize(written);
            want.resize(written);
            EXPECT_LE(relativeRms(got, want), kRmsTolerance);
            if (first.empty())
                first = run.out;
            else
                for (size_t i = 0; i < first.size(); ++i)
                    ASSERT_EQ(mixedtest::bitsOf(run.out[i]), mixedtest::bitsOf(first[i]))
                        << "output " << i << " differs from level " << levels[0];
        }
    }
}

// ---- single-stage plans against FFTW ------------------------------------------------------------

struct SingleStagePlan
{
    int n;
    int c0; // the twiddle stage's radix
    int r;  // the first (forward) and last (inverse) stage's radix
};
constexpr SingleStagePlan kPlans[] = {{21, 3, 7},    {25, 5, 5},    {49, 7, 7},    {51, 3, 17},
                                      {119, 7, 17},  {121, 11, 11}, {143, 11, 13}, {169, 13, 13},
                                      {289, 17, 17}, {323, 17, 19}, {141, 3, 47}};

// The plan's stage twiddles and generic tables as the planner arranges them, from the level's
// full-circle table of N values.
struct PlanTables
{
    std::vector<float> twiddles;
    GenericTable firstTable;
    GenericTable stageTable;

    PlanTables(int level, const SingleStagePlan& plan)
        : firstTable(level, plan.r), stageTable(level, plan.c0)
    {
        vtest::ReferencePlan reference{plan.n, {plan.c0, plan.r}, true, level >= 2};
        const FullCircle circle(level, plan.n);
        twiddles = reference.twiddles(0, circle.data(), circle.length());
    }
};

std::vector<float> forwardPlan(int level, const SingleStagePlan& plan, const std::vector<float>& x)
{
    const dsp::DspDftRealButterflyKernels& k = kernelsOf(level);
    const PlanTables tables(level, plan);
    std::vector<float> middle(plan.n), out(plan.n);
    GuardedBuffer<float> scratch(2 * static_cast<size_t>(std::max(plan.r, plan.c0)));
    const int32_t perm = 0;
    if (rowOf(plan.r) >= 0)
        k.firstFwd[rowOf(plan.r)](x.data(), 1, middle.data(), plan.c0, 1, &perm);
    else
        k.firstGenericFwd(x.data(), 1, middle.data(), plan.r, plan.c0, tables.firstTable.data(),
                          scratch.data());
    if (rowOf(plan.c0) >= 0)
        k.twiddleFwd[rowOf(plan.c0)](middle.data(), out.data(), plan.r, 1, tables.twiddles.data());
    else
        k.twiddleGenericFwd(middle.data(), out.data(), plan.c0, plan.r, tables.stageTable.data(),
                            tables.twiddles.data(), scratch.data());
    EXPECT_TRUE(scratch.guardsIntact());
    return out;
}

std::vector<float> inversePlan(int level, const SingleStagePlan& plan, const std::vector<float>& y)
{
    const dsp::DspDftRealButterflyKernels& k = kernelsOf(level);
    const PlanTables tables(level, plan);
    std::vector<float> middle(plan.n), out(plan.n);
    GuardedBuffer<float> scratch(2 * static_cast<size_t>(std::max(plan.r, plan.c0)));
    const int32_t perm = 0;
    if (rowOf(plan.c0) >= 0)
        k.twiddleInv[rowOf(plan.c0)](y.data(), middle.data(), plan.r, 1, tables.twiddles.data());
    else
        k.twiddleGenericInv(y.data(), middle.data(), plan.c0, plan.r, tables.stageTable.data(),
                            tables.twiddles.data(), scratch.data());
    if (rowOf(plan.r) >= 0)
        k.lastInv[rowOf(plan.r)](middle.data(), 1, out.data(), plan.c0, 1, &perm);
    else
        k.lastGenericInv(middle.data(), 1, out.data(), plan.r, plan.c0, tables.firstTable.data(),
                         scratch.data());
    EXPECT_TRUE(scratch.guardsIntact());
    return out;
}

// First then twiddle stage equals FFTW's r2c; the inverse stages its c2r; the round trip gives N x.
// The levels' bits are equal throughout.
TEST(RealButterflies, SingleStagePlansAgainstFftwBothWaysWithTheLevelsBitsEqual)
{
    const std::vector<int> levels = mixedtest::planLevels();
    if (levels.empty()) GTEST_SKIP() << "no level 1 to 3 on this processor";
    for (const SingleStagePlan& plan : kPlans)
    {
        SCOPED_TRACE("N = " + std::to_string(plan.n));
        const std::vector<float> x = vtest::uniformNoise<float>(plan.n, 7u + plan.n);
        const std::vector<float> spectrum = vtest::uniformNoise<float>(plan.n, 9u + plan.n);
        std::vector<float> forward1, inverse1;
        for (int level : levels)
        {
            SCOPED_TRACE("level " + std::to_string(level));
            const std::vector<float> y = forwardPlan(level, plan, x);
            const std::vector<double> want = vtest::fftwForwardPacked(x);
            EXPECT_LE(relativeRms(y, want), kRmsTolerance);
            EXPECT_LE(largestError(y, want), 2e-6);

            const std::vector<float> back = inversePlan(level, plan, spectrum);
            const std::vector<double> wantBack = vtest::fftwInversePacked(spectrum);
            EXPECT_LE(relativeRms(back, wantBack), kRmsTolerance);
            EXPECT_LE(largestError(back, wantBack), 2e-6);

            const std::vector<float> trip = inversePlan(level, plan, y);
            std::vector<double> scaled(x.begin(), x.end());
            for (double& v : scaled) v *= plan.n;
            EXPECT_LE(relativeRms(trip, scaled), kRmsTolerance);

            if (forward1.empty())
            {
                forward1 = y;
                inverse1 = back;
            }
            else
            {
                for (int i = 0; i < plan.n; ++i)
                {
                    ASSERT_EQ(mixedtest::bitsOf(y[i]), mixedtest::bitsOf(forward1[i])) << i;
                    ASSERT_EQ(mixedtest::bitsOf(back[i]), mixedtest::bitsOf(inverse1[i])) << i;
                }
            }
        }
    }
}

// ---- the generic stages against the direct DFT -------------------------------------------------

// One set of n points through the generic first stage is the direct real forward DFT, one
// half-spectrum through the generic last stage the direct inverse, bit for bit.
TEST(RealButterflies, GenericFirstAndLastStagesEqualTheDirectDftBitForBit)
{
    for (int level : mixedtest::planLevels())
        for (int n = 17; n <= 49; n += 2)
        {
            SCOPED_TRACE("level " + std::to_string(level) + " n " + std::to_string(n));
            const dsp::DspDftRealButterflyKernels& k = kernelsOf(level);
            const GenericTable table(level, n);
            const std::vector<float> x = vtest::uniformNoise<float>(n, 31u + n);
            GuardedBuffer<float> scratch(n - 1);
            std::vector<float> viaStage(n), direct(n);
            k.firstGenericFwd(x.data(), 1, viaStage.data(), n, 1, table.data(), scratch.data());
            DSP_LEVEL_COPY(DspDftRealForwardDirect, level)
            (x.data(), direct.data(), n, table.data(), scratch.data());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(mixedtest::bitsOf(viaStage[i]), mixedtest::bitsOf(direct[i])) << i;
            k.lastGenericInv(x.data(), 1, viaStage.data(), n, 1, table.data(), scratch.data());
            DSP_LEVEL_COPY(DspDftRealInverseDirect, level)
            (x.data(), direct.data(), n, table.data(), scratch.data());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(mixedtest::bitsOf(viaStage[i]), mixedtest::bitsOf(direct[i])) << i;
            EXPECT_TRUE(scratch.guardsIntact());
        }
}

// The generic routines evaluate a fixed radix too: radix 13 through both agrees within rounding.
TEST(RealButterflies, GenericRoutinesAgreeWithTheFixedRadix13)
{
    for (int level : mixedtest::planLevels())
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const dsp::DspDftRealButterflyKernels& k = kernelsOf(level);
        const int p = 13, a = 7, row = rowOf(p);
        const std::vector<float> in = vtest::uniformNoise<float>(p * a, 77u);
        const std::vector<float> fixedTwiddles = stageTwiddles(level, p, a);
        // The generic arrangement: p entries a column.
        std::vector<float> genericTwiddles(2 * p * a, vtest::unreadSlot());
        for (int g = 1; g <= (a - 1) / 2; ++g)
            for (int q = 1; q < p; ++q)
            {
                genericTwiddles[2 * (p * g + q)] = fixedTwiddles[2 * ((p - 1) * g + q - 1)];
                genericTwiddles[2 * (p * g + q) + 1] = fixedTwiddles[2 * ((p - 1) * g + q - 1) + 1];
            }
        const GenericTable table(level, p);
        GuardedBuffer<float> scratch(2 * (p - 1));
        for (bool forward : {true, false})
        {
            std::vector<float> viaFixed(p * a), viaGeneric(p * a);
            (forward ? k.twiddleFwd : k.twiddleInv)[row](in.data(), viaFixed.data(), a, 1,
                                                         fixedTwiddles.data());
            (forward ? k.twiddleGenericFwd
                     : k.twiddleGenericInv)(in.data(), viaGeneric.data(), p, a, table.data(),
                                            genericTwiddles.data(), scratch.data());
            std::vector<double> reference(viaFixed.begin(), viaFixed.end());
            EXPECT_LE(relativeRms(viaGeneric, reference), 1e-6);
        }
    }
}

// The printed constants of radices 3 to 13: cos and sin of 2 pi m / p, m = 1 .. (p - 1) / 2.
struct PrintedConstants
{
    int p;
    std::vector<float> cosines;
    std::vector<float> sines;
};
const std::vector<PrintedConstants>& printedConstants()
{
    static const std::vector<PrintedConstants> table = {
        {3, {-0.5f}, {0.8660254f}},
        {5, {0.309017f, -0.809017f}, {0.95105654f, 0.58778524f}},
        {7, {0.6234898f, -0.22252093f, -0.90096885f}, {0.7818315f, 0.9749279f, 0.43388373f}},
        {11,
         {0.8412535f, 0.41541502f, -0.14231484f, -0.65486073f, -0.959493f},
         {0.54064083f, 0.90963197f, 0.98982143f, 0.7557496f, 0.28173256f}},
        {13,
         {0.885456f, 0.56806475f, 0.12053668f, -0.3546049f, -0.7485108f, -0.97094184f},
         {0.46472317f, 0.82298386f, 0.99270886f, 0.9350162f, 0.66312265f, 0.23931566f}},
    };
    return table;
}

// The constants the fixed radices use are the nearest floats of cos and sin of 2 pi m / p.
TEST(RealButterflies, ChainConstantsAreTheNearestFloats)
{
    for (const PrintedConstants& row : printedConstants())
        for (int m = 1; m <= (row.p - 1) / 2; ++m)
        {
            SCOPED_TRACE("p " + std::to_string(row.p) + " m " + std::to_string(m));
            EXPECT_EQ(row.cosines[m - 1], static_cast<float>(std::cos(kTwoPi * m / row.p)));
            EXPECT_EQ(row.sines[m - 1], static_cast<float>(std::sin(kTwoPi * m / row.p)));
            EXPECT_EQ(2.0f * row.cosines[m - 1],
                      static_cast<float>(2.0 * std::cos(kTwoPi * m / row.p)));
        }
}

// The kernels show their constants exactly: the forward first stage of an impulse at x_1 gives
// Re Y_k = cos(2 pi k / p) and Im Y_k = -sin(2 pi k / p) (one product by 1, the rest by 0); the
// inverse last stage of X_1 = 1 gives y_j = 2 cos(2 pi j / p), of X_1 = i gives -2 sin(2 pi j / p).
TEST(RealButterflies, KernelsUseThePrintedConstantsAndExactlyTwiceThem)
{
    for (int level : mixedtest::planLevels())
        for (const PrintedConstants& row : printedConstants())
        {
            SCOPED_TRACE("level " + std::to_string(level) + " p " + std::to_string(row.p));
            const int p = row.p, h = (p - 1) / 2;
            const dsp::DspDftRealButterflyKernels& k = kernelsOf(level);
            const int32_t perm = 0;
            std::vector<float> impulse(p, 0.0f), y(p);
            impulse[1] = 1.0f;
            k.firstFwd[rowOf(p)](impulse.data(), 1, y.data(), 1, 1, &perm);
            for (int m = 1; m <= h; ++m)
            {
                EXPECT_EQ(y[2 * m - 1], row.cosines[m - 1]) << m;
                EXPECT_EQ(y[2 * m], -row.sines[m - 1]) << m;
            }
            k.lastInv[rowOf(p)](impulse.data(), 1, y.data(), 1, 1, &perm);
            for (int j = 1; j <= h; ++j) EXPECT_EQ(y[j], 2.0f * row.cosines[j - 1]) << j;
            std::vector<float> imaginary(p, 0.0f);
            imaginary[2] = 1.0f;
            k.lastInv[rowOf(p)](imaginary.data(), 1, y.data(), 1, 1, &perm);
            for (int j = 1; j <= h; ++j) EXPECT_EQ(y[j], -2.0f * row.sines[j - 1]) << j;
        }
}

// Every radix, sub-lengths 1 to 99, blocks 1 to 9, each level: the long sweep.
TEST(RealButterflies, DISABLED_EverySubLengthAndBlockCount)
{
    const std::vector<int> levels = mixedtest::planLevels();
    unsigned seed = 5000;
    for (int p : kRadices)
        for (int a = 1; a <= 99; a += 2)
            for (int blocks = 1; blocks <= 9; ++blocks)
                for (Kind kind : {Kind::TwiddleFwd, Kind::TwiddleInv})
                {
                    const StageCase c{kind, p, a, 1, 1, blocks, {0}};
                    SCOPED_TRACE(describe(c));
                    const std::vector<float> in = inputOf(c, seed++);
                    const std::vector<double> expected = expectedOf(c, in);
                    std::vector<float> first;
                    for (int level : levels)
                    {
                        const StageRun run = runCase(level, c, in);
                        EXPECT_TRUE(run.guardsIntact);
                        EXPECT_LE(relativeRms(run.out, expected), kRmsTolerance);
                        if (first.empty())
                            first = run.out;
                        else
                            EXPECT_EQ(std::memcmp(first.data(), run.out.data(), 4 * first.size()),
                                      0);
                    }
                }
}
} // namespace
