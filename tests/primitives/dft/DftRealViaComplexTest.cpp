// The real transforms through the chirp-z convolution at levels 1 to 3, over a real record whose
// chirp tables and inner record of length M come from the complex path's initialisation: forward
// against FFTW's r2c and inverse against its c2r in double precision, the round trip, in place
// against out of place, a spoiled inner record, and the work buffer. Convolution lengths that are
// no power of two need the level's mixed-radix drivers; until a level has them they skip.
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "MixedComplexTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"

DSP_LEVEL_IMPORT(DspDftRealViaComplexForward,
                 DspStatus(const dsp::DspDftSpecMixed* spec, const float* src, float* dst,
                           uint8_t* buffer));
DSP_LEVEL_IMPORT(DspDftRealViaComplexInverse,
                 DspStatus(const dsp::DspDftSpecMixed* spec, const float* src, float* dst,
                           uint8_t* buffer));

namespace
{
using dsp::DspDftSpecMixed;
using vtest::OffsetBytes;
using Spectrum = std::vector<std::complex<double>>;

constexpr int32_t kRealMixedId = 15;

std::size_t count(int64_t n)
{
    return static_cast<std::size_t>(n);
}

// ---- oracles and layouts ------------------------------------------------------------------------

// N real values from bins 0 .. N/2 (the imaginary parts of bin 0, and of N/2 for an even N, taken
// as zero), by FFTW's c2r in double precision; unscaled.
std::vector<double> fftwRealInverseDouble(Spectrum bins, int n)
{
    bins[0].imag(0.0);
    if (n % 2 == 0) bins[count(n / 2)].imag(0.0);
    std::vector<double> out(count(n));
    fftw_plan plan = fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(bins.data()),
                                          out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

// Bins 0 .. N/2 of a half spectrum, interleaved: packed for an odd N, paired for an even N.
std::vector<float> binsOf(const std::vector<float>& half)
{
    const int n = static_cast<int>(half.size()), odd = n % 2;
    std::vector<float> bins(2 * count(n / 2 + 1), 0.0f);
    bins[0] = half[0];
    for (int k = 1; k <= (n - 1) / 2; ++k)
    {
        bins[2 * k] = half[2 * k - odd];
        bins[2 * k + 1] = half[2 * k + 1 - odd];
    }
    if (!odd) bins[count(n)] = half[1];
    return bins;
}

// Interleaved bins as a flat sequence of doubles.
std::vector<double> flatten(const Spectrum& bins)
{
    std::vector<double> flat;
    for (const auto& b : bins)
    {
        flat.push_back(b.real());
        flat.push_back(b.imag());
    }
    return flat;
}

// Values against a reference: relative RMS at most 1e-6, largest error at most 2e-6 of the largest
// magnitude (measured: under 3.5e-7 and 8e-7).
::testing::AssertionResult closeTo(const std::vector<float>& y, const std::vector<double>& ref)
{
    double errorSquares = 0.0, refSquares = 0.0, largestError = 0.0, largest = 0.0;
    for (std::size_t i = 0; i < ref.size(); ++i)
    {
        const double error = std::abs(y[i] - ref[i]);
        errorSquares += error * error;
        refSquares += ref[i] * ref[i];
        largestError = std::max(largestError, error);
        largest = std::max(largest, std::abs(ref[i]));
    }
    const double rms = std::sqrt(errorSquares / std::max(refSquares, 1e-300));
    if (rms <= 1e-6 && largestError <= 2e-6 * largest) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "relative RMS " << rms << ", largest error " << largestError << " of " << largest;
}

// ---- the record ---------------------------------------------------------------------------------

struct ChirpSizes
{
    DspStatus status;
    int64_t spec, init, work;
};

ChirpSizes chirpSizes(int level, int32_t n)
{
    DspDftSpecMixed scratch{};
    ChirpSizes s{};
    s.status =
        DSP_LEVEL_COPY(DspDftGetBluesteinSizes, level)(&scratch, n, n, &s.spec, &s.init, &s.work);
    return s;
}

// A real record of length n on the chirp path, built as the real record's initialisation builds
// it: the head (identity 15, N), then the chirp tables and the inner record of length M. Its work
// buffer is aligned to 64 and holds exactly what the routines use: M complex values and the inner
// record's work buffer; guard bytes follow every block.
struct RealChirpRecord
{
    int level;
    int32_t n;
    ChirpSizes sizes;
    DspStatus initStatus = DspErrSize;
    OffsetBytes head, block, init;
    OffsetBytes work{0, 0};

    RealChirpRecord(int level_, int32_t n_)
        : level(level_), n(n_), sizes(chirpSizes(level, n)), head(sizeof(DspDftSpecMixed), 0),
          block(sizes.status == DspOk ? count(sizes.spec) : 0, 0),
          init(sizes.status == DspOk ? count(sizes.init) : 0, 0)
    {
        *record() = {};
        record()->header.id = kRealMixedId;
        record()->header.orderOrLength = n;
        if (sizes.status != DspOk) return;
        initStatus = DSP_LEVEL_COPY(DspDftInitBluestein, level)(record(), n, nullptr, n,
                                                                block.data(), init.data());
        if (initStatus != DspOk) return;
        const int32_t m = record()->bluesteinLength;
        work = OffsetBytes(8 * count(m) + count(record()->bluesteinSpec->header.workSize), 0);
    }
    bool ready() const { return sizes.status == DspOk && initStatus == DspOk; }
    // Not ready because the convolution length needs mixed-radix drivers the level lacks.
    bool pending() const
    {
        const int32_t m = vtest::convolutionLength(n);
        return !ready() && (sizes.status == DspErrSize || initStatus == DspErrSize) &&
               (m & (m - 1)) != 0 && vtest::hasPlan(level, m);
    }
    DspDftSpecMixed* record() { return reinterpret_cast<DspDftSpecMixed*>(head.data()); }
    bool guardsIntact() const
    {
        return head.guardIntact() && block.guardIntact() && init.guardIntact() &&
               work.guardIntact();
    }

    DspStatus run(bool forward, const float* src, float* dst)
    {
        return forward ? DSP_LEVEL_COPY(DspDftRealViaComplexForward, level)(record(), src, dst,
                                                                            work.data())
                       : DSP_LEVEL_COPY(DspDftRealViaComplexInverse, level)(record(), src, dst,
                                                                            work.data());
    }
    std::vector<float> run(bool forward, const std::vector<float>& x)
    {
        std::vector<float> y(x.size(), -7.0f);
        EXPECT_EQ(run(forward, x.data(), y.data()), DspOk);
        return y;
    }
};

// The lengths of the cases with their convolution lengths: primes above the direct transform's
// bound, the table's last and the first power-of-two length, and an even length.
struct ChirpCase
{
    int32_t n, m;
};
constexpr ChirpCase kCases[] = {{53, 128},    {67, 144},     {97, 200},
                                {4093, 8192}, {4099, 16384}, {54, 128}};

VTEST_LEVEL_COPY_SUITE(DftRealViaComplex, DspDftRealViaComplexForward);

// Runs body(record) for every case the level can build; the rest skip with a message.
template <class Body> void forEachCase(int level, Body body)
{
    for (const ChirpCase c : kCases)
    {
        SCOPED_TRACE("N = " + std::to_string(c.n));
        RealChirpRecord r(level, c.n);
        if (r.pending())
        {
            std::cout << "[ SKIPPED  ] N = " << c.n << ": the convolution length " << c.m
                      << " needs the " << vtest::codeLevelName(level)
                      << " level's mixed-radix drivers\n";
            continue;
        }
        ASSERT_TRUE(r.ready()) << r.sizes.status << " " << r.initStatus;
        ASSERT_EQ(r.record()->bluesteinLength, c.m);
        body(r);
        EXPECT_TRUE(r.guardsIntact());
    }
}

// The forward transform is FFTW's r2c, the source stays unwritten, and nothing allocates.
TEST_P(DftRealViaComplex, ForwardMatchesFftw)
{
    forEachCase(level(),
                [](RealChirpRecord& r)
                {
                    const std::vector<float> x = vtest::uniformNoise<float>(count(r.n), 11u);
                    const std::vector<float> source = x;
                    std::vector<float> y(count(r.n), -7.0f);
                    {
                        const vtest::ScopedAllocationCounter allocations;
                        ASSERT_EQ(r.run(true, x.data(), y.data()), DspOk);
                        EXPECT_EQ(allocations.allocations(), 0u);
                    }
                    EXPECT_TRUE(vtest::sameBits(x, source));
                    EXPECT_TRUE(closeTo(binsOf(y), flatten(ffttest::fftwRealDouble(x))));
                });
}

// The inverse of a half spectrum is FFTW's c2r of it; the source stays unwritten.
TEST_P(DftRealViaComplex, InverseMatchesFftw)
{
    forEachCase(level(),
                [](RealChirpRecord& r)
                {
                    // Any N floats are a half spectrum.
                    const std::vector<float> X = vtest::uniformNoise<float>(count(r.n), 12u);
                    const std::vector<float> source = X, interleaved = binsOf(X);
                    Spectrum bins(interleaved.size() / 2);
                    for (std::size_t k = 0; k < bins.size(); ++k)
                        bins[k] = {interleaved[2 * k], interleaved[2 * k + 1]};
                    std::vector<float> x(count(r.n), -7.0f);
                    {
                        const vtest::ScopedAllocationCounter allocations;
                        ASSERT_EQ(r.run(false, X.data(), x.data()), DspOk);
                        EXPECT_EQ(allocations.allocations(), 0u);
                    }
                    EXPECT_TRUE(vtest::sameBits(X, source));
                    EXPECT_TRUE(closeTo(x, fftwRealInverseDouble(bins, r.n)));
                });
}

// Unscaled both ways: the inverse of the forward is N x.
TEST_P(DftRealViaComplex, RoundTripGivesNTimesTheSignal)
{
    forEachCase(level(),
                [](RealChirpRecord& r)
                {
                    const std::vector<float> x = vtest::uniformNoise<float>(count(r.n), 13u);
                    const std::vector<float> back = r.run(false, r.run(true, x));
                    std::vector<double> want(count(r.n));
                    for (int32_t i = 0; i < r.n; ++i) want[count(i)] = double(r.n) * x[count(i)];
                    EXPECT_TRUE(closeTo(back, want));
                });
}

// dst = src gives the bits of separate arrays, both ways.
TEST_P(DftRealViaComplex, InPlaceGivesTheBitsOfOutOfPlace)
{
    forEachCase(level(),
                [](RealChirpRecord& r)
                {
                    const std::vector<float> x = vtest::uniformNoise<float>(count(r.n), 14u);
                    for (const bool forward : {true, false})
                    {
                        const std::vector<float> apart = r.run(forward, x);
                        std::vector<float> inPlace = x;
                        ASSERT_EQ(r.run(forward, inPlace.data(), inPlace.data()), DspOk);
                        EXPECT_TRUE(vtest::sameBits(inPlace, apart)) << "forward " << forward;
                    }
                });
}

// An inner record that is not a complex one (-13 from its transform) ends either direction with
// that status before dst is written.
TEST_P(DftRealViaComplex, SpoiledInnerRecordGivesItsStatusAndLeavesDstAlone)
{
    forEachCase(level(),
                [](RealChirpRecord& r)
                {
                    auto* inner = const_cast<DspDftSpecMixed*>(r.record()->bluesteinSpec);
                    const int32_t id = inner->header.id;
                    inner->header.id = 0;
                    const std::vector<float> x = vtest::uniformNoise<float>(count(r.n), 15u);
                    for (const bool forward : {true, false})
                    {
                        std::vector<float> y(count(r.n), -7.0f);
                        EXPECT_EQ(r.run(forward, x.data(), y.data()), DspErrBadContext);
                        EXPECT_TRUE(vtest::sameBits(y, std::vector<float>(count(r.n), -7.0f)))
                            << "forward " << forward;
                    }
                    inner->header.id = id;
                });
}

// A record length of 0 or less runs nothing: status 0, dst and the work buffer untouched.
TEST_P(DftRealViaComplex, LengthOfZeroOrLessRunsNothing)
{
    RealChirpRecord r(level(), 53);
    ASSERT_TRUE(r.ready());
    const std::vector<uint8_t> work(r.work.data(), r.work.data() + r.work.size());
    const std::vector<float> x = vtest::uniformNoise<float>(53, 17u);
    for (const int32_t n : {0, -53})
    {
        r.record()->header.orderOrLength = n;
        for (const bool forward : {true, false})
        {
            std::vector<float> y(53, -7.0f);
            EXPECT_EQ(r.run(forward, x.data(), y.data()), DspOk);
            EXPECT_TRUE(vtest::sameBits(y, std::vector<float>(53, -7.0f))) << n << forward;
            EXPECT_TRUE(std::equal(work.begin(), work.end(), r.work.data())) << n << forward;
        }
    }
}

bool isPrime(int32_t n)
{
    for (int32_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return n >= 2;
}

// Every prime from 53 to 20011 against FFTW, both ways; primes whose convolution length needs
// drivers the level lacks are counted and reported.
TEST_P(DftRealViaComplex, DISABLED_EveryPrimeTo20011MatchesFftw)
{
    int pending = 0;
    for (int32_t n = 53; n <= 20011; n += 2)
    {
        if (!isPrime(n)) continue;
        SCOPED_TRACE("N = " + std::to_string(n));
        RealChirpRecord r(level(), n);
        if (r.pending())
        {
            ++pending;
            continue;
        }
        ASSERT_TRUE(r.ready());
        const std::vector<float> x = vtest::uniformNoise<float>(count(n), 16u + n);
        const std::vector<float> y = r.run(true, x);
        ASSERT_TRUE(closeTo(binsOf(y), flatten(ffttest::fftwRealDouble(x))));
        std::vector<double> want(count(n));
        for (int32_t i = 0; i < n; ++i) want[count(i)] = double(n) * x[count(i)];
        ASSERT_TRUE(closeTo(r.run(false, y), want));
        ASSERT_TRUE(r.guardsIntact());
    }
    if (pending > 0)
        std::cout << "[ SKIPPED  ] " << pending << " primes whose convolution length needs the "
                  << vtest::codeLevelName(level()) << " level's mixed-radix drivers\n";
}
} // namespace
