// The large-order transforms of the AVX2, AVX-512 and APX levels (complex orders 19 and up, real
// 20 and up) through the public entry points, level by level: against FFTW in double precision
// under every flag, every placement giving the bits of the in-place run (in place, through tiles
// and through the copy take different bit-reversal routes to the same permutation), real records
// scaled once, records in blocks of exactly the queried sizes, and the orders of gigabytes.
// Cases of order 22 and up carry "LargeOrderHeavy" in their names: emulated runs leave them out.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FftApiSupport.h"
#include "FftGigabyteChecks.h"
#include "FftLargeOrderChecks.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/RunnableLevels.h"

namespace
{
using ffttest::expectSameBits;
using ffttest::kDstOff8;
using ffttest::Kind;
using ffttest::kInPlace;
using ffttest::kOutOfPlace;
using ffttest::Placement;
using ffttest::Record;
using ffttest::runComplex;
using ffttest::runReal;

// The engine levels, each forced for the test's scope; a level the processor lacks is skipped.
class FftLargeOrderLevels : public vtest::CodeLevelTest
{
};
INSTANTIATE_TEST_SUITE_P(EngineLevels, FftLargeOrderLevels, ::testing::Values(1, 2, 3),
                         vtest::CodeLevelParamName());

constexpr std::initializer_list<int> kBothDirections = {ffttest::kForward, ffttest::kInverse};

// The complex transform of `order` in the directions given under each flag: the in-place values
// against FFTW times the flag's factor, and every other placement with the in-place bits.
void checkComplex(int order, std::initializer_list<int> flags,
                  std::initializer_list<int> directions = kBothDirections)
{
    ffttest::checkComplexAgainstFftw(order, flags, directions, 1700, kInPlace,
                                     {kOutOfPlace, kDstOff8});
}

TEST_P(FftLargeOrderLevels, ComplexOrderNineteenMatchesFftwUnderEveryFlag)
{
    checkComplex(19, {1, 2, 4, 8});
}

// Leaves of 2^16 and 2^17 points; the levels share the body that runs them, so one level does.
TEST_P(FftLargeOrderLevels, ComplexOrdersTwentyAndTwentyOneMatchFftw)
{
    if (level() != 1) GTEST_SKIP() << "run at the AVX2 level only";
    for (int order : {20, 21}) checkComplex(order, {2});
}

// Order 22: the largest leaves (2^18) and the last order that reverses through tiles out of
// place; order 23: 256 rows, and the copy in 64 MB pieces before the in-place reversal.
TEST_P(FftLargeOrderLevels, ComplexOrdersTwentyTwoAndTwentyThreeLargeOrderHeavy)
{
    checkComplex(22, {4}, {ffttest::kForward});
    checkComplex(23, {1}, {ffttest::kInverse});
}

// The AVX-512 levels run the AVX2 level's operations in the same order (their block transforms
// are the AVX2 kernel's body, the column passes one template): every level gives the AVX2 bits.
TEST_P(FftLargeOrderLevels, SameBitsAsTheAvx2Level)
{
    if (level() == 1) GTEST_SKIP() << "the AVX2 level is the reference";
    if (!vtest::codeLevelRunnable(1)) GTEST_SKIP() << "no AVX2 level to compare with";
    constexpr int kOrder = 19;
    const std::vector<float> x = ffttest::randomFloats(2 << kOrder, 2100);
    for (int sigma : kBothDirections)
    {
        SCOPED_TRACE(sigma < 0 ? "forward" : "inverse");
        const Record mine(Kind::Complex, kOrder, 4);
        const std::vector<float> got = runComplex(mine, sigma, x, kOutOfPlace);
        std::vector<float> want;
        {
            const vtest::ScopedCodeLevel avx2(1);
            const Record reference(Kind::Complex, kOrder, 4);
            want = runComplex(reference, sigma, x, kOutOfPlace);
        }
        expectSameBits(got, want, "against AVX2");
    }
}

// ---- real transforms ----------------------------------------------------------------------------

// Both directions of a real record against FFTW under each flag.
void checkReal(int order, std::initializer_list<int> flags)
{
    ffttest::checkRealAgainstFftw(order, flags, 1800, ffttest::EdgeImaginaries::Unchecked);
}

TEST_P(FftLargeOrderLevels, RealOrdersTwentyAndTwentyOneScaleOnce)
{
    for (int order : {20, 21}) checkReal(order, {1, 2, 4});
}

// ---- record blocks ------------------------------------------------------------------------------

// A record in guarded blocks of exactly the queried sizes, 8 bytes off: built and run without
// touching a guard or allocating, the source kept, with the bits of a record in roomy blocks.
void checkExactBlocks(int order)
{
    SCOPED_TRACE(::testing::Message() << "order " << order);
    const int64_t n = int64_t{1} << order;
    const Record roomy(Kind::Complex, order, 1);
    ASSERT_EQ(roomy.status, DspOk);
    const std::vector<float> x = ffttest::randomFloats(2 * n, 2000 + order);
    const std::vector<float> reference = runComplex(roomy, ffttest::kForward, x, kOutOfPlace);
    ffttest::Sizes sizes;
    ASSERT_EQ(ffttest::querySizes(Kind::Complex, order, 1, sizes), DspOk);
    vtest::GuardedBuffer<uint8_t> spec(sizes.spec, 8), init(sizes.init, 8), work(sizes.work, 8);
    vtest::GuardedBuffer<float> src(x.size()), dst(x.size());
    std::memcpy(src.data(), x.data(), x.size() * sizeof(float));
    DspFftSpec* record = nullptr;
    DspStatus status = -1;
    {
        const vtest::ScopedAllocationCounter allocations;
        status = ffttest::initRecord(Kind::Complex, &record, order, 1, spec.data(), init.data());
        if (status == DspOk)
            status = DspFftForwardComplex(src.data(), dst.data(), record, work.data());
        EXPECT_EQ(allocations.allocations(), 0u);
    }
    ASSERT_EQ(status, DspOk);
    EXPECT_TRUE(spec.guardsIntact() && init.guardsIntact() && work.guardsIntact());
    EXPECT_TRUE(src.guardsIntact() && dst.guardsIntact());
    EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(float)), 0);
    expectSameBits(std::vector<float>(dst.data(), dst.data() + x.size()), reference, "result");
}

