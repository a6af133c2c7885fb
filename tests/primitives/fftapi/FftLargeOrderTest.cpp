// The level-0 transforms of the large orders (complex 18 to 28, real 19 to 29) through the public
// entry points: against FFTW in double precision, every placement giving the same bits (in place
// and out of place take different bit-reversal routes to the same permutation), round trips, and
// records in blocks of exactly the queried sizes. The orders of gigabytes run one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FftApiSupport.h"
#include "FftGigabyteChecks.h"
#include "FftLargeOrderChecks.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::checkComplexGiB;
using ffttest::checkRealGiB;
using ffttest::expectSameBits;
using ffttest::Kind;
using ffttest::kInPlace;
using ffttest::kOutOfPlace;
using ffttest::Record;
using ffttest::runComplex;
using ffttest::runReal;

class FftLargeOrder : public ::testing::Test
{
    vtest::ScopedCodeLevel level_{0};
};

// The complex transform of order `order` under every flag: values against FFTW, the same bits in
// place and out of place.
void checkComplex(int order, std::initializer_list<int> flags)
{
    ffttest::checkComplexAgainstFftw(order, flags, {ffttest::kForward, ffttest::kInverse}, 700,
                                     kOutOfPlace, {kInPlace});
}

TEST_F(FftLargeOrder, ComplexMatchesFftwUnderEveryFlag)
{
    for (int order : {18, 19, 20}) checkComplex(order, {1, 2, 4, 8});
}

TEST_F(FftLargeOrder, ComplexMatchesFftwUpToTwoToTheTwentyThree)
{
    for (int order : {21, 22, 23}) checkComplex(order, {8});
}
// ---- real transforms ----------------------------------------------------------------------------

// Both directions of a real record against FFTW under each flag.
void checkReal(int order, std::initializer_list<int> flags)
{
    ffttest::checkRealAgainstFftw(order, flags, 800, ffttest::EdgeImaginaries::Zero);
}

TEST_F(FftLargeOrder, RealMatchesFftwUnderEveryFlag)
{
    for (int order : {19, 20, 21}) checkReal(order, {1, 2, 4, 8});
}

TEST_F(FftLargeOrder, RealMatchesFftwUpToTwoToTheTwentyFour)
{
    for (int order : {22, 23, 24}) checkReal(order, {8});
}

// ---- round trips, placements, record blocks -----------------------------------------------------

// Forward then inverse: x again when one direction divides by N (flags 1, 2) or both by sqrt(N)
// (flag 4), N x under flag 8.
TEST_F(FftLargeOrder, RoundTripsReturnTheInputOrNTimesIt)
{
    for (Kind kind : {Kind::Complex, Kind::Real})
        for (int order : {kind == Kind::Complex ? 18 : 19, kind == Kind::Complex ? 20 : 21})
            for (int flag : ffttest::kFlags)
            {
                SCOPED_TRACE(::testing::Message()
                             << ffttest::kindName(kind) << " order " << order << " flag " << flag);
                const int64_t n = int64_t{1} << order;
                const Record record(kind, order, flag);
                ASSERT_EQ(record.status, DspOk);
                std::vector<float> x =
                    ffttest::randomFloats(kind == Kind::Complex ? 2 * n : n, 1000 + order);
                if (kind == Kind::Real) x.resize(n + 2, 0.0f);
                const std::vector<float> back =
                    kind == Kind::Complex
                        ? runComplex(record, ffttest::kInverse,
                                     runComplex(record, ffttest::kForward, x, kOutOfPlace),
                                     kInPlace)
                        : runReal(record, ffttest::kInverse, runReal(record, ffttest::kForward, x));
                const double factor = flag == 8 ? static_cast<double>(n) : 1.0;
                const std::size_t values = kind == Kind::Complex ? x.size() : std::size_t(n);
                double worst = 0.0;
                for (std::size_t i = 0; i < values; ++i)
                    worst = std::max(worst, std::abs(back[i] - factor * x[i]));
                EXPECT_LE(worst, factor * ffttest::tolerance(order));
            }
}

