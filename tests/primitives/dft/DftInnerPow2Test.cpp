// The inner power-of-two transform records of levels 1 to 3, complex and real: their sizes, their
// values against the double-precision DFT (by definition up to 4096 points, FFTW above) for every
// flag in and out of place, the bits that must agree, the three real layouts (also with arrays at
// odd byte addresses), the refusals, and blocks of exactly the reported sizes at every
// misalignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "dft/DftTestSeams.h"
#include "primitives/fft/FftTestTables.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

namespace
{
using namespace dsp;
using Complex = std::complex<double>;

VTEST_LEVEL_COPY_SUITE(DftInnerPow2, DspFftGetSizeInner);

// The four flags every test cycles through; flagScale shows which direction each one scales: 1
// scales the forward by 1/N, 2 scales the inverse by 1/N, 4 scales both by 1/sqrt(N), and 8 scales
// neither.
constexpr int kFlags[] = {1, 2, 4, 8};
// The sign of the exponent handed to the reference DFT; the tests also use it to choose between
// the forward and inverse entries.
constexpr int kForward = -1, kInverse = 1;
constexpr int kComplexTop = 18; // complex orders above run the large-order transforms
constexpr int kRealTop = 19;
// The first complex and real orders each level refuses: beyond its largest transform (AVX2 up to
// complex 28 and real 29, the AVX-512 levels 27 and 27).
constexpr int kFirstRefusedComplex[] = {0, 29, 28, 28};
// Indexed by level, so slot 0 is never read; the tests use the first entry as a refused order and
// add 30 and 31 (complex) or 31 (real).
constexpr int kFirstRefusedReal[] = {0, 30, 28, 28};

// Gives the factor the reference result is multiplied by for a flag and direction, with N =
// 2^order. For example, order 3 with flag 4 gives 1/sqrt(8), about 0.354, either way; with flag 1
// it gives 1/8 forward and 1 inverse.
double flagScale(int flag, int sigma, int order)
{
    const double n = std::ldexp(1.0, order);
    if (flag == 4) return 1.0 / std::sqrt(n);
    if (flag == 1) return sigma < 0 ? 1.0 / n : 1.0;
    if (flag == 2) return sigma < 0 ? 1.0 : 1.0 / n;
    return 1.0;
}

// The DFT of n complex values in double precision: by definition up to 4096 points, FFTW above.
std::vector<Complex> reference(const std::vector<float>& x, int sigma, double scale)
{
    // x holds interleaved real and imaginary floats, so N is half its size.
    const int n = static_cast<int>(x.size() / 2);
    auto out = n <= 4096 ? vtest::naiveDft(x.data(), n, sigma) : ffttest::fftwDouble(x, sigma);
    for (Complex& v : out) v *= scale;
    return out;
}

double relativeError(const std::vector<Complex>& got, const std::vector<Complex>& want)
{
    double worst = 0.0, peak = 0.0;
    for (size_t k = 0; k < want.size(); ++k)
        worst = std::max(worst, std::abs(got[k] - want[k])),
        peak = std::max(peak, std::abs(want[k]));
    // The worst error is taken relative to the largest reference magnitude; an all-zero reference
    // falls back to the absolute error.
    return peak > 0.0 ? worst / peak : worst;
}

double tolerance(int order)
{
    // The bound grows linearly with the order, so order 10 allows 6e-6 and order 18 allows 1e-5.
    return 5e-7 * (order + 2);
}

std::vector<Complex> asComplex(const float* v, int n)
{
    std::vector<Complex> out(n);
    // Reads N interleaved pairs, so v must hold 2N floats.
    for (int k = 0; k < n; ++k) out[k] = {v[2 * k], v[2 * k + 1]};
    return out;
}

// Exactly `bytes` bytes starting `misalign` bytes past a 64-byte boundary, guarded (null for 0).
struct Guarded
{
    // Guard bytes sit around the data, and intact() reports whether a call wrote into them.
    vtest::GuardedBuffer<uint8_t> buffer;
    bool empty;
    // A zero or negative size is clamped to an empty buffer and marked empty, so data() passes
    // null where the library reports that it needs no block.
    Guarded(int32_t bytes, int misalign)
        : buffer(static_cast<size_t>(std::max(bytes, 0)), misalign), empty(bytes <= 0)
    {
    }
    uint8_t* data() { return empty ? nullptr : buffer.data(); }
    bool intact() const { return buffer.guardsIntact(); }
};

struct Sizes
{
    // -1 cannot be a real size, so a test that still sees -1 after a refused call knows nothing
    // was written.
    int32_t spec = -1, init = -1, work = -1;
};

// One record of a level, kind, order and flag in guarded blocks of the reported sizes.
template <class Spec> struct InnerRecord
{
    Sizes sizes;
    std::unique_ptr<Guarded> spec, init, work;
    Spec* record = nullptr;
    DspStatus status = -1;

    // Queries the three sizes, allocates three guarded blocks of exactly those sizes at the same
    // misalignment, and then initialises the record into the spec and init blocks. status keeps
    // the first failing status; if the size query fails, no block is allocated, so callers must
    // check status before they touch the blocks or call intact().
    InnerRecord(int level, int order, int flag, int misalign = 0)
    {
        // The record type picks the real or complex size and init entries at compile time.
        constexpr bool kReal = std::is_same_v<Spec, DspFftSpecRealInner>;
        // The hint argument is always 0 here; the sizes test shows separately that the hint does
        // not change the sizes.
        status = kReal ? DSP_LEVEL_COPY(DspFftGetSizeRealInner, level)(order, flag, 0, &sizes.spec,
                                                                       &sizes.init, &sizes.work)
                       : DSP_LEVEL_COPY(DspFftGetSizeInner, level)(order, flag, 0, &sizes.spec,
                                                                   &sizes.init, &sizes.work);
        if (status != DspOk) return;
        spec = std::make_unique<Guarded>(sizes.spec, misalign);
        init = std::make_unique<Guarded>(sizes.init, misalign);
        work = std::make_unique<Guarded>(sizes.work, misalign);
        if constexpr (kReal)
            status = DSP_LEVEL_COPY(DspFftInitRealInner, level)(&record, order, flag, 0,
                                                                spec->data(), init->data());
        else
            status = DSP_LEVEL_COPY(DspFftInitInner, level)(&record, order, flag, 0, spec->data(),
                                                            init->data());
    }
    // Only meaningful once all three blocks exist, meaning the size query succeeded.
    bool intact() const { return spec->intact() && init->intact() && work->intact(); }
};

using ComplexRecord = InnerRecord<DspFftSpecInner>;
using RealRecord = InnerRecord<DspFftSpecRealInner>;
using ComplexEntry = ::dsp::exported::DspFftForwardInner::Fn;
using RealEntry = ::dsp::exported::DspFftRealForwardPaired::Fn;

// The six real entries of a level, in the fast record's order.
struct RealEntries
{
    // Member order matches the entries listed in realEntries, and kLayouts points into these
    // members.
    RealEntry forwardConjSym, inverseConjSym, forwardPacked, inversePacked, forwardPaired,
        inversePaired;
};
RealEntries realEntries(int level)
{
    return {DSP_LEVEL_COPY(DspFftRealForwardConjSym, level),
            DSP_LEVEL_COPY(DspFftRealInverseConjSym, level),
            DSP_LEVEL_COPY(DspFftRealForwardPacked, level),
            DSP_LEVEL_COPY(DspFftRealInversePacked, level),
            DSP_LEVEL_COPY(DspFftRealForwardPaired, level),
            DSP_LEVEL_COPY(DspFftRealInversePaired, level)};
}

// ---- sizes --------------------------------------------------------------------------------------

TEST_P(DftInnerPow2, ComplexSizesOfTheKernelAndTablePaths)
{
    struct Case
    {
        int level, order;
        Sizes want;
    };
    // Each case expects {spec, init, work}. At level 1, orders up to 6 need only the 208-byte spec
    // and order 7 already needs work memory; at levels 2 and 3, order 7 still fits in 208 bytes.
    // That level 1 order-11 init of 2176 matches the real-size formula below.
    const Case cases[] = {
        {1, 0, {208, 0, 0}},     {1, 6, {208, 0, 0}},
        {1, 7, {1536, 0, 1088}}, {1, 11, {18816, 2176, 16448}},
        {2, 7, {208, 0, 0}},     {2, 8, {2688, 0, 2112}},
        {3, 7, {208, 0, 0}},     {3, 18, {2359680, 262272, 2097216}},
    };
    // Only the cases for the suite's current level run.
    for (const Case& c : cases)
    {
        if (c.level != level()) continue;
        // Neither the flag nor the hint (0, 1 or -7) may change any of the three sizes.
        for (int flag : kFlags)
            for (int hint : {0, 1, -7})
            {
                Sizes s;
                ASSERT_EQ(copy(c.order, flag, hint, &s.spec, &s.init, &s.work), DspOk);
                EXPECT_EQ(s.spec, c.want.spec) << "order " << c.order;
                EXPECT_EQ(s.init, c.want.init) << "order " << c.order;
                EXPECT_EQ(s.work, c.want.work) << "order " << c.order;
            }
    }
}

TEST_P(DftInnerPow2, RealSizesFollowTheHalfLength)
{
    const auto real = DSP_LEVEL_COPY(DspFftGetSizeRealInner, level());
    const auto half = DSP_LEVEL_COPY(DspFftGetSizeRealHalf, level());
    // The largest order that needs nothing beyond the 208-byte spec: 4 at level 1, 5 at the other
    // levels.
    const int small = level() == 1 ? 4 : 5;
    for (int order = 0; order <= kRealTop; ++order)
    {
        SCOPED_TRACE(order);
        Sizes s;
        // Uses flag 8 and hint 3; the expected sizes depend on neither.
        ASSERT_EQ(real(order, 8, 3, &s.spec, &s.init, &s.work), DspOk);
        if (order <= small)
        {
            EXPECT_EQ(s.spec, 208);
            EXPECT_EQ(s.work, 0);
            continue;
        }
        // From order 11 on, init is N + 4 bytes rounded up to 64, plus 64. For order 11: (2048 + 4
        // + 63) / 64 = 33, times 64 is 2112, plus 64 gives 2176.
        EXPECT_EQ(s.init, order >= 11 ? ((1 << order) + 4 + 63) / 64 * 64 + 64 : 0);
        Sizes h;
        // The real transform of order k is checked against the sizes of the half-length transform
        // of order k - 1.
        half(order - 1, &h.spec, &h.init, &h.work);
        // Work memory starts three orders past small, and there it is the half-length work plus 64
        // bytes.
        if (order > small + 3)
            EXPECT_EQ(s.work, h.work + 64);
        else
            EXPECT_EQ(s.work, 0);
        EXPECT_GT(s.spec, 256);
    }
}

TEST_P(DftInnerPow2, OrdersBeyondTheBuiltPathsAreRefused)
{
    const auto real = DSP_LEVEL_COPY(DspFftGetSizeRealInner, level());
    Sizes s;
    // The first refused order and two larger ones must be refused by both the size query and init.
    for (int order : {kFirstRefusedComplex[level()], 30, 31})
    {
        EXPECT_EQ(copy(order, 1, 0, &s.spec, &s.init, &s.work), DspErrFftOrder) << order;
        DspFftSpecInner* spec = nullptr;
        // The same small block serves as spec and init, because a refused order must fail before
        // anything is laid out.
        alignas(64) uint8_t memory[512];
        EXPECT_EQ(DSP_LEVEL_COPY(DspFftInitInner, level())(&spec, order, 1, 0, memory, memory),
                  DspErrFftOrder);
        // On refusal the output record pointer must stay null.
        EXPECT_EQ(spec, nullptr);
    }
    for (int order : {kFirstRefusedReal[level()], 31})
        EXPECT_EQ(real(order, 1, 0, &s.spec, &s.init, &s.work), DspErrFftOrder) << order;
    // No refused call may write the spec size, whether complex or real.
    EXPECT_EQ(s.spec, -1);
}

// ---- complex values -----------------------------------------------------------------------------

TEST_P(DftInnerPow2, ComplexMatchesTheDftAtEveryFlagInAndOutOfPlace)
{
    const auto forward = DSP_LEVEL_COPY(DspFftForwardInner, level());
    const auto inverse = DSP_LEVEL_COPY(DspFftInverseInner, level());
    for (int order = 0; order <= kComplexTop; ++order)
        for (int flag : kFlags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag);
            // Misalignment order % 64 puts each order's blocks at a different byte offset from the
            // 64-byte boundary.
            ComplexRecord r(level(), order, flag, order % 64);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            // A different seed per order gives every order its own noise.
            const auto x = vtest::uniformNoise<float>(2 * n, 40 + order);
            for (int sigma : {kForward, kInverse})
            {
                const ComplexEntry entry = sigma == kForward ? forward : inverse;
                const auto want = reference(x, sigma, flagScale(flag, sigma, order));
                // out has two extra floats so the out-of-place result can be written 8 bytes past
                // the start of the vector; inPlace begins as a copy of the input.
                std::vector<float> out(2 * n + 2, 0.0f), inPlace = x;
                ASSERT_EQ(entry(x.data(), out.data() + 2, r.record, r.work->data()), DspOk);
                ASSERT_EQ(entry(inPlace.data(), inPlace.data(), r.record, r.work->data()), DspOk);
                EXPECT_LT(relativeError(asComplex(out.data() + 2, n), want), tolerance(order));
                // In place and out of place must agree bit for bit over all 2N floats (8N bytes),
                // not just within tolerance.
                EXPECT_EQ(0, std::memcmp(out.data() + 2, inPlace.data(), 8u * n))
                    << "in place differs from out of place, sigma " << sigma;
            }
            // Checks the guards after both directions have used the shared work block.
            EXPECT_TRUE(r.intact());
        }
}