TEST_P(FftLargeOrderLevels, RecordsFitBlocksOfTheQueriedSizes)
{
    checkExactBlocks(19);
}

TEST_P(FftLargeOrderLevels, RecordsFitBlocksOfTheQueriedSizesLargeOrderHeavy)
{
    checkExactBlocks(22);
    checkExactBlocks(23);
}
// ---- the orders of gigabytes --------------------------------------------------------------------

// The largest order each level runs: complex 28 and real 29 at AVX2, 27 and 27 at the AVX-512
// levels.
int maxComplexOrder(int level)
{
    return level == 1 ? 28 : 27;
}
int maxRealOrder(int level)
{
    return level == 1 ? 29 : 27;
}

// 256 rows of 2^16 points: spot bins, the round trip and the in-place bits (128 MB arrays).
TEST_P(FftLargeOrderLevels, ComplexTwentyFourLargeOrderHeavyGiB)
{
    ffttest::checkComplexGiB(24);
}

// The larger leaves, and the two-level orders 27 and 28 (256 rows each split into 16 again).
TEST_P(FftLargeOrderLevels, DISABLED_ComplexTwentyFiveAndUpLargeOrderHeavyGiB)
{
    for (int order = 25; order <= maxComplexOrder(level()); ++order)
        ffttest::checkComplexGiB(order);
}

TEST_P(FftLargeOrderLevels, DISABLED_RealTwentyTwoAndUpLargeOrderHeavyGiB)
{
    for (int order = 22; order <= maxRealOrder(level()); ++order) ffttest::checkRealGiB(order);
}
} // namespace
