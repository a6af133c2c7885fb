// The public FFT at the AVX2, AVX-512 and APX levels, forced level by level: the counts of the size
// queries, values against the naive DFT and FFTW for every flag and placement, round trips, the
// refusals and their result codes, and records in blocks of exactly the reported sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "FftApiSupport.h"
#include "support/AllocationCounter.h"
#include "support/CodeLevels.h"
#include "support/GuardedBuffer.h"
#include "support/RandomSignal.h"
#include "support/RunnableLevels.h"

namespace
{
using namespace ffttest;

// The engine levels, each forced for the test's scope; a level the processor lacks is skipped.
class FftEngineLevels : public vtest::CodeLevelTest
{
};
// Each parameter is a code level forced for one instantiation; the refusal test below treats 1 as
// the AVX2 level and 2 and 3 as the levels whose engine stops at order 27.
INSTANTIATE_TEST_SUITE_P(EngineLevels, FftEngineLevels, ::testing::Values(1, 2, 3),
                         vtest::CodeLevelParamName());

// Complex orders up to this run at every engine level until the large-order transforms land;
// real orders one more.
constexpr int kComplexTop = 18;
// Both tops go to forEachOrderAndFlag in the two DFT tests, so raising one brings more orders
// under the reference-DFT and round-trip checks there.
constexpr int kRealTop = 19;

// The three counts of each case are fixed numbers that must come out the same for every flag and
// for hints 0, 1 and -5.
TEST_P(FftEngineLevels, SizeQueriesGiveTheFixedCountsAndIgnoreTheHint)
{
    struct Case
    {
        Kind kind;
        int order;
        Sizes want;
    };
    // Each triple is spec, init, work bytes. Complex orders 0 and 6 need no work buffer and order
    // 7 needs 1152 bytes. Real order 5 needs none and order 6 needs 384. None of these orders
    // needs an initialisation buffer.
    const Case cases[] = {
        {Kind::Complex, 0, {2064, 0, 0}},    {Kind::Complex, 6, {3072, 0, 0}},
        {Kind::Complex, 7, {4096, 0, 1152}}, {Kind::Complex, 10, {18432, 0, 8320}},
        {Kind::Real, 5, {2336, 0, 0}},       {Kind::Real, 6, {2624, 0, 384}},
        {Kind::Real, 10, {11264, 0, 4224}},
    };
    for (const Case& c : cases)
        for (int flag : kFlags)
            for (int hint : {0, 1, -5})
            {
                Sizes s;
                ASSERT_EQ(querySizes(c.kind, c.order, flag, s, hint), DspOk);
                EXPECT_TRUE(s == c.want) << kindName(c.kind) << " order " << c.order << ": "
                                         << s.spec << ", " << s.init << ", " << s.work;
            }
    // Measured counts do not depend on the hint either.
    for (Kind kind : {Kind::Complex, Kind::Real})
    {
        // Order 14 with flag 4 has a nonzero init count, which EXPECT_GT checks. Unlike the table
        // above it is compared only between hints 0 and 77, not with fixed numbers.
        Sizes a, b;
        ASSERT_EQ(querySizes(kind, 14, 4, a, 0), DspOk);
        ASSERT_EQ(querySizes(kind, 14, 4, b, 77), DspOk);
        EXPECT_TRUE(a == b);
        EXPECT_GT(a.init, 0);
    }
}

TEST_P(FftEngineLevels, OrdersTheEngineRefusesFailWithBareSlack)
{
    // The AVX2 level runs every complex order the entry points accept (up to 28) and real orders
    // up to 28: the size query answers real order 29, the initialisation refuses it. The AVX-512
    // levels stop at 27: their engine refuses complex 28 and real 28 and 29 with bare slack.
    struct Case
    {
        Kind kind;
        int order;
        DspStatus query, init;
    };
    // At level 1 only real order 29 fails: the query answers DspOk and the initialisation returns
    // DspErrFftOrder. At levels 2 and 3, complex 28 and real 28 fail both calls with DspErrEngine.
    // Real 29 fails the query with DspErrEngine and the initialisation with DspErrFftOrder.
    const std::vector<Case> refused =
        level() == 1 ? std::vector<Case>{{Kind::Real, 29, DspOk, DspErrFftOrder}}
                     : std::vector<Case>{{Kind::Complex, 28, DspErrEngine, DspErrEngine},
                                         {Kind::Real, 28, DspErrEngine, DspErrEngine},
                                         {Kind::Real, 29, DspErrEngine, DspErrFftOrder}};
    for (const Case& c : refused)
    {
        SCOPED_TRACE(::testing::Message() << kindName(c.kind) << " order " << c.order);
        Sizes s;
        EXPECT_EQ(querySizes(c.kind, c.order, 1, s), c.query);
        // A refused query still writes 64 spec bytes, no init bytes and 64 work bytes. This is the
        // bare slack of the test's name; the counts of a successful query are not checked here.
        if (c.query != DspOk)
        {
            EXPECT_TRUE(s == (Sizes{64, 0, 64}));
        }
        // The initialisation gets a 64 KiB block and no initialisation buffer. The expected code
        // is the case's own, whatever the query returned.
        std::vector<uint8_t> memory(1 << 16);
        DspFftSpec* spec = nullptr;
        EXPECT_EQ(initRecord(c.kind, &spec, c.order, 1, memory.data(), nullptr), c.init);
    }
}

// Forward and inverse of every flag, in and out of place, against the double-precision DFT.
TEST_P(FftEngineLevels, ComplexTransformsMatchTheDft)
{
    forEachOrderAndFlag(
        kComplexTop,
        [&](int order, int flag)
        {
            // The fourth argument follows the order through 0 to 63, so successive orders get
            // different values. The real test uses (7 * order) % 64 for the same purpose.
            Record r(Kind::Complex, order, flag, order % 64);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            // This is 2n floats, n interleaved complex values. Seeding with the order gives each
            // order its own signal.
            const auto x = vtest::uniformNoise<float>(2 * n, order);
            for (int sigma : {kForward, kInverse})
            {
                const auto entry = sigma == kForward ? DspFftForwardComplex : DspFftInverseComplex;
                // The out-of-place and in-place calls share the record and the work buffer. The
                // EXPECT_EQ below demands identical floats, not a tolerance.
                std::vector<float> out(2 * n), inPlace = x;
                ASSERT_EQ(entry(x.data(), out.data(), r.record, r.work.data()), DspOk);
                ASSERT_EQ(entry(inPlace.data(), inPlace.data(), r.record, r.work.data()), DspOk);
                // The flag's gain for this direction is folded into the reference, so one
                // tolerance covers every flag.
                const auto want =
                    referenceDft(x.data(), order, sigma, flagScale(flag, sigma, order));
                EXPECT_LT(relativeError(out.data(), want), tolerance(order)) << "sigma " << sigma;
                EXPECT_EQ(out, inPlace) << "in place differs from out of place, sigma " << sigma;
            }
        });
}

// The real forward leaves the conjugate-symmetric spectrum of N + 2 floats, with zeros in floats 1
// and N + 1; the inverse reads it back and ignores those two floats.
TEST_P(FftEngineLevels, RealTransformsMatchTheDft)
{
    // Floats 1 and N + 1 are set to NaN before the inverse. Any read of them would spread NaN into
    // the output and fail the bound.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    forEachOrderAndFlag(
        kRealTop,
        [&](int order, int flag)
        {
            Record r(Kind::Real, order, flag, (7 * order) % 64);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            const auto x = vtest::uniformNoise<float>(n, 50 + order);
            // x is followed by two floats of 3.0, giving N + 2 floats. The forward must overwrite
            // float N + 1 with zero, and float 1, which held x[1], must also become 0.
            std::vector<float> buffer(x);
            buffer.resize(n + 2, 3.0f);
            ASSERT_EQ(DspFftForwardRealConjSymInPlace(buffer.data(), r.record, r.work.data()),
                      DspOk);
            // The samples go into the even slots with zero imaginary parts, so the complex
            // reference gives the real signal's spectrum. Only bins 0 to N/2 are kept. For
            // example, order 3 gives 5 bins, matching the 10 floats of buffer.
            std::vector<float> asComplex(2 * n, 0.0f);
            for (int j = 0; j < n; ++j) asComplex[2 * j] = x[j];
            auto want =
                referenceDft(asComplex.data(), order, kForward, flagScale(flag, kForward, order));
            want.resize(n / 2 + 1);
            EXPECT_LT(relativeError(buffer.data(), want), tolerance(order));
            EXPECT_EQ(buffer[1], 0.0f);
            if (n >= 2) // one point: R[0], 0 and nothing more
            {
                EXPECT_EQ(buffer[n + 1], 0.0f);
            }

            // Inverse: x times the flag's gains, whatever floats 1 and N + 1 hold.
            buffer[1] = buffer[n + 1] = nan;
            ASSERT_EQ(DspFftInverseRealConjSymInPlace(buffer.data(), r.record, r.work.data()),
                      DspOk);
            // Using the scales the level-0 head records for each flag: flag 1 gives 1/N · 1 · N =
            // 1, flag 4 gives (1/√N)² · N = 1, and flag 8 gives N. The error bound therefore grows
            // with the gain.
            const double gain =
                flagScale(flag, kForward, order) * flagScale(flag, kInverse, order) * n;
            double worst = 0.0;
            for (int j = 0; j < n; ++j) worst = std::max(worst, std::abs(buffer[j] - gain * x[j]));
            EXPECT_LT(worst, 4.0 * gain * tolerance(order));
        });
}

