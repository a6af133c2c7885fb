// The complex butterflies of the mixed-radix transform's first and twiddle stages (level 1): every
// kernel and direction against a double evaluation of what it computes over a table of counts,
// blocks, sub-lengths and shuffled permutations; single-stage plans against FFTW; the same bits on
// every path and in place; forward(conj x) = conj(inverse(x)) bit for bit; guards around every
// buffer and the unread twiddle slots holding a NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include <fftw3.h>

#include "MixedPlanTestSupport.h"
#include "dft/ComplexButterflies.h"
#include "support/AllocationCounter.h"
#include "support/RandomSignal.h"

DSP_LEVEL_IMPORT(DspDftComplexButterflies, const dsp::DspDftComplexButterflyKernels&());

namespace
{
using Complex = std::complex<double>;
using mixedtest::bitsOf;
using mixedtest::FullCircle;
using vtest::GuardedBuffer;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kRmsTolerance = 1e-6;
constexpr int kLevel = 1;

#define SKIP_WITHOUT_LEVEL_1()                                                                     \
    do                                                                                             \
    {                                                                                              \
        if (!vtest::codeLevelRunnable(kLevel))                                                     \
            GTEST_SKIP() << "this processor does not run level 1";                                 \
    } while (false)

const dsp::DspDftComplexButterflyKernels& kernels()
{
    return DSP_LEVEL_COPY(DspDftComplexButterflies, kLevel)();
}

int firstRow(int r)
{
    for (int i = 0; i < dsp::kComplexFirstRadixCount; ++i)
        if (dsp::kComplexFirstRadices[i] == r) return i;
    return -1;
}
int twiddleRow(int r)
{
    for (int i = 0; i < dsp::kComplexTwiddleRadixCount; ++i)
        if (dsp::kComplexTwiddleRadices[i] == r) return i;
    return -1;
}

dsp::DspDftFirstStage firstKernel(int r, int sigma)
{
    return sigma > 0 ? kernels().firstInv[firstRow(r)] : kernels().firstFwd[firstRow(r)];
}
dsp::DspDftTwiddleStage twiddleKernel(int r, int sigma)
{
    return sigma > 0 ? kernels().twiddleInv[twiddleRow(r)] : kernels().twiddleFwd[twiddleRow(r)];
}

// ---- layouts ------------------------------------------------------------------------------------

// Float index of value i: interleaved, or in groups of four (four real parts, four imaginary).
size_t reIndex(size_t i, bool groups)
{
    return groups ? 8 * (i / 4) + i % 4 : 2 * i;
}
size_t imIndex(size_t i, bool groups)
{
    return groups ? 8 * (i / 4) + i % 4 + 4 : 2 * i + 1;
}
Complex valueAt(const float* x, size_t i, bool groups)
{
    return {x[reIndex(i, groups)], x[imIndex(i, groups)]};
}
void putValue(float* x, size_t i, bool groups, Complex v)
{
    x[reIndex(i, groups)] = static_cast<float>(v.real());
    x[imIndex(i, groups)] = static_cast<float>(v.imag());
}

std::vector<Complex> dft(const std::vector<Complex>& x, int sigma)
{
    const size_t n = x.size();
    std::vector<Complex> y(n);
    for (size_t q = 0; q < n; ++q)
        for (size_t m = 0; m < n; ++m)
            y[q] += x[m] * std::polar(1.0, sigma * kTwoPi * double((m * q) % n) / double(n));
    return y;
}

// Accumulates the relative RMS error and the largest error against the largest magnitude.
struct ErrorMeter
{
    double err2 = 0, ref2 = 0, worst = 0, largest = 0;
    void add(Complex got, Complex want)
    {
        err2 += std::norm(got - want);
        ref2 += std::norm(want);
        worst = std::max(worst, std::abs(got - want));
        largest = std::max(largest, std::abs(want));
    }
    double relativeRms() const { return ref2 > 0 ? std::sqrt(err2 / ref2) : std::sqrt(err2); }
};

std::vector<float> noise(size_t floats, unsigned seed)
{
    return vtest::uniformNoise<float>(floats, seed);
}

// ---- first stage --------------------------------------------------------------------------------

struct FirstCall
{
    int r, sigma, stride, count, blocks;
    std::vector<int32_t> perm;

