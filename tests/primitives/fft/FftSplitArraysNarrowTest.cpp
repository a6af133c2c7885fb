// The AVX2 level's kernels on split complex arrays: the medium transforms of 2^6 to 2^18 points and
// the forward block kernel. Against the definition (a naive double DFT up to 4096 points, FFTW in
// double precision above); bit for bit against their interleaved twins, which run the same
// operations in the same order; the same bits at every placement; nothing written outside the
// arrays and the work area of exactly 8 n bytes, and an out-of-place source left unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "fft/FftBlockKernelNarrow.h"
#include "fft/FftMediumNarrow.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RunnableLevels.h"

namespace
{
using vtest::bitsOf;
using vtest::GuardedBuffer;
using Floats = std::vector<float>;
using Spectrum = std::vector<std::complex<double>>;

using MediumSplit = void (*)(const float*, const float*, float*, float*, int32_t, const float*,
                             const int32_t*, float*);
using Medium = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
struct Direction
{
    MediumSplit split;
    Medium twin;
    int sigma;
    const char* name;
};
const Direction kDirections[] = {
    {dsp::avx2::DspFftForwardMediumSplit_Avx2, dsp::avx2::DspFftForwardMedium_Avx2, -1, "forward"},
    {dsp::avx2::DspFftInverseMediumSplit_Avx2, dsp::avx2::DspFftInverseMedium_Avx2, 1, "inverse"}};

// Two guarded arrays of n floats each at a misalignment (bytes past a 64-byte boundary), filled
// from interleaved pairs.
struct SplitArrays
{
    SplitArrays(const Floats& x, std::size_t misalign)
        : re(x.size() / 2, misalign), im(x.size() / 2, misalign)
    {
        for (std::size_t p = 0; p < x.size() / 2; ++p)
        {
            re[p] = x[2 * p];
            im[p] = x[2 * p + 1];
        }
    }
    Floats interleaved() const
    {
        Floats x(2 * re.size());
        for (std::size_t p = 0; p < re.size(); ++p)
        {
            x[2 * p] = re.data()[p];
            x[2 * p + 1] = im.data()[p];
        }
        return x;
    }
    bool guardsIntact() const { return re.guardsIntact() && im.guardsIntact(); }
    GuardedBuffer<float> re, im;
};

void expectSameBits(const Floats& a, const Floats& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i])) << what << ", float " << i;
}

// Relative RMS error at most 1e-6 and largest error at most 2e-6 of the largest magnitude.
void expectNear(const Floats& y, const Spectrum& ref, const std::string& what)
{
    double errorSq = 0.0, refSq = 0.0, worst = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
    {
        const double e = std::abs(std::complex<double>(y[2 * k], y[2 * k + 1]) - ref[k]);
        errorSq += e * e;
        refSq += std::norm(ref[k]);
        worst = std::max(worst, e);
        largest = std::max(largest, std::abs(ref[k]));
    }
    EXPECT_LE(std::sqrt(errorSq / refSq), 1e-6) << what;
    EXPECT_LE(worst, 2e-6 * largest) << what;
}

Spectrum reference(const Floats& x, int sigma)
{
    const int n = static_cast<int>(x.size() / 2);
    return n <= 4096 ? vtest::naiveDft(x.data(), n, sigma) : ffttest::fftwDouble(x, sigma);
}

struct Placement
{
    std::size_t srcMisalign = 0, dstMisalign = 0;
    bool inPlace = false;
};

// One medium split run with a work area of exactly 8 n bytes; checks the guards and, out of place,
// that the source is unchanged. Returns the result as interleaved pairs.
Floats runSplit(const Direction& d, const ffttest::MediumTables& tables, const Floats& x,
                Placement at = {})
{
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    SplitArrays src(x, at.srcMisalign), dst(Floats(x.size()), at.dstMisalign);
    GuardedBuffer<float> work(2 * n);
    SplitArrays& out = at.inPlace ? src : dst;
    d.split(src.re.data(), src.im.data(), out.re.data(), out.im.data(), static_cast<int32_t>(n),
            tables.twiddles(), tables.bitReverse(), work.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && work.guardsIntact()) << d.name;
    EXPECT_TRUE(tables.guardsIntact()) << d.name;
    if (!at.inPlace)
    {
        EXPECT_EQ(src.interleaved(), x) << d.name << ": source changed";
    }
    return out.interleaved();
}

