// The cache size that the level-0 memory-block kernels consult before they stream: the largest
// cache that cpuid leaf 2 reports, looked up in a compact table of its own. Compiled once; only
// the level-0 kernels call it.
#pragma once

#include <cstdint>

namespace dsp
{
// One leaf-2 descriptor byte and its cache size: multiplier m in the high nibble, exponent e in
// the low nibble, size = m x 2^(e + 18) bytes.
struct DspStreamCacheEntry
{
    uint8_t descriptor;
    uint8_t size;
};

// Largest cache first; the entry after the last has descriptor 0.
constexpr int kStreamCacheEntries = 43;
extern const DspStreamCacheEntry DspStreamCacheTable[kStreamCacheEntries + 1];

// The size in bytes of the largest cache that leaf 2 lists in the table, or 0 when there is none:
// another vendor than the preferred one, a leaf 2 that needs more than one query, or no known
// descriptor. Asks cpuid afresh on every call.
int64_t DspStreamCacheSize();
} // namespace dsp