    size_t sourceValues() const
    {
        int32_t top = 0;
        for (int32_t p : perm) top = std::max(top, p);
        return size_t(top) + size_t(count) * stride * r + 1;
    }
    size_t outputValues() const { return size_t(std::max(blocks, 0)) * count * r; }
    bool groups() const { return r == 4 || r == 8 || r == 16; }
};

// The outputs as the definition gives them.
std::vector<Complex> firstExpected(const FirstCall& c, const float* src)
{
    std::vector<Complex> out(c.outputValues());
    for (int j = 0; j < c.blocks; ++j)
        for (int k = 0; k < c.count; ++k)
        {
            std::vector<Complex> x(c.r);
            for (int m = 0; m < c.r; ++m)
                x[m] = valueAt(
                    src, size_t(c.perm[j]) + size_t(k) * c.stride + size_t(m) * c.count * c.stride,
                    false);
            const std::vector<Complex> y = dft(x, c.sigma);
            for (int q = 0; q < c.r; ++q) out[(size_t(j) * c.count + k) * c.r + q] = y[q];
        }
    return out;
}

std::vector<int32_t> shuffledPerm(int blocks, int spacing, unsigned seed)
{
    std::vector<int32_t> perm(blocks);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), std::mt19937(seed));
    for (int32_t& p : perm) p *= spacing;
    return perm;
}

// Runs the call between guards; returns the output floats (dst prefilled with a sentinel).
std::vector<float> runFirst(const FirstCall& c, const std::vector<float>& source,
                            bool* guardsIntact = nullptr)
{
    GuardedBuffer<float> src(source.size(), 8), dst(2 * c.outputValues() + 2, 8);
    GuardedBuffer<int32_t> perm(std::max<size_t>(c.perm.size(), 1));
    std::copy(source.begin(), source.end(), src.data());
    std::copy(c.perm.begin(), c.perm.end(), perm.data());
    std::fill(dst.data(), dst.data() + dst.size(), -7.0f);
    firstKernel(c.r, c.sigma)(src.data(), c.stride, dst.data(), c.count, c.blocks, perm.data());
    if (guardsIntact)
        *guardsIntact = src.guardsIntact() && dst.guardsIntact() && perm.guardsIntact() &&
                        dst[dst.size() - 1] == -7.0f && dst[dst.size() - 2] == -7.0f;
    return {dst.data(), dst.data() + dst.size()};
}

TEST(ComplexButterflies, FirstStagesAgainstTheDoubleEvaluation)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexFirstRadices)
        for (int sigma : {1, -1})
            for (int count = 1; count <= 19; ++count)
                for (int blocks : {0, 1, 4})
                    for (int stride : {1, 3})
                    {
                        FirstCall c{r, sigma, stride, count, blocks, {}};
                        const int spacing = count * stride * r;
                        c.perm = shuffledPerm(blocks, spacing, unsigned(r * 100 + count));
                        const std::vector<float> source =
                            noise(2 * c.sourceValues(), unsigned(count + 7 * r));
                        bool intact = false;
                        const std::vector<float> got = runFirst(c, source, &intact);
                        SCOPED_TRACE(::testing::Message()
                                     << "radix " << r << " sigma " << sigma << " count " << count
                                     << " blocks " << blocks << " stride " << stride);
                        EXPECT_TRUE(intact);
                        const std::vector<Complex> want = firstExpected(c, source.data());
                        ErrorMeter meter;
                        for (size_t i = 0; i < want.size(); ++i)
                            meter.add(valueAt(got.data(), i, c.groups()), want[i]);
                        EXPECT_LE(meter.relativeRms(), kRmsTolerance);
                        if (blocks == 0)
                        {
                            EXPECT_EQ(got[0], -7.0f);
                        }
                    }
}

// The same values in every column: every column (fours, a pair, a lone one) gets the same bits.
// Forward of the conjugated input is the conjugate of the inverse, bit for bit.
TEST(ComplexButterflies, FirstStagesColumnsBitsEqualAndForwardMirrorsInverse)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexFirstRadices)
    {
        const int count = 7;
        const std::vector<float> column = noise(2 * r, unsigned(r));
        std::vector<float> source(2 * size_t(count) * r), conjugated(source.size());
        for (int m = 0; m < r; ++m)
            for (int k = 0; k < count; ++k)
            {
                const size_t i = size_t(m) * count + k;
                source[2 * i] = column[2 * m];
                source[2 * i + 1] = column[2 * m + 1];
                conjugated[2 * i] = column[2 * m];
                conjugated[2 * i + 1] = -column[2 * m + 1];
            }
        const FirstCall inv{r, 1, 1, count, 1, {0}};
        const FirstCall fwd{r, -1, 1, count, 1, {0}};
        const std::vector<float> a = runFirst(inv, source);
        const std::vector<float> b = runFirst(fwd, conjugated);
        SCOPED_TRACE(::testing::Message() << "radix " << r);
        for (int k = 1; k < count; ++k)
            for (int q = 0; q < r; ++q)
            {
                const size_t i0 = size_t(q), ik = size_t(k) * r + q;
                const bool g = inv.groups();
                EXPECT_EQ(bitsOf(a[reIndex(ik, g)]), bitsOf(a[reIndex(i0, g)]));
                EXPECT_EQ(bitsOf(a[imIndex(ik, g)]), bitsOf(a[imIndex(i0, g)]));
            }
        for (size_t i = 0; i < size_t(count) * r; ++i)
        {
            const bool g = inv.groups();
            EXPECT_EQ(bitsOf(b[reIndex(i, g)]), bitsOf(a[reIndex(i, g)]));
            EXPECT_EQ(bitsOf(b[imIndex(i, g)]), bitsOf(-a[imIndex(i, g)]));
        }
    }
}

