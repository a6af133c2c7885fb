// The real mixed-radix transform record of each level: values of the six entries on every path
// against the DFT in double precision, round trips, the three layouts, bits that two routes must
// share, sizes and the blocks they describe, and the answers to bad input.
#include <array>
#include <limits>
#include <memory>
#include <set>
#include <tuple>

#include "MixedRealTestSupport.h"
#include "dft/DftTestSeams.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"

DSP_LEVEL_IMPORT(DspDftGenericTableSize, int32_t(int32_t));

namespace
{
using dsp::DspDftSpecMixed;
using vtest::RealLayout;
using vtest::RealRecord;

VTEST_LEVEL_COPY_SUITE(DftMixedReal, DspDftGetSizeRealMixed);

constexpr int32_t kFlags[] = {1, 2, 4, 8};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> signal(int32_t n, unsigned seed)
{
    return vtest::uniformNoise<float>(static_cast<std::size_t>(n), seed);
}

std::vector<double> widened(const std::vector<float>& x)
{
    return {x.begin(), x.end()};
}

// The output of a transform in place: src in a buffer as long as the larger side.
std::vector<float> runInPlace(RealRecord& r, RealLayout layout, bool forward,
                              const std::vector<float>& src)
{
    std::vector<float> buffer = src;
    buffer.resize(std::max(src.size(), vtest::spectrumFloats(layout, r.n)), -7.0f);
    EXPECT_EQ(r.run(layout, forward, buffer.data(), buffer.data()), DspOk);
    buffer.resize(forward ? vtest::spectrumFloats(layout, r.n) : static_cast<std::size_t>(r.n));
    return buffer;
}

// The six entries, every flag, out of place and in place (the same bits), against the reference:
// forward on x, inverse on the reference spectrum rounded to float (which gives N x), and the
// round trip through the paired layout.
void checkValues(int level, int32_t n)
{
    const std::vector<float> x = signal(n, 500u + static_cast<unsigned>(n));
    const auto bins = vtest::referenceRealDft(x);
    std::vector<double> nx = widened(x);
    for (double& v : nx) v *= n;
    for (const int32_t flag : kFlags)
    {
        RealRecord r(level, n, flag);
        ASSERT_TRUE(r.ready()) << n << ": " << r.sizeStatus << " " << r.initStatus;
        const double forwardScale = vtest::scaleOf(flag, true, n);
        const double inverseScale = vtest::scaleOf(flag, false, n);
        for (const RealLayout layout : vtest::kRealLayouts)
        {
            SCOPED_TRACE(vtest::describeRealCase(n, flag, layout, true));
            const std::vector<float> y = r.run(layout, true, x);
            EXPECT_TRUE(
                vtest::closeToValues(y, vtest::inLayout<double>(bins, n, layout), forwardScale));
            EXPECT_TRUE(vtest::sameBits(runInPlace(r, layout, true, x), y));

            const std::vector<float> spectrum = vtest::inLayout<float>(bins, n, layout);
            const std::vector<float> z = r.run(layout, false, spectrum);
            EXPECT_TRUE(vtest::closeToValues(z, nx, inverseScale)) << "inverse";
            EXPECT_TRUE(vtest::sameBits(runInPlace(r, layout, false, spectrum), z)) << "inverse";
            EXPECT_TRUE(r.guardsIntact());
        }
        const std::vector<float> back =
            r.run(RealLayout::Paired, false, r.run(RealLayout::Paired, true, x));
        EXPECT_TRUE(vtest::closeToValues(back, nx, forwardScale * inverseScale))
            << "round trip, flag " << flag;
    }
}

// Short, power of two, every even and odd path below 200.
TEST_P(DftMixedReal, ValuesOfEveryLengthTo200MatchTheDft)
{
    for (int32_t n = 1; n <= 200; ++n) checkValues(level(), n);
}

TEST_P(DftMixedReal, MixedHeavyValuesOfLongLengthsMatchTheReference)
{
    for (const int32_t n : {1000, 1920, 2001, 4093, 4099, 65521}) checkValues(level(), n);
}

// ---- layouts
// -------------------------------------------------------------------------------------

// Lengths of every path that runs without the routines still to come, and those that need them.
constexpr int32_t kPathLengths[] = {9, 12, 15, 16, 47, 64, 18, 34, 36, 45, 53, 100, 106, 1000};

// The three forward layouts hold the same floats, moved; an odd length's packed and paired
// layouts are one layout; a conjugate-symmetric spectrum writes N + 2 floats (N + 1 when odd) and
// nothing after them.
TEST_P(DftMixedReal, ForwardLayoutsCarryTheSameNumbers)
{
    for (const int32_t n : kPathLengths)
    {
        SCOPED_TRACE(n);
        RealRecord r(level(), n, 2);
        ASSERT_TRUE(r.ready());
        const std::vector<float> x = signal(n, 77u);
        const std::vector<float> paired = r.run(RealLayout::Paired, true, x);
        const std::vector<float> packed = r.run(RealLayout::Packed, true, x);
        std::vector<float> conjSym(static_cast<std::size_t>(n) + 8, -7.0f);
        ASSERT_EQ(r.run(RealLayout::ConjSym, true, x.data(), conjSym.data()), DspOk);
        const std::size_t written = vtest::spectrumFloats(RealLayout::ConjSym, n);
        for (std::size_t i = written; i < conjSym.size(); ++i) EXPECT_EQ(conjSym[i], -7.0f) << i;
        conjSym.resize(written);
        const bool even = n % 2 == 0;
        EXPECT_EQ(conjSym[1], 0.0f);
        if (even)
        {
            EXPECT_EQ(conjSym[n + 1], 0.0f);
        }
        // Bins 1 .. (N-1)/2 stand at floats 2, 3, .. of the paired and the conjugate-symmetric
        // layouts, from float 1 in the packed one.
        const std::size_t first = even ? 2 : 1;
        for (int32_t k = 1; 2 * k < n; ++k)
            for (int part = 0; part < 2; ++part)
            {
                const float want = paired[first + 2 * (k - 1) + part];
                EXPECT_EQ(conjSym[2 * k + part], want) << k;
                EXPECT_EQ(packed[1 + 2 * (k - 1) + part], want) << k;
            }
        EXPECT_EQ(conjSym[0], paired[0]);
        EXPECT_EQ(packed[0], paired[0]);
        if (even)
        {
            EXPECT_EQ(conjSym[n], paired[1]);
            EXPECT_EQ(packed[n - 1], paired[1]);
        }
        else
        {
            EXPECT_TRUE(vtest::sameBits(packed, paired));
        }
    }
}

// The same spectrum in the three layouts gives the same bits; the conjugate-symmetric inverse
// of an even length reads neither imaginary part of bins 0 and N/2.
TEST_P(DftMixedReal, InverseLayoutsGiveTheSameBits)
{
    for (const int32_t n : kPathLengths)
    {
        SCOPED_TRACE(n);
        RealRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        const auto bins = vtest::referenceRealDft(signal(n, 78u));
        const std::vector<float> want =
            r.run(RealLayout::Paired, false, vtest::inLayout<float>(bins, n, RealLayout::Paired));
        EXPECT_TRUE(vtest::sameBits(
            r.run(RealLayout::Packed, false, vtest::inLayout<float>(bins, n, RealLayout::Packed)),
            want));
        std::vector<float> conjSym = vtest::inLayout<float>(bins, n, RealLayout::ConjSym);
        EXPECT_TRUE(vtest::sameBits(r.run(RealLayout::ConjSym, false, conjSym), want));
        if (n % 2 != 0) continue;
        conjSym[1] = conjSym[n + 1] = kNaN;
        EXPECT_TRUE(vtest::sameBits(r.run(RealLayout::ConjSym, false, conjSym), want));
        EXPECT_TRUE(vtest::sameBits(runInPlace(r, RealLayout::ConjSym, false, conjSym), want));
    }
}

// ---- bits of two routes
// ---------------------------------------------------------------------------

// The real direct DFT (odd lengths 17 to 49 without a plan) is one body at every level; levels 2
// and 3 share every path.
TEST_P(DftMixedReal, LevelsGiveTheSameBitsWherePromised)
{
    if (level() == 1) GTEST_SKIP() << "level 1 is the reference of the comparison";
    std::vector<int32_t> lengths;
    for (int32_t n = 17; n <= 49; n += 2)
        if (!DSP_LEVEL_COPY(DspDftPlanRealMixed, level())(std::make_unique<DspDftSpecMixed>().get(),
                                                          n))
            lengths.push_back(n);
    if (level() == 3) lengths.insert(lengths.end(), {32, 1024, 18, 34, 36, 45, 53, 100, 106, 1000});
    const int reference = level() == 3 ? 2 : 1;
    if (!vtest::codeLevelRunnable(reference)) GTEST_SKIP() << "the reference level cannot run here";
    for (const int32_t n : lengths)
    {
        const std::vector<float> x = signal(n, 9u + static_cast<unsigned>(n));
        for (const int32_t flag : {1, 4, 8})
        {
            SCOPED_TRACE(vtest::describeRealCase(n, flag, RealLayout::Packed, true));
            RealRecord mine(level(), n, flag), theirs(reference, n, flag);
            ASSERT_TRUE(mine.ready() && theirs.ready());
            const std::vector<float> spectrum = theirs.run(RealLayout::Packed, true, x);
            EXPECT_TRUE(vtest::sameBits(mine.run(RealLayout::Packed, true, x), spectrum));
            EXPECT_TRUE(vtest::sameBits(mine.run(RealLayout::Packed, false, spectrum),
                                        theirs.run(RealLayout::Packed, false, spectrum)));
        }
    }
}

// Radices of the record's plans: the half of an even length as a complex length, an odd length by
// one procedure at every level (no merge of 3s, so 45 keeps 3, 3, 5).
std::multiset<int32_t> planRadices(int level, int32_t n)
{
    DspDftSpecMixed spec{};
    if (!DSP_LEVEL_COPY(DspDftPlanRealMixed, level)(&spec, n)) return {};
    std::multiset<int32_t> radices;
    for (int32_t i = 0; i <= spec.lastStage + 1; ++i) radices.insert(spec.stages[i].radix);
    return radices;
}

TEST_P(DftMixedReal, PlansOfEvenAndOddLengths)
{
    EXPECT_EQ(planRadices(level(), 36), (std::multiset<int32_t>{3, 6}));
    EXPECT_EQ(planRadices(level(), 45), (std::multiset<int32_t>{3, 3, 5}));
    EXPECT_TRUE(planRadices(level(), 34).empty()); // 17 is prime
    EXPECT_TRUE(planRadices(level(), 47).empty());
    EXPECT_TRUE(planRadices(level(), 53).empty());
    EXPECT_TRUE(planRadices(level(), 106).empty());
    // Odd lengths plan alike at every level.
    if (level() != 1 && vtest::codeLevelRunnable(1))
    {
        for (int32_t n = 17; n < 2000; n += 2)
            ASSERT_EQ(planRadices(level(), n), planRadices(1, n)) << n;
    }
    // Levels 2 and 3 plan every length alike.
    if (level() == 3 && vtest::codeLevelRunnable(2))
    {
        for (int32_t n = 17; n < 4000; ++n) ASSERT_EQ(planRadices(3, n), planRadices(2, n)) << n;
    }
}

// ---- sizes and blocks
// ----------------------------------------------------------------------------

int64_t up64(int64_t bytes)
{
    return (bytes + 63) & ~int64_t{63};
}

// What each path reports, from its parts: the head, the split tables of even lengths, the
// full-circle table, the tables and work of the path.
TEST_P(DftMixedReal, SizesOfEachPath)
{
    const auto query = [this](int32_t n, int32_t& s, int32_t& i, int32_t& w)
    {
        s = i = w = -1;
        return copy(n, 8, 0, &s, &i, &w);
    };
    int32_t s, i, w;
    ASSERT_EQ(query(16, s, i, w), DspOk);
    EXPECT_EQ(std::tie(s, i, w), std::make_tuple(896, 0, 0));

    int32_t is = 0, ii = 0, iw = 0;
    ASSERT_EQ(DSP_LEVEL_COPY(DspFftGetSizeRealInner, level())(5, 8, 0, &is, &ii, &iw), DspOk);
    ASSERT_EQ(query(32, s, i, w), DspOk);
    EXPECT_EQ(s, 896 + up64(is));
    EXPECT_EQ(i, ii > 0 ? up64(ii) + 64 : 0);
    EXPECT_EQ(w, iw > 0 ? up64(iw) + 64 : 0);

    const auto generic = DSP_LEVEL_COPY(DspDftGenericTableSize, level());
    const std::pair<int32_t, std::array<int64_t, 3>> cases[] = {
        {18, {1024, 256, 0}}, // h = 9: split tables of 3 entries, the kernel of 9 points
        {34, {896 + 2 * 128 + up64(generic(17)), 320 + 64, 192 + 64}}, // direct 17
        {47, {896 + up64(generic(47)), 384 + 64, 192 + 64}},           // odd direct
    };
    for (const auto& [n, want] : cases)
    {
        ASSERT_EQ(query(n, s, i, w), DspOk) << n;
        EXPECT_EQ(s, want[0]) << n;
        EXPECT_EQ(i, want[1]) << n;
        EXPECT_EQ(w, want[2]) << n;
    }
}

// What initialisation records on each path.
TEST_P(DftMixedReal, InitialisationChoosesEachPath)
{
    struct PathCase
    {
        int32_t n;
        bool split, plan, oddPlan, direct;
        int32_t bluesteinLength, workSize;
    };
    const PathCase cases[] = {
        {18, true, false, false, false, 0, 0},     {34, true, false, false, true, 0, 4 * 34 + 64},
        {36, true, true, false, false, 0, -1},     {45, false, true, true, false, 0, -1},
        {47, false, false, false, true, 0, 252},   {53, false, false, false, false, 128, -1},
        {106, true, false, false, false, 128, -1},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.n);
        RealRecord r(level(), c.n, 8);
        ASSERT_TRUE(r.ready());
        const DspDftSpecMixed& spec = *r.record();
        EXPECT_EQ(spec.header.id, 15);
        EXPECT_EQ(spec.forwardSplitTable != nullptr, c.split);
        EXPECT_EQ(spec.inverseSplitTable != nullptr, c.split);
        EXPECT_EQ(spec.hasPlan, c.plan);
        EXPECT_EQ(spec.oddRealPlan, c.oddPlan);
        EXPECT_EQ(spec.directTable != nullptr, c.direct);
        EXPECT_EQ(spec.bluesteinLength, c.bluesteinLength);
        if (c.workSize >= 0)
        {
            EXPECT_EQ(spec.header.workSize, c.workSize);
        }
        EXPECT_EQ(spec.isPowerOfTwo, 0);
    }
}