// The interleaved twin, out of place into an aligned destination.
Floats runTwin(const Direction& d, const ffttest::MediumTables& tables, const Floats& x)
{
    const int64_t n = static_cast<int64_t>(x.size() / 2);
    GuardedBuffer<float> dst(x.size()), work(2 * n);
    d.twin(x.data(), dst.data(), n, tables.twiddles(), tables.bitReverse(), work.data());
    return {dst.data(), dst.data() + x.size()};
}

// Point i of the result holds point rev(i) of x (rev over `order` bits).
Floats bitReversed(const Floats& x, int order)
{
    Floats out(x.size());
    for (int64_t i = 0; i < (int64_t{1} << order); ++i)
    {
        int64_t r = 0;
        for (int b = 0; b < order; ++b) r |= ((i >> b) & 1) << (order - 1 - b);
        out[2 * i] = x[2 * r];
        out[2 * i + 1] = x[2 * r + 1];
    }
    return out;
}

std::string orderName(const ::testing::TestParamInfo<int>& info)
{
    return "Order" + std::to_string(info.param);
}

class Avx2Test : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "this processor cannot run AVX2";
    }
};

// ---- medium transforms --------------------------------------------------------------------------

using MediumSplitNarrow = Avx2Test;

TEST_P(MediumSplitNarrow, GivesTheDftAndTheInterleavedTwinsBits)
{
    const int order = GetParam();
    const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
    const Floats x = ffttest::randomFloats(int64_t{2} << order, 900 + order);
    for (const Direction& d : kDirections)
    {
        const std::string what = std::string(d.name) + ", order " + std::to_string(order);
        const Floats y = runSplit(d, tables, x);
        expectNear(y, reference(x, d.sigma), what);
        // The interleaved twins start at 2^7 points.
        if (order >= 7) expectSameBits(y, runTwin(d, tables, x), what + " against the twin");
    }
}

TEST_P(MediumSplitNarrow, EveryPlacementGivesTheSameBits)
{
    const int order = GetParam();
    const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
    const Floats x = ffttest::randomFloats(int64_t{2} << order, 950 + order);
    const Placement placements[] = {{0, 0, true},  {4, 4, true},    {4, 0, false},
                                    {0, 4, false}, {12, 20, false}, {0, 16, false}};
    for (const Direction& d : kDirections)
    {
        const Floats aligned = runSplit(d, tables, x);
        for (const Placement& at : placements)
            expectSameBits(runSplit(d, tables, x, at), aligned,
                           std::string(d.name) + ", order " + std::to_string(order) + ", src +" +
                               std::to_string(at.srcMisalign) + ", dst +" +
                               std::to_string(at.dstMisalign) + (at.inPlace ? " in place" : ""));
    }
}

// An impulse at 0 gives all ones; one at 1 gives the direction's roots of unity; forward then
// inverse gives n x.
TEST_P(MediumSplitNarrow, ImpulsesAndRoundTrip)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
    for (const Direction& d : kDirections)
        for (int64_t at = 0; at < 2; ++at)
        {
            Floats impulse(2 * n, 0.0f);
            impulse[2 * at] = 1.0f;
            const Floats y = runSplit(d, tables, impulse);
            Spectrum expected(n);
            for (int64_t k = 0; k < n; ++k)
                expected[k] = std::polar(1.0, d.sigma * 2.0 * M_PI * double(at * k) / double(n));
            expectNear(y, expected, std::string(d.name) + ", impulse at " + std::to_string(at));
        }
    const Floats x = ffttest::randomFloats(2 * n, 990 + order);
    const Floats back = runSplit(kDirections[1], tables, runSplit(kDirections[0], tables, x));
    Spectrum expected(n);
    for (int64_t p = 0; p < n; ++p)
        expected[p] = double(n) * std::complex<double>(x[2 * p], x[2 * p + 1]);
    expectNear(back, expected, "round trip, order " + std::to_string(order));
}

INSTANTIATE_TEST_SUITE_P(Orders, MediumSplitNarrow,
                         ::testing::Values(6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18),
                         orderName);

// The closing entry of the bit-reverse table ends the first pass; no other entry is zero, and the
// entries between every eighth are not read.
TEST(MediumSplitNarrowTables, ReadsOnlyEveryEighthBitReverseEntry)
{
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "this processor cannot run AVX2";
    for (const int order : {6, 9, 12})
    {
        const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
        ffttest::MediumTables scrambled(order, ffttest::kLevel1Builders);
        int32_t* entries = const_cast<int32_t*>(scrambled.bitReverse());
        for (int64_t m = 0; m < (int64_t{1} << (order - 2)); ++m)
            if (m % 8 != 0) entries[m] = -12345;
        const Floats x = ffttest::randomFloats(int64_t{2} << order, 1000 + order);
        for (const Direction& d : kDirections)
            expectSameBits(runSplit(d, scrambled, x), runSplit(d, tables, x),
                           std::string(d.name) + ", order " + std::to_string(order));
    }
}