TEST_P(DftInnerPow2, ComplexRoundTripsReturnTheInputOrNTimesIt)
{
    const auto forward = DSP_LEVEL_COPY(DspFftForwardInner, level());
    const auto inverse = DSP_LEVEL_COPY(DspFftInverseInner, level());
    // The orders cover both sides of the level-dependent kernel limits seen in the sizes test.
    for (int order : {0, 3, 7, 8, 10, 12, 17})
        for (int flag : kFlags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag);
            ComplexRecord r(level(), order, flag);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            const auto x = vtest::uniformNoise<float>(2 * n, 7);
            std::vector<float> y(2 * n);
            // The inverse runs in place on the forward's output.
            ASSERT_EQ(forward(x.data(), y.data(), r.record, r.work->data()), DspOk);
            ASSERT_EQ(inverse(y.data(), y.data(), r.record, r.work->data()), DspOk);
            // With flag 8 neither direction scales, so the round trip returns N times the input.
            // Every other flag scales the pair by 1/N overall; for example flag 4 gives 1/sqrt(N)
            // twice.
            const double gain = flag == 8 ? n : 1.0;
            for (int i = 0; i < 2 * n; ++i)
                ASSERT_NEAR(y[i], gain * x[i], gain * tolerance(order) * 4) << i;
        }
}

