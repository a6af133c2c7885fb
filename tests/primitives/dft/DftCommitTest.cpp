// The commit loop over test candidates, and the general complex and real committers over stand-in
// inner routines: what they count, carve, hand the inner routines, publish and compute.
#include <atomic>
#include <thread>
#include <vector>

#include "DftTestSupport.h"
#include "MixedComplexTestSupport.h"
#include "MixedRealTestSupport.h"
#include "core/DspTestSeams.h"
#include "support/AllocationCounter.h"

namespace
{
using namespace dsp;
using vtest::BuiltDescriptor;
using vtest::DftArenas;
using vtest::innerAnswer;
using vtest::lastInnerCall;

// Every TEST_P below runs once per code level; inside a test, level() gives that level and copy is
// the creator, called with a descriptor pointer, precision, domain, rank, lengths and allocation
// context.
VTEST_DFT_SUITE(DftCommit);

// The last entry of a null-terminated candidate list: the domain's general committer.
const DspDftCandidate* lastCandidate(const DspDftCandidate* const* list)
{
    while (list[1]) ++list;
    // The list must hold at least one entry. The walk stops once the following slot is null, so
    // for {A, B, null} it returns B.
    return list[0];
}

// ---- the commit loop ---------------------------------------------------------------------------

std::vector<int>& triedCandidates()
{
    // Each thread keeps its own record of tried ids, so a commit on another thread cannot add ids
    // to the list that a test clears and then compares.
    thread_local std::vector<int> tried;
    return tried;
}

// Each instantiation records its Id, then answers Result. The loop test reads 0 as an acceptance,
// 100 as a decline, and 5 or 1 as a failure.
template <int Id, int32_t Result> int32_t answer(const DspDftCandidate*, DspDftDescriptor*)
{
    triedCandidates().push_back(Id);
    return Result;
}

constexpr DspDftCandidate kDecline0{answer<0, 100>, nullptr};
constexpr DspDftCandidate kDecline1{answer<1, 100>, nullptr};
constexpr DspDftCandidate kAccept1{answer<1, 0>, nullptr};
constexpr DspDftCandidate kAccept2{answer<2, 0>, nullptr};
constexpr DspDftCandidate kFail0{answer<0, 5>, nullptr};
constexpr DspDftCandidate kFail1{answer<1, 1>, nullptr};

// One commit-loop scenario: the candidates in order, the status commit must return, and the ids
// that must be tried, in the order tried.
struct LoopCase
{
    std::vector<const DspDftCandidate*> list; // without the terminating null
    int32_t result;
    std::vector<int> tried;
};

// Commit returns at the first 0. If nothing accepts, it returns 3 after a final decline, or the
// final candidate's own status after a final failure. For {kDecline0, kFail1} it tries 0 then 1
// and returns 1.
TEST_P(DftCommit, LoopTriesCandidatesInOrderUntilOneAccepts)
{
    const LoopCase cases[] = {
        {{&kDecline0, &kAccept1, &kAccept2}, 0, {0, 1}},
        {{&kFail0, &kAccept1}, 0, {0, 1}},     // an earlier failure is forgotten
        {{&kDecline0, &kDecline1}, 3, {0, 1}}, // a last decline: nobody accepted
        {{&kFail0, &kDecline1}, 3, {0, 1}},
        {{&kDecline0, &kFail1}, 1, {0, 1}}, // a last failure: its own status
        {{&kAccept2}, 0, {2}},
        {{}, 3, {}}, // an empty list commits nothing
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "case of " << c.list.size() << " candidates");
        BuiltDescriptor<> b(level(), kDftComplex, 16);
        // The case's list is copied and given the null terminator the loop walks to. The copy
        // outlives the commit because it lives for the whole iteration.
        std::vector<const DspDftCandidate*> list = c.list;
        list.push_back(nullptr);
        b.d->candidates = list.data();
        // Cleared before each commit so the comparison sees only this commit's attempts.
        triedCandidates().clear();
        EXPECT_EQ(b.d->methods->commit(b.d), c.result);
        EXPECT_EQ(triedCandidates(), c.tried);
        // Every outcome leaves one thread in use, including an empty list and a failure.
        EXPECT_EQ(b.d->threadsInUse, 1);
    }
    BuiltDescriptor<> b(level(), kDftComplex, 16);
    // With no list at all, commitAgain answers 3 and leaves the descriptor uncommitted.
    b.d->candidates = nullptr;
    EXPECT_EQ(b.d->methods->commitAgain(b.d), 3);
    EXPECT_EQ(b.d->threadsInUse, 1);
    EXPECT_EQ(b.d->status, kDftUncommitted);
}

