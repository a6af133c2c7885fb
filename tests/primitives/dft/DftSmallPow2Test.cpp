// The level-1 small power-of-two path: which descriptors its candidate claims (ahead of the
// general committer) and declines, what a commit counts, carves and publishes, the twiddle table,
// and its computes against the double-precision DFT by definition.
#include <pthread.h>
#include <quadmath.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DftTestSupport.h"
#include "dft/DftSmallPow2.h"
#include "support/AllocationCounter.h"
#include "support/FloatBits.h"
#include "support/GuardedBuffer.h"
#include "support/NaiveDft.h"
#include "support/RandomSignal.h"

namespace
{
using namespace dsp;
using Complex = std::complex<double>;

// Each test runs once per level that has a DspDftCommitSmallPow2 copy. level() names that level,
// and every DSP_LEVEL_COPY in the tests resolves to that level's entry.
VTEST_LEVEL_COPY_SUITE(DftSmallPow2, DspDftCommitSmallPow2);

// The five lengths the path claims, in ascending order. The n1/n2 tables and the codelet-table
// indices in the claim test follow this order.
constexpr int64_t kLengths[] = {128, 256, 512, 1024, 2048};
// The sign of the exponent. compute() uses it to choose computeForward or computeBackward, and
// naiveDft takes it as sigma for the reference.
constexpr int kForward = -1, kInverse = 1;

// Room for the largest commit: descriptor, lists, record and the 2048-point twiddle table.
using PathDescriptor = vtest::BuiltDescriptor<40960>;

// Creates a rank-1 descriptor of one length over a 40960-byte record arena, with the level's
// candidate list attached. The domain defaults to complex, the only domain the path claims.
std::unique_ptr<PathDescriptor> makeDescriptor(int level, int64_t length,
                                               int32_t domain = kDftComplex)
{
    return std::make_unique<PathDescriptor>(level, domain, length);
}

// Entry 0 of the level's complex candidate list is this path, so commit's loop tries it before
// anything later in the list.
const DspDftCandidate* pathCandidate(int level)
{
    return DSP_LEVEL_COPY(DspDftCandidateList, level)(kDftComplex)[0];
}

// Meaningful only after this path committed the descriptor. A general-committer record has a
// different layout, and its first int32 is a kind.
const DspDftSmallPow2Record& recordOf(const DspDftDescriptor* d)
{
    return *static_cast<const DspDftSmallPow2Record*>(d->record);
}

// Assigned below as {transformCount, inputDistance, outputDistance}. The record checks that follow
// read those same three values back.
DspDftBatch& batchOf(DspDftDescriptor* d)
{
    return *static_cast<DspDftBatch*>(d->batch.items);
}

// ---- claiming and declining --------------------------------------------------------------------

TEST_P(DftSmallPow2, ClaimsUnscaledComplexLengths128To2048AheadOfTheGeneralCommitter)
{
    // Any fall-through to the general committer would reach the recording inner routines and leave
    // a nonzero call count.
    vtest::ScopedStandIns standIns(level());
    const DspDftCodeletTables tables = DSP_LEVEL_COPY(DspDftCodeletTableSet, level())();
    // N = n1 * n2 for each length: 128 = 8*16, 256 = 16*16, 512 = 32*16, 1024 = 32*32 and 2048 =
    // 64*32.
    const int64_t n1[] = {8, 16, 32, 32, 64}, n2[] = {16, 16, 16, 32, 32};
    for (int i = 0; i < 5; ++i)
    {
        const int64_t n = kLengths[i];
        SCOPED_TRACE(n);
        auto b = makeDescriptor(level(), n);
        DspDftDescriptor* d = b->d;
        // Count 5 and distances N+7 and N+2 are all distinct, so each record field can be traced
        // to its source.
        batchOf(d) = {5, n + 7, n + 2};
        ASSERT_EQ(d->methods->commit(d), kDftOk);
        EXPECT_EQ(vtest::lastInnerCall().calls, 0) << "the general committer ran";
        EXPECT_EQ(d->committedBy, pathCandidate(level()));
        EXPECT_EQ(d->status, kDftCommitted);
        EXPECT_EQ(d->computeForward, DSP_LEVEL_COPY(DspDftForwardSmallPow2, level()));
        EXPECT_EQ(d->computeBackward, DSP_LEVEL_COPY(DspDftInverseSmallPow2, level()));
        EXPECT_EQ(d->threadsInUse, 1);

        // The record right behind the lists, the twiddle table right behind the record.
        const auto* record = static_cast<const unsigned char*>(d->record);
        // The descriptor and its lists fill the first 960 bytes of the spec arena.
        EXPECT_EQ(record, b->arenas.specBase() + 960);
        const DspDftSmallPow2Record& r = recordOf(d);
        EXPECT_EQ(r.inputDistance, n + 7);
        EXPECT_EQ(r.outputDistance, n + 2);
        EXPECT_EQ(r.length, n);
        EXPECT_EQ(r.transformCount, 5);
        // One pass runs the n1-point column codelets and the other runs the n2-point twiddled
        // codelets.
        EXPECT_EQ(r.passCount, 2);
        EXPECT_EQ(r.n1, n1[i]);
        EXPECT_EQ(r.n2, n2[i]);
        // The record itself takes 128 bytes.
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(r.twiddles), record + 128);
        // Picks the column codelet by n1: 8 gives 0, 16 gives 1, 32 gives 2 (for lengths 512 and
        // 1024) and 64 gives 3.
        const DspDftColumnPair& column = tables.column[i == 0 ? 0 : i == 1 ? 1 : i < 4 ? 2 : 3];
        // Picks the twiddled codelet by n2: 16 gives 0 for the first three lengths and 32 gives 1.
        const DspDftTwiddledPair& twiddled = tables.twiddled[i < 3 ? 0 : 1];
        EXPECT_EQ(column.length, r.n1);
        EXPECT_EQ(twiddled.length, r.n2);
        EXPECT_EQ(r.columnForward, column.forward);
        EXPECT_EQ(r.columnInverse, column.inverse);
        EXPECT_EQ(r.twiddledForward, twiddled.forward);
        EXPECT_EQ(r.twiddledInverse, twiddled.inverse);
        // Padding bytes must come out zeroed.
        for (unsigned char byte : r.unused) EXPECT_EQ(byte, 0);
        // Not a fast record: its first field is the input distance, not a kind.
        EXPECT_NE(*static_cast<const int32_t*>(d->record), kDftFastComplex);
    }
}