// An impulse at x_j gives exactly the nearest floats of cos and sigma sin of 2 pi j m / r: every
// product meets a 0 or a 1 (the sign of a zero aside).
TEST(ComplexButterflies, FirstStageImpulsesGiveTheTabulatedValues)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexFirstRadices)
        for (int sigma : {1, -1})
            for (int j = 0; j < r; ++j)
            {
                SCOPED_TRACE(::testing::Message()
                             << "radix " << r << " sigma " << sigma << " j " << j);
                std::vector<float> source(2 * size_t(r), 0.0f);
                source[2 * size_t(j)] = 1.0f;
                const FirstCall c{r, sigma, 1, 1, 1, {0}};
                const std::vector<float> got = runFirst(c, source);
                for (int m = 0; m < r; ++m)
                {
                    // The quarter turns' zeros exact (cos(pi / 2) in double is not).
                    const auto exact = [](double v)
                    { return float(std::abs(v) < 1e-12 ? 0.0 : v); };
                    const double angle = kTwoPi * double((j * m) % r) / r;
                    EXPECT_EQ(got[reIndex(m, c.groups())], exact(std::cos(angle))) << m;
                    EXPECT_EQ(got[imIndex(m, c.groups())], exact(sigma * std::sin(angle))) << m;
                }
            }
}

// ---- twiddle stage ------------------------------------------------------------------------------

// The reference plan's twiddles of a radix-r stage of sub-length d (length r d).
std::vector<float> stageTwiddles(int r, int d)
{
    const int32_t n = r * d;
    const FullCircle table(kLevel, n);
    const vtest::ReferencePlan plan{n, {r, d}};
    return plan.twiddles(0, table.data(), table.length());
}

struct TwiddleCall
{
    int r, sigma, d, blocks;
    bool groupsIn() const { return d % 4 == 0; }
    bool groupsOut() const { return d % 4 == 0 && blocks != 0; }
    int blockCount() const { return blocks == 0 ? 1 : std::max(blocks, 0); }
    size_t values() const { return size_t(blockCount()) * r * d; }
};

std::vector<Complex> twiddleExpected(const TwiddleCall& c, const float* src)
{
    const int n = c.r * c.d;
    std::vector<Complex> out(c.values());
    for (int b = 0; b < c.blockCount(); ++b)
        for (int q = 0; q < c.d; ++q)
        {
            std::vector<Complex> a(c.r);
            for (int k = 0; k < c.r; ++k)
                a[k] = valueAt(src, size_t(b) * n + size_t(k) * c.d + q, c.groupsIn()) *
                       std::polar(1.0, c.sigma * kTwoPi * double(k * q) / n);
            const std::vector<Complex> y = dft(a, c.sigma);
            for (int m = 0; m < c.r; ++m) out[size_t(b) * n + size_t(m) * c.d + q] = y[m];
        }
    return out;
}

// Runs the call between guards, out of place (dst prefilled with a sentinel) or in place.
std::vector<float> runTwiddle(const TwiddleCall& c, const std::vector<float>& source,
                              const std::vector<float>& twiddles, bool inPlace,
                              bool* guardsIntact = nullptr)
{
    GuardedBuffer<float> src(source.size(), 8), dst(source.size(), 4), tw(twiddles.size(), 4);
    std::copy(source.begin(), source.end(), src.data());
    std::copy(twiddles.begin(), twiddles.end(), tw.data());
    std::fill(dst.data(), dst.data() + dst.size(), -7.0f);
    float* out = inPlace ? src.data() : dst.data();
    twiddleKernel(c.r, c.sigma)(src.data(), out, c.d, c.blocks, tw.data());
    if (guardsIntact) *guardsIntact = src.guardsIntact() && dst.guardsIntact() && tw.guardsIntact();
    return {out, out + source.size()};
}

std::vector<int> subLengthsOf(int r)
{
    if (r == 4) return {8, 16, 24};
    return {1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 48};
}