TEST_P(FftEngineLevels, ComplexRoundTripsGiveTheInputOrNTimesIt)
{
    // Orders 0 and 5 fall where the size queries report no work buffer, and 9 and 11 where they
    // report one. Every flag is run at each order.
    for (int order : {0, 5, 9, 11, 16})
        for (int flag : kFlags)
        {
            SCOPED_TRACE(::testing::Message() << "order " << order << " flag " << flag);
            Record r(Kind::Complex, order, flag);
            ASSERT_EQ(r.status, DspOk);
            const int n = 1 << order;
            const auto x = vtest::uniformNoise<float>(2 * n, 9);
            std::vector<float> y(2 * n);
            ASSERT_EQ(DspFftForwardComplex(x.data(), y.data(), r.record, r.work.data()), DspOk);
            ASSERT_EQ(DspFftInverseComplex(y.data(), y.data(), r.record, r.work.data()), DspOk);
            // Only flag 8 leaves both directions unscaled, so its round trip returns N · x. Each
            // of flags 1, 2 and 4 divides by N once in total.
            const double gain = flag == 8 ? n : 1.0;
            for (int i = 0; i < 2 * n; ++i)
                ASSERT_NEAR(y[i], gain * x[i], 4.0 * gain * tolerance(order)) << i;
        }
}