// Buffers 4 and 8 bytes past a boundary, and record blocks off by 8 and 63 bytes, give the bits of
// the aligned run: the leaf rows then go through the work buffer, the gathers and scatters take
// their unaligned forms.
TEST_F(FftLargeOrder, PlacementsGiveTheSameBits)
{
    for (int order : {18, 19, 20})
    {
        const int64_t n = int64_t{1} << order;
        const std::vector<float> x = ffttest::randomFloats(2 * n, 1100 + order);
        const Record aligned(Kind::Complex, order, 2);
        for (int sigma : {ffttest::kForward, ffttest::kInverse})
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " sigma " << sigma);
            const std::vector<float> reference = runComplex(aligned, sigma, x, kOutOfPlace);
            for (std::size_t off : {4u, 8u})
            {
                expectSameBits(runComplex(aligned, sigma, x, {false, off, "out"}, off), reference,
                               "out");
                expectSameBits(runComplex(aligned, sigma, x, {false, off, "dst off"}), reference,
                               "dst off");
                expectSameBits(runComplex(aligned, sigma, x, kInPlace, off), reference, "in place");
            }
        }
        if (order == 18) continue;
        // The real transform over the same samples, its buffer 4 and 8 bytes off.
        const Record real(Kind::Real, order, 2);
        std::vector<float> samples(x.begin(), x.begin() + n + 2);
        samples[n] = samples[n + 1] = 0.0f;
        const std::vector<float> reference = runReal(real, ffttest::kForward, samples);
        for (std::size_t off : {4u, 8u})
            expectSameBits(runReal(real, ffttest::kForward, samples, off), reference, "real");
    }
}

// A record in blocks of exactly the queried sizes, guarded, at misalignments 0, 8 and 63: built
// without touching a guard, and transforming with the bits of a record in roomy aligned blocks.
TEST_F(FftLargeOrder, RecordsFitBlocksOfTheQueriedSizes)
{
    struct Case
    {
        Kind kind;
        int order;
    };
    const Case cases[] = {{Kind::Complex, 18}, {Kind::Complex, 19}, {Kind::Complex, 20},
                          {Kind::Complex, 22}, {Kind::Complex, 23}, {Kind::Real, 19},
                          {Kind::Real, 21}};
    for (const Case& c : cases)
    {
        const int64_t n = int64_t{1} << c.order;
        const Record roomy(c.kind, c.order, 1);
        std::vector<float> x =
            ffttest::randomFloats(c.kind == Kind::Complex ? 2 * n : n + 2, 1200 + c.order);
        const std::vector<float> reference =
            c.kind == Kind::Complex ? runComplex(roomy, ffttest::kForward, x, kOutOfPlace)
                                    : runReal(roomy, ffttest::kForward, x);
        for (std::size_t misalign : {0u, 8u, 63u})
        {
            SCOPED_TRACE(::testing::Message() << ffttest::kindName(c.kind) << " order " << c.order
                                              << ", " << misalign << " bytes off");
            ffttest::Sizes sizes;
            ASSERT_EQ(ffttest::querySizes(c.kind, c.order, 1, sizes), DspOk);
            vtest::GuardedBuffer<uint8_t> spec(sizes.spec, misalign), init(sizes.init, misalign),
                work(sizes.work, misalign);
            DspFftSpec* record = nullptr;
            ASSERT_EQ(ffttest::initRecord(c.kind, &record, c.order, 1, spec.data(), init.data()),
                      DspOk);
            EXPECT_TRUE(spec.guardsIntact() && init.guardsIntact());
            vtest::GuardedBuffer<float> data(x.size());
            std::memcpy(data.data(), x.data(), x.size() * sizeof(float));
            const DspStatus status =
                c.kind == Kind::Complex
                    ? DspFftForwardComplex(data.data(), data.data(), record, work.data())
                    : DspFftForwardRealConjSymInPlace(data.data(), record, work.data());
            EXPECT_EQ(status, DspOk);
            EXPECT_TRUE(work.guardsIntact() && data.guardsIntact());
            expectSameBits(std::vector<float>(data.data(), data.data() + x.size()), reference,
                           "result");
        }
    }
}

// ---- the orders of gigabytes --------------------------------------------------------------------

TEST_F(FftLargeOrder, ComplexTwentyFourAndTwentyFiveGiB)
{
    for (int order : {24, 25}) checkComplexGiB(order);
}

TEST_F(FftLargeOrder, RealTwentyFiveAndTwentySixGiB)
{
    for (int order : {25, 26}) checkRealGiB(order);
}

// The split levels (26 to 28: each row of the top level is itself split), 2 GiB per array at 28.
TEST_F(FftLargeOrder, DISABLED_ComplexTwentySixToTwentyEightGiB)
{
    for (int order : {26, 27, 28}) checkComplexGiB(order);
}

TEST_F(FftLargeOrder, DISABLED_RealTwentySevenToTwentyNineGiB)
{
    for (int order : {27, 28, 29}) checkRealGiB(order);
}
} // namespace