// One descriptor the candidate must refuse: a label, the length, a change applied after creation,
// and the domain and rank used at creation.
struct DeclineCase
{
    const char* what;
    int64_t length;
    void (*change)(DspDftDescriptor* d);
    int32_t domain = kDftComplex;
    // With rank 2 the creation reads both entries of lengths[], so the second dimension has length
    // 2.
    int32_t rank = 1;
};

void nothing(DspDftDescriptor*) {}

TEST_P(DftSmallPow2, DeclinesWhatItDoesNotServeAndLeavesTheDescriptorUntouched)
{
    // Each case breaks one thing the path needs. The options are a length below 128, above 2048 or
    // not a power of two, a scale other than 1 (NaN included), a non-unit stride, a changed
    // storage code, the real domain, or rank 2.
    const DeclineCase cases[] = {
        {"length 64", 64, nothing},
        {"length 4096", 4096, nothing},
        {"length 1000", 1000, nothing},
        {"forward scale 0.5", 2048, [](DspDftDescriptor* d) { d->forwardScale = 0.5; }},
        {"backward scale 1/N", 256, [](DspDftDescriptor* d) { d->backwardScale = 1.0 / 256; }},
        {"forward scale NaN", 512, [](DspDftDescriptor* d) { d->forwardScale = std::nan(""); }},
        {"backward scale NaN", 512, [](DspDftDescriptor* d) { d->backwardScale = std::nan(""); }},
        {"input stride 2", 1024,
         [](DspDftDescriptor* d)
         { static_cast<DspDftDimension*>(d->dims.items)->inputStride = 2; }},
        {"output stride 2", 1024,
         [](DspDftDescriptor* d)
         { static_cast<DspDftDimension*>(d->dims.items)->outputStride = 2; }},
        {"storage code 40", 128, [](DspDftDescriptor* d) { d->storage = 40; }},
        {"real domain", 256, nothing, kDftReal},
        {"rank 2", 128, nothing, kDftComplex, 2},
    };
    const DspDftCandidate* candidate = pathCandidate(level());
    for (const DeclineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh arenas per case, so the cursor comparison below sees only this case's carving.
        vtest::DftArenas<40960> arenas(kDftBuild);
        DspDftDescriptor* d = nullptr;
        const int64_t lengths[] = {c.length, 2};
        ASSERT_EQ(DSP_LEVEL_COPY(DspDftCreateDescriptor, level())(&d, kDftSingle, c.domain, c.rank,
                                                                  lengths, &arenas.context),
                  0);
        d->candidates = DSP_LEVEL_COPY(DspDftCandidateList, level())(kDftComplex);
        c.change(d);
        // Snapshots the whole descriptor and the spec cursor, so a decline is shown to write no
        // field and carve no memory.
        std::vector<unsigned char> before(sizeof(DspDftDescriptor));
        std::memcpy(before.data(), d, before.size());
        const uintptr_t cursor = arenas.spec.cursor;
        EXPECT_EQ(candidate->tryCommit(candidate, d), kDftDeclined);
        EXPECT_EQ(std::memcmp(before.data(), d, before.size()), 0);
        EXPECT_EQ(arenas.spec.cursor, cursor);

        // Through the commit loop the general committer takes it.
        if (c.domain != kDftComplex) continue;
        vtest::ScopedStandIns standIns(level());
        EXPECT_EQ(d->methods->commit(d), kDftOk);
        // The recording routines counted exactly one call, so the general committer, not this
        // path, built the record.
        EXPECT_EQ(vtest::lastInnerCall().calls, 1);
        ASSERT_NE(d->record, nullptr);
        EXPECT_EQ(*static_cast<const int32_t*>(d->record), kDftFastComplex);
    }
}