// Each domain's list ends with its general committer; at level 1 the small power-of-two codelet
// path comes first in the complex list.
TEST_P(DftCommit, EachDomainListEndsWithItsGeneralCommitter)
{
    const auto list = DSP_LEVEL_COPY(DspDftCandidateList, level());
    const auto smallPow2 = DSP_LEVEL_COPY(DspDftCommitSmallPow2, level());
    for (int32_t domain : {kDftComplex, kDftReal})
    {
        const DspDftCandidate* const* l = list(domain);
        ASSERT_NE(l, nullptr);
        // Two entries are expected only for the complex domain at a level that has the codelet
        // committer. If smallPow2 is null, both domains expect one entry, the general committer
        // alone.
        const int expected = domain == kDftComplex && smallPow2 ? 2 : 1;
        for (int i = 0; i < expected; ++i)
        {
            ASSERT_NE(l[i], nullptr);
            EXPECT_NE(l[i]->tryCommit, nullptr);
            EXPECT_NE(l[i]->release, nullptr);
        }
        // The terminator must follow right after the expected entries, so no extra candidate hides
        // behind them.
        EXPECT_EQ(l[expected], nullptr);
        if (expected == 2)
        {
            // When there are two entries, the codelet path's committer must be tried first, ahead
            // of the general one.
            EXPECT_EQ(l[0]->tryCommit, smallPow2);
        }
    }
    // The two domains end with different general committers.
    EXPECT_NE(lastCandidate(list(kDftComplex)), lastCandidate(list(kDftReal)));
    // A domain code that is neither complex nor real gets no list.
    EXPECT_EQ(list(34), nullptr);
}

// ---- maps --------------------------------------------------------------------------------------

TEST_P(DftCommit, StatusMapAndScaleFlag)
{
    const auto map = DSP_LEVEL_COPY(DspDftMapStatus, level());
    // Only inner codes 0, -9 and -8 keep their own outer statuses (0, 1 and 3). Every other code
    // checked, negative or positive, collapses to 7.
    for (const auto& [inner, outer] : {std::pair{0, 0},
                                       {-9, 1},
                                       {-8, 3},
                                       {-13, 7},
                                       {-17, 7},
                                       {-18, 7},
                                       {-6, 7},
                                       {6, 7},
                                       {-2, 7}})
        EXPECT_EQ(map(inner), outer) << inner;

    // scaleFlag answers whether the scale pair has a flag, and writes the flag only when it does,
    // so the -1 placed in the output survives a refusal. A null output pointer changes nothing in
    // the answer.
    const auto scaleFlag = DSP_LEVEL_COPY(DspDftScaleFlag, level());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct ScaleCase
    {
        double forward, backward;
        int32_t flag; // 0: not representable
    };
    // The flag is 8 when both scales are 1, 1 when only forward differs, 2 when only backward
    // differs, and 4 when both differ and are equal. NaN counts as different from 1, so (1, NaN)
    // gives 2. Since NaN differs from NaN, (NaN, NaN) has no flag, like (0.5, 0.25).
    const ScaleCase cases[] = {{1.0, 1.0, 8}, {1.0, 0.5, 2}, {0.5, 1.0, 1},
                               {0.7, 1.0, 1}, {0.5, 0.5, 4}, {0.5, 0.25, 0},
                               {nan, nan, 0}, {1.0, nan, 2}, {nan, 1.0, 1}};
    for (const ScaleCase& c : cases)
    {
        // A zeroed descriptor carrying only the two scales is enough for scaleFlag in every case
        // here.
        DspDftDescriptor d{};
        d.forwardScale = c.forward, d.backwardScale = c.backward;
        int32_t flag = -1;
        EXPECT_EQ(scaleFlag(&d, &flag), c.flag != 0) << c.forward << ", " << c.backward;
        EXPECT_EQ(flag, c.flag != 0 ? c.flag : -1) << c.forward << ", " << c.backward;
        EXPECT_EQ(scaleFlag(&d, nullptr), c.flag != 0);
    }
}

// ---- committers on stand-ins -------------------------------------------------------------------

struct CommitterCase
{
    int32_t domain;
    int64_t length;
    // Powers of two hand the inner routines their order (1024 gives 10, 1 gives 0). Other lengths
    // hand the length itself (3 gives 3).
    int32_t orderOrLength; // what the inner routines receive
    bool pow2;
};