// ---- failures -----------------------------------------------------------------------------------

TEST_P(FftEngineLevels, BadInputGetsItsResultCode)
{
    Sizes s;
    EXPECT_EQ(DspFftGetSizeComplex(31, 1, 0, &s.spec, &s.init, &s.work), DspErrFftOrder);
    EXPECT_EQ(DspFftGetSizeComplex(-1, 1, 0, &s.spec, &s.init, &s.work), DspErrFftOrder);
    EXPECT_EQ(DspFftGetSizeComplex(4, 1, 0, nullptr, &s.init, &s.work), DspErrNullPointer);
    // Complex 29 and real 30 fail on the order even with the bad flag 3, while real 29 passes the
    // order check and fails on the flag. The order is checked before the flag, and real orders
    // reach one higher.
    EXPECT_EQ(DspFftGetSizeComplex(29, 3, 0, &s.spec, &s.init, &s.work), DspErrFftOrder);
    EXPECT_EQ(DspFftGetSizeReal(30, 3, 0, &s.spec, &s.init, &s.work), DspErrFftOrder);
    EXPECT_EQ(DspFftGetSizeReal(29, 3, 0, &s.spec, &s.init, &s.work), DspErrFftFlag);
    EXPECT_EQ(DspFftGetSizeComplex(4, 0, 0, &s.spec, &s.init, &s.work), DspErrFftFlag);
    // Argument errors leave every count unwritten. The engine refusals above, by contrast, write
    // 64, 0 and 64.
    EXPECT_TRUE(s == Sizes{});

    std::vector<uint8_t> memory(1 << 16);
    DspFftSpec* spec = nullptr;
    EXPECT_EQ(DspFftInitComplex(nullptr, 4, 1, 0, memory.data(), nullptr), DspErrNullPointer);
    EXPECT_EQ(DspFftInitComplex(&spec, 29, 1, 0, memory.data(), nullptr), DspErrFftOrder);
    EXPECT_EQ(DspFftInitReal(&spec, 29, 1, 0, memory.data(), nullptr), DspErrFftOrder);
    EXPECT_EQ(DspFftInitComplex(&spec, 4, 1, 0, nullptr, nullptr), DspErrNullPointer);
    EXPECT_EQ(DspFftInitComplex(&spec, 4, 5, 0, memory.data(), nullptr), DspErrFftFlag);
    // None of the five refused initialisations writes the record pointer: the null out-pointer,
    // order 29, the null memory or the bad flag 5.
    EXPECT_EQ(spec, nullptr);
    // A missing initialisation buffer: the record pointer is still written; every transform fails.
    EXPECT_EQ(DspFftInitComplex(&spec, 13, 1, 0, memory.data(), nullptr), DspErrNullPointer);
    ASSERT_NE(spec, nullptr);
    // Both vectors hold 2 << 13 floats, 8192 complex values. y starts at 6.0 so that the last
    // check shows no refused call wrote into it.
    std::vector<float> x(2 << 13, 1.0f), y(2 << 13, 6.0f);
    std::vector<uint8_t> work(1 << 17);
    EXPECT_EQ(DspFftForwardComplex(x.data(), y.data(), spec, work.data()), DspErrEngine);
    EXPECT_EQ(DspFftInverseComplex(x.data(), y.data(), spec, work.data()), DspErrEngine);
    // The real initialisation reuses the same memory and pointer. It again writes a record that
    // the real transforms then refuse with DspErrEngine.
    EXPECT_EQ(DspFftInitReal(&spec, 13, 1, 0, memory.data(), nullptr), DspErrNullPointer);
    EXPECT_EQ(DspFftForwardRealConjSymInPlace(y.data(), spec, work.data()), DspErrEngine);
    EXPECT_EQ(DspFftInverseRealConjSymInPlace(y.data(), spec, work.data()), DspErrEngine);

    // Flag 2 records of both kinds let each entry be handed the other kind's record, which gives
    // DspErrBadContext.
    Record complex(Kind::Complex, 12, 2), real(Kind::Real, 12, 2);
    ASSERT_EQ(complex.status, DspOk);
    ASSERT_EQ(real.status, DspOk);
    EXPECT_EQ(DspFftForwardComplex(x.data(), y.data(), nullptr, work.data()), DspErrNullPointer);
    EXPECT_EQ(DspFftForwardComplex(nullptr, y.data(), complex.record, work.data()),
              DspErrNullPointer);
    EXPECT_EQ(DspFftForwardComplex(x.data(), nullptr, complex.record, work.data()),
              DspErrNullPointer);
    EXPECT_EQ(DspFftForwardComplex(x.data(), y.data(), complex.record, nullptr), DspErrNullPointer);
    EXPECT_EQ(DspFftForwardComplex(x.data(), y.data(), real.record, work.data()), DspErrBadContext);
    EXPECT_EQ(DspFftForwardRealConjSymInPlace(nullptr, real.record, work.data()),
              DspErrNullPointer);
    EXPECT_EQ(DspFftForwardRealConjSymInPlace(y.data(), complex.record, work.data()),
              DspErrBadContext);
    EXPECT_EQ(DspFftInverseRealConjSymInPlace(y.data(), real.record, nullptr), DspErrNullPointer);
    // y went through every refused call above, including in-place real ones, and must still hold
    // only 6.0.
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 6.0f; }));
}