// ---- size query, rebuild, release, no memory ---------------------------------------------------

TEST_P(DftSmallPow2, SizeQueryCountsRecordAndTwiddlesAndBuildsNothing)
{
    // Record plus table, computed as 128 + n1 * (n2 - 1) * 16 bytes. For example, 128 gives 128 +
    // 8*15*16 = 2048 and 2048 gives 128 + 64*31*16 = 31872.
    const uintptr_t expected[] = {2048, 3968, 7808, 16000, 31872};
    const DspDftCandidate* candidate = pathCandidate(level());
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(kLengths[i]);
        auto b = makeDescriptor(level(), kLengths[i]);
        DspDftDescriptor* d = b->d;
        // Size-query arenas have a null base, so their cursors only count bytes from zero.
        vtest::DftArenas<> query(kDftSizeQuery);
        d->alloc = &query.context;
        EXPECT_EQ(candidate->tryCommit(candidate, d), kDftOk);
        EXPECT_EQ(query.spec.cursor, expected[i]);
        EXPECT_EQ(query.init.cursor, 0u);
        EXPECT_EQ(query.work.cursor, 0u);
        // A query names the committer but publishes no record or computes and leaves the status
        // uncommitted.
        EXPECT_EQ(d->committedBy, candidate);
        EXPECT_EQ(d->record, nullptr);
        EXPECT_EQ(d->computeForward, nullptr);
        EXPECT_EQ(d->computeBackward, nullptr);
        EXPECT_EQ(d->status, kDftUncommitted);
    }
}

TEST_P(DftSmallPow2, SecondCommitReleasesAndRebuilds)
{
    auto b = makeDescriptor(level(), 1024);
    DspDftDescriptor* d = b->d;
    ASSERT_EQ(d->methods->commit(d), kDftOk);
    auto* first = static_cast<DspDftSmallPow2Record*>(d->record);
    ASSERT_EQ(d->methods->commit(d), kDftOk);
    const auto* second = static_cast<const DspDftSmallPow2Record*>(d->record);
    // The arena is not rewound: the second record lies 16000 bytes after the first, one full
    // 1024-point record plus table.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(second),
              reinterpret_cast<const unsigned char*>(first) + 16000);
    // The first record was released: its codelets and table are gone, its numbers stay.
    EXPECT_EQ(first->columnForward, nullptr);
    EXPECT_EQ(first->columnInverse, nullptr);
    EXPECT_EQ(first->twiddledForward, nullptr);
    EXPECT_EQ(first->twiddledInverse, nullptr);
    EXPECT_EQ(first->twiddles, nullptr);
    EXPECT_EQ(first->length, 1024);
    EXPECT_NE(second->columnForward, nullptr);
    // The first table's bytes are still in the arena after release nulled its pointer: 32 * 31 *
    // 16 = 15872 bytes at the old record + 128.
    EXPECT_EQ(
        std::memcmp(second->twiddles, reinterpret_cast<const unsigned char*>(first) + 128, 15872),
        0)
        << "the same table again";
    EXPECT_EQ(d->status, kDftCommitted);
}

