// The aligned allocator and its three entry points: alignment, the header word, size limits,
// and which requests reach malloc at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/DspLevelBodies.h"
#include "core/DspTestSeams.h"
#include "support/CodeLevels.h"

namespace
{
// Records every request to the heap; requests above a limit are refused without allocating, so
// the 2 GiB edge cases cost nothing.
struct HeapRecorder
{
    // Each request size is recorded even when it is refused, so the limit tests can check the
    // exact size that reached the hook without a real allocation being made.
    std::vector<size_t> requests;
    std::vector<void*> returned;
    std::vector<void*> freed;
    // A request above this many bytes (1 MiB) gets null without calling malloc. A test can lower
    // it; FailedMallocGivesNull sets it to 0 so every request fails.
    size_t refuseAbove = 1 << 20;
};
// This is a global because the allocator hooks are plain function pointers and cannot capture the
// fixture. It is valid only between SetUp and TearDown.
HeapRecorder* gHeap = nullptr;

void* recordingMalloc(size_t size)
{
    gHeap->requests.push_back(size);
    void* p = size > gHeap->refuseAbove ? nullptr : std::malloc(size);
    gHeap->returned.push_back(p);
    return p;
}

void recordingFree(void* p)
{
    gHeap->freed.push_back(p);
    std::free(p);
}

class AlignedMemory : public vtest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        vtest::CodeLevelTest::SetUp();
        gHeap = &heap;
        dsp::test::setAllocator(recordingMalloc, recordingFree);
    }
    void TearDown() override
    {
        // The hooks are removed before gHeap is cleared, because recordingMalloc and recordingFree
        // dereference gHeap.
        dsp::test::setAllocator(nullptr, nullptr);
        gHeap = nullptr;
        vtest::CodeLevelTest::TearDown();
    }
    HeapRecorder heap;
};

enum class Call { Aligned, Float, Double, Bytes };

void* allocate(Call call, int32_t n)
{
    switch (call)
    {
    case Call::Aligned: return DspAlignedMalloc(n);
    case Call::Float: return DspMallocFloat(n);
    case Call::Double:
    {
        // Row 7 has no entry point: call the current level's slot of the table.
        using MallocDouble = double* (*)(int32_t);
        // The column is the current dispatch index plus one, so the call goes to the same level's
        // body that the public entry points use.
        const void* slot = dsp::test::dispatchTableSlot(7, dsp::test::dispatchIndex() + 1);
        return reinterpret_cast<MallocDouble>(const_cast<void*>(slot))(n);
    }
    case Call::Bytes: return DspMallocBytes(n);
    }
    // This line is reached only for a value outside the enum.
    return nullptr;
}

TEST_P(AlignedMemory, SizeLimitsDecideWhatReachesMalloc)
{
    struct Case
    {
        Call call;
        int32_t n;
        long long mallocRequest; // -1: malloc must not be called
    };
    // Every accepted request is n elements plus 72 bytes, and the total must fit in INT32_MAX.
    // Floats: 536870893*4 = 2147483572, plus 72 gives 2147483644, which passes. 536870894*4 + 72 =
    // 2147483648, which is refused. Doubles: 268435446*8 + 72 = 2147483640 passes. Zero and
    // negative counts never reach malloc.
    const Case cases[] = {
        {Call::Aligned, 2147483575, 2147483647}, {Call::Aligned, 2147483576, -1},
        {Call::Aligned, 0, -1},                  {Call::Aligned, -1, -1},
        {Call::Float, 536870893, 2147483572 + 72}, {Call::Float, 536870894, -1},
        {Call::Float, 536870911, -1},            {Call::Float, 536870912, -1},
        {Call::Float, 0, -1},                    {Call::Float, -5, -1},
        {Call::Double, 268435446, 2147483568 + 72}, {Call::Double, 268435447, -1},
        {Call::Double, 268435455, -1},           {Call::Double, 0, -1},
        {Call::Bytes, 0, -1},                    {Call::Bytes, -1, -1},
        {Call::Bytes, 1, 73},
    };
    for (const Case& c : cases)
    {
        heap.requests.clear();
        void* block = allocate(c.call, c.n);
        if (c.mallocRequest < 0)
        {
            EXPECT_TRUE(heap.requests.empty()) << "n = " << c.n;
            EXPECT_EQ(block, nullptr) << "n = " << c.n;
        }
        else
        {
            ASSERT_EQ(heap.requests.size(), 1u) << "n = " << c.n;
            EXPECT_EQ(heap.requests[0], static_cast<size_t>(c.mallocRequest)) << "n = " << c.n;
            DspFree(block);
        }
    }
}

TEST_P(AlignedMemory, BlocksAreAlignedWithTheirHeaderInsideTheAllocation)
{
    for (int32_t n = 1; n <= 300; n += 7)
    {
        heap.returned.clear();
        auto* block = static_cast<unsigned char*>(DspMallocBytes(n));
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(heap.returned.size(), 1u);
        const auto raw = reinterpret_cast<uintptr_t>(heap.returned[0]);
        const auto address = reinterpret_cast<uintptr_t>(block);
        EXPECT_EQ(address % 64, 0u);
        // The block starts at least 8 bytes past the raw pointer, room for the header word. It
        // starts at most 71 bytes past: 8 for the header plus up to 63 bytes to reach the next
        // multiple of 64.
        EXPECT_GE(address - raw, 8u);
        EXPECT_LE(address - raw, 71u);
        uintptr_t header;
        std::memcpy(&header, block - sizeof(header), sizeof(header));
        // The word just below the block holds the raw malloc pointer, which DspFree passes back to
        // free.
        EXPECT_EQ(header, raw);
        std::memset(block, 0x5A, static_cast<size_t>(n)); // the whole block is ours
        heap.freed.clear();
        DspFree(block);
        ASSERT_EQ(heap.freed.size(), 1u);
        EXPECT_EQ(heap.freed[0], heap.returned[0]);
    }
}

TEST_P(AlignedMemory, FloatBlocksCoverTheirCount)
{
    float* block = DspMallocFloat(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    // 1000 floats is 4000 bytes, plus the same 72-byte overhead.
    EXPECT_EQ(heap.requests.back(), 4000u + 72u);
    for (int i = 0; i < 1000; ++i) block[i] = static_cast<float>(i);
    DspFree(block);
}

TEST_P(AlignedMemory, FreeOfNullTouchesNothing)
{
    DspFree(nullptr);
    DspAlignedFree(nullptr);
    EXPECT_TRUE(heap.freed.empty());
}

TEST_P(AlignedMemory, FailedMallocGivesNull)
{
    heap.refuseAbove = 0;
    EXPECT_EQ(DspMallocFloat(16), nullptr);
    EXPECT_EQ(DspMallocBytes(16), nullptr);
    // Both calls reach the hook, so the failure comes from malloc's null and not from a size
    // check.
    EXPECT_EQ(heap.requests.size(), 2u);
}

VTEST_INSTANTIATE_FOR_CODE_LEVELS(AlignedMemory);
} // namespace
