// The SSE4.2 level's kernels on split complex arrays: the medium transforms, the forward block
// kernel, the four-lane transforms and the last radix-8 pass. Against the definition (a naive
// double DFT, FFTW in double precision above 4096 points); bit for bit against their interleaved
// twins, which run the same operations in the same order; at every placement the same bits; and
// nothing written outside the arrays, positions and work areas they own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fft/FftBlockKernels.h"
#include "fft/FftMedium.h"
#include "primitives/fft/FftTestTables.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"

namespace
{
using dsp::sse42::DspFftForwardBlockKernel_Sse42;
using dsp::sse42::DspFftForwardBlockKernelSplit_Sse42;
using dsp::sse42::DspFftInverseBlockKernelReIm_Sse42;
using ffttest::SineTableFor;
using vtest::bitsOf;
using vtest::GuardedBuffer;
using Floats = std::vector<float>;
using Spectrum = std::vector<std::complex<double>>;

// ---- the kernels of one direction ---------------------------------------------------------------

using MediumSplit = void (*)(const float*, const float*, float*, float*, int32_t, const float*,
                             const int32_t*, float*);
using Medium = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
using FourLane = void (*)(const float*, const float*, float*, int64_t, const float*,
                          const int32_t*);
using Quad = void (*)(const float*, float*, int64_t, const float*, const int32_t*, float*);
using Last = void (*)(const float*, float*, int64_t, int64_t, const float*);
using LastSplit = void (*)(const float*, float*, float*, int64_t, int32_t, const float*);

struct Direction
{
    MediumSplit mediumSplit;
    Medium medium;
    FourLane fourLane;
    Quad decimatedQuad;
    Last last;
    LastSplit lastSplit;
    int sigma;
    const char* name;
};
const Direction kForward = {dsp::sse42::DspFftForwardMediumSplit_Sse42,
                            dsp::sse42::DspFftForwardMedium_Sse42,
                            dsp::sse42::DspFftForwardFourLane_Sse42,
                            dsp::sse42::DspFftForwardDecimatedQuad_Sse42,
                            dsp::sse42::DspFftForwardLastRadix8_Sse42,
                            dsp::sse42::DspFftForwardLastRadix8Split_Sse42,
                            -1,
                            "forward"};
const Direction kInverse = {dsp::sse42::DspFftInverseMediumSplit_Sse42,
                            dsp::sse42::DspFftInverseMedium_Sse42,
                            dsp::sse42::DspFftInverseFourLane_Sse42,
                            dsp::sse42::DspFftInverseDecimatedQuad_Sse42,
                            dsp::sse42::DspFftInverseLastRadix8_Sse42,
                            dsp::sse42::DspFftInverseLastRadix8Split_Sse42,
                            1,
                            "inverse"};
const Direction* const kDirections[] = {&kForward, &kInverse};

// ---- tables -------------------------------------------------------------------------------------

// The bit-reverse table and radix twiddles of one order, read from a given sine table (so that the
// tables of two orders can share one), each in a guarded block.
class Tables
{
public:
    Tables(int order, const SineTableFor& sine)
        : order_(order), bitReverse_((int64_t{1} << std::max(order - 2, 0)) + 1),
          twiddles_(int64_t{2} << order)
    {
        dsp::sse42::DspFftMakeBitReverseTable_Sse42(order, bitReverse_.data());
        dsp::sse42::DspFftMakeRadixTwiddles_Sse42(order, sine.table(), sine.order(),
                                                  twiddles_.data());
    }
    const float* twiddles() const { return twiddles_.data(); }
    const int32_t* bitReverse() const { return bitReverse_.data(); }
    // The section of the last pass: after 24 floats per 4 points of a radix-4 span and 56 per 4
    // points of a radix-8 span for every pass before it.
    const float* lastSection() const
    {
        const std::vector<ffttest::PlanPass> plan = ffttest::passPlan(order_);
        int64_t floats = 0;
        for (std::size_t p = 0; p + 1 < plan.size(); ++p)
            floats += (plan[p].radix == 4 ? 24 : 56) * (plan[p].span / plan[p].radix / 4);
        return twiddles_.data() + floats;
    }
    bool guardsIntact() const { return bitReverse_.guardsIntact() && twiddles_.guardsIntact(); }

private:
    int order_;
    GuardedBuffer<int32_t> bitReverse_;
    GuardedBuffer<float> twiddles_;
};

// The tables of one order from the sine table that the library would read for it.
struct OwnTables
{
    explicit OwnTables(int order) : sine(order), tables(order, sine) {}
    SineTableFor sine;
    Tables tables;
};

// The tables of a four-lane transform of 2^order points and of the last pass of 2^(order + 3),
// both from the sine table of the longer transform.
struct EighthTables
{
    explicit EighthTables(int order) : sine(order + 3), lanes(order, sine), whole(order + 3, sine)
    {
    }
    SineTableFor sine;
    Tables lanes;
    Tables whole;
};

// ---- data ---------------------------------------------------------------------------------------

int64_t reversed(int64_t i, int order)
{
    int64_t r = 0;
    for (int b = 0; b < order; ++b) r |= ((i >> b) & 1) << (order - 1 - b);
    return r;
}

// Two guarded arrays of n floats each at a misalignment (bytes past a 64-byte boundary).
struct SplitArrays
{
    SplitArrays(int64_t n, std::size_t misalign) : re(n, misalign), im(n, misalign) {}
    // From interleaved pairs.
    SplitArrays(const Floats& x, std::size_t misalign)
        : SplitArrays(int64_t(x.size() / 2), misalign)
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

// Blocks of four real parts then four imaginary parts, back to interleaved pairs.
Floats ungrouped(const float* g, int64_t n)
{
    Floats x(2 * n);
    for (int64_t p = 0; p < n; ++p)
    {
        x[2 * p] = g[(p / 4) * 8 + p % 4];
        x[2 * p + 1] = g[(p / 4) * 8 + 4 + p % 4];
    }
    return x;
}

Floats conjugated(Floats x)
{
    for (std::size_t p = 1; p < x.size(); p += 2) x[p] = -x[p];
    return x;
}

void expectSameBits(const Floats& a, const Floats& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(bitsOf(a[i]), bitsOf(b[i])) << what << ", float " << i;
}

// ---- runs ---------------------------------------------------------------------------------------
// Each run checks what it owns: the guards of every array, the source kept when it is not the
// destination; it returns the result as interleaved pairs.

struct Placement
{
    std::size_t srcMisalign = 0, dstMisalign = 0;
    bool inPlace = false;
};

Floats runMediumSplit(const Direction& d, const Tables& tables, const Floats& x, Placement at = {})
{
    const int64_t n = int64_t(x.size() / 2);
    SplitArrays src(x, at.srcMisalign), dst(n, at.dstMisalign);
    GuardedBuffer<float> work(2 * n); // exactly 8 n bytes
    SplitArrays& out = at.inPlace ? src : dst;
    d.mediumSplit(src.re.data(), src.im.data(), out.re.data(), out.im.data(), int32_t(n),
                  tables.twiddles(), tables.bitReverse(), work.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && work.guardsIntact());
    EXPECT_TRUE(tables.guardsIntact());
    if (!at.inPlace)
    {
        EXPECT_EQ(src.interleaved(), x) << "source changed";
    }
    return out.interleaved();
}

Floats runMedium(const Direction& d, const Tables& tables, const Floats& x)
{
    const int64_t n = int64_t(x.size() / 2);
    Floats out(x.size());
    GuardedBuffer<float> buffer(2 * n);
    d.medium(x.data(), out.data(), n, tables.twiddles(), tables.bitReverse(), buffer.data());
    return out;
}

// The forward block kernel on x given in bit-reversed order.
Floats runBlockSplit(const Tables& tables, const Floats& reversedX, std::size_t misalign = 0)
{
    const int64_t n = int64_t(reversedX.size() / 2);
    SplitArrays data(reversedX, misalign);
    GuardedBuffer<float> work(2 * n);
    DspFftForwardBlockKernelSplit_Sse42(data.re.data(), data.im.data(), n, tables.twiddles(),
                                        work.data());
    EXPECT_TRUE(data.guardsIntact() && work.guardsIntact());
    return data.interleaved();
}

// One four-lane call on the arrays of x (8 a points) from lane `firstLane` (0 or 4); the four
// quarters it writes, as stored (blocks of four real then four imaginary parts).
Floats runFourLane(const Direction& d, const Tables& tables, const SplitArrays& x, int64_t a,
                   int firstLane)
{
    GuardedBuffer<float> dst(8 * a);
    d.fourLane(x.re.data() + firstLane, x.im.data() + firstLane, dst.data(), a, tables.twiddles(),
               tables.bitReverse());
    EXPECT_TRUE(dst.guardsIntact() && tables.guardsIntact());
    return Floats(dst.data(), dst.data() + 8 * a);
}

// Both four-lane calls into one buffer of eighths, the input of the last pass.
Floats eighthsOf(const Direction& d, const Tables& tables, const Floats& x,
                 std::size_t srcMisalign = 0)
{
    const int64_t a = int64_t(x.size() / 16);
    const SplitArrays arrays(x, srcMisalign);
    Floats eighths = runFourLane(d, tables, arrays, a, 0);
    const Floats upper = runFourLane(d, tables, arrays, a, 4);
    eighths.insert(eighths.end(), upper.begin(), upper.end());
    EXPECT_EQ(arrays.interleaved(), x) << "source changed";
    return eighths;
}

// The last pass over the eighths, interleaved or split, at a destination misalignment or in place
// (interleaved only); positions k < count of every eighth. The destination starts as `fill`.
Floats runLast(const Direction& d, const Tables& whole, const Floats& eighths, bool split,
               Placement at = {}, int64_t count = -1, float fill = 0.0f)
{
    const int64_t n = int64_t(eighths.size() / 2), a = n / 8;
    if (count < 0) count = a;
    GuardedBuffer<float> src(2 * n);
    std::copy(eighths.begin(), eighths.end(), src.data());
    if (split)
    {
        SplitArrays dst(n, at.dstMisalign);
        std::fill(dst.re.data(), dst.re.data() + n, fill);
        std::fill(dst.im.data(), dst.im.data() + n, fill);
        d.lastSplit(src.data(), dst.re.data(), dst.im.data(), a, int32_t(count),
                    whole.lastSection());
        EXPECT_TRUE(dst.guardsIntact() && src.guardsIntact());
        EXPECT_TRUE(std::equal(eighths.begin(), eighths.end(), src.data())) << "source changed";
        return dst.interleaved();
    }
    GuardedBuffer<float> dst(2 * n, at.dstMisalign);
    std::fill(dst.data(), dst.data() + 2 * n, fill);
    float* out = at.inPlace ? src.data() : dst.data();
    d.last(src.data(), out, a, count, whole.lastSection());
    EXPECT_TRUE(dst.guardsIntact() && src.guardsIntact());
    if (!at.inPlace)
    {
        EXPECT_TRUE(std::equal(eighths.begin(), eighths.end(), src.data())) << "source changed";
    }
    return Floats(out, out + 2 * n);
}

// ---- the definition -----------------------------------------------------------------------------

Spectrum reference(const Floats& x, int sigma)
{
    const int n = int(x.size() / 2);
    return n <= 4096 ? vtest::naiveDft(x.data(), n, sigma) : ffttest::fftwDouble(x, sigma);
}

// Relative RMS error at most 1e-6, and no value off by more than 2e-6 of the largest magnitude.
void expectClose(const Floats& ours, const Spectrum& ref, const char* what)
{
    double errorSquares = 0.0, refSquares = 0.0, worst = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
    {
        const double e = std::abs(std::complex<double>(ours[2 * k], ours[2 * k + 1]) - ref[k]);
        errorSquares += e * e;
        refSquares += std::norm(ref[k]);
        worst = std::max(worst, e);
        largest = std::max(largest, std::abs(ref[k]));
    }
    EXPECT_LE(std::sqrt(errorSquares / refSquares), 1e-6) << what;
    EXPECT_LE(worst, 2e-6 * largest) << what;
}

// ---- against the definition ---------------------------------------------------------------------

// How the transform of n = 2^order points is formed from the split kernels.
enum class Route
{
    MediumSplit,    // the medium kernel, orders 3 .. 17
    BlockSplit,     // the forward block kernel on a bit-reversed copy, orders 6 .. 17
    FourLaneAndLast // two four-lane calls and the split last pass, orders 9 .. 20
};
struct RouteCase
{
    Route route;
    int order;
};
std::ostream& operator<<(std::ostream& os, const RouteCase& c)
{
    const char* names[] = {"mediumSplit", "blockSplit", "fourLaneAndLast"};
    return os << names[int(c.route)] << "_order" << c.order;
}

// The transform of x with exponent sign d.sigma by the route (the block kernel is forward only).
Floats transformBy(Route route, const Direction& d, int order, const Floats& x)
{
    switch (route)
    {
    case Route::MediumSplit:
        return runMediumSplit(d, OwnTables(order).tables, x);
    case Route::BlockSplit:
    {
        Floats block(x.size());
        for (int64_t i = 0; i < int64_t(x.size() / 2); ++i)
        {
            block[2 * i] = x[2 * reversed(i, order)];
            block[2 * i + 1] = x[2 * reversed(i, order) + 1];
        }
        return runBlockSplit(OwnTables(order).tables, block);
    }
    default:
    {
        const EighthTables t(order - 3);
        return runLast(d, t.whole, eighthsOf(d, t.lanes, x), true);
    }
    }
}

std::vector<RouteCase> routeCases()
{
    std::vector<RouteCase> cases;
    for (int order = 3; order <= 17; ++order) cases.push_back({Route::MediumSplit, order});
    for (int order = 6; order <= 17; ++order) cases.push_back({Route::BlockSplit, order});
    for (int order = 9; order <= 20; ++order) cases.push_back({Route::FourLaneAndLast, order});
    return cases;
}

class SplitRoute : public ::testing::TestWithParam<RouteCase>
{
};

// Random values and impulses at points 0 and 1, in each direction the route has; an impulse at 0
// gives exactly ones.
TEST_P(SplitRoute, MatchesTheDefinition)
{
    const RouteCase c = GetParam();
    const int64_t n = int64_t{1} << c.order;
    Floats impulse0(2 * n, 0.0f), impulse1(2 * n, 0.0f);
    impulse0[0] = 1.0f;
    impulse1[2] = 1.0f;
    const Floats inputs[] = {ffttest::randomFloats(2 * n, 700 + c.order), impulse0, impulse1};
    const char* names[] = {"random", "impulse at 0", "impulse at 1"};
    for (const Direction* d : kDirections)
    {
        if (c.route == Route::BlockSplit && d->sigma > 0) continue;
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(::testing::Message() << d->name << ", " << names[i]);
            const Floats out = transformBy(c.route, *d, c.order, inputs[i]);
            expectClose(out, reference(inputs[i], d->sigma), names[i]);
            for (int64_t k = 0; i == 1 && k < n; ++k)
                ASSERT_TRUE(out[2 * k] == 1.0f && out[2 * k + 1] == 0.0f) << k;
        }
    }
}

// Forward then inverse with the same tables gives n x (the routes with both directions).
class SplitRoundTrip : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(SplitRoundTrip, GivesNTimesTheInput)
{
    const RouteCase c = GetParam();
    const int64_t n = int64_t{1} << c.order;
    const Floats x = ffttest::randomFloats(2 * n, 800 + c.order);
    const Floats back =
        transformBy(c.route, kInverse, c.order, transformBy(c.route, kForward, c.order, x));
    Spectrum scaled(n);
    for (int64_t p = 0; p < n; ++p)
        scaled[p] = std::complex<double>(x[2 * p], x[2 * p + 1]) * double(n);
    expectClose(back, scaled, "round trip");
}

std::string caseName(const ::testing::TestParamInfo<RouteCase>& info)
{
    std::ostringstream name;
    name << info.param;
    return name.str();
}
std::vector<RouteCase> bothDirectionCases()
{
    std::vector<RouteCase> cases = routeCases();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [](const RouteCase& c) { return c.route == Route::BlockSplit; }),
                cases.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitRoute, ::testing::ValuesIn(routeCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Cases, SplitRoundTrip, ::testing::ValuesIn(bothDirectionCases()),
                         caseName);

// ---- bit for bit against the interleaved twins --------------------------------------------------

class MediumSplitBits : public ::testing::TestWithParam<int>
{
};

// The interleaved medium kernel's bits at every placement: in place, and the source and the
// destination 4 or 8 bytes off a 16-byte boundary (unaligned loads, unaligned stores).
TEST_P(MediumSplitBits, GivesTheInterleavedTransformsBitsAtEveryPlacement)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const OwnTables own(order);
    const Floats x = ffttest::randomFloats(2 * n, 900 + order);
    const Placement placements[] = {{0, 0, false}, {0, 0, true},  {4, 0, false},
                                    {0, 8, false}, {8, 4, false}, {4, 4, true}};
    for (const Direction* d : kDirections)
    {
        const Floats twin = runMedium(*d, own.tables, x);
        for (const Placement& at : placements)
        {
            SCOPED_TRACE(::testing::Message()
                         << d->name << ", order " << order << ", src +" << at.srcMisalign
                         << ", dst +" << at.dstMisalign << (at.inPlace ? ", in place" : ""));
            expectSameBits(runMediumSplit(*d, own.tables, x, at), twin, "medium");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, MediumSplitBits, ::testing::Range(3, 18));

// Eight points need no tables and no work area.
TEST(MediumSplit, EightPointsRunWithoutTablesOrWork)
{
    const Floats x = ffttest::randomFloats(16, 950);
    const OwnTables own(3);
    for (const Direction* d : kDirections)
    {
        SplitArrays src(x, 4), dst(8, 8);
        d->mediumSplit(src.re.data(), src.im.data(), dst.re.data(), dst.im.data(), 8, nullptr,
                       nullptr, nullptr);
        expectSameBits(dst.interleaved(), runMedium(*d, own.tables, x), d->name);
        EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
    }
}

class BlockSplitBits : public ::testing::TestWithParam<int>
{
};

// The interleaved forward block kernel's bits, and the conjugate of the separate-array inverse
// block kernel's on the conjugated block; aligned and 4 or 8 bytes off.
TEST_P(BlockSplitBits, GivesTheInterleavedAndSeparateArrayKernelsBits)
{
    const int order = GetParam();
    const int64_t n = int64_t{1} << order;
    const OwnTables own(order);
    const Floats block = ffttest::randomFloats(2 * n, 1000 + order);

    Floats interleaved = block;
    GuardedBuffer<float> buffer(2 * n);
    DspFftForwardBlockKernel_Sse42(interleaved.data(), n, own.tables.twiddles(), buffer.data(),
                                   dsp::sse42::kFftBlockInterleavedLayout);

    SplitArrays conj(conjugated(block), 0);
    DspFftInverseBlockKernelReIm_Sse42(conj.re.data(), conj.im.data(), n, own.tables.twiddles(),
                                       buffer.data());
    expectSameBits(conjugated(conj.interleaved()), interleaved, "conj of the inverse");

    for (std::size_t misalign : {0u, 4u, 8u})
    {
        SCOPED_TRACE(::testing::Message() << "order " << order << ", +" << misalign << " bytes");
        expectSameBits(runBlockSplit(own.tables, block, misalign), interleaved, "block");
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, BlockSplitBits, ::testing::Range(6, 18));

class FourLaneBits : public ::testing::TestWithParam<int>
{
};

// Each quarter holds the decimated-quad kernel's bits for its lane; the two calls and the
// interleaved last pass give the medium kernel's bits for the 8 a points (all tables from one sine
// table); the split last pass gives the interleaved one's; the source 4 or 8 bytes off gives the
// same.
TEST_P(FourLaneBits, GivesTheDecimatedQuadAndMediumTransformsBits)
{
    const int order = GetParam();
    const int64_t a = int64_t{1} << order, n = 8 * a;
    const EighthTables t(order);
    const Floats x = ffttest::randomFloats(2 * n, 1100 + order);
    for (const Direction* d : kDirections)
    {
        SCOPED_TRACE(::testing::Message() << d->name << ", a = " << a);
        const Floats eighths = eighthsOf(*d, t.lanes, x);
        for (int half = 0; half < 2; ++half)
        {
            // Lanes 4 half .. 4 half + 3: the quad kernel's sequences from point 4 half.
            Floats quad(8 * a);
            GuardedBuffer<float> buffer(8 * a);
            d->decimatedQuad(x.data() + 8 * half, quad.data(), a, t.lanes.twiddles(),
                             t.lanes.bitReverse(), buffer.data());
            expectSameBits(
                Floats(eighths.begin() + 8 * a * half, eighths.begin() + 8 * a * (half + 1)), quad,
                "quarters");
        }
        for (std::size_t off : {4u, 8u})
            expectSameBits(eighthsOf(*d, t.lanes, x, off), eighths, "source off a boundary");

        const Floats interleaved = runLast(*d, t.whole, eighths, false);
        if (order <= 14) expectSameBits(interleaved, runMedium(*d, t.whole, x), "8a-point medium");
        expectSameBits(runLast(*d, t.whole, eighths, true), interleaved, "split last pass");
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, FourLaneBits, ::testing::Range(6, 18));

// ---- the last pass: placements and slices ---------------------------------------------------

// In place, and destinations 4 or 8 bytes off, give the bits of an aligned separate destination.
TEST(LastRadix8, EveryPlacementGivesTheSameBits)
{
    const int order = 7;
    const EighthTables t(order);
    const Floats x = ffttest::randomFloats(2 * (int64_t{8} << order), 1200);
    for (const Direction* d : kDirections)
    {
        SCOPED_TRACE(d->name);
        const Floats eighths = eighthsOf(*d, t.lanes, x);
        const Floats aligned = runLast(*d, t.whole, eighths, false);
        expectSameBits(runLast(*d, t.whole, eighths, false, {0, 0, true}), aligned, "in place");
        for (std::size_t off : {4u, 8u})
        {
            expectSameBits(runLast(*d, t.whole, eighths, false, {0, off, false}), aligned, "dst");
            expectSameBits(runLast(*d, t.whole, eighths, true, {0, off, false}), aligned, "split");
        }
    }
}

// count = a / 2 writes exactly the first a / 2 positions of every eighth, with the full pass's
// bits; count 0 writes nothing.
TEST(LastRadix8, ACountWritesOnlyThePositionsBelowIt)
{
    const int order = 8;
    const int64_t a = int64_t{1} << order, n = 8 * a;
    const EighthTables t(order);
    const Floats x = ffttest::randomFloats(2 * n, 1300);
    const float fill = -777.0f;
    for (const Direction* d : kDirections)
        for (bool split : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << d->name << (split ? ", split" : ", interleaved"));
            const Floats eighths = eighthsOf(*d, t.lanes, x);
            const Floats whole = runLast(*d, t.whole, eighths, split);
            const Floats half = runLast(*d, t.whole, eighths, split, {}, a / 2, fill);
            for (int64_t p = 0; p < n; ++p)
                for (int part = 0; part < 2; ++part)
                {
                    const float expected = p % a < a / 2 ? whole[2 * p + part] : fill;
                    ASSERT_EQ(bitsOf(half[2 * p + part]), bitsOf(expected)) << "point " << p;
                }
            const Floats none = runLast(*d, t.whole, eighths, split, {}, 0, fill);
            EXPECT_TRUE(std::all_of(none.begin(), none.end(), [&](float v) { return v == fill; }));
        }
}

// All eighths zero but the first all ones: every output is one.
TEST(LastRadix8, OnesInTheFirstEighthGiveOnesEverywhere)
{
    const int order = 6;
    const int64_t a = int64_t{1} << order, n = 8 * a;
    const EighthTables t(order);
    Floats eighths(2 * n, 0.0f);
    for (int64_t p = 0; p < a; ++p) eighths[(p / 4) * 8 + p % 4] = 1.0f;
    for (const Direction* d : kDirections)
        for (bool split : {false, true})
        {
            const Floats out = runLast(*d, t.whole, eighths, split);
            for (int64_t p = 0; p < n; ++p)
                ASSERT_TRUE(out[2 * p] == 1.0f && out[2 * p + 1] == 0.0f) << d->name << " " << p;
        }
}

// ---- the four-lane kernels: what they read -------------------------------------------------

// NaN in the floats 8 p + 4 .. 8 p + 7 that a call skips changes none of its bits.
TEST(FourLane, FloatsItSkipsChangeNothing)
{
    const int order = 7;
    const int64_t a = int64_t{1} << order;
    const OwnTables own(order);
    const Floats x = ffttest::randomFloats(16 * a, 1400);
    SplitArrays zeros(x, 0), nans(x, 0);
    for (int64_t p = 0; p < a; ++p)
        for (int skipped = 4; skipped < 8; ++skipped)
        {
            zeros.re[8 * p + skipped] = zeros.im[8 * p + skipped] = 0.0f;
            nans.re[8 * p + skipped] = nans.im[8 * p + skipped] =
                std::numeric_limits<float>::quiet_NaN();
        }
    for (const Direction* d : kDirections)
        expectSameBits(runFourLane(*d, own.tables, nans, a, 0),
                       runFourLane(*d, own.tables, zeros, a, 0), d->name);
}

// An impulse at point 1 of lane 2 (re[10] = 1): the twiddles of a in quarter 2, zeros elsewhere.
TEST(FourLane, ImpulseInOneLaneStaysInItsQuarter)
{
    const int order = 6;
    const int64_t a = int64_t{1} << order;
    const OwnTables own(order);
    Floats x(16 * a, 0.0f);
    x[2 * 10] = 1.0f;
    const SplitArrays arrays(x, 0);
    for (const Direction* d : kDirections)
    {
        const Floats out = ungrouped(runFourLane(*d, own.tables, arrays, a, 0).data(), 4 * a);
        for (int64_t p = 0; p < 4 * a; ++p)
        {
            const std::complex<double> expected =
                p / a == 2 ? std::polar(1.0, d->sigma * 2.0 * M_PI * double(p % a) / double(a))
                           : 0.0;
            ASSERT_NEAR(out[2 * p], expected.real(), 1e-6) << d->name << " " << p;
            ASSERT_NEAR(out[2 * p + 1], expected.imag(), 1e-6) << d->name << " " << p;
        }
    }
}
} // namespace