TEST_P(DftSmallPow2, ReleaseUndoesOnlyItsOwnCommit)
{
    const DspDftCandidate* candidate = pathCandidate(level());
    auto b = makeDescriptor(level(), 512);
    DspDftDescriptor* d = b->d;

    // Committed by the general committer: not this path's to release.
    {
        vtest::ScopedStandIns standIns(level());
        // A scale of 0.5 makes this path decline, so the general committer commits instead.
        d->forwardScale = 0.5;
        ASSERT_EQ(d->methods->commit(d), kDftOk);
        const DspDftDescriptor before = *d;
        // Release refuses a descriptor committed by another candidate and leaves every byte as it
        // was.
        EXPECT_EQ(candidate->release(candidate, d), kDftFailed);
        EXPECT_EQ(std::memcmp(&before, d, sizeof before), 0);
        // Undoes the general commit through the descriptor before this path commits it.
        d->uncommit(d);
    }

    d->forwardScale = 1.0;
    ASSERT_EQ(d->methods->commit(d), kDftOk);
    auto* record = static_cast<DspDftSmallPow2Record*>(d->record);
    EXPECT_EQ(candidate->release(candidate, d), kDftOk);
    EXPECT_EQ(d->record, nullptr);
    EXPECT_EQ(d->computeForward, nullptr);
    EXPECT_EQ(d->computeBackward, nullptr);
    EXPECT_EQ(d->status, kDftUncommitted);
    EXPECT_EQ(d->committedBy, candidate) << "the caller's uncommit clears it";
    EXPECT_EQ(record->twiddles, nullptr);
    EXPECT_EQ(record->columnForward, nullptr);

    // Through the descriptor's uncommit entry.
    ASSERT_EQ(d->methods->commit(d), kDftOk);
    d->uncommit(d);
    EXPECT_EQ(d->committedBy, nullptr);
    EXPECT_EQ(d->record, nullptr);
    EXPECT_EQ(d->status, kDftUncommitted);
}

TEST_P(DftSmallPow2, BuildWithoutArenaMemoryFails)
{
    const DspDftCandidate* candidate = pathCandidate(level());
    auto b = makeDescriptor(level(), 256);
    DspDftDescriptor* d = b->d;
    // With a null base the build has nowhere to carve. It returns kDftNoMemory and publishes
    // nothing, yet it has already named itself as committer.
    b->arenas.spec.base = nullptr; // a build over an arena that only counts
    EXPECT_EQ(candidate->tryCommit(candidate, d), kDftNoMemory);
    EXPECT_EQ(d->record, nullptr);
    EXPECT_EQ(d->committedBy, candidate);
    EXPECT_EQ(d->computeForward, nullptr);
    EXPECT_EQ(d->status, kDftUncommitted);
}

// ---- the twiddle table -------------------------------------------------------------------------

// Within one unit in the last place (of the float nearest the exact value) of cos and sin of
// -2 pi k1 r / N, computed in quad precision; stored c, c, s, -s per column of a group. Where the
// exact value is 0 the float keeps the argument's own rounding (pi in double times t), some 1e-16.
TEST_P(DftSmallPow2, TwiddleBlocksHoldCosinesAndSinesWithinOneUlp)
{
    // The walk follows the table layout. For each group g of columns k1 = 4g..4g+3 and each row
    // 1..n2-1 there is one 16-float block. Row 0 is not stored, since exp(0) = 1 and the sizes
    // above count n2-1 rows.
    for (int64_t n : kLengths)
    {
        SCOPED_TRACE(n);
        auto b = makeDescriptor(level(), n);
        ASSERT_EQ(b->d->methods->commit(b->d), kDftOk);
        const DspDftSmallPow2Record& r = recordOf(b->d);
        // Pi to quad precision, so the reference values carry no double rounding.
        const __float128 pi = 4 * atanq(__float128(1));
        const float* block = r.twiddles;
        for (int64_t g = 0; g < r.n1 / 4; ++g)
            for (int64_t row = 1; row < r.n2; ++row, block += 16)
                for (int q = 0; q < 4; ++q)
                {
                    const int64_t k1 = 4 * g + q;
                    const __float128 angle = -2 * pi * (k1 * row) / n;
                    const auto c = static_cast<float>(cosq(angle));
                    const auto s = static_cast<float>(sinq(angle));
                    // One float ulp above |x|, floored at 2^-52 for zero. For example, N = 128, k1
                    // = 4, row = 8 gives angle -pi/2, where cos is exactly 0 but the stored value
                    // carries the argument's rounding.
                    const auto ulp = [](float x) {
                        return std::max(std::nextafter(std::fabs(x), 2.0f) - std::fabs(x),
                                        0x1p-52f);
                    };
                    ASSERT_LE(std::fabs(block[2 * q] - c), ulp(c)) << k1 << " " << row;
                    ASSERT_LE(std::fabs(block[8 + 2 * q] - s), ulp(s)) << k1 << " " << row;
                    // The cosine repeats in the odd slot. The sine partner is its bit-exact
                    // negation, with only the sign bit flipped.
                    ASSERT_EQ(vtest::bitsOf(block[2 * q + 1]), vtest::bitsOf(block[2 * q]));
                    ASSERT_EQ(vtest::bitsOf(block[9 + 2 * q]),
                              vtest::bitsOf(block[8 + 2 * q]) ^ 0x80000000u);
                }
    }
}