// Records that run the same kernels give the same bits: levels 2 and 3 up to their kernel limit,
// and all three levels up to order 4, except level 1's scaled order 2, which rounds its scaling
// its own way.
TEST(DftInnerPow2Levels, LevelsRunningTheSameKernelsGiveTheSameBits)
{
    struct Case
    {
        int levelA, levelB, topOrder;
        bool skipScaledOrder2;
    };
    // The last member marks pairs that include level 1, which skip order 2 whenever flagScale is
    // not 1.
    const Case cases[] = {{2, 3, 7, false}, {1, 2, 4, true}, {1, 3, 4, true}};
    for (const Case& c : cases)
    {
        // Pairs whose levels cannot run on this machine are skipped, not failed.
        if (!vtest::codeLevelRunnable(c.levelA) || !vtest::codeLevelRunnable(c.levelB)) continue;
        for (int order = 0; order <= c.topOrder; ++order)
            for (int flag : kFlags)
                for (int sigma : {kForward, kInverse})
                {
                    if (c.skipScaledOrder2 && order == 2 && flagScale(flag, sigma, order) != 1.0)
                        continue;
                    const int n = 1 << order;
                    // Both levels get the same seed, so any difference in output comes from the
                    // level alone.
                    const auto x = vtest::uniformNoise<float>(2 * n, 3);
                    std::vector<float> out[2];
                    const int levels[2] = {c.levelA, c.levelB};
                    for (int which = 0; which < 2; ++which)
                    {
                        // Each level gets its own fresh record, without misalignment.
                        ComplexRecord r(levels[which], order, flag);
                        ASSERT_EQ(r.status, DspOk);
                        out[which].assign(2 * n, 0.0f);
                        const auto entry = sigma == kForward
                                               ? DSP_LEVEL_COPY(DspFftForwardInner, levels[which])
                                               : DSP_LEVEL_COPY(DspFftInverseInner, levels[which]);
                        entry(x.data(), out[which].data(), r.record, r.work->data());
                    }
                    // Compares the floats for exact equality, not within a tolerance.
                    EXPECT_EQ(out[0], out[1])
                        << "levels " << c.levelA << ", " << c.levelB << " order " << order
                        << " flag " << flag << " sigma " << sigma;
                }
    }
}