TEST(ComplexButterflies, TwiddleStagesAgainstTheDoubleEvaluationInAndOutOfPlace)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexTwiddleRadices)
        for (int d : subLengthsOf(r))
        {
            const std::vector<float> twiddles = stageTwiddles(r, d);
            for (int sigma : {1, -1})
                for (int blocks : {-1, 0, 1, 3})
                {
                    if (blocks == 0 && d % 4 != 0) continue; // the plans never ask for it
                    const TwiddleCall c{r, sigma, d, blocks};
                    SCOPED_TRACE(::testing::Message() << "radix " << r << " d " << d << " sigma "
                                                      << sigma << " blocks " << blocks);
                    const std::vector<float> source =
                        noise(2 * size_t(std::max(c.blockCount(), 1)) * r * d, unsigned(r + d));
                    bool intact = false;
                    const std::vector<float> got = runTwiddle(c, source, twiddles, false, &intact);
                    EXPECT_TRUE(intact);
                    if (blocks < 0)
                    {
                        EXPECT_TRUE(std::all_of(got.begin(), got.end(),
                                                [](float v) { return v == -7.0f; }));
                        continue;
                    }
                    const std::vector<Complex> want = twiddleExpected(c, source.data());
                    ErrorMeter meter;
                    for (size_t i = 0; i < want.size(); ++i)
                        meter.add(valueAt(got.data(), i, c.groupsOut()), want[i]);
                    EXPECT_LE(meter.relativeRms(), kRmsTolerance);
                    const std::vector<float> inPlace = runTwiddle(c, source, twiddles, true);
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_EQ(bitsOf(inPlace[i]), bitsOf(got[i])) << i;
                }
        }
}

// Several blocks in one call (radix 7 at d = 4 runs two blocks a vector) give each block the bits
// of a call on that block alone.
TEST(ComplexButterflies, TwiddleStagesBlocksTogetherEqualBlocksAloneBitForBit)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexTwiddleRadices)
        for (int d : {4, 5, 8, 12})
            for (int sigma : {1, -1})
            {
                if (r == 4 && d % 8 != 0) continue;
                SCOPED_TRACE(::testing::Message() << "radix " << r << " d " << d);
                const std::vector<float> twiddles = stageTwiddles(r, d);
                const size_t blockFloats = 2 * size_t(r) * d;
                const std::vector<float> source = noise(5 * blockFloats, unsigned(r * d + 1));
                const std::vector<float> all =
                    runTwiddle({r, sigma, d, 5}, source, twiddles, false);
                for (int b = 0; b < 5; ++b)
                {
                    const std::vector<float> block(source.begin() + b * blockFloats,
                                                   source.begin() + (b + 1) * blockFloats);
                    const std::vector<float> alone =
                        runTwiddle({r, sigma, d, 1}, block, twiddles, false);
                    for (size_t i = 0; i < blockFloats; ++i)
                        ASSERT_EQ(bitsOf(all[b * blockFloats + i]), bitsOf(alone[i]))
                            << "block " << b << " float " << i;
                }
            }
}

// The path a twiddle stage runs column q of sub-length d on (blocks >= 1).
enum class StagePath
{
    Pair,
    Fours,
    LastFour,
    Eights,
};
StagePath pathOf(int d, int q)
{
    if (d % 4 == 0) return q < d / 8 * 8 ? StagePath::Eights : StagePath::LastFour;
    const int first = d % 2; // column 0 of an odd d runs the pair path's operations
    if (q < first) return StagePath::Pair;
    return q - first < (d - first) / 4 * 4 ? StagePath::Fours : StagePath::Pair;
}

// The twiddle stages of 11 and 13 fix an order per path: their bits agree within a path only,
// and their forward interleaved paths round the twiddle product where the inverse fuses it.
bool ordersPerPath(int r)
{
    return r == 11 || r == 13;
}