// Chirp-z sizes beyond 32 bits (M = 2^27 for the odd length and for the half of the even one):
// the sums are formed in 64 bits and refused with -6 and 0, 0, 0.
TEST_P(DftMixedReal, SizesBeyondThirtyOneBitsAreRefused)
{
    for (const int32_t n : {67108859, 67108934})
    {
        SCOPED_TRACE(n);
        int32_t s = -1, i = -1, w = -1;
        EXPECT_EQ(copy(n, 8, 0, &s, &i, &w), DspErrSize);
        EXPECT_EQ(std::tie(s, i, w), std::make_tuple(0, 0, 0));
    }
}

// An odd length without a plan above the chirp-z limit: -6 with the head and the full-circle table
// counted.
TEST_P(DftMixedReal, SizeQueryRefusesChirpLengthsAboveTheLimit)
{
    int32_t n = (1 << 26) + 1;
    while (!planRadices(level(), n).empty()) n += 2;
    int32_t s = -1, i = -1, w = -1;
    EXPECT_EQ(copy(n, 8, 0, &s, &i, &w), DspErrSize) << n;
    EXPECT_EQ(std::tie(s, i, w), std::make_tuple(896, int32_t(up64(8 * int64_t{n}) + 64), 0));
}

// Blocks of exactly the reported sizes, init and work buffers at every offset from a 64-byte
// boundary: guards intact and the same bits everywhere.
TEST_P(DftMixedReal, ReportedBlocksSufficeAtEveryOffset)
{
    for (const int32_t n : kPathLengths)
    {
        const std::vector<float> x = signal(n, 3u);
        RealRecord first(level(), n, 4);
        ASSERT_TRUE(first.ready());
        const std::vector<float> want = first.run(RealLayout::ConjSym, true, x);
        const std::vector<float> wantBack = first.run(RealLayout::ConjSym, false, want);
        for (std::size_t offset = 0; offset < 64; ++offset)
        {
            SCOPED_TRACE(std::to_string(n) + " at offset " + std::to_string(offset));
            RealRecord r(level(), n, 4, offset);
            ASSERT_TRUE(r.ready());
            EXPECT_TRUE(vtest::sameBits(r.run(RealLayout::ConjSym, true, x), want));
            EXPECT_TRUE(vtest::sameBits(r.run(RealLayout::ConjSym, false, want), wantBack));
            EXPECT_TRUE(r.guardsIntact());
        }
    }
}