const CommitterCase kCommitterCases[] = {
    {kDftComplex, 1024, 10, true}, {kDftComplex, 1, 0, true}, {kDftComplex, 3, 3, false},
    {kDftReal, 1024, 10, true},    {kDftReal, 1, 0, true},    {kDftReal, 3, 3, false},
};

std::string describe(const CommitterCase& c)
{
    return (c.domain == kDftReal ? "real " : "complex ") + std::to_string(c.length);
}

// The bytes a committer carves for its own record at the spec cursor, before the inner routine's
// memory. The size query and build tests check cursors against these values.
uintptr_t recordBytes(int32_t domain)
{
    return domain == kDftReal ? 128 : 64;
}

// In a size query, commit only advances the arena cursors. The spec cursor grows by the record
// plus the inner spec size rounded up to 64 bytes (100 becomes 128). The init and work sizes are
// rounded the same way (65 becomes 128, 1 becomes 64).
TEST_P(DftCommit, SizeQueryAddsTheRecordAndTheRoundedInnerCounts)
{
    vtest::ScopedStandIns standIns(level());
    for (const CommitterCase& c : kCommitterCases)
    {
        SCOPED_TRACE(describe(c));
        lastInnerCall() = {};
        DftArenas<> arenas(kDftSizeQuery);
        alignas(64) DspDftDescriptor block{};
        DspDftDimension dim{};
        DspDftBatch batch{};
        block.dims.items = &dim, block.batch.items = &batch;
        DspDftDescriptor* d = &block;
        // The descriptor is created in place in the stack block, whose dims and batch items must
        // already point at storage before creation fills them.
        ASSERT_EQ(copy(&d, kDftSingle, c.domain, 1, &c.length, &arenas.context), 0);
        d->candidates = DSP_LEVEL_COPY(DspDftCandidateList, level())(c.domain);
        // The hint of 9 set here is not forwarded: the inner call must see hint 0.
        d->hint = 9;
        d->forwardScale = 0.25; // flag 1
        // A snapshot of the whole block, so the check after commit catches any field commit should
        // have left alone.
        const DspDftDescriptor before = block;

        ASSERT_EQ(d->methods->commit(d), 0);
        EXPECT_EQ(arenas.spec.cursor, 960 + recordBytes(c.domain) + 128); // up64(100)
        EXPECT_EQ(arenas.init.cursor, 128u);                              // up64(65)
        EXPECT_EQ(arenas.work.cursor, 64u);                               // up64(1)
        EXPECT_EQ(lastInnerCall().orderOrLength, c.orderOrLength);
        EXPECT_EQ(lastInnerCall().flag, 1);
        EXPECT_EQ(lastInnerCall().hint, 0);
        EXPECT_EQ(lastInnerCall().calls, 1);

        // Nothing but the thread count changes in the descriptor.
        DspDftDescriptor after = block;
        // Copying threadsInUse back lets memcmp compare every other byte of the descriptor.
        after.threadsInUse = before.threadsInUse;
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);

        // A failing size query counts the record only.
        arenas.spec.cursor = arenas.init.cursor = arenas.work.cursor = 0;
        innerAnswer().size = DspErrFftFlag;
        EXPECT_EQ(d->methods->commit(d), 7);
        EXPECT_EQ(arenas.spec.cursor, recordBytes(c.domain));
        EXPECT_EQ(arenas.init.cursor, 0u);
        EXPECT_EQ(arenas.work.cursor, 0u);
        innerAnswer().size = 0;
    }
}

// The compute entry index each layout code reaches, forward and backward; see standInEntries.
int realEntryIndex(int64_t layout, bool forward, bool pow2)
{
    // Each layout takes two consecutive entries, forward then backward, from a base of 10 for
    // powers of two and 20 otherwise. A backward power-of-two ConjSym call gives 10 + 0 + 1 = 11.
    return (pow2 ? 10 : 20) + 2 * static_cast<int>(layout - kDftLayoutConjSym) + (forward ? 0 : 1);
}