// Every column given the same inputs and the same twiddle: the same bits on every path (a pair,
// fours, a last four, eights), interleaved or in groups; forward(conj) = conj(inverse).
TEST(ComplexButterflies, TwiddleStagesPathsBitsEqualAndForwardMirrorsInverse)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexTwiddleRadices)
    {
        const std::vector<float> column = noise(2 * r, unsigned(3 * r));
        const std::vector<float> turn = noise(2 * r, unsigned(5 * r));
        std::map<int, std::vector<uint32_t>> bitsOfPath;
        for (int d : {2, 6, 14, 8, 12, 20})
        {
            const bool groups = d % 4 == 0;
            std::vector<float> source(2 * size_t(r) * d), conjugated(source.size());
            for (int k = 0; k < r; ++k)
                for (int q = 0; q < d; ++q)
                {
                    const Complex v{column[2 * k], column[2 * k + 1]};
                    putValue(source.data(), size_t(k) * d + q, groups, v);
                    putValue(conjugated.data(), size_t(k) * d + q, groups, std::conj(v));
                }
            std::vector<float> twiddles(2 * size_t(r - 1) * d);
            for (int k = 1; k < r; ++k)
                for (int q = 0; q < d; ++q)
                {
                    // Pairs: entry 2 (r - 1) (q / 2) + 2 (k - 1) + q % 2; groups: as the values.
                    const size_t e = groups
                                         ? size_t(q / 4) * (r - 1) * 4 + size_t(k - 1) * 4 + q % 4
                                         : size_t(2 * (r - 1) * (q / 2) + 2 * (k - 1) + q % 2);
                    putValue(twiddles.data(), e, groups, {turn[2 * k], turn[2 * k + 1]});
                }
            const TwiddleCall inv{r, 1, d, 1}, fwd{r, -1, d, 1};
            const std::vector<float> a = runTwiddle(inv, source, twiddles, false);
            const std::vector<float> b = runTwiddle(fwd, conjugated, twiddles, false);
            SCOPED_TRACE(::testing::Message() << "radix " << r << " d " << d);
            for (int q = 0; q < d; ++q)
            {
                const StagePath path = pathOf(d, q);
                const int key = ordersPerPath(r) ? int(path) : 0;
                std::vector<uint32_t>& want = bitsOfPath[key];
                const bool mirrored = !ordersPerPath(r) || groups;
                for (int m = 0; m < r; ++m)
                {
                    const size_t i = size_t(m) * d + q;
                    const uint32_t re = bitsOf(a[reIndex(i, groups)]);
                    const uint32_t im = bitsOf(a[imIndex(i, groups)]);
                    if (want.size() < size_t(2 * r))
                    {
                        want.push_back(re);
                        want.push_back(im);
                    }
                    EXPECT_EQ(re, want[2 * m]) << "q " << q << " m " << m;
                    EXPECT_EQ(im, want[2 * m + 1]) << "q " << q << " m " << m;
                    if (mirrored)
                    {
                        EXPECT_EQ(bitsOf(b[reIndex(i, groups)]), re);
                        EXPECT_EQ(bitsOf(b[imIndex(i, groups)]), bitsOf(-a[imIndex(i, groups)]));
                    }
                }
            }
        }
    }
}

// ---- every butterfly of a stated order, one float at a time ----

using Cf = std::complex<float>;

// The nearest float of cos or sin of 2 pi r / n.
float unitCircle(bool sine, int r, int n)
{
    const long double angle = 6.283185307179586476925286766559L * r / n;
    return static_cast<float>(sine ? std::sin(angle) : std::cos(angle));
}

// The kind of stage a column runs in: a first stage (no twiddles), or a twiddle-stage path.
enum class ModelStage
{
    First,
    Pair,
    Fours,
    LastFour,
    Eights,
};
ModelStage modelStageOf(StagePath path)
{
    return static_cast<ModelStage>(int(path) + 1);
}

// The order of a prime radix's chains on a stage: the chains of output k whose bit is set take
// pair 2 before pair 1, and x_0 either opens every cosine chain (fused onto it) or is added after
// its last term. Radix 3 fuses onto x_0; 5 swaps the cosine chain of output 1 and the sine chain
// of output 2; 7 takes the pairs ascending; the twiddle stages of 11 and 13 swap a set per path.
struct ChainOrder
{
    bool x0First;
    unsigned cosineSwaps, sineSwaps;
};
ChainOrder chainOrderOf(int r, ModelStage stage)
{
    static const unsigned kCosine11[] = {0x00, 0x04, 0x3E, 0x1E},
                          kSine11[] = {0x38, 0x38, 0x3E, 0x3E};
    static const unsigned kCosine13[] = {0x00, 0x0C, 0x7E, 0x1E},
                          kSine13[] = {0x70, 0x70, 0x7E, 0x7E};
    if (r == 3) return {true, 0, 0};
    if (r == 5) return {false, 1u << 1, 1u << 2};
    if ((r == 11 || r == 13) && stage != ModelStage::First)
    {
        const int p = int(stage) - 1;
        return r == 11 ? ChainOrder{false, kCosine11[p], kSine11[p]}
                       : ChainOrder{false, kCosine13[p], kSine13[p]};
    }
    return {false, 0, 0};
}