// ---- computes ----------------------------------------------------------------------------------

// Single-precision rounding of an N-point transform of values up to sqrt 2 in magnitude.
double tolerance(int64_t n)
{
    // Grows with log2 N passes and sqrt(2N) output magnitude. For example, N = 1024 gives 8 *
    // 1.19e-7 * 10 * 45.25, about 4.3e-4.
    return 8.0 * FLT_EPSILON * std::log2(double(n)) * std::sqrt(2.0 * double(n));
}

// Largest absolute complex error over all bins, reading out as interleaved real and imaginary
// floats.
double maxError(const float* out, const std::vector<Complex>& expected)
{
    double worst = 0.0;
    for (std::size_t k = 0; k < expected.size(); ++k)
        worst = std::max(worst, std::abs(Complex(out[2 * k], out[2 * k + 1]) - expected[k]));
    return worst;
}

// Calls whichever compute the commit published, with the three trailing arguments null.
int32_t compute(DspDftDescriptor* d, int sigma, const float* src, float* dst)
{
    return (sigma == kForward ? d->computeForward : d->computeBackward)(d, src, dst, nullptr,
                                                                        nullptr, nullptr);
}

TEST_P(DftSmallPow2, ComputesMatchTheDftBothWays)
{
    for (int64_t n : kLengths)
        for (int sigma : {kForward, kInverse})
        {
            SCOPED_TRACE(std::to_string(n) + (sigma == kForward ? " forward" : " inverse"));
            auto b = makeDescriptor(level(), n);
            ASSERT_EQ(b->d->methods->commit(b->d), kDftOk);
            // 2N floats make N interleaved complex samples. Seed 11 keeps every run identical.
            const std::vector<float> x = vtest::uniformNoise<float>(std::size_t(2 * n), 11);
            vtest::GuardedBuffer<float> out(std::size_t(2 * n));
            EXPECT_EQ(compute(b->d, sigma, x.data(), out.data()), 0);
            // The reference is the definition summed in double precision.
            EXPECT_LE(maxError(out.data(), vtest::naiveDft(x.data(), int(n), sigma)), tolerance(n));
            EXPECT_TRUE(out.guardsIntact());
        }
}

