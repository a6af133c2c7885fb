// The 64-byte aligned allocator. Each block sits inside one malloc of n + 72 bytes; the pointer
// that malloc returned is kept in the word just before the block, so freeing needs no lookup.
#include <cstring>

#include "core/DspCoreState.h"
#include "core/DspLevelBodies.h"

namespace
{
constexpr int32_t kOverhead = 72;                     // 63 for the alignment, 8 for the header
constexpr int32_t kLargestBlock = 0x7FFFFFFF - kOverhead; // n + 72 stays a 32-bit signed size
constexpr uintptr_t kAlignment = 64;
} // namespace

extern "C" {

void* DspAlignedMalloc(int32_t size)
{
    if (size <= 0 || size > kLargestBlock) return nullptr;
    void* raw = dsp::gMalloc.load(std::memory_order_relaxed)(static_cast<size_t>(size) + kOverhead);
    if (!raw) return nullptr;
    // The first multiple of 64 at least 8 bytes past raw: room for the header, never past the end.
    const uintptr_t block = (reinterpret_cast<uintptr_t>(raw) + kOverhead - 1) & ~(kAlignment - 1);
    std::memcpy(reinterpret_cast<void*>(block - sizeof(void*)), &raw, sizeof(void*));
    return reinterpret_cast<void*>(block);
}

void DspAlignedFree(void* block)
{
    if (!block) return;
    void* raw;
    std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
    dsp::gFree.load(std::memory_order_relaxed)(raw);
}

} // extern "C"

namespace dsp
{
void* DspMallocBytes_AllLevels(int32_t size) { return size >= 1 ? DspAlignedMalloc(size) : nullptr; }

void DspFree_AllLevels(void* block) { DspAlignedFree(block); }
} // namespace dsp