// ---- real values --------------------------------------------------------------------------------

// The spectrum X[0 .. N/2] of a real layout.
std::vector<Complex> fromLayout(const std::vector<float>& v, int layout, int n)
{
    // Holds X[0] through X[N/2].
    std::vector<Complex> x(n / 2 + 1);
    // A one-point spectrum is just v[0].
    if (n == 1) return {Complex(v[0], 0.0)};
    const int pair0 = layout == 55 ? 1 : 2; // packed pairs start one float lower
    x[0] = v[0];
    // Where X[N/2], which is real, sits in each layout. For N = 4: layout 56 is {X0, X2, Re X1, Im
    // X1}; layout 55 is {X0, Re X1, Im X1, X2}; layout 54 is {X0, 0, Re X1, Im X1, X2, 0}.
    x[n / 2] = layout == 54 ? v[n] : layout == 55 ? v[n - 1] : v[1];
    for (int k = 1; k < n / 2; ++k) x[k] = {v[pair0 + 2 * (k - 1)], v[pair0 + 2 * (k - 1) + 1]};
    return x;
}

// The layout of a spectrum, the inverse's input.
std::vector<float> toLayout(const std::vector<Complex>& x, int layout, int n)
{
    // The N + 2 floats start at zero, so layout 54's imaginary slots at both ends are zero and the
    // other layouts get two zero floats at the tail.
    std::vector<float> v(n + 2, 0.0f);
    // N = 1 yields two floats: the value and a zero.
    if (n == 1) return {static_cast<float>(x[0].real()), 0.0f};
    v[0] = static_cast<float>(x[0].real());
    const int pair0 = layout == 55 ? 1 : 2;
    // Only the real part of X[N/2] is kept; its imaginary part is dropped.
    const float half = static_cast<float>(x[n / 2].real());
    if (layout == 54)
        v[n] = half;
    else if (layout == 55)
        v[n - 1] = half;
    else
        v[1] = half;
    for (int k = 1; k < n / 2; ++k)
        v[pair0 + 2 * (k - 1)] = static_cast<float>(x[k].real()),
                           v[pair0 + 2 * (k - 1) + 1] = static_cast<float>(x[k].imag());
    return v;
}

std::vector<Complex> realReference(const std::vector<float>& x, int sigma, double scale)
{
    // Lays the real input out as complex values with zero imaginary parts, so the complex
    // reference can transform it.
    std::vector<float> c(2 * x.size(), 0.0f);
    for (size_t j = 0; j < x.size(); ++j) c[2 * j] = x[j];
    return reference(c, sigma, scale);
}

