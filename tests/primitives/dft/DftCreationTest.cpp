// Creation of a descriptor at each level, in both modes of the allocation context, and the checked
// byte clear it relies on.
#include <vector>

#include "DftTestSupport.h"
#include "support/GuardedBuffer.h"

namespace
{
using namespace dsp;
using vtest::DftArenas;

VTEST_DFT_SUITE(DftCreation);

struct CreationCase
{
    int32_t domain;
    std::vector<int64_t> lengths;
    std::vector<int64_t> strides; // of each dimension, input and output alike
};

// Each stride is the product of the earlier lengths: for {4, 8, 2} they are 1, 4 and 4 * 8 = 32,
// and a single dimension has stride 1.
const CreationCase kCases[] = {
    {kDftComplex, {1024}, {1}},
    {kDftReal, {1024}, {1}},
    {kDftComplex, {4, 8, 2}, {1, 4, 32}},
    {kDftReal, {3}, {1}},
};

TEST_P(DftCreation, BuildFillsTheDescriptorWithItsDefaults)
{
    for (const CreationCase& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << "domain " << c.domain << " rank " << c.lengths.size());
        DftArenas<> arenas(kDftBuild);
        // The 832 bytes the descriptor will occupy get a non-zero pre-fill first. The zero checks
        // on name and reserved2 below can then pass only if the build clears them itself.
        std::memset(arenas.specBase(), 0xAB, 832);
        DspDftDescriptor* d = nullptr;
        const auto rank = static_cast<int32_t>(c.lengths.size());
        // In build mode copy carves the descriptor from the spec arena and stores its address in
        // d. A result of 0 means success.
        ASSERT_EQ(copy(&d, kDftSingle, c.domain, rank, c.lengths.data(), &arenas.context), 0);

        // The descriptor, then the dimension block, then the batch block, each whole 64 bytes.
        const std::size_t dimsBytes = rank == 1 ? 64 : 128;
        // Dimension items take whole 64-byte blocks, so rank 1 takes 64 and rank 3 takes 128. The
        // spec arena then holds 832 + 64 + 64 = 960 bytes or 832 + 128 + 64 = 1024 bytes.
        ASSERT_EQ(static_cast<void*>(d), arenas.specBase());
        EXPECT_EQ(d->dims.items, arenas.specBase() + 832);
        EXPECT_EQ(d->batch.items, arenas.specBase() + 832 + dimsBytes);
        EXPECT_EQ(arenas.specUsed(), 832 + dimsBytes + 64);
        // Creation takes nothing from the init arena, whose cursor stays at its base address, or
        // from the work arena, whose cursor stays 0.
        EXPECT_EQ(arenas.init.cursor, reinterpret_cast<uintptr_t>(arenas.initMemory.data()));
        EXPECT_EQ(arenas.work.cursor, 0u);

        ASSERT_EQ(d->dims.count, rank);
        const auto* dims = static_cast<const DspDftDimension*>(d->dims.items);
        for (int32_t i = 0; i < rank; ++i)
        {
            EXPECT_EQ(dims[i].length, c.lengths[i]);
            EXPECT_EQ(dims[i].inputStride, c.strides[i]);
            EXPECT_EQ(dims[i].outputStride, c.strides[i]);
        }
        EXPECT_EQ(d->batch.count, 1);
        const auto* batch = static_cast<const DspDftBatch*>(d->batch.items);
        EXPECT_EQ(batch->transformCount, 1);
        EXPECT_EQ(batch->inputDistance, 0);
        EXPECT_EQ(batch->outputDistance, 0);

        EXPECT_STREQ(d->tag, "DFT");
        EXPECT_EQ(d->status, kDftUncommitted);
        EXPECT_EQ(d->forwardScale, 1.0);
        EXPECT_EQ(d->backwardScale, 1.0);
        EXPECT_EQ(d->domain, c.domain);
        EXPECT_EQ(d->precision, kDftSingle);
        // These fields are compared with the exact default values the build writes, as given.
        EXPECT_EQ(d->storage, 39);
        EXPECT_EQ(d->reserved0[0], 42);
        EXPECT_EQ(d->reserved0[1], 40);
        EXPECT_EQ(d->placement, kDftInPlace);
        EXPECT_EQ(d->reserved1[0], 54);
        EXPECT_EQ(d->reserved1[1], 51);
        EXPECT_EQ(d->reserved1[2], 48);
        EXPECT_EQ(d->reserved1[3], 53);
        EXPECT_EQ(d->alloc, &arenas.context);
        EXPECT_EQ(d->computeForward, nullptr);
        EXPECT_EQ(d->computeBackward, nullptr);
        EXPECT_EQ(d->committedBy, nullptr);
        EXPECT_EQ(d->record, nullptr);
        EXPECT_EQ(d->candidates, nullptr);
        EXPECT_NE(d->uncommit, nullptr);
        EXPECT_NE(d->destroy, nullptr);
        ASSERT_NE(d->methods, nullptr);
        // A fresh descriptor uses one routine for a first commit and for a later one.
        EXPECT_EQ(d->methods->commit, d->methods->commitAgain);
        ASSERT_NE(d->hooks, nullptr);
        // The default hook is in place from load; the threading hooks stay empty.
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(d->hooks->entry[i] != nullptr, i == kDftHookDefault) << "hook " << i;
        EXPECT_EQ(d->hooks->entry[kDftHookDefault](1), 32768);
        EXPECT_EQ(d->hooks->entry[kDftHookDefault](3), 1);
        EXPECT_EQ(d->inputOffset, 0);
        EXPECT_EQ(d->outputOffset, 0);
        EXPECT_EQ(d->hint, 0);
        EXPECT_EQ(d->threadsInUse, 0);
        EXPECT_EQ(d->threadLimit, 0);
        // Against the pre-fill, any zero here was written by the build.
        for (uint8_t b : d->name) EXPECT_EQ(b, 0);
        for (uint8_t b : d->reserved2) ASSERT_EQ(b, 0);
    }
}

