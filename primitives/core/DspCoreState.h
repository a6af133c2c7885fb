// Process-wide words of the library core, shared by detection, dispatch and the test seams.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dsp/Dsp.h"

namespace dsp
{
// The chosen code level, -1 until DspInit has run. Read as a signed value: -1 selects the init
// stub in slot 0 of every dispatch row.
__attribute__((visibility("hidden"))) extern std::atomic<int32_t> gDispatchIndex;

// Slot of the dispatch row that the current code level selects.
inline int32_t dispatchSlot() noexcept
{
    return gDispatchIndex.load(std::memory_order_acquire) + 1;
}

// The heap under the aligned allocator; the tests replace it to watch the requests.
using MallocFn = void* (*)(std::size_t);
using FreeFn = void (*)(void*);
extern std::atomic<MallocFn> gMalloc;
extern std::atomic<FreeFn> gFree;
} // namespace dsp
