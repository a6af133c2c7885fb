// The DFT of short lengths by its definition at levels 1 to 3: complex lengths 17 to 50 in both
// directions and odd real lengths 17 to 49 against the double-precision DFT and FFTW, in place
// against out of place, round trips, the middle bin of even lengths, guards around every buffer,
// and the three levels' bits equal.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../fft/FftTestTables.h"
#include "MixedPlanTestSupport.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

namespace
{
using Spectrum = std::vector<std::complex<double>>;
using mixedtest::FullCircle;
using vtest::GuardedBuffer;

// This is the bound on relativeRms for every float result against a double-precision reference.
constexpr double kTolerance = 2e-6;

// The direct DFT's table for n at a level: the generic table of n points.
class DirectTable
{
public:
    // The 64 spare bytes let start_ move up to the next 64-byte boundary while still leaving 16 *
    // n * (n + 2) bytes after it.
    DirectTable(int level, int64_t n) : bytes_(16 * n * (n + 2) + 64)
    {
        // The circle only feeds the table generator. The table written at start_ is all that
        // outlives the constructor.
        const FullCircle circle(level, static_cast<int32_t>(n));
        // This is the distance to the next multiple of 64. An address 10 bytes past a boundary
        // moves by 54, and an aligned one moves by (64 - 0) % 64 = 0.
        start_ = bytes_.data() + (64 - reinterpret_cast<uintptr_t>(bytes_.data()) % 64) % 64;
        DSP_LEVEL_COPY(DspDftMakeGenericTable, level)
        (static_cast<int32_t>(n), circle.data(), circle.length(), start_);
    }
    const void* data() const { return start_; }

private:
    std::vector<uint8_t> bytes_;
    // start_ points into bytes_, at its first 64-byte-aligned byte.
    uint8_t* start_;
};

// Pairs j = 1 .. h of a length.
int64_t pairCount(int64_t n)
{
    // Even lengths leave the middle bin n/2 out of the pairs. So 18 gives 18/2 - 1 = 8, and 17
    // gives (17 - 1)/2 = 8.
    return n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
}

// Returns the square root of the summed squared error over the summed squared reference. got is
// read as interleaved real and imaginary floats, one pair per expected bin.
double relativeRms(const float* got, const Spectrum& expected)
{
    double error = 0.0, energy = 0.0;
    for (size_t k = 0; k < expected.size(); ++k)
    {
        error += std::norm(std::complex<double>(got[2 * k], got[2 * k + 1]) - expected[k]);
        energy += std::norm(expected[k]);
    }
    return std::sqrt(error / energy);
}

// One complex run: n values from src (any float alignment) into guarded dst, guarded scratch.
struct ComplexRun
{
    std::vector<float> out;
    bool guardsIntact;
};

// Source and destination sit at different float offsets (misalign and misalign + 8), so the
// out-of-place path never sees matching alignment. Scratch holds 4 floats per pair.
ComplexRun runComplex(int level, const std::vector<float>& in, int64_t direction,
                      const DirectTable& table, size_t misalign = 4)
{
    const int64_t n = static_cast<int64_t>(in.size() / 2);
    GuardedBuffer<float> src(in.size(), misalign);
    GuardedBuffer<float> dst(in.size(), misalign + 8);
    GuardedBuffer<float> scratch(static_cast<size_t>(4 * pairCount(n)));
    // Byte counts are 4 per float throughout.
    std::memcpy(src.data(), in.data(), 4 * in.size());
    DSP_LEVEL_COPY(DspDftDirect, level)
    (src.data(), dst.data(), n, direction, table.data(), scratch.data());
    ComplexRun run{std::vector<float>(dst.data(), dst.data() + in.size()),
                   src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact()};
    // An out-of-place transform must leave its input bytes exactly as they were.
    EXPECT_EQ(std::memcmp(src.data(), in.data(), 4 * in.size()), 0) << "the source changed";
    return run;
}

// This is runComplex with source and destination as one buffer, so its bits can be compared with
// the out-of-place result.
std::vector<float> runInPlace(int level, const std::vector<float>& in, int64_t direction,
                              const DirectTable& table)
{
    const int64_t n = static_cast<int64_t>(in.size() / 2);
    GuardedBuffer<float> data(in.size(), 4);
    GuardedBuffer<float> scratch(static_cast<size_t>(4 * pairCount(n)));
    std::memcpy(data.data(), in.data(), 4 * in.size());
    DSP_LEVEL_COPY(DspDftDirect, level)
    (data.data(), data.data(), n, direction, table.data(), scratch.data());
    EXPECT_TRUE(data.guardsIntact() && scratch.guardsIntact());
    return std::vector<float>(data.data(), data.data() + in.size());
}

TEST(DftDirect, ComplexLengthsMatchTheDoubleDftAndFftw)
{
    for (int level : mixedtest::planLevels())
        for (int64_t n = 17; n <= 50; ++n)
        {
            const DirectTable table(level, n);
            const std::vector<float> in = vtest::uniformNoise<float>(2 * n, 100 + n);
            for (int64_t direction : {1, -1})
            {
                SCOPED_TRACE("level " + std::to_string(level) + " n " + std::to_string(n) +
                             " direction " + std::to_string(direction));
                const ComplexRun run = runComplex(level, in, direction, table);
                EXPECT_TRUE(run.guardsIntact);
                // Direction 1 is checked against the reference with sign -1, and direction -1
                // against sign +1.
                const int sigma = direction > 0 ? -1 : 1;
                EXPECT_LE(relativeRms(run.out.data(), vtest::naiveDft(in.data(), n, sigma)),
                          kTolerance);
                EXPECT_LE(relativeRms(run.out.data(), ffttest::fftwDouble(in, sigma)), kTolerance);
                // In place: the same bits.
                const std::vector<float> inPlace = runInPlace(level, in, direction, table);
                // This is exact byte equality, not a tolerance: in-place and out-of-place runs
                // must produce identical floats.
                EXPECT_EQ(std::memcmp(inPlace.data(), run.out.data(), 4 * inPlace.size()), 0);
            }
        }
}

TEST(DftDirect, EvenLengthsGiveTheAlternatingSumInTheMiddle)
{
    // 18: n/2 odd, 20: n/2 even: both ways of finishing the alternating sum.
    for (int level : mixedtest::planLevels())
        for (int64_t n : {18, 20, 50})
        {
            const DirectTable table(level, n);
            const std::vector<float> in = vtest::uniformNoise<float>(2 * n, 7);
            // Bin n/2 weights x_j by (-1)^j in both directions, because its twiddle is +1 or -1 by
            // the parity of j whatever the sign of the exponent.
            std::complex<double> alternating = 0.0;
            for (int64_t j = 0; j < n; ++j)
                alternating +=
                    (j % 2 == 0 ? 1.0 : -1.0) * std::complex<double>(in[2 * j], in[2 * j + 1]);
            for (int64_t direction : {1, -1})
            {
                const ComplexRun run = runComplex(level, in, direction, table);
                // Bin k lives at floats 2k and 2k + 1, so bin n/2 starts at float n. For n = 18,
                // bin 9 is at floats 18 and 19.
                EXPECT_NEAR(run.out[n], alternating.real(), 1e-5) << "n " << n;
                EXPECT_NEAR(run.out[n + 1], alternating.imag(), 1e-5) << "n " << n;
            }
        }
}

TEST(DftDirect, ForwardThenInverseGivesNTimesTheInput)
{
    for (int level : mixedtest::planLevels())
        for (int64_t n = 17; n <= 50; ++n)
        {
            const DirectTable table(level, n);
            const std::vector<float> in = vtest::uniformNoise<float>(2 * n, 300 + n);
            const ComplexRun forward = runComplex(level, in, 1, table);
            // The inverse is unscaled, so the round trip returns n times the input. The tolerance
            // grows with n because the values do.
            const ComplexRun back = runComplex(level, forward.out, -1, table);
            for (int64_t i = 0; i < 2 * n; ++i)
                ASSERT_NEAR(back.out[i], n * in[i], 4e-5 * n) << "level " << level << " n " << n;
        }
}

TEST(DftDirect, ConstantInputHasOnlyTheZeroBin)
{
    for (int level : mixedtest::planLevels())
        for (int64_t n : {17, 24, 49})
        {
            const DirectTable table(level, n);
            std::vector<float> in(2 * n);
            // A constant c puts n * c in bin 0 and zero everywhere else. For n = 17 that is 8.5
            // and -4.25.
            for (int64_t j = 0; j < n; ++j) in[2 * j] = 0.5f, in[2 * j + 1] = -0.25f;
            const ComplexRun run = runComplex(level, in, 1, table);
            EXPECT_FLOAT_EQ(run.out[0], 0.5f * n);
            EXPECT_FLOAT_EQ(run.out[1], -0.25f * n);
            for (int64_t i = 2; i < 2 * n; ++i) EXPECT_NEAR(run.out[i], 0.0f, 1e-5) << i;
        }
}

TEST(DftDirect, NoLengthWritesNothing)
{
    for (int level : mixedtest::planLevels())
    {
        const DirectTable table(level, 17);
        // dst holds one element, and every call below writes starting one past it. Any store would
        // therefore land in the guard, and the element itself must stay 0.
        GuardedBuffer<float> dst(1, 0, 64);
        const float src[2] = {1.0f, 2.0f};
        float scratch[4];
        // Lengths 0 and -3 must both be treated as nothing to do, for complex, real forward and
        // real inverse alike.
        DSP_LEVEL_COPY(DspDftDirect, level)(src, dst.data() + 1, 0, 1, table.data(), scratch);
        DSP_LEVEL_COPY(DspDftRealForwardDirect, level)
        (src, dst.data() + 1, 0, table.data(), scratch);
        DSP_LEVEL_COPY(DspDftRealInverseDirect, level)
        (src, dst.data() + 1, -3, table.data(), scratch);
        EXPECT_TRUE(dst.guardsIntact());
        EXPECT_EQ(dst[0], 0.0f);
    }
}

// ---- real transforms of odd lengths ------------------------------------------------------------

// A real run: n floats in, n floats out, guarded, in place or not.
std::vector<float> runReal(int level, bool forward, const std::vector<float>& in,
                           const DirectTable& table, bool inPlace)
{
    // Real transforms take and give n floats. Scratch holds 2 floats per pair, half of what the
    // complex runs use.
    const int64_t n = static_cast<int64_t>(in.size());
    GuardedBuffer<float> src(in.size(), 4);
    GuardedBuffer<float> dst(in.size(), 8);
    GuardedBuffer<float> scratch(static_cast<size_t>(2 * pairCount(n)));
    std::memcpy(src.data(), in.data(), 4 * in.size());
    // In place writes back into src, so the result is read from whichever buffer out points at.
    float* out = inPlace ? src.data() : dst.data();
    if (forward) DSP_LEVEL_COPY(DspDftRealForwardDirect, level)
    (src.data(), out, n, table.data(), scratch.data());
    else DSP_LEVEL_COPY(DspDftRealInverseDirect, level)(src.data(), out, n, table.data(),
                                                        scratch.data());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact() && scratch.guardsIntact());
    return std::vector<float>(out, out + n);
}