// x times the twiddle (c, s) as the path forms it (s carrying the direction's sign): one product
// and one fused multiply-add a part, except on the twiddle stages of 11 and 13, whose forward
// pair and fours paths round both products and whose last four forms the imaginary part by
// fusing onto the product by the real part.
Cf turnedModel(int r, int sigma, ModelStage stage, Cf x, float c, float s)
{
    const float a = x.real(), b = x.imag();
    const bool perPath = r == 11 || r == 13;
    if (perPath && sigma < 0 && (stage == ModelStage::Pair || stage == ModelStage::Fours))
    {
        const float ac = a * c, bs = b * s, bc = b * c, as = a * s;
        return {ac - bs, bc + as};
    }
    if (perPath && stage == ModelStage::LastFour)
        return {std::fmaf(a, c, -(b * s)), std::fmaf(a, s, b * c)};
    return {std::fmaf(a, c, -(b * s)), std::fmaf(b, c, a * s)};
}

// sigma i z, exact.
Cf timesSigmaI(int sigma, Cf z)
{
    return sigma > 0 ? Cf{-z.imag(), z.real()} : Cf{z.imag(), -z.real()};
}
Cf plus(Cf a, Cf b)
{
    return {a.real() + b.real(), a.imag() + b.imag()};
}
Cf minus(Cf a, Cf b)
{
    return {a.real() - b.real(), a.imag() - b.imag()};
}

// The r-point DFT of the turned inputs u in direction sigma: for r = 4 the sums and differences,
// y_1, y_3 = t_1 +- sigma i t_3; for a prime r the pairs, y_0 = u_0 + (p_1 + .. + p_h), per output
// k the chains A_k (cosines over the pair sums, x_0 as the order says) and B_k (sines over the pair
// differences, a product then fused terms), y_k, y_(r-k) = A_k +- sigma i B_k.
std::vector<Cf> butterflyModel(int r, int sigma, ModelStage stage, const std::vector<Cf>& u)
{
    std::vector<Cf> y(r);
    if (r == 4)
    {
        const Cf t0 = plus(u[0], u[2]), t1 = minus(u[0], u[2]);
        const Cf t2 = plus(u[1], u[3]), t3 = minus(u[1], u[3]);
        y[0] = plus(t0, t2);
        y[2] = minus(t0, t2);
        y[1] = plus(t1, timesSigmaI(sigma, t3));
        y[3] = minus(t1, timesSigmaI(sigma, t3));
        return y;
    }
    const int h = (r - 1) / 2;
    const ChainOrder order = chainOrderOf(r, stage);
    std::vector<Cf> p(h + 1), q(h + 1);
    for (int m = 1; m <= h; ++m)
    {
        p[m] = plus(u[m], u[r - m]);
        q[m] = minus(u[m], u[r - m]);
    }
    Cf z = p[1];
    for (int m = 2; m <= h; ++m) z = plus(z, p[m]);
    y[0] = plus(u[0], z);
    const auto chain = [&](const std::vector<Cf>& v, bool sine, int k, const Cf* start)
    {
        const bool swap = ((sine ? order.sineSwaps : order.cosineSwaps) >> k) & 1u;
        Cf acc = start ? *start : Cf{};
        for (int i = 0; i < h; ++i)
        {
            const int m = swap && i < 2 ? 2 - i : i + 1;
            const float f = unitCircle(sine, (k * m) % r, r);
            acc = i == 0 && !start ? Cf{f * v[m].real(), f * v[m].imag()}
                                   : Cf{std::fmaf(f, v[m].real(), acc.real()),
                                        std::fmaf(f, v[m].imag(), acc.imag())};
        }
        return acc;
    };
    for (int k = 1; k <= h; ++k)
    {
        const Cf a =
            order.x0First ? chain(p, false, k, &u[0]) : plus(chain(p, false, k, nullptr), u[0]);
        const Cf b = chain(q, true, k, nullptr);
        y[k] = plus(a, timesSigmaI(sigma, b));
        y[r - k] = minus(a, timesSigmaI(sigma, b));
    }
    return y;
}

// One column: x_0 as it is, x_k times the twiddle t_(k-1) (t null: unturned), then the butterfly.
std::vector<Cf> modelColumn(int r, int sigma, ModelStage stage, const Cf* x, const Cf* t)
{
    std::vector<Cf> u(x, x + r);
    if (t)
        for (int k = 1; k < r; ++k)
        {
            const float s = sigma < 0 ? t[k - 1].imag() : -t[k - 1].imag();
            u[k] = turnedModel(r, sigma, stage, x[k], t[k - 1].real(), s);
        }
    return butterflyModel(r, sigma, stage, u);
}