struct Layout
{
    int code;
    // Member pointers into RealEntries let one loop drive each layout's forward and inverse
    // entries.
    RealEntry RealEntries::*forward;
    RealEntry RealEntries::*inverse;
};
constexpr Layout kLayouts[] = {
    {54, &RealEntries::forwardConjSym, &RealEntries::inverseConjSym},
    {55, &RealEntries::forwardPacked, &RealEntries::inversePacked},
    {56, &RealEntries::forwardPaired, &RealEntries::inversePaired},
};

TEST_P(DftInnerPow2, RealForwardMatchesTheDftInEveryLayoutAndPlacement)
{
    const RealEntries entries = realEntries(level());
    for (int order = 0; order <= kRealTop; ++order)
        for (int flag : kFlags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag);
            // Misalignment (3 * order) % 64 spreads the orders over different byte offsets.
            RealRecord r(level(), order, flag, (3 * order) % 64);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            const auto x = vtest::uniformNoise<float>(n, 90 + order);
            // The complex reference gives all N bins; only bins 0 through N/2 are kept, because a
            // real layout stores only those.
            auto want = realReference(x, kForward, flagScale(flag, kForward, order));
            want.resize(n / 2 + 1);
            std::vector<float> paired;
            for (const Layout& layout : kLayouts)
            {
                SCOPED_TRACE(layout.code);
                // Both buffers start filled with the sentinel 7.0, so any float a call leaves
                // unwritten stays 7.0 and shows up in the checks.
                std::vector<float> out(n + 2, 7.0f), inPlace(n + 2, 7.0f);
                std::copy(x.begin(), x.end(), inPlace.begin());
                ASSERT_EQ((entries.*layout.forward)(x.data(), out.data(), r.record, r.work->data()),
                          DspOk);
                ASSERT_EQ((entries.*layout.forward)(inPlace.data(), inPlace.data(), r.record,
                                                    r.work->data()),
                          DspOk);
                // Compares all N + 2 floats, so both placements must also leave the same untouched
                // tail.
                EXPECT_EQ(out, inPlace) << "in place differs from out of place";
                EXPECT_LT(relativeError(fromLayout(out, layout.code, n), want), tolerance(order));
                if (layout.code == 54)
                {
                    // Layout 54 must write exact zeros into the imaginary slots of X[0] and
                    // X[N/2]; at N = 1 only the first exists.
                    EXPECT_EQ(out[1], 0.0f);
                    if (n >= 2)
                    {
                        EXPECT_EQ(out[n + 1], 0.0f);
                    }
                }
                else
                {
                    // Layouts 55 and 56 fit in N floats, so float N must keep its sentinel.
                    EXPECT_EQ(out[n], 7.0f) << "wrote past N floats";
                }
                // The three layouts hold the same bits.
                const auto spectrum = fromLayout(out, layout.code, n);
                // Converting each layout's spectrum to layout 56 and cutting it to N floats lets
                // the layouts be compared with each other bit for bit.
                std::vector<float> asPaired = toLayout(spectrum, 56, n);
                asPaired.resize(n);
                // The first layout in kLayouts sets the bits that the others must match.
                if (paired.empty())
                    paired = asPaired;
                else
                    EXPECT_EQ(paired, asPaired);
            }
            EXPECT_TRUE(r.intact());
        }
}

TEST_P(DftInnerPow2, RealInverseMatchesTheDftInEveryLayoutAndPlacement)
{
    const RealEntries entries = realEntries(level());
    for (int order = 0; order <= kRealTop; ++order)
        for (int flag : kFlags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag);
            RealRecord r(level(), order, flag, (5 * order) % 64);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            // A conjugate-symmetric spectrum: the forward DFT of real noise.
            const auto signal = vtest::uniformNoise<float>(n, 17 + order);
            // Scaling by 1/N keeps the spectrum's values about the size of the signal.
            auto spectrum = realReference(signal, kForward, 1.0 / n);
            std::vector<Complex> full = spectrum;
            spectrum.resize(n / 2 + 1);
            std::vector<float> fullFloats(2 * n);
            for (int k = 0; k < n; ++k)
            {
                // Bins above N/2 are rebuilt as the conjugates of their mirror bins, so the
                // reference inverse gets a conjugate-symmetric full spectrum.
                const Complex v = k <= n / 2 ? spectrum[k] : std::conj(spectrum[n - k]);
                fullFloats[2 * k] = static_cast<float>(v.real()),
                               fullFloats[2 * k + 1] = static_cast<float>(v.imag());
            }
            // The imaginary parts of X[0] and X[N/2] are forced to exact zeros, matching the zero
            // slots that toLayout writes.
            if (n >= 2) fullFloats[1] = fullFloats[n + 1] = 0.0f;
            const auto want = reference(fullFloats, kInverse, flagScale(flag, kInverse, order));
            for (const Layout& layout : kLayouts)
            {
                SCOPED_TRACE(layout.code);
                const std::vector<float> in = toLayout(spectrum, layout.code, n);
                // out starts at the sentinel 7.0, and inPlace starts as a copy of the layout
                // input.
                std::vector<float> out(n + 2, 7.0f), inPlace = in;
                ASSERT_EQ(
                    (entries.*layout.inverse)(in.data(), out.data(), r.record, r.work->data()),
                    DspOk);
                ASSERT_EQ((entries.*layout.inverse)(inPlace.data(), inPlace.data(), r.record,
                                                    r.work->data()),
                          DspOk);
                // Only the first N floats hold the real output, so only 4N bytes are compared.
                EXPECT_EQ(0, std::memcmp(out.data(), inPlace.data(), 4u * n));
                EXPECT_EQ(out[n], 7.0f) << "wrote past N floats";
                std::vector<Complex> got(n);
                // The real output is widened to complex with zero imaginary parts, for comparison
                // with the complex reference.
                for (int j = 0; j < n; ++j) got[j] = out[j];
                EXPECT_LT(relativeError(got, want), tolerance(order));
            }
            EXPECT_TRUE(r.intact());
        }
}