// The real layout X0, Re X1, Im X1, .., Re Xh, Im Xh as n complex bins (the rest conjugates).
std::vector<float> unpackReal(const std::vector<float>& packed)
{
    // Spreads the packed spectrum over n complex bins and fills bin n - k with the conjugate of
    // bin k. For n = 5, packed floats 1 to 4 give bins 1 and 2, and bins 4 and 3 are their
    // conjugates. Bin 0 keeps a zero imaginary part.
    const int64_t n = static_cast<int64_t>(packed.size());
    std::vector<float> bins(2 * n, 0.0f);
    bins[0] = packed[0];
    // The test 2k < n stops before any middle bin; odd lengths have none.
    for (int64_t k = 1; 2 * k < n; ++k)
    {
        bins[2 * k] = packed[2 * k - 1];
        bins[2 * k + 1] = packed[2 * k];
        bins[2 * (n - k)] = packed[2 * k - 1];
        bins[2 * (n - k) + 1] = -packed[2 * k];
    }
    return bins;
}

TEST(DftDirect, RealOddLengthsMatchTheDoubleDft)
{
    for (int level : mixedtest::planLevels())
        for (int64_t n = 17; n <= 49; n += 2)
        {
            SCOPED_TRACE("level " + std::to_string(level) + " n " + std::to_string(n));
            const DirectTable table(level, n);
            const std::vector<float> x = vtest::uniformNoise<float>(n, 500 + n);
            const std::vector<float> spectrum = runReal(level, true, x, table, false);
            const std::vector<float> bins = unpackReal(spectrum);
            // The forward real transform is checked against the reference with sign -1, over all n
            // unpacked bins.
            EXPECT_LE(relativeRms(bins.data(), vtest::naiveRealDft(x.data(), n, -1)), kTolerance);
            // FFTW's bins 0 .. h.
            EXPECT_LE(relativeRms(bins.data(), ffttest::fftwRealDouble(x)), kTolerance);
            // In place must reproduce the out-of-place spectrum float for float.
            EXPECT_EQ(runReal(level, true, x, table, true), spectrum);

            // The inverse of that spectrum: n x, against the double DFT of the spectrum.
            const std::vector<float> back = runReal(level, false, spectrum, table, false);
            // The inverse of a conjugate-symmetric spectrum is real. It is widened to complex with
            // zero imaginary parts and compared with the sign +1 DFT of the unpacked bins.
            const Spectrum expected = vtest::naiveDft(bins.data(), n, 1);
            std::vector<float> asComplex(2 * n, 0.0f);
            for (int64_t i = 0; i < n; ++i) asComplex[2 * i] = back[i];
            EXPECT_LE(relativeRms(asComplex.data(), expected), kTolerance);
            // As in the complex round trip, the unscaled inverse gives n times the original
            // signal.
            for (int64_t i = 0; i < n; ++i) EXPECT_NEAR(back[i], n * x[i], 4e-5 * n) << i;
            // The in-place inverse must match the out-of-place one exactly.
            EXPECT_EQ(runReal(level, false, spectrum, table, true), back);
        }
}