// After initialisation nothing reads the init buffer, and transforms allocate nothing.
TEST_P(DftMixedReal, TransformsNeitherReadTheInitBufferNorAllocate)
{
    for (const int32_t n : kPathLengths)
    {
        SCOPED_TRACE(n);
        const std::vector<float> x = signal(n, 11u);
        RealRecord clean(level(), n, 1), r(level(), n, 1);
        ASSERT_TRUE(r.ready() && clean.ready());
        if (r.init.size())
            std::fill_n(reinterpret_cast<float*>(r.init.data()), r.init.size() / 4, kNaN);
        for (const RealLayout layout : vtest::kRealLayouts)
        {
            const std::vector<float> wantForward = clean.run(layout, true, x);
            const std::vector<float> wantInverse = clean.run(layout, false, wantForward);
            std::vector<float> forward(wantForward.size()), inverse(x.size());
            {
                vtest::ScopedAllocationCounter allocations;
                ASSERT_EQ(r.run(layout, true, x.data(), forward.data()), DspOk);
                ASSERT_EQ(r.run(layout, false, forward.data(), inverse.data()), DspOk);
                EXPECT_EQ(allocations.allocations(), 0u);
            }
            EXPECT_TRUE(vtest::sameBits(forward, wantForward));
            EXPECT_TRUE(vtest::sameBits(inverse, wantInverse));
        }
    }
}