TEST_P(DftInnerPow2, ConjugateSymmetricInverseIgnoresTheImaginarySlotsOfItsEnds)
{
    const RealEntries entries = realEntries(level());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int order : {1, 2, 4, 5, 6, 8, 9, 12})
    {
        SCOPED_TRACE(order);
        // Flag 2 is used throughout; it scales only the inverse.
        RealRecord r(level(), order, 2);
        ASSERT_EQ(r.status, DspOk);
        const int n = 1 << order;
        auto in = vtest::uniformNoise<float>(n + 2, 5);
        // The first call, with the end imaginary slots at zero, gives the clean result.
        in[1] = in[n + 1] = 0.0f;
        std::vector<float> clean(n + 2), dirty(n + 2);
        ASSERT_EQ(entries.inverseConjSym(in.data(), clean.data(), r.record, r.work->data()), 0);
        // Filling those slots with NaN must not change any output float, so the inverse must never
        // read them.
        in[1] = in[n + 1] = nan;
        // Expects status 0 from the inverse.
        ASSERT_EQ(entries.inverseConjSym(in.data(), dirty.data(), r.record, r.work->data()), 0);
        EXPECT_EQ(clean, dirty);
    }
}

TEST_P(DftInnerPow2, RealRoundTripsReturnTheInputOrNTimesIt)
{
    const RealEntries entries = realEntries(level());
    for (int order : {0, 1, 4, 5, 6, 8, 9, 10, 13, 19})
        for (int flag : kFlags)
            for (const Layout& layout : kLayouts)
            {
                SCOPED_TRACE(::testing::Message()
                             << "order " << order << " flag " << flag << " layout " << layout.code);
                RealRecord r(level(), order, flag);
                ASSERT_EQ(r.status, DspOk);
                const int n = 1 << order;
                const auto x = vtest::uniformNoise<float>(n, 11);
                // Two spare floats give the forward room to write a layout that takes N + 2
                // floats.
                std::vector<float> y(n + 2);
                std::copy(x.begin(), x.end(), y.begin());
                ASSERT_EQ((entries.*layout.forward)(y.data(), y.data(), r.record, r.work->data()),
                          0);
                ASSERT_EQ((entries.*layout.inverse)(y.data(), y.data(), r.record, r.work->data()),
                          0);
                // Same gain rule as the complex round trip: N for flag 8, 1 otherwise.
                const double gain = flag == 8 ? n : 1.0;
                for (int i = 0; i < n; ++i)
                    ASSERT_NEAR(y[i], gain * x[i], gain * tolerance(order) * 4) << i;
            }
}

// Float arrays at any byte address, in every layout and both directions: in place at byte offsets
// 1 and 3 from a 64-byte boundary, and out of place from one to the other, a real transform gives
// the bits of the same placement on a boundary and writes nothing outside its floats. The orders
// run past the largest in-cache one to the large-order transform of half the length; above the
// straight-line kernels the flag changes no single-float move, so two flags do there.
TEST_P(DftInnerPow2, RealLayoutsAtOddAddressesGiveTheAlignedBits)
{
    struct Offsets
    {
        size_t src, dst;
    };
    const RealEntries entries = realEntries(level());
    for (int order = 0; order <= kRealTop + 1; ++order)
        for (int flag : kFlags)
        {
            // Above order 10 only flags 4 and 8 run.
            if (order > 10 && flag != 4 && flag != 8) continue;
            RealRecord r(level(), order, flag);
            ASSERT_EQ(r.status, DspOk);
            // N + 2 floats cover the widest layout. The same noise serves as the forward's input
            // and as the inverse's spectrum input.
            const size_t floats = (size_t{1} << order) + 2;
            const auto x = vtest::uniformNoise<float>(floats, 40 + order);
            for (const Layout& layout : kLayouts)
                for (int sigma : {kForward, kInverse})
                {
                    SCOPED_TRACE(::testing::Message()
                                 << "order " << order << " flag " << flag << " layout "
                                 << layout.code << " sigma " << sigma);
                    const RealEntry entry =
                        entries.*(sigma == kForward ? layout.forward : layout.inverse);
                    // The destination's bytes after one call, the input copied to the source and
                    // the destination alike.
                    const auto run = [&](Offsets at, bool inPlace)
                    {
                        vtest::GuardedBuffer<float> src(floats, at.src), dst(floats, at.dst);
                        std::memcpy(static_cast<void*>(src.data()), x.data(), 4 * floats);
                        std::memcpy(static_cast<void*>(dst.data()), x.data(), 4 * floats);
                        float* out = inPlace ? src.data() : dst.data();
                        EXPECT_EQ(entry(src.data(), out, r.record, r.work->data()), DspOk);
                        EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
                        std::vector<uint8_t> bytes(4 * floats);
                        std::memcpy(bytes.data(), static_cast<const void*>(out), bytes.size());
                        return bytes;
                    };
                    // The in-place run at offset 0 is the bit pattern that the odd offsets must
                    // reproduce.
                    const auto inPlace = run({0, 0}, true);
                    // At offsets 1 and 3 the floats are not 4-byte aligned.
                    for (size_t offset : {1, 3})
                        EXPECT_EQ(run({offset, offset}, true), inPlace) << "in place at " << offset;
                    const auto outOfPlace = run({0, 0}, false);
                    // Crossed offsets put source and destination at different misalignments.
                    for (Offsets at : {Offsets{1, 3}, Offsets{3, 1}})
                        EXPECT_EQ(run(at, false), outOfPlace)
                            << "from byte offset " << at.src << " to " << at.dst;
                }
            EXPECT_TRUE(r.intact());
        }
}