// ---- exact blocks -------------------------------------------------------------------------------

// A record in guarded blocks of exactly the reported sizes, `misalign` bytes past a boundary.
struct GuardedRecord
{
    Sizes sizes;
    // The buffers are created only after the query succeeds, since their sizes come from it. Each
    // sits `misalign` bytes past a boundary.
    std::unique_ptr<vtest::GuardedBuffer<uint8_t>> spec, init, work;
    DspFftSpec* record = nullptr;
    // If the query fails, status keeps its code and no buffer is made. runExact asserts DspOk
    // before touching them.
    DspStatus status = -1;

    GuardedRecord(Kind kind, int order, int flag, int misalign)
    {
        status = querySizes(kind, order, flag, sizes);
        if (status != DspOk) return;
        spec = std::make_unique<vtest::GuardedBuffer<uint8_t>>(sizes.spec, misalign);
        init = std::make_unique<vtest::GuardedBuffer<uint8_t>>(sizes.init, misalign);
        work = std::make_unique<vtest::GuardedBuffer<uint8_t>>(sizes.work, misalign);
        // A zero init count passes a null pointer instead of an empty block; workData does the
        // same for the work buffer.
        status = initRecord(kind, &record, order, flag, spec->data(),
                            sizes.init > 0 ? init->data() : nullptr);
    }
    uint8_t* workData() { return sizes.work > 0 ? work->data() : nullptr; }
    bool intact() const
    {
        return spec->guardsIntact() && init->guardsIntact() && work->guardsIntact();
    }
};