TEST_P(DftSmallPow2, ImpulsesAndRoundTrips)
{
    for (int64_t n : kLengths)
    {
        SCOPED_TRACE(n);
        auto b = makeDescriptor(level(), n);
        ASSERT_EQ(b->d->methods->commit(b->d), kDftOk);
        std::vector<float> x(std::size_t(2 * n), 0.0f), y(std::size_t(2 * n));
        // A unit impulse at sample 0 transforms to all ones in both directions. The check uses
        // exact equality, not a tolerance.
        x[0] = 1.0f;
        for (int sigma : {kForward, kInverse})
        {
            compute(b->d, sigma, x.data(), y.data());
            for (int64_t k = 0; k < n; ++k)
                ASSERT_TRUE(y[2 * k] == 1.0f && y[2 * k + 1] == 0.0f) << "k = " << k;
        }
        // Float 2 is the real part of sample 1, so the forward transform is e^(-2 pi i k / N) in
        // bin k.
        x[0] = 0.0f, x[2] = 1.0f; // x[1] = 1
        compute(b->d, kForward, x.data(), y.data());
        for (int64_t k = 0; k < n; ++k)
        {
            const Complex expected = std::polar(1.0, -2.0 * M_PI * double(k) / double(n));
            ASSERT_LE(std::abs(Complex(y[2 * k], y[2 * k + 1]) - expected), 4 * FLT_EPSILON)
                << "k = " << k;
        }
        // Neither direction scales: inverse(forward(x)) = N x.
        const std::vector<float> z = vtest::uniformNoise<float>(std::size_t(2 * n), 19);
        std::vector<float> back(std::size_t(2 * n));
        compute(b->d, kForward, z.data(), y.data());
        compute(b->d, kInverse, y.data(), back.data());
        for (int64_t i = 0; i < 2 * n; ++i)
            ASSERT_NEAR(back[i], double(n) * z[i], 2 * tolerance(n) * std::sqrt(double(n)))
                << "float " << i;
    }
}

// In place (a null destination or the source itself) gives the bits of out of place; the output
// offset applies only out of place.
TEST_P(DftSmallPow2, InPlaceMatchesOutOfPlaceBitForBit)
{
    for (int64_t n : kLengths)
        for (int sigma : {kForward, kInverse})
        {
            SCOPED_TRACE(std::to_string(n) + (sigma == kForward ? " forward" : " inverse"));
            auto b = makeDescriptor(level(), n);
            DspDftDescriptor* d = b->d;
            // The offsets count complex samples, so reads start at float 6 and writes start at
            // float 10.
            d->inputOffset = 3;
            d->outputOffset = 5;
            ASSERT_EQ(d->methods->commit(d), kDftOk);
            const std::vector<float> x = vtest::uniformNoise<float>(std::size_t(2 * (n + 3)), 23);
            // Filled with 9 so that any write before the output offset shows.
            std::vector<float> out(std::size_t(2 * (n + 5)), 9.0f);
            compute(d, sigma, x.data(), out.data());
            for (int i = 0; i < 10; ++i) ASSERT_EQ(out[i], 9.0f) << "before the output offset";
            for (bool nullDestination : {true, false})
            {
                std::vector<float> inPlace = x;
                // In place, the input offset applies to both the read and the write. That is why
                // results are compared from float 6 against the out-of-place output from float 10.
                compute(d, sigma, inPlace.data(), nullDestination ? nullptr : inPlace.data());
                for (int i = 0; i < 6; ++i)
                    ASSERT_EQ(inPlace[i], x[i]) << "before the input offset";
                for (int64_t i = 0; i < 2 * n; ++i)
                    ASSERT_EQ(vtest::bitsOf(inPlace[6 + i]), vtest::bitsOf(out[10 + i]))
                        << (nullDestination ? "null destination" : "destination = source")
                        << ", float " << i;
            }
        }
}

// Transform t reads at in + t (input distance) and writes at out + t (output distance); counts of
// 9 run eight in the unrolled loop and one after it; every transform gives the bits of a single
// one.
TEST_P(DftSmallPow2, BatchesHonourCountAndDistances)
{
    for (int64_t n : {int64_t{128}, int64_t{2048}})
        for (int64_t count : {3, 9})
        {
            SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(count));
            // Both distances exceed N, so every transform is followed by a gap that must keep its
            // 9s.
            const int64_t inDistance = n + 5, outDistance = n + 3;
            auto batch = makeDescriptor(level(), n), single = makeDescriptor(level(), n);
            batchOf(batch->d) = {count, inDistance, outDistance};
            ASSERT_EQ(batch->d->methods->commit(batch->d), kDftOk);
            ASSERT_EQ(single->d->methods->commit(single->d), kDftOk);
            const std::vector<float> x =
                vtest::uniformNoise<float>(std::size_t(2 * inDistance * count), 29);
            vtest::GuardedBuffer<float> out(std::size_t(2 * outDistance * count));
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = 9.0f;
            for (int sigma : {kForward, kInverse})
            {
                compute(batch->d, sigma, x.data(), out.data());
                std::vector<float> one(std::size_t(2 * n));
                for (int64_t t = 0; t < count; ++t)
                {
                    // The reference is a count-1 descriptor run on slice t of the same input.
                    compute(single->d, sigma, x.data() + 2 * t * inDistance, one.data());
                    for (int64_t i = 0; i < 2 * n; ++i)
                        ASSERT_EQ(vtest::bitsOf(out[std::size_t(2 * t * outDistance + i)]),
                                  vtest::bitsOf(one[i]))
                            << "transform " << t << ", float " << i;
                    for (int64_t i = 2 * n; i < 2 * outDistance; ++i)
                        ASSERT_EQ(out[std::size_t(2 * t * outDistance + i)], 9.0f)
                            << "gap after transform " << t;
                }
            }
            EXPECT_TRUE(out.guardsIntact());
        }
}