// ---- failures -----------------------------------------------------------------------------------

TEST_P(DftInnerPow2, BadInputGetsItsStatusAndWritesNothing)
{
    Sizes s;
    // Order 31 is reported before the missing spec output pointer, while order 4 reports the null
    // pointer.
    EXPECT_EQ(copy(31, 3, 0, nullptr, &s.init, &s.work), DspErrFftOrder);
    EXPECT_EQ(copy(4, 3, 0, nullptr, &s.init, &s.work), DspErrNullPointer);
    // Flag 3 is not one of the four accepted flags; with order 28 it still reports the flag.
    EXPECT_EQ(copy(4, 3, 0, &s.spec, &s.init, &s.work), DspErrFftFlag);
    EXPECT_EQ(copy(28, 3, 0, &s.spec, &s.init, &s.work), DspErrFftFlag);
    // None of these refusals may write the spec size.
    EXPECT_EQ(s.spec, -1);

    const auto init = DSP_LEVEL_COPY(DspFftInitInner, level());
    const auto forward = DSP_LEVEL_COPY(DspFftForwardInner, level());
    alignas(64) std::vector<uint8_t> memory(8192);
    DspFftSpecInner* spec = nullptr;
    // A null output record pointer and a null spec block are each refused.
    EXPECT_EQ(init(nullptr, 4, 1, 0, memory.data(), nullptr), DspErrNullPointer);
    EXPECT_EQ(init(&spec, 4, 1, 0, nullptr, nullptr), DspErrNullPointer);
    // A refused flag leaves identifier 0, which every entry refuses.
    EXPECT_EQ(init(&spec, 3, 3, 0, memory.data(), nullptr), DspErrFftFlag);
    EXPECT_EQ(spec, nullptr);
    // The refused record is looked for at the first 64-byte boundary inside memory.
    const auto* refused = reinterpret_cast<const DspFftSpecInner*>(
        (reinterpret_cast<uintptr_t>(memory.data()) + 63) & ~uintptr_t{63});
    EXPECT_EQ(refused->header.id, 0);
    float data[16] = {};
    EXPECT_EQ(forward(data, data, refused, nullptr), DspErrBadContext);
    // Order 11 needs the initialisation buffer.
    EXPECT_EQ(init(&spec, 11, 1, 0, memory.data(), nullptr), DspErrNullPointer);
    EXPECT_EQ(spec, nullptr);

    ComplexRecord r(level(), 12, 1);
    ASSERT_EQ(r.status, DspOk);
    // 2 << 12 is 2N floats for order 12; y starts at 5.0 so any write to it can be detected.
    std::vector<float> x(2 << 12, 1.0f), y(2 << 12, 5.0f);
    // Each of the four pointers is set to null on its own, and each must give the null-pointer
    // status.
    EXPECT_EQ(forward(x.data(), y.data(), nullptr, r.work->data()), DspErrNullPointer);
    EXPECT_EQ(forward(nullptr, y.data(), r.record, r.work->data()), DspErrNullPointer);
    EXPECT_EQ(forward(x.data(), nullptr, r.record, r.work->data()), DspErrNullPointer);
    EXPECT_EQ(forward(x.data(), y.data(), r.record, nullptr), DspErrNullPointer);
    // Once the header reports no work size, a call with every other pointer null reports
    // DspErrNoWorkBuffer instead.
    r.record->header.workSize = 0;
    EXPECT_EQ(forward(nullptr, nullptr, r.record, nullptr), DspErrNoWorkBuffer);
    // None of the failing calls may have written to y.
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 5.0f; }));

    const RealEntries entries = realEntries(level());
    RealRecord real(level(), 12, 1);
    ASSERT_EQ(real.status, DspOk);
    EXPECT_EQ(entries.forwardPacked(x.data(), y.data(), real.record, nullptr), DspErrNullPointer);
    // Handing a complex record to a real entry must be refused as the wrong context.
    EXPECT_EQ(entries.inversePaired(x.data(), y.data(),
                                    reinterpret_cast<const DspFftSpecRealInner*>(r.record),
                                    real.work->data()),
              DspErrBadContext);
    real.record->header.workSize = 0;
    EXPECT_EQ(entries.inverseConjSym(nullptr, nullptr, real.record, nullptr), DspErrNoWorkBuffer);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 5.0f; }));
}