TEST_P(DftCreation, SizeQueryCountsWhatTheBuildCarves)
{
    // In size-query mode the cursors count bytes from 0. Copy fills the caller's block and its
    // preset dimension and batch items instead of carving memory.
    DftArenas<> arenas(kDftSizeQuery);
    alignas(64) DspDftDescriptor block{};
    DspDftDimension dim{};
    DspDftBatch batch{};
    block.dims.items = &dim;
    block.batch.items = &batch;
    DspDftDescriptor* d = &block;
    const int64_t length = 512;
    ASSERT_EQ(copy(&d, kDftSingle, kDftReal, 1, &length, &arenas.context), 0);
    EXPECT_EQ(d, &block);
    // The count equals what a rank-1 build carves: 832 + 64 + 64 = 960. Only the spec arena is
    // counted.
    EXPECT_EQ(arenas.spec.cursor, 832u + 64 + 64);
    EXPECT_EQ(arenas.init.cursor, 0u);
    EXPECT_EQ(arenas.work.cursor, 0u);
    // The caller's item pointers are kept, and the items receive the same defaults a build writes.
    EXPECT_EQ(block.dims.items, &dim);
    EXPECT_EQ(dim.length, 512);
    EXPECT_EQ(batch.transformCount, 1);
    EXPECT_EQ(block.status, kDftUncommitted);
}

TEST_P(DftCreation, MissingListMemoryAnswersOneAndPublishesNothing)
{
    const int64_t length = 64;
    // This pointer is non-null and is never dereferenced. Finding it unchanged afterwards shows
    // that copy published no descriptor.
    auto* const untouched = reinterpret_cast<DspDftDescriptor*>(uintptr_t{0x40});

    // A build over an arena without memory writes nothing at all.
    DftArenas<> unbacked(kDftBuild);
    // With the spec arena emptied, the build answers 1 before carving anything, so its cursor
    // stays 0.
    unbacked.spec = {0, nullptr};
    DspDftDescriptor* out = untouched;
    EXPECT_EQ(copy(&out, kDftSingle, kDftComplex, 1, &length, &unbacked.context), 1);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(unbacked.spec.cursor, 0u);

    // A size query whose caller did not preset the list items.
    DftArenas<> query(kDftSizeQuery);
    // The block is value-initialized, so dims.items and batch.items are null and the query has
    // nowhere to put the dimension and batch.
    alignas(64) DspDftDescriptor block{};
    DspDftDescriptor* const preset = &block;
    out = preset;
    EXPECT_EQ(copy(&out, kDftSingle, kDftComplex, 1, &length, &query.context), 1);
    EXPECT_EQ(out, preset);
}

TEST_P(DftCreation, ArenaListRoundsItemsToWholeBlocks)
{
    const auto list = DSP_LEVEL_COPY(DspDftArenaList, level());
    // Each pair is an item count and the spec bytes it should use. The space rounds up to a
    // multiple of 64: 1 and 2 items share one block, 3 items need two and 8 need three.
    for (const auto& [count, bytes] : {std::pair{1, 64u}, {2, 64u}, {3, 128u}, {8, 192u}})
    {
        DftArenas<> arenas(kDftBuild);
        DspDftDimensionList l{};
        EXPECT_EQ(list(&l, count, &arenas.context), 0);
        EXPECT_EQ(l.count, count);
        EXPECT_EQ(l.items, arenas.specBase());
        EXPECT_EQ(arenas.specUsed(), bytes) << count;
    }
}

// The checked clear exists at every level, level 0 included.
VTEST_LEVEL_COPY_SUITE(DftZeroBytes, DspZeroBytes);

TEST_P(DftZeroBytes, ChecksThePointerFirstAndClearsEitherSideOfTheBulkLimit)
{
    unsigned char byte = 7;
    // A null pointer is reported even with size 0, which shows the pointer is checked before the
    // size.
    EXPECT_EQ(copy(nullptr, 0), DspErrNullPointer);
    EXPECT_EQ(copy(nullptr, 16), DspErrNullPointer);
    // Zero and negative sizes answer DspErrSize and leave the byte as it was.
    EXPECT_EQ(copy(&byte, 0), DspErrSize);
    EXPECT_EQ(copy(&byte, -1), DspErrSize);
    EXPECT_EQ(byte, 7);
    // The sizes sit on both sides of 32768 and well past it. Misalignment 3 starts the clear off
    // any word boundary, and the guards catch writes past either end.
    for (int32_t n : {1, 63, 832, 32767, 32768, 32769, 100003})
        for (std::size_t misalign : {0u, 3u})
        {
            vtest::GuardedBuffer<unsigned char> buffer(static_cast<std::size_t>(n), misalign);
            // A non-zero fill means each zero found below came from the clear.
            std::memset(buffer.data(), 0x5C, buffer.size());
            ASSERT_EQ(copy(buffer.data(), n), DspOk);
            for (int32_t i = 0; i < n; ++i) ASSERT_EQ(buffer[i], 0) << n << " at " << i;
            EXPECT_TRUE(buffer.guardsIntact()) << n;
        }
}
} // namespace