TEST_P(DftSmallPow2, NoTransformsWriteNothing)
{
    // A zero or negative count must still return 0 and leave every output float and guard
    // untouched.
    for (int64_t count : {0, -2})
    {
        auto b = makeDescriptor(level(), 256);
        batchOf(b->d).transformCount = count;
        ASSERT_EQ(b->d->methods->commit(b->d), kDftOk);
        const std::vector<float> x(512, 1.0f);
        vtest::GuardedBuffer<float> out(512);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = 9.0f;
        for (int sigma : {kForward, kInverse})
            EXPECT_EQ(compute(b->d, sigma, x.data(), out.data()), 0);
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 9.0f);
        EXPECT_TRUE(out.guardsIntact());
    }
}

// The 16 KB scratch and 16 KB for the rest; the address sanitizer pads every frame with red zones.
#ifdef __SANITIZE_ADDRESS__
constexpr std::size_t kSmallStack = 256 * 1024;
#else
// Any frame overflow in the small-stack thread below would crash the test process rather than fail
// an assertion.
constexpr std::size_t kSmallStack = 32 * 1024;
#endif

// No allocation at compute time, and the scratch and the codelets' frames fit a small thread stack.
TEST_P(DftSmallPow2, ComputesUseOnlyTheirStack)
{
    std::vector<std::unique_ptr<PathDescriptor>> descriptors;
    for (int64_t n : kLengths)
    {
        descriptors.push_back(makeDescriptor(level(), n));
        ASSERT_EQ(descriptors.back()->d->methods->commit(descriptors.back()->d), kDftOk);
    }
    // 4096 floats hold 2048 complex samples, enough for the largest length. Each smaller length
    // reads and writes a prefix.
    std::vector<float> x = vtest::uniformNoise<float>(4096, 31), y(4096);
    {
        // Counts allocations made while all five lengths run in both directions.
        vtest::ScopedAllocationCounter counter;
        for (auto& b : descriptors)
            for (int sigma : {kForward, kInverse}) compute(b->d, sigma, x.data(), y.data());
        EXPECT_EQ(counter.allocations(), 0u);
    }

    // Carries the descriptors and buffers through pthread_create's void* argument. The lambda
    // captures nothing, so it converts to the C function pointer.
    struct Job
    {
        std::vector<std::unique_ptr<PathDescriptor>>* descriptors;
        float *x, *y;
    } job{&descriptors, x.data(), y.data()};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kSmallStack);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void*
                  {
                      auto* j = static_cast<Job*>(p);
                      for (auto& b : *j->descriptors)
                          for (int sigma : {kForward, kInverse}) compute(b->d, sigma, j->x, j->y);
                      return nullptr;
                  },
                  &job),
              0);
    // Joined before the attribute is destroyed and before descriptors, x and y leave scope, since
    // job points into them.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Computes on one descriptor at once on different buffers give the bits of one at a time.
TEST_P(DftSmallPow2, ConcurrentComputesOnOneDescriptorAgree)
{
    auto b = makeDescriptor(level(), 2048);
    ASSERT_EQ(b->d->methods->commit(b->d), kDftOk);
    const std::vector<float> x = vtest::uniformNoise<float>(4096, 37);
    std::vector<float> expected(4096);
    // The single-threaded result every concurrent output must match bit for bit.
    compute(b->d, kForward, x.data(), expected.data());
    constexpr int kThreads = 4;
    std::vector<std::vector<float>> outs(kThreads, std::vector<float>(4096));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each thread writes only its own buffer; the descriptor and x are shared and only
                // read.
                for (int i = 0; i < 50; ++i) compute(b->d, kForward, x.data(), outs[t].data());
            });
    for (auto& thread : threads) thread.join();
    for (const auto& out : outs)
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), 4096 * sizeof(float)), 0);
}
} // namespace
