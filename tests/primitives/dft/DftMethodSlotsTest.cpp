// The descriptor's method table on a committed descriptor: what each slot answers, what it stores
// and whether it uncommits.
#include <cmath>
#include <functional>
#include <limits>

#include "DftTestSupport.h"

namespace
{
using namespace dsp;
using vtest::BuiltDescriptor;

VTEST_DFT_SUITE(DftMethodSlots);

using Desc = DspDftDescriptor;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SlotCase
{
    // Label shown by SCOPED_TRACE when a case fails.
    const char* what;
    // Runs the slot on a committed descriptor and returns the status, which is compared with
    // result.
    std::function<int32_t(Desc*)> call;
    int32_t result;
    // Whether the descriptor must still be committed afterwards, with both compute pointers set.
    bool staysCommitted;
    // Null when there is nothing to check after the status.
    std::function<void(Desc*)> check; // afterwards
};

std::array<uint8_t, 10> nameOf(const Desc* d)
{
    // Copies the descriptor's 10 name bytes into an array that EXPECT_EQ can compare.
    std::array<uint8_t, 10> name;
    std::memcpy(name.data(), d->name, 10);
    return name;
}

// The first 13 bytes are set and the remaining 12 are zero.
const uint8_t kBytes[25] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// setScale with the value already stored stays committed, but a changed value uncommits, and so
// does NaN written over NaN. Unknown codes return 3 and change nothing. Rewriting the current
// input strides still uncommits. setName copies the first n bytes (at most 10) and pads the rest
// with the given byte.
const SlotCase kCases[] = {
    {"slot 10, the stored value", [](Desc* d) { return d->methods->setScale(d, 1.0, 4); }, 0, true,
     [](Desc* d) { EXPECT_EQ(d->forwardScale, 1.0); }},
    {"slot 10, a new backward value",
     [](Desc* d) { return d->methods->setScale(d, 0.25, kDftBackwardScale); }, 0, false,
     [](Desc* d) { EXPECT_EQ(d->backwardScale, 0.25); }},
    {"slot 10, NaN over NaN",
     [](Desc* d)
     {
         d->forwardScale = kNaN;
         return d->methods->setScale(d, kNaN, kDftForwardScale);
     },
     0, false, [](Desc* d) { EXPECT_TRUE(std::isnan(d->forwardScale)); }},
    {"slot 10, unknown code", [](Desc* d) { return d->methods->setScale(d, 0.5, 6); }, 3, true,
     [](Desc* d)
     {
         EXPECT_EQ(d->forwardScale, 1.0);
         EXPECT_EQ(d->backwardScale, 1.0);
     }},
    {"slot 9, both codes",
     [](Desc* d)
     {
         d->forwardScale = 0.5, d->backwardScale = 0.125;
         double f = 0, b = 0;
         // The two statuses are combined with OR, so the case passes only if both calls return 0.
         const int32_t r = d->methods->getScale(d, &f, 4) | d->methods->getScale(d, &b, 5);
         EXPECT_EQ(f, 0.5);
         EXPECT_EQ(b, 0.125);
         return r;
     },
     0, true, nullptr},
    {"slot 9, unknown code",
     [](Desc* d)
     {
         double out = -2.0;
         const int32_t r = d->methods->getScale(d, &out, 6);
         EXPECT_EQ(out, -2.0);
         return r;
     },
     3, true, nullptr},
    {"slot 4, the current strides",
     [](Desc* d)
     {
         int64_t strides[2] = {};
         d->methods->getInputStrides(d, strides);
         return d->methods->setInputStrides(d, strides);
     },
     0, false, nullptr},
    {"slots 4 and 5, then 2 and 3",
     [](Desc* d)
     {
         // Each stride pair is read back afterwards through the matching get slots.
         const int64_t in[2] = {3, 2}, out[2] = {5, 7};
         d->methods->setInputStrides(d, in);
         return d->methods->setOutputStrides(d, out);
     },
     0, false,
     [](Desc* d)
     {
         int64_t in[2] = {}, out[2] = {};
         d->methods->getInputStrides(d, in), d->methods->getOutputStrides(d, out);
         EXPECT_EQ(in[0], 3);
         EXPECT_EQ(in[1], 2);
         EXPECT_EQ(out[0], 5);
         EXPECT_EQ(out[1], 7);
     }},
    {"slot 6",
     [](Desc* d)
     {
         int64_t length = 0;
         const int32_t r = d->methods->getLengths(d, &length);
         EXPECT_EQ(length, 4096);
         return r;
     },
     0, true, nullptr},
    {"slot 8, n = 0", [](Desc* d) { return d->methods->setName(d, kBytes, 0, 0x7E); }, 0, true,
     [](Desc* d)
     {
         EXPECT_EQ(nameOf(d),
                   (std::array<uint8_t, 10>{126, 126, 126, 126, 126, 126, 126, 126, 126, 126}));
     }},
    {"slot 8, n = 3", [](Desc* d) { return d->methods->setName(d, kBytes, 3, 0x7E); }, 0, true,
     [](Desc* d) {
         EXPECT_EQ(nameOf(d),
                   (std::array<uint8_t, 10>{1, 2, 3, 126, 126, 126, 126, 126, 126, 126}));
     }},
    {"slot 8, n = 25", [](Desc* d) { return d->methods->setName(d, kBytes, 25, 0x7E); }, 0, true,
     [](Desc* d) {
         EXPECT_EQ(nameOf(d), (std::array<uint8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
     }},
    {"slot 7, n = 4",
     [](Desc* d)
     {
         // Writes bytes 1 to 10 as the name, so getName with 4 must return 1 to 4 and leave the
         // fifth byte at 0xEE.
         d->methods->setName(d, kBytes, 10, 0);
         uint8_t out[10] = {};
         std::memset(out, 0xEE, sizeof out);
         const int32_t r = d->methods->getName(d, out, 4);
         EXPECT_EQ(out[3], 4);
         EXPECT_EQ(out[4], 0xEE);
         return r;
     },
     0, true, nullptr},
    {"slot 17, zero", [](Desc* d) { return d->methods->setTransformCount(d, 0); }, 3, true,
     [](Desc* d)
     {
         // A refused zero count leaves the count at 1.
         int64_t count = 0;
         d->methods->getTransformCount(d, &count);
         EXPECT_EQ(count, 1);
     }},
    {"slot 17, negative", [](Desc* d) { return d->methods->setTransformCount(d, -5); }, 0, true,
     [](Desc* d)
     {
         int64_t count = 0;
         d->methods->getTransformCount(d, &count);
         EXPECT_EQ(count, -5);
     }},
    {"slots 15 and 16, then 12 and 13",
     [](Desc* d)
     { return d->methods->setInputDistance(d, 11) | d->methods->setOutputDistance(d, -12); },
     0, true,
     [](Desc* d)
     {
         int64_t in = 0, out = 0;
         d->methods->getInputDistance(d, &in), d->methods->getOutputDistance(d, &out);
         EXPECT_EQ(in, 11);
         EXPECT_EQ(out, -12);
     }},
    {"slot 18, committed",
     [](Desc* d)
     {
         // When committed, the stored limit of 6 is not what getThreadLimit reports.
         d->threadLimit = 6;
         int64_t limit = 0;
         const int32_t r = d->methods->getThreadLimit(d, &limit);
         EXPECT_EQ(limit, 1); // threadsInUse
         return r;
     },
     0, true, nullptr},
    {"slot 19, negative", [](Desc* d) { return d->methods->setThreadLimit(d, -1); }, 3, true,
     [](Desc* d) { EXPECT_EQ(d->threadLimit, 0); }},
    {"slot 19 then 18 uncommitted",
     [](Desc* d)
     {
         // 2^32 + 5 does not fit in 32 bits.
         const int32_t r = d->methods->setThreadLimit(d, (int64_t{1} << 32) + 5);
         d->uncommit(d);
         int64_t limit = 0;
         d->methods->getThreadLimit(d, &limit);
         EXPECT_EQ(limit, 5); // truncated, no hook forcing one thread
         return r;
     },
     0, false, nullptr},
    {"slot 20",
     [](Desc* d)
     {
         int64_t rank = 0;
         const int32_t r = d->methods->getRank(d, &rank);
         EXPECT_EQ(rank, 1);
         return r;
     },
     0, true, nullptr},
    {"slot 11", [](Desc* d) { return d->methods->reserved(d); }, 0, true, nullptr},
};

// Each case gets its own freshly built and committed descriptor, so no case sees another case's
// changes.
TEST_P(DftMethodSlots, EachSlotAnswersStoresAndUncommitsAsItShould)
{
    vtest::ScopedStandIns standIns(level());
    for (const SlotCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // 4096: beyond the level-1 codelet path, so the general committer (which keeps its record
        // on uncommit) takes it at every level.
        BuiltDescriptor<> b(level(), kDftComplex, 4096);
        Desc* d = b.d;
        ASSERT_EQ(d->methods->commit(d), 0);
        ASSERT_EQ(d->status, kDftCommitted);
        // The record pointer is saved so the test can confirm that no slot, even one that
        // uncommits, replaces it.
        void* const record = d->record;
        EXPECT_EQ(c.call(d), c.result);
        EXPECT_EQ(d->status, c.staysCommitted ? kDftCommitted : kDftUncommitted);
        // The compute pointers must be set exactly when the descriptor is committed.
        EXPECT_EQ(d->computeForward != nullptr, c.staysCommitted);
        EXPECT_EQ(d->computeBackward != nullptr, c.staysCommitted);
        EXPECT_EQ(d->record, record); // uncommitting keeps the record
        if (c.check) c.check(d);
    }
}

TEST_P(DftMethodSlots, NaNUncommitsEveryTime)
{
    vtest::ScopedStandIns standIns(level());
    // One descriptor is committed, then uncommitted by NaN, twice over, to show it can be
    // committed again.
    BuiltDescriptor<> b(level(), kDftComplex, 256);
    for (int round = 0; round < 2; ++round)
    {
        // Forward 1.0 with any backward scale is flag 2, so the stand-ins accept either round.
        ASSERT_EQ(b.d->methods->commit(b.d), 0);
        ASSERT_EQ(b.d->status, kDftCommitted);
        // Writing NaN over the NaN left by the first round still uncommits.
        EXPECT_EQ(b.d->methods->setScale(b.d, kNaN, kDftBackwardScale), 0);
        EXPECT_EQ(b.d->status, kDftUncommitted);
        EXPECT_TRUE(std::isnan(b.d->backwardScale));
    }
}

TEST_P(DftMethodSlots, DestroyIgnoresNullAndUncommitsAndDetaches)
{
    vtest::ScopedStandIns standIns(level());
    BuiltDescriptor<> b(level(), kDftReal, 64);
    ASSERT_EQ(b.d->methods->commit(b.d), 0);
    // destroy(nullptr) must do nothing to b's descriptor.
    b.d->destroy(nullptr);
    b.d->destroy(b.d);
    // Destroy uncommits and detaches the dimension and batch arrays. The record stays, and both
    // counts drop to 1.
    EXPECT_EQ(b.d->status, kDftUncommitted);
    EXPECT_EQ(b.d->computeForward, nullptr);
    EXPECT_EQ(b.d->computeBackward, nullptr);
    EXPECT_NE(b.d->record, nullptr);
    EXPECT_EQ(b.d->dims.items, nullptr);
    EXPECT_EQ(b.d->batch.items, nullptr);
    EXPECT_EQ(b.d->dims.count, 1);
    EXPECT_EQ(b.d->batch.count, 1);
}

// Uncommit goes through the committing candidate's release when the descriptor names one.
TEST_P(DftMethodSlots, UncommitReleasesThroughTheRecordedCandidate)
{
    vtest::ScopedStandIns standIns(level());
    for (int32_t domain : {kDftComplex, kDftReal})
    {
        BuiltDescriptor<> b(level(), domain, 64);
        // The candidate list is null-terminated, and the loop below steps to its last entry.
        ASSERT_EQ(b.d->methods->commit(b.d), 0);
        // The general committer, last in the list (the level-1 codelet path declines 64 points).
        const DspDftCandidate* const* last = b.d->candidates;
        while (last[1]) ++last;
        const DspDftCandidate* own = *last;
        // Called directly while committedBy is unset, release returns 7 and leaves the descriptor
        // committed.
        EXPECT_EQ(own->release(own, b.d), 7); // the descriptor names no committer
        EXPECT_EQ(b.d->status, kDftCommitted);
        // Naming the candidate as the committer makes uncommit go through its release, which
        // clears committedBy.
        b.d->committedBy = own;
        b.d->uncommit(b.d);
        EXPECT_EQ(b.d->committedBy, nullptr);
        EXPECT_EQ(b.d->status, kDftUncommitted);
        EXPECT_EQ(b.d->computeForward, nullptr);
        // The real release also forgets its record; the complex one keeps it.
        EXPECT_EQ(b.d->record == nullptr, domain == kDftReal);
    }
}
} // namespace