TEST_P(DftCommit, BuildPlacesTheRecordFillsItsSlotsAndPublishes)
{
    vtest::ScopedStandIns standIns(level());
    const vtest::InnerCall& call = lastInnerCall();
    const DspDftInnerEntries& s = vtest::standInEntries();
    for (const CommitterCase& c : kCommitterCases)
    {
        SCOPED_TRACE(describe(c));
        BuiltDescriptor<> b(level(), c.domain, c.length);
        DspDftDescriptor* d = b.d;
        // The record is expected at this cursor. Its 128 bytes are filled before commit, so the
        // record's fields must come from commit itself.
        unsigned char* const cursor = b.arenas.specBase() + 960;
        std::memset(cursor, 0xCD, 128);
        d->forwardScale = d->backwardScale = 0.5; // flag 4

        ASSERT_EQ(d->methods->commit(d), 0);
        // Only the record stays carved on the spec arena. The inner routine gets the memory right
        // after it, as the check on call.memory shows.
        EXPECT_EQ(b.arenas.specUsed(), 960 + recordBytes(c.domain)); // the record only
        // The init cursor ends where it started: the init buffer is handed to the inner routine
        // for the build and not kept.
        EXPECT_EQ(b.arenas.init.cursor, reinterpret_cast<uintptr_t>(b.arenas.initMemory.data()));
        EXPECT_EQ(call.orderOrLength, c.orderOrLength);
        EXPECT_EQ(call.flag, 4);
        EXPECT_EQ(call.hint, 0);
        EXPECT_EQ(call.memory, cursor + recordBytes(c.domain));
        EXPECT_EQ(call.initBuffer, b.arenas.initMemory.data());

        EXPECT_EQ(d->record, static_cast<void*>(cursor));
        EXPECT_EQ(d->status, kDftCommitted);
        // A general committer publishes with committedBy left null.
        EXPECT_EQ(d->committedBy, nullptr);
        ASSERT_NE(d->computeForward, nullptr);
        ASSERT_NE(d->computeBackward, nullptr);
        const void* spec = call.memory; // 64-byte aligned already
        if (c.domain == kDftComplex)
        {
            const auto* r = static_cast<const DspDftFastRecord*>(d->record);
            EXPECT_EQ(r->kind, kDftFastComplex);
            // For each length, exactly one of the two specs and its pair of entries is set,
            // depending on whether the length is a power of two. The other side stays null.
            EXPECT_EQ(r->pow2Spec, c.pow2 ? spec : nullptr);
            EXPECT_EQ(r->mixedSpec, c.pow2 ? nullptr : spec);
            EXPECT_EQ(r->forwardPow2, c.pow2 ? s.forwardPow2 : nullptr);
            EXPECT_EQ(r->inversePow2, c.pow2 ? s.inversePow2 : nullptr);
            EXPECT_EQ(r->forwardMixed, c.pow2 ? nullptr : s.forwardMixed);
            EXPECT_EQ(r->inverseMixed, c.pow2 ? nullptr : s.inverseMixed);
            for (bool forward : {true, false})
            {
                const auto compute = forward ? d->computeForward : d->computeBackward;
                EXPECT_EQ(compute(d, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
                EXPECT_EQ(call.entry, (c.pow2 ? 0 : 2) + (forward ? 0 : 1));
                EXPECT_EQ(call.spec, spec);
            }
        }
        else
        {
            const auto* r = static_cast<const DspDftRealFastRecord*>(d->record);
            EXPECT_EQ(r->kind, kDftFastReal);
            EXPECT_EQ(r->pow2Spec, c.pow2 ? spec : nullptr);
            EXPECT_EQ(r->mixedSpec, c.pow2 ? nullptr : spec);
            const DspDftRealEntries<DspFftRealInnerFn> noPow2{};
            const DspDftRealEntries<DspDftMixedFn> noMixed{};
            EXPECT_EQ(std::memcmp(&r->pow2, c.pow2 ? &s.realPow2 : &noPow2, sizeof r->pow2), 0);
            EXPECT_EQ(std::memcmp(&r->mixed, c.pow2 ? &noMixed : &s.realMixed, sizeof r->mixed), 0);
            for (bool forward : {true, false})
            {
                const auto compute = forward ? d->computeForward : d->computeBackward;
                for (int64_t layout : {kDftLayoutConjSym, kDftLayoutPacked, kDftLayoutPaired})
                {
                    EXPECT_EQ(compute(d, nullptr, nullptr, &layout, nullptr, nullptr), 0);
                    EXPECT_EQ(call.entry, realEntryIndex(layout, forward, c.pow2)) << layout;
                    EXPECT_EQ(call.spec, spec);
                }
                const int calls = call.calls;
                // Layout codes outside the three known ones answer 7, and a null layout pointer
                // answers 3. In both cases no inner entry runs, as the unchanged call count shows.
                for (int64_t layout : {int64_t{53}, int64_t{57}})
                    EXPECT_EQ(compute(d, nullptr, nullptr, &layout, nullptr, nullptr), 7);
                EXPECT_EQ(compute(d, nullptr, nullptr, nullptr, nullptr, nullptr), 3);
                EXPECT_EQ(call.calls, calls); // nothing was called
            }
        }
    }
}

TEST_P(DftCommit, ScalePairsReachTheInnerRoutineAsFlags)
{
    vtest::ScopedStandIns standIns(level());
    const std::pair<double, double> scales[] = {
        {1.0, 1.0}, {1.0, 1.0 / 64}, {1.0 / 64, 1.0}, {0.125, 0.125}, {0.5, 0.25}};
    const int32_t flags[] = {8, 2, 1, 4, 0};
    for (int32_t domain : {kDftComplex, kDftReal})
        for (int i = 0; i < 5; ++i)
        {
            BuiltDescriptor<> b(level(), domain, 64);
            b.d->forwardScale = scales[i].first, b.d->backwardScale = scales[i].second;
            EXPECT_EQ(b.d->methods->commit(b.d), 0); // the stand-ins refuse no flag
            EXPECT_EQ(lastInnerCall().flag, flags[i]) << domain << " " << i;
        }
}

TEST_P(DftCommit, InnerFailuresPublishNothing)
{
    vtest::ScopedStandIns standIns(level());
    // Build failures map as computes do: the null-pointer code gives 3, the no-work-buffer code
    // gives 1, and the rest give 7.
    for (const auto& [inner, outer] : {std::pair{DspErrNullPointer, 3},
                                       {DspErrNoWorkBuffer, 1},
                                       {DspErrBadContext, 7},
                                       {DspErrFftOrder, 7},
                                       {DspErrFftFlag, 7}})
        for (int32_t domain : {kDftComplex, kDftReal})
            for (int64_t length : {4096, 12}) // a power of two only the general committer takes
            {
                SCOPED_TRACE(::testing::Message() << inner << " " << domain << " " << length);
                BuiltDescriptor<> b(level(), domain, length);
                // Only the inner init fails. The committer must leave the record, computes and
                // status unpublished.
                innerAnswer().init = inner;
                EXPECT_EQ(b.d->methods->commit(b.d), outer);
                EXPECT_EQ(b.d->record, nullptr);
                EXPECT_EQ(b.d->computeForward, nullptr);
                EXPECT_EQ(b.d->computeBackward, nullptr);
                EXPECT_EQ(b.d->status, kDftUncommitted);
                // A later success publishes its own record, after the failed one.
                innerAnswer().init = 0;
                ASSERT_EQ(b.d->methods->commit(b.d), 0);
                // The failed attempt's record space stays consumed, so the successful record lands
                // one record further along the spec arena.
                EXPECT_EQ(b.d->record, b.arenas.specBase() + 960 + recordBytes(domain));
            }
}

// Both compute directions pass inner statuses through the same mapping as commit.
TEST_P(DftCommit, ComputesMapInnerStatuses)
{
    vtest::ScopedStandIns standIns(level());
    for (int32_t domain : {kDftComplex, kDftReal})
    {
        BuiltDescriptor<> b(level(), domain, 32);
        ASSERT_EQ(b.d->methods->commit(b.d), 0);
        const int64_t layout = kDftLayoutConjSym;
        for (const auto& [inner, outer] : {std::pair{0, 0},
                                           {DspErrNoWorkBuffer, 1},
                                           {DspErrNullPointer, 3},
                                           {DspErrBadContext, 7}})
        {
            innerAnswer().compute = inner;
            EXPECT_EQ(b.d->computeForward(b.d, nullptr, nullptr, &layout, nullptr, nullptr), outer);
            EXPECT_EQ(b.d->computeBackward(b.d, nullptr, nullptr, &layout, nullptr, nullptr),
                      outer);
        }
    }
}

TEST_P(DftCommit, BuildOnAnUnbackedArenaAnswersOneAndWritesNothing)
{
    vtest::ScopedStandIns standIns(level());
    for (int32_t domain : {kDftComplex, kDftReal})
    {
        BuiltDescriptor<> b(level(), domain, 64);
        // An arena with a cursor but no backing memory. Commit answers 1 before carving anything
        // or calling an inner routine.
        b.arenas.spec = {12345, nullptr};
        lastInnerCall() = {};
        EXPECT_EQ(b.d->methods->commit(b.d), 1);
        EXPECT_EQ(b.arenas.spec.cursor, 12345u);
        EXPECT_EQ(lastInnerCall().calls, 0);
        EXPECT_EQ(b.d->record, nullptr);
        EXPECT_EQ(b.d->status, kDftUncommitted);
    }
}

// Real lengths that are no power of two commit through the level's real mixed-radix record, and
// the compute operations give the bits of its entries called directly, layout by layout.
TEST_P(DftCommit, RealMixedRadixLengthsCommitAndGiveTheEntriesBits)
{
    for (const int32_t n : {12, 47, 45, 53, 100})
    {
        SCOPED_TRACE(n);
        BuiltDescriptor<65536> b(level(), kDftReal, n);
        // Flag 2, which the directly built record below is given too, so both sides scale alike.
        b.d->backwardScale = 1.0 / n; // flag 2
        ASSERT_EQ(b.d->methods->commit(b.d), 0);
        EXPECT_EQ(b.d->status, kDftCommitted);
        const auto* r = static_cast<const DspDftRealFastRecord*>(b.d->record);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->pow2Spec, nullptr);
        ASSERT_NE(r->mixedSpec, nullptr);
        vtest::RealRecord direct(level(), n, 2);
        ASSERT_TRUE(direct.ready());
        const std::vector<float> x = vtest::uniformNoise<float>(n, 8u);
        const std::pair<int64_t, vtest::RealLayout> layouts[] = {
            {kDftLayoutConjSym, vtest::RealLayout::ConjSym},
            {kDftLayoutPacked, vtest::RealLayout::Packed},
            {kDftLayoutPaired, vtest::RealLayout::Paired}};
        for (const auto& [code, layout] : layouts)
        {
            // One static aligned work area is reused by every layout and length. Each compute gets
            // it fresh through the work argument.
            alignas(64) static uint8_t work[65536];
            // The forward reference spectrum comes from the direct record. The backward check then
            // runs both paths on that same spectrum.
            const std::vector<float> spectrum = direct.run(layout, true, x);
            std::vector<float> y(spectrum.size()), z(x.size());
            ASSERT_EQ(b.d->computeForward(b.d, x.data(), y.data(), &code, nullptr, work), 0);
            EXPECT_TRUE(vtest::sameBits(y, spectrum)) << code;
            ASSERT_EQ(b.d->computeBackward(b.d, y.data(), z.data(), &code, nullptr, work), 0);
            EXPECT_TRUE(vtest::sameBits(z, direct.run(layout, false, spectrum))) << code;
        }
    }
}

// A length of 0, a negative one or one beyond 32 bits is refused before anything is counted,
// carved or called: no such length may commit as its low 32 bits.
TEST_P(DftCommit, LengthsOutsideThirtyOneBitsAreRefusedWithSeven)
{
    vtest::ScopedStandIns standIns(level());
    // Each length here is refused. (1 << 32) + 1024 has low 32 bits of 1024, a power of two, so
    // truncating it would commit the wrong transform.
    const int64_t lengths[] = {
        0, -1, -12, int64_t{1} << 31, (int64_t{1} << 32) + 60, (int64_t{1} << 32) + 1024};
    for (const int32_t domain : {kDftComplex, kDftReal})
        for (const int64_t length : lengths)
        {
            SCOPED_TRACE(std::to_string(domain) + ": " + std::to_string(length));
            const DspDftCandidate* general =
                lastCandidate(DSP_LEVEL_COPY(DspDftCandidateList, level())(domain));
            BuiltDescriptor<> b(level(), domain, length);
            const uintptr_t cursor = b.arenas.spec.cursor;
            lastInnerCall() = {};
            EXPECT_EQ(b.d->methods->commit(b.d), 7);
            // The general committer refuses these lengths itself, not only the commit loop.
            EXPECT_EQ(general->tryCommit(general, b.d), 7);
            EXPECT_EQ(b.arenas.spec.cursor, cursor);
            EXPECT_EQ(b.d->record, nullptr);
            EXPECT_EQ(b.d->status, kDftUncommitted);

            // The refusal also happens in a size query: no arena is counted and no inner routine
            // is asked.
            DftArenas<> query(kDftSizeQuery);
            b.d->alloc = &query.context;
            EXPECT_EQ(b.d->methods->commit(b.d), 7);
            EXPECT_EQ(query.spec.cursor, 0u);
            EXPECT_EQ(query.init.cursor, 0u);
            EXPECT_EQ(query.work.cursor, 0u);
            EXPECT_EQ(lastInnerCall().calls, 0);
        }
}

// Complex lengths of the short, direct and chirp-z paths commit through the level's own mixed-radix
// record and give the bits of a record built directly.
TEST_P(DftCommit, MixedRadixLengthsCommitAndGiveTheRecordsBits)
{
    for (const int32_t n : {12, 17, 53, 60})
    {
        SCOPED_TRACE(n);
        BuiltDescriptor<65536> b(level(), kDftComplex, n);
        // Flag 1, matching the direct record built with the same flag, so the bit-for-bit
        // comparison holds.
        b.d->forwardScale = 1.0 / n; // flag 1
        ASSERT_EQ(b.d->methods->commit(b.d), 0);
        EXPECT_EQ(b.d->status, kDftCommitted);
        vtest::MixedRecord direct(level(), n, 1);
        ASSERT_TRUE(direct.ready());
        const std::vector<float> x = vtest::uniformNoise<float>(2 * n, 8u);
        for (const bool forward : {true, false})
        {
            std::vector<float> y(x.size());
            alignas(64) static uint8_t work[65536];
            const auto compute = forward ? b.d->computeForward : b.d->computeBackward;
            ASSERT_EQ(compute(b.d, x.data(), y.data(), nullptr, nullptr, work), 0);
            EXPECT_TRUE(vtest::sameBits(y, direct.run(forward, x))) << forward;
        }
    }
}

// Powers of two commit through each level's own inner records, and their transforms run through
// the compute operations: an impulse gives a flat spectrum.
TEST_P(DftCommit, PowersOfTwoCommitThroughTheLevelsInnerRecords)
{
    for (int32_t domain : {kDftComplex, kDftReal})
    {
        BuiltDescriptor<32768> b(level(), domain, 1024);
        // The general committer is called directly, so the codelet path ahead of it in the complex
        // list is bypassed.
        const DspDftCandidate* general = lastCandidate(b.d->candidates);
        ASSERT_EQ(general->tryCommit(general, b.d), 0);
        EXPECT_EQ(b.d->status, kDftCommitted);
        // Buffers sized for the complex case serve both domains. y starts at 9 so any value left
        // unwritten fails the checks.
        std::vector<float> x(2 * 1024 + 2, 0.0f), y(2 * 1024 + 2, 9.0f);
        x[0] = 1.0f;
        alignas(64) static uint8_t work[16384];
        const int64_t conjSym = kDftLayoutConjSym;
        ASSERT_EQ(b.d->computeForward(b.d, x.data(), y.data(), &conjSym, nullptr, work), 0);
        // A real length-1024 transform in ConjSym layout gives 1024 / 2 + 1 = 513 complex values.
        // The complex one gives all 1024.
        const int values = domain == kDftComplex ? 1024 : 513;
        for (int k = 0; k < values; ++k)
        {
            ASSERT_EQ(y[2 * k], 1.0f) << k;
            ASSERT_EQ(y[2 * k + 1], 0.0f) << k;
        }
    }
}

// ---- concurrency and allocation ----------------------------------------------------------------

TEST_P(DftCommit, EightThreadsCreateAndCommitAtOnce)
{
    // Eight threads release together through the ready counter, then each creates and commits 50
    // descriptors, alternating domains per round.
    vtest::ScopedStandIns standIns(level());
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const int lvl = level();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                vtest::ScopedCodeLevel forced(lvl);
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                for (int round = 0; round < 50; ++round)
                {
                    const int32_t domain = (t + round) % 2 ? kDftReal : kDftComplex;
                    // Orders 2 to 6, then 12 to 14: none that the level-1 codelet path claims.
                    const int order = t < 5 ? t + 2 : t + 7;
                    const int64_t length = int64_t{1} << order;
                    auto b = std::make_unique<BuiltDescriptor<>>(lvl, domain, length);
                    // The inner order must be this thread's own, and the record's first int32 must
                    // be the kind of its domain.
                    const bool ok = b->d->methods->commit(b->d) == 0 &&
                                    b->d->status == kDftCommitted &&
                                    b->d->record == b->arenas.specBase() + 960 &&
                                    b->d->hooks->entry[kDftHookDefault] != nullptr &&
                                    lastInnerCall().orderOrLength == order &&
                                    *static_cast<const int32_t*>(b->d->record) ==
                                        (domain == kDftReal ? kDftFastReal : kDftFastComplex);
                    if (!ok) ++failures;
                }
            });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