// Runs one forward transform before and one after the init buffer is flooded with NaN. The two
// outputs must match bit for bit, neither run may allocate, and no guard may change.
void runExact(Kind kind, int order, int flag, int misalign)
{
    SCOPED_TRACE(::testing::Message() << kindName(kind) << " order " << order << " flag " << flag
                                      << " misalignment " << misalign);
    GuardedRecord r(kind, order, flag, misalign);
    ASSERT_EQ(r.status, DspOk);
    const int n = 1 << order;
    // A complex transform uses 2n floats and a real one n + 2. For example, order 3 gives 16 or
    // 10.
    const int floats = kind == Kind::Complex ? 2 * n : n + 2;
    const auto x = vtest::uniformNoise<float>(floats, 4);
    const auto run = [&](std::vector<float>& out)
    {
        // The complex call writes out from x out of place. The real call transforms this copy in
        // place.
        out = x;
        vtest::ScopedAllocationCounter counter;
        if (kind == Kind::Complex)
            EXPECT_EQ(DspFftForwardComplex(x.data(), out.data(), r.record, r.workData()), DspOk);
        else
            EXPECT_EQ(DspFftForwardRealConjSymInPlace(out.data(), r.record, r.workData()), DspOk);
        EXPECT_EQ(counter.allocations(), 0u);
    };
    std::vector<float> before, after;
    run(before);
    // The initialisation buffer is scratch: nothing reads it after the initialisation.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only whole 4-byte floats are poisoned. For an init size of 10, the floats at offsets 0 and 4
    // are written and bytes 8 and 9 keep their contents.
    for (int32_t i = 0; i + 4 <= r.sizes.init; i += 4) std::memcpy(r.init->data() + i, &nan, 4);
    run(after);
    // memcmp compares bits, so a NaN read from the init buffer would show even where float
    // equality could not.
    EXPECT_EQ(0, std::memcmp(before.data(), after.data(), sizeof(float) * floats));
    EXPECT_TRUE(r.intact());
}

// Every misalignment 0 to 63 is tried. Orders 0 to 10 run both kinds with flags 2 and 8, and the
// larger orders run with flag 8 only.
TEST_P(FftEngineLevels, RecordsFitBlocksOfExactlyTheReportedSizes)
{
    for (int misalign = 0; misalign < 64; ++misalign)
    {
        for (int order = 0; order <= 10; ++order)
            for (int flag : {2, 8})
                for (Kind kind : {Kind::Complex, Kind::Real}) runExact(kind, order, flag, misalign);
        for (int order : {11, 17, 18}) runExact(Kind::Complex, order, 8, misalign);
        for (int order : {12, 19}) runExact(Kind::Real, order, 8, misalign);
    }
}
} // namespace