// ---- bad input
// -----------------------------------------------------------------------------------

TEST_P(DftMixedReal, SizeQueryRefusesBadInput)
{
    vtest::expectSizeQueryRefusals(
        copy, 47, {(1 << 27) + 3, (1 << 27) + 6, std::numeric_limits<int32_t>::max()});
}

TEST_P(DftMixedReal, InitialisationRefusesBadInput)
{
    const auto init = DSP_LEVEL_COPY(DspDftInitRealMixed, level());
    vtest::OffsetBytes block(8192, 0), buffer(8192, 0);
    auto* spec = reinterpret_cast<DspDftSpecMixed*>(block.data());
    EXPECT_EQ(init(47, 8, 0, nullptr, buffer.data()), DspErrNullPointer);
    std::memset(block.data(), 0xEE, block.size());
    EXPECT_EQ(init(0, 8, 0, spec, buffer.data()), DspErrSize);
    EXPECT_EQ(init(-5, 8, 0, spec, buffer.data()), DspErrSize);
    EXPECT_EQ(block.data()[0], 0xEE); // the record is not touched

    // A bad flag leaves a cleared head with identifier, length and hint.
    EXPECT_EQ(init(47, 3, 21, spec, buffer.data()), DspErrFftFlag);
    DspDftSpecMixed want{};
    want.header.id = 15, want.header.orderOrLength = 47, want.header.hint = 21;
    EXPECT_EQ(std::memcmp(spec, &want, sizeof want), 0);

    EXPECT_EQ(init((1 << 27) + 3, 8, 0, spec, buffer.data()), DspErrSize);
    EXPECT_EQ(init(47, 8, 0, spec, nullptr), DspErrNullPointer); // the full-circle table
    for (const int32_t n : {18, 53})
    {
        EXPECT_EQ(init(n, 8, 0, spec, nullptr), DspErrNullPointer) << n;
    }
    EXPECT_EQ(init(15, 8, 0, spec, nullptr), DspOk); // the short path needs none
}