// Counts calls that go through the library allocator while setAllocator routes it here.
std::atomic<int> heapCalls{0};
void* countingMalloc(std::size_t n)
{
    ++heapCalls;
    return std::malloc(n);
}

TEST_P(DftCommit, CreationCommitAndComputeAllocateNothing)
{
    vtest::ScopedStandIns standIns(level());
    // Both arenas are built before counting starts. The loop then reuses them by rewinding the
    // spec cursor, so creation carves from memory that already exists.
    auto b = std::make_unique<BuiltDescriptor<>>(level(), kDftReal, 8);
    auto c = std::make_unique<BuiltDescriptor<>>(level(), kDftComplex, 8);
    const auto create = copy;
    const auto list = DSP_LEVEL_COPY(DspDftCandidateList, level());
    dsp::test::setAllocator(countingMalloc, std::free);
    heapCalls = 0;
    {
        vtest::ScopedAllocationCounter counter;
        for (auto* built : {b.get(), c.get()})
        {
            auto& arenas = built->arenas;
            arenas.spec.cursor = reinterpret_cast<uintptr_t>(arenas.specBase());
            const int64_t length = 8;
            DspDftDescriptor* d = nullptr;
            const int32_t domain = built->d->domain;
            ASSERT_EQ(create(&d, kDftSingle, domain, 1, &length, &arenas.context), 0);
            d->candidates = list(domain);
            ASSERT_EQ(d->methods->commit(d), 0);
            const int64_t layout = kDftLayoutPaired;
            EXPECT_EQ(d->computeForward(d, nullptr, nullptr, &layout, nullptr, nullptr), 0);
            EXPECT_EQ(d->computeBackward(d, nullptr, nullptr, &layout, nullptr, nullptr), 0);
            // Destroyed inside the counted scope, so teardown is held to the same no-allocation
            // rule.
            d->destroy(d);
        }
        EXPECT_EQ(counter.allocations(), 0u);
    }
    // The default allocator is restored before the final check, so later tests are unaffected.
    dsp::test::setAllocator(nullptr, nullptr);
    EXPECT_EQ(heapCalls.load(), 0);
}
} // namespace