// A twiddle table built over NaN: whatever the builder leaves unwritten in its 8 n bytes holds NaN,
// which no pass reads.
TEST(MediumSplitNarrowTables, UnwrittenTwiddleFloatsAreNeverRead)
{
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "this processor cannot run AVX2";
    for (const int order : {6, 7, 11, 12, 13})
    {
        const int64_t n = int64_t{1} << order;
        const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
        const ffttest::SineTableFor sine(order, ffttest::kLevel1Builders);
        GuardedBuffer<float> overNan(2 * n);
        std::fill(overNan.data(), overNan.data() + 2 * n, std::nanf(""));
        ffttest::kLevel1Builders.twiddles(order, sine.table(), sine.order(), overNan.data());
        const Floats x = ffttest::randomFloats(2 * n, 1050 + order);
        for (const Direction& d : kDirections)
        {
            GuardedBuffer<float> work(2 * n);
            SplitArrays src(x, 0), dst(x, 0);
            d.split(src.re.data(), src.im.data(), dst.re.data(), dst.im.data(),
                    static_cast<int32_t>(n), overNan.data(), tables.bitReverse(), work.data());
            expectSameBits(dst.interleaved(), runSplit(d, tables, x),
                           std::string(d.name) + ", order " + std::to_string(order));
        }
    }
}

// ---- forward block kernel -----------------------------------------------------------------------

using BlockSplitNarrow = Avx2Test;

// The block kernel on a bit-reversed copy of x at a misalignment, with a work area of exactly
// 8 n bytes; the arrays afterwards as interleaved pairs.
Floats runBlockSplit(const ffttest::MediumTables& tables, const Floats& reversedX,
                     std::size_t misalign)
{
    const int64_t n = static_cast<int64_t>(reversedX.size() / 2);
    SplitArrays data(reversedX, misalign);
    GuardedBuffer<float> work(2 * n);
    dsp::avx2::DspFftForwardBlockKernelSplit_Avx2(data.re.data(), data.im.data(), n,
                                                  tables.twiddles(), work.data());
    EXPECT_TRUE(data.guardsIntact() && work.guardsIntact());
    EXPECT_TRUE(tables.guardsIntact());
    return data.interleaved();
}

// The interleaved block kernel, read from its split groups of eight as interleaved pairs.
Floats runBlockTwin(const ffttest::MediumTables& tables, const Floats& reversedX)
{
    const int64_t n = static_cast<int64_t>(reversedX.size() / 2);
    GuardedBuffer<float> block(reversedX.size()), work(2 * n);
    std::memcpy(block.data(), reversedX.data(), reversedX.size() * sizeof(float));
    dsp::avx2::DspFftForwardBlockKernel_Avx2(block.data(), n, tables.twiddles(), work.data());
    Floats out(reversedX.size());
    for (std::size_t group = 0; group < out.size(); group += 16)
        for (std::size_t lane = 0; lane < 8; ++lane)
        {
            out[group + 2 * lane] = block[group + lane];
            out[group + 2 * lane + 1] = block[group + 8 + lane];
        }
    return out;
}

TEST_P(BlockSplitNarrow, GivesTheDftAndTheInterleavedKernelsBitsAtEveryAlignment)
{
    const int order = GetParam();
    const ffttest::MediumTables tables(order, ffttest::kLevel1Builders);
    const Floats x = ffttest::randomFloats(int64_t{2} << order, 1100 + order);
    const Floats reversedX = bitReversed(x, order);
    const std::string what = "order " + std::to_string(order);
    const Floats y = runBlockSplit(tables, reversedX, 0);
    // FFTW at every block order (cheap under emulation); the bits equal the medium split's, which
    // meets the naive DFT at 4096 points.
    expectNear(y, ffttest::fftwDouble(x, -1), what);
    expectSameBits(y, runBlockTwin(tables, reversedX), what + " against the twin");
    for (const std::size_t misalign : {std::size_t{4}, std::size_t{20}})
        expectSameBits(runBlockSplit(tables, reversedX, misalign), y,
                       what + ", +" + std::to_string(misalign));
    expectSameBits(y, runSplit(kDirections[0], tables, x), what + " against the medium split");
}

INSTANTIATE_TEST_SUITE_P(BlockOrders, BlockSplitNarrow,
                         ::testing::Values(12, 13, 14, 15, 16, 17, 18), orderName);
} // namespace