// ---- the levels agree
// ----------------------------------------------------------------------------

TEST(DftDirect, EveryLevelGivesTheSameBits)
{
    const std::vector<int> levels = mixedtest::planLevels();
    if (levels.size() < 2) GTEST_SKIP() << "fewer than two of levels 1 to 3 run here";
    for (int64_t n = 17; n <= 50; ++n)
    {
        const std::vector<float> in = vtest::uniformNoise<float>(2 * n, 900 + n);
        // The real runs reuse the first n floats of the complex input.
        const std::vector<float> real(in.begin(), in.begin() + n);
        // Each level builds its own table, so each run uses the table its own generator made.
        const DirectTable first(levels[0], n);
        for (size_t l = 1; l < levels.size(); ++l)
        {
            const DirectTable other(levels[l], n);
            for (int64_t direction : {1, -1})
                EXPECT_EQ(runComplex(levels[l], in, direction, other).out,
                          runComplex(levels[0], in, direction, first).out)
                    << "n " << n << " level " << levels[l];
            // Real direct transforms are compared only at odd lengths, the same lengths the real
            // test checks.
            if (n % 2 == 0) continue;
            for (bool forward : {true, false})
                EXPECT_EQ(runReal(levels[l], forward, real, other, false),
                          runReal(levels[0], forward, real, first, false))
                    << "n " << n << " level " << levels[l];
        }
    }
}
} // namespace