// The radices whose butterflies the model follows: the odd primes and, on twiddle stages, 4.
bool modelled(int r)
{
    return r == 3 || r == 4 || r == 5 || r == 7 || r == 11 || r == 13;
}

// Every column of every modelled twiddle stage, both directions, on every path (radix 7's two
// blocks a vector at d = 4 and its lone last block included) equals the model bit for bit.
TEST(ComplexButterflies, TwiddleStagesFollowTheirOrderBitForBit)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexTwiddleRadices)
        for (int sigma : {-1, 1})
            for (int d : r == 4 ? std::vector<int>{8, 16, 24}
                                : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 12, 20})
                for (int blocks : {0, 1, 3})
                {
                    if (!modelled(r) || (blocks == 0 && d % 4 != 0)) continue;
                    SCOPED_TRACE(::testing::Message() << "radix " << r << " sigma " << sigma
                                                      << " d " << d << " blocks " << blocks);
                    const TwiddleCall call{r, sigma, d, blocks};
                    const bool groups = call.groupsIn();
                    const std::vector<float> twiddles = stageTwiddles(r, d);
                    const std::vector<float> source =
                        noise(2 * call.values(), unsigned(r * d + blocks));
                    const std::vector<float> got = runTwiddle(call, source, twiddles, false);
                    const int n = r * d;
                    const FullCircle table(kLevel, n);
                    for (int b = 0; b < call.blockCount(); ++b)
                        for (int q = 0; q < d; ++q)
                        {
                            std::vector<Cf> x(r), t(r - 1);
                            for (int k = 0; k < r; ++k)
                            {
                                const Complex v = valueAt(
                                    source.data(), size_t(b) * n + size_t(k) * d + q, groups);
                                x[k] = {float(v.real()), float(v.imag())};
                            }
                            // The twiddle the kernel reads: W^(k q) from the same full-circle
                            // table.
                            for (int k = 1; k < r; ++k)
                                t[k - 1] = {table.data()[2 * ((k * q) % n)],
                                            table.data()[2 * ((k * q) % n) + 1]};
                            const bool unturned = d % 2 == 1 && q == 0;
                            const std::vector<Cf> want =
                                modelColumn(r, sigma, modelStageOf(pathOf(d, q)), x.data(),
                                            unturned ? nullptr : t.data());
                            for (int m = 0; m < r; ++m)
                            {
                                const size_t i = size_t(b) * n + size_t(m) * d + q;
                                ASSERT_EQ(bitsOf(got[reIndex(i, call.groupsOut())]),
                                          bitsOf(want[m].real()))
                                    << "block " << b << " q " << q << " m " << m;
                                ASSERT_EQ(bitsOf(got[imIndex(i, call.groupsOut())]),
                                          bitsOf(want[m].imag()))
                                    << "block " << b << " q " << q << " m " << m;
                            }
                        }
                }
}

// Every DFT of the first stages of the odd primes, both directions, on every column grouping
// (fours, threes, a pair, a lone one), equals the model bit for bit.
TEST(ComplexButterflies, PrimeFirstStagesFollowTheirOrderBitForBit)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexFirstRadices)
        for (int sigma : {-1, 1})
            for (int count : {1, 2, 3, 5, 7})
            {
                if (!modelled(r) || r == 4) continue;
                SCOPED_TRACE(::testing::Message()
                             << "radix " << r << " sigma " << sigma << " count " << count);
                const int stride = 2;
                FirstCall c{r, sigma, stride, count, 2, {}};
                c.perm = shuffledPerm(2, count * stride * r, unsigned(r + count));
                const std::vector<float> source = noise(2 * c.sourceValues(), unsigned(r * count));
                const std::vector<float> got = runFirst(c, source);
                for (int j = 0; j < c.blocks; ++j)
                    for (int k = 0; k < count; ++k)
                    {
                        std::vector<Cf> x(r);
                        for (int m = 0; m < r; ++m)
                        {
                            const size_t at =
                                size_t(c.perm[j]) + size_t(k) * stride + size_t(m) * count * stride;
                            x[m] = {source[2 * at], source[2 * at + 1]};
                        }
                        const std::vector<Cf> want =
                            modelColumn(r, sigma, ModelStage::First, x.data(), nullptr);
                        for (int q = 0; q < r; ++q)
                        {
                            const size_t i = (size_t(j) * count + k) * r + q;
                            ASSERT_EQ(bitsOf(got[2 * i]), bitsOf(want[q].real()))
                                << "block " << j << " dft " << k << " q " << q;
                            ASSERT_EQ(bitsOf(got[2 * i + 1]), bitsOf(want[q].imag()))
                                << "block " << j << " dft " << k << " q " << q;
                        }
                    }
            }
}