namespace
{
// The three levels run the same creation and commit: apart from the entries that name the level's
// own functions, the descriptor and the record they leave are the same bytes.
TEST(DftLevels, CreationAndCommitLeaveTheSameBytesAtEveryLevel)
{
    for (int32_t domain : {kDftComplex, kDftReal})
        for (int64_t length : {64, 6})
        {
            SCOPED_TRACE(::testing::Message() << domain << " " << length);
            auto arenas = std::make_unique<DftArenas<>>(kDftBuild);
            std::vector<unsigned char> first;
            for (int level = 1; level < vtest::kCodeLevels; ++level)
            {
                if (!vtest::codeLevelRunnable(level)) continue;
                vtest::ScopedStandIns standIns(level);
                // The same spec bytes are filled at each level, so bytes that creation and commit
                // leave untouched compare equal too.
                std::memset(arenas->specBase(), 0x3C, 2048);
                arenas->spec.cursor = reinterpret_cast<uintptr_t>(arenas->specBase());
                DspDftDescriptor* d = nullptr;
                ASSERT_EQ(DSP_LEVEL_COPY(DspDftCreateDescriptor, level)(&d, kDftSingle, domain, 1,
                                                                        &length, &arenas->context),
                          0);
                // Candidate pointers differ per level. The general committer is called directly,
                // so the list field is cleared and never read.
                d->candidates = nullptr; // the lists are the level's own
                d->forwardScale = 0.5;
                const DspDftCandidate* general =
                    lastCandidate(DSP_LEVEL_COPY(DspDftCandidateList, level)(domain));
                ASSERT_EQ(general->tryCommit(general, d), 0);
                // Function pointers differ per level and are cleared before the bytes are taken.
                // Everything left must match the first runnable level byte for byte.
                d->computeForward = d->computeBackward = nullptr;
                d->uncommit = nullptr, d->destroy = nullptr;
                d->methods = nullptr, d->hooks = nullptr;
                std::vector<unsigned char> bytes(arenas->specBase(), arenas->specBase() + 2048);
                if (first.empty())
                    first = bytes;
                else
                    EXPECT_EQ(bytes, first) << vtest::codeLevelName(level);
            }
        }
}
} // namespace