TEST_P(DftMixedReal, TransformsRefuseBadInput)
{
    for (const int32_t n : {9, 18, 34, 45, 47, 53, 64, 106})
    {
        SCOPED_TRACE(n);
        RealRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        std::vector<float> x = signal(n + 2, 1u), y(x.size());
        const bool needsWork = n > 16 && n != 64 && n != 18;
        for (const RealLayout layout : vtest::kRealLayouts)
            for (const bool forward : {true, false})
            {
                const vtest::RealEntryFn entry = vtest::realEntry(level(), layout, forward);
                vtest::expectEntryRefusals(entry, r, x.data(), y.data(), 13, needsWork);
                // A path that needs no work buffer runs without one when the record asks none.
                if (!needsWork && r.record()->header.workSize == 0)
                {
                    EXPECT_EQ(entry(x.data(), y.data(), r.record(), nullptr), DspOk);
                }
            }
    }
}

// ---- long sweeps
// -----------------------------------------------------------------------------------

TEST_P(DftMixedReal, DISABLED_EveryLengthFrom17To5000MatchesFftw)
{
    for (int32_t n = 17; n <= 5000; ++n)
    {
        SCOPED_TRACE(n);
        const std::vector<float> x = signal(n, static_cast<unsigned>(n));
        const auto bins = ffttest::fftwRealDouble(x);
        RealRecord r(level(), n, 8);
        ASSERT_TRUE(r.ready());
        const std::vector<float> y = r.run(RealLayout::Packed, true, x);
        EXPECT_TRUE(
            vtest::closeToValues(y, vtest::inLayout<double>(bins, n, RealLayout::Packed), 1.0));
        std::vector<double> nx = widened(x);
        for (double& v : nx) v *= n;
        EXPECT_TRUE(vtest::closeToValues(
            r.run(RealLayout::Packed, false, vtest::inLayout<float>(bins, n, RealLayout::Packed)),
            nx, 1.0));
    }
}
} // namespace
