// Rounding addresses and byte counts up to a boundary: where the library places its records,
// tables and work areas inside caller memory. Per-level header: include core/DspLevel.h first.
#pragma once

#ifndef DSP_LEVEL_NS
#error "AlignUp.h belongs to per-level sources; include core/DspLevel.h first"
#endif

#include <cstdint>

namespace dsp::DSP_LEVEL_NS
{
// The first multiple of kAlignment (a power of two) at or after p.
template <uintptr_t kAlignment = 64, class T> inline T* alignUp(T* p)
{
    static_assert((kAlignment & (kAlignment - 1)) == 0, "a power of two");
    const auto address = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<T*>((address + (kAlignment - 1)) & ~(kAlignment - 1));
}

// The first multiple of kAlignment (a power of two) at or above a byte count (0 or more).
template <int64_t kAlignment = 64> constexpr int64_t alignUp(int64_t bytes)
{
    static_assert((kAlignment & (kAlignment - 1)) == 0, "a power of two");
    return (bytes + (kAlignment - 1)) & ~(kAlignment - 1);
}
} // namespace dsp::DSP_LEVEL_NS