TEST_P(DftInnerPow2, ScaleFieldsFollowTheFlag)
{
    const auto init = DSP_LEVEL_COPY(DspFftInitInner, level());
    alignas(64) uint8_t memory[512];
    DspFftSpecInner* spec = nullptr;
    // Order 3 with flag 4 and hint 9: both directions scaled by 1/sqrt(8), rounded to float, and
    // the hint kept in the header.
    ASSERT_EQ(init(&spec, 3, 4, 9, memory, nullptr), DspOk);
    EXPECT_EQ(spec->header.scale, static_cast<float>(1.0 / std::sqrt(8.0)));
    EXPECT_EQ(spec->header.forwardScaled, 1);
    EXPECT_EQ(spec->header.inverseScaled, 1);
    EXPECT_EQ(spec->header.hint, 9);
    ASSERT_EQ(init(&spec, 3, 8, 0, memory, nullptr), DspOk);
    // Flag 8 stores a zero scale and marks neither direction as scaled.
    EXPECT_EQ(spec->header.scale, 0.0f);
    EXPECT_EQ(spec->header.forwardScaled + spec->header.inverseScaled, 0);
    // At order 0, flag 1's forward scale is 1/1, so a single point comes back unchanged, even with
    // no work buffer.
    ASSERT_EQ(init(&spec, 0, 1, 0, memory, nullptr), DspOk);
    float one[2] = {3.0f, -2.0f}, out[2];
    ASSERT_EQ(DSP_LEVEL_COPY(DspFftForwardInner, level())(one, out, spec, nullptr), DspOk);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], -2.0f);
}

// ---- exact blocks
// ---------------------------------------------------------------------------------

// Blocks of exactly the reported sizes at every misalignment: nothing outside them is written,
// the initialisation buffer is not read after the initialisation, and nothing allocates.
template <class Spec> void runExactBlocks(int level, int order, int flag, int misalign)
{
    constexpr bool kReal = std::is_same_v<Spec, DspFftSpecRealInner>;
    InnerRecord<Spec> r(level, order, flag, misalign);
    ASSERT_EQ(r.status, DspOk);
    const int n = 1 << order;
    // A real record takes N + 2 floats because layout 54 uses N + 2, and a complex record takes
    // 2N.
    const int floats = kReal ? n + 2 : 2 * n;
    const auto x = vtest::uniformNoise<float>(floats, 2);
    std::vector<float> before(floats), after(floats);
    // Runs the forward with an allocation counter; any heap allocation during the transform fails
    // the test.
    const auto run = [&](std::vector<float>& out)
    {
        vtest::ScopedAllocationCounter counter;
        if constexpr (kReal) DSP_LEVEL_COPY(DspFftRealForwardConjSym, level)
        (x.data(), out.data(), r.record, r.work->data());
        else DSP_LEVEL_COPY(DspFftForwardInner, level)(x.data(), out.data(), r.record,
                                                       r.work->data());
        EXPECT_EQ(counter.allocations(), 0u);
    };
    run(before);
    // Only records that reported a non-zero init size have an init block to spoil.
    if (uint8_t* init = r.init->data())
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Filling the init block with NaN after initialisation makes any later read of it change
        // the output. Only whole floats are written, so a size that is not a multiple of 4 leaves
        // its last bytes as they were.
        for (int32_t i = 0; i + 4 <= r.sizes.init; i += 4) std::memcpy(init + i, &nan, 4);
    }
    run(after);
    // The second run must match the first bit for bit, so the transform must not read the init
    // block.
    EXPECT_EQ(0, std::memcmp(before.data(), after.data(), sizeof(float) * floats));
    EXPECT_TRUE(r.intact());
}

TEST_P(DftInnerPow2, ExactBlocksAtEveryMisalignment)
{
    // All 64 byte offsets are tried for every block.
    for (int misalign = 0; misalign < 64; ++misalign)
    {
        SCOPED_TRACE(misalign);
        // Orders up to 10 run with flags 2 and 8, for both complex and real records.
        for (int order = 0; order <= 10; ++order)
            for (int flag : {2, 8})
            {
                runExactBlocks<DspFftSpecInner>(level(), order, flag, misalign);
                runExactBlocks<DspFftSpecRealInner>(level(), order, flag, misalign);
            }
        // Larger orders run with flag 1 only: complex orders 11, 17 and 18, and real orders 12 and
        // 19.
        for (int order : {11, 17, 18}) runExactBlocks<DspFftSpecInner>(level(), order, 1, misalign);
        for (int order : {12, 19}) runExactBlocks<DspFftSpecRealInner>(level(), order, 1, misalign);
    }
}
} // namespace
