// Test-only seams into the library core. Production code never calls these; tests use them to
// script the processor, replay first-call paths and force a code level.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/Dsp.h"

namespace dsp::test
{
using CpuidFn = void (*)(DspCpuidRegs* out, int32_t leaf, int32_t subleaf);
using XgetbvFn = uint64_t (*)(uint32_t index);

// Replaces the cpuid and xgetbv instructions; null restores the instruction.
void setCpuidHooks(CpuidFn cpuid, XgetbvFn xgetbv);

// Returns the feature cache, the cache-size record and the dispatch index to their load values.
void resetCoreState();

// The dispatch index: -1 before DspInit, else the code level in use.
int32_t dispatchIndex();
// Forces the code level (-1 to 3) that every entry point dispatches to.
void setDispatchIndex(int32_t level);

// Replaces the heap under the aligned allocator; null restores malloc and free.
void setAllocator(void* (*mallocFn)(std::size_t), void (*freeFn)(void*));

// Slot 0 to 4 of a dispatch row as an address, or null for a row the table lacks.
const void* dispatchTableSlot(int row, int slot);
} // namespace dsp::test