// Impulses give exactly the tabulated cosines and sines: (0, 1, 0) forward at d = 1 is
// (1, -0.5 - 0.8660254i, -0.5 + 0.8660254i); and nothing is read from column 0's twiddles.
TEST(ComplexButterflies, RadixThreeImpulseGivesTheTabulatedValues)
{
    SKIP_WITHOUT_LEVEL_1();
    const float s = 0.866025388f;
    const std::vector<float> source = {0, 0, 1, 0, 0, 0};
    const std::vector<float> twiddles(4, vtest::unreadSlot());
    const std::vector<float> fwd = runTwiddle({3, -1, 1, 1}, source, twiddles, false);
    EXPECT_EQ(fwd, (std::vector<float>{1, 0, -0.5f, -s, -0.5f, s}));
    const std::vector<float> inv = runTwiddle({3, 1, 1, 1}, source, twiddles, false);
    EXPECT_EQ(inv, (std::vector<float>{1, 0, -0.5f, s, -0.5f, -s}));
}

// ---- single-stage plans -------------------------------------------------------------------------

// Radix c over first-stage radix d (length c d): the first stage into a work buffer, the twiddle
// stage to the output (blocks 0 when the length is a multiple of 4), against FFTW's double DFT.
TEST(ComplexButterflies, SingleStagePlansAgainstFftw)
{
    SKIP_WITHOUT_LEVEL_1();
    const std::pair<int, int> plans[] = {{3, 5},  {5, 5},   {5, 4},   {11, 2}, {3, 8},
                                         {7, 4},  {7, 6},   {11, 4},  {13, 4}, {7, 8},
                                         {5, 16}, {11, 13}, {13, 13}, {13, 16}};
    for (const auto& [c, d] : plans)
        for (int sigma : {1, -1})
        {
            const int n = c * d;
            SCOPED_TRACE(::testing::Message() << c << " x " << d << " sigma " << sigma);
            const std::vector<float> x = noise(2 * size_t(n), unsigned(n));
            const std::vector<float> twiddles = stageTwiddles(c, d);
            std::vector<float> work(2 * size_t(n)), y(2 * size_t(n));
            const int32_t perm = 0;
            vtest::ScopedAllocationCounter allocations;
            firstKernel(d, sigma)(x.data(), 1, work.data(), c, 1, &perm);
            twiddleKernel(c, sigma)(work.data(), y.data(), d, n % 4 == 0 ? 0 : 1, twiddles.data());
            EXPECT_EQ(allocations.allocations(), 0u);

            std::vector<fftw_complex> in(n), out(n);
            for (int i = 0; i < n; ++i)
            {
                in[i][0] = x[2 * i];
                in[i][1] = x[2 * i + 1];
            }
            fftw_plan p = fftw_plan_dft_1d(n, in.data(), out.data(),
                                           sigma > 0 ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
            fftw_execute(p);
            fftw_destroy_plan(p);
            ErrorMeter meter;
            for (int i = 0; i < n; ++i) meter.add({y[2 * i], y[2 * i + 1]}, {out[i][0], out[i][1]});
            EXPECT_LE(meter.relativeRms(), kRmsTolerance);
            EXPECT_LE(meter.worst, 2e-6 * meter.largest);
        }
}

// Long sweep: every twiddle kernel, direction and sub-length 1 .. 256 with counts 0 .. 2.
TEST(ComplexButterflies, DISABLED_EverySubLength)
{
    SKIP_WITHOUT_LEVEL_1();
    for (int r : dsp::kComplexTwiddleRadices)
        for (int d = 1; d <= 256; ++d)
        {
            if (r == 4 && d % 8 != 0) continue;
            const std::vector<float> twiddles = stageTwiddles(r, d);
            for (int sigma : {1, -1})
                for (int blocks : {0, 1, 2})
                {
                    if (blocks == 0 && d % 4 != 0) continue;
                    const TwiddleCall c{r, sigma, d, blocks};
                    SCOPED_TRACE(::testing::Message() << "radix " << r << " d " << d);
                    const std::vector<float> source =
                        noise(2 * size_t(c.blockCount()) * r * d, unsigned(d));
                    bool intact = false;
                    const std::vector<float> got = runTwiddle(c, source, twiddles, false, &intact);
                    EXPECT_TRUE(intact);
                    const std::vector<Complex> want = twiddleExpected(c, source.data());
                    ErrorMeter meter;
                    for (size_t i = 0; i < want.size(); ++i)
                        meter.add(valueAt(got.data(), i, c.groupsOut()), want[i]);
                    EXPECT_LE(meter.relativeRms(), kRmsTolerance);
                }
        }
}
} // namespace
