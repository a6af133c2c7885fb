// Helpers of the memory-block tests: a processor script that reports a cache size, page-aligned
// byte arenas with a known pattern, and route probes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/ScriptedCpu.h"

namespace mtest
{
constexpr unsigned char kGuardByte = 0xA5;

// Leaf-2 descriptors of the level-0 stream-cache table for a few sizes.
constexpr uint8_t kDescriptor1MiB = 0x44;
constexpr uint8_t kDescriptor8MiB = 0x47;
constexpr uint8_t kDescriptor16MiB = 0x4D;

// A processor of the preferred vendor whose largest cache holds bytes: leaf 4 describes it for
// the largest-cache query of levels 1 to 3, leaf 2 carries descriptor for the level-0 query.
inline void scriptCache(vtest::ScriptedCpu& cpu, int32_t bytes, uint8_t descriptor)
{
    cpu.setVendor("GenuineIntel", 4);
    constexpr uint32_t ways = 16, line = 64;
    const uint32_t sets = static_cast<uint32_t>(bytes) / (ways * line);
    cpu.set(4, 0, DspCpuidRegs{1u, ((ways - 1) << 22) | (line - 1), sets - 1, 0});
    cpu.set(4, 1, DspCpuidRegs{0, 0, 0, 0});
    cpu.set(2, 0, DspCpuidRegs{0x01u | (uint32_t{descriptor} << 8), 0, 0, 0});
}

// A page-aligned block of bytes, freed on scope exit. A failed allocation leaves data() null,
// which the tests of gigabyte blocks check so that they skip instead of crashing.
class Arena
{
public:
    explicit Arena(std::size_t bytes)
        : size_(bytes), data_(static_cast<unsigned char*>(std::aligned_alloc(4096, roundUp(bytes))))
    {
    }
    ~Arena() { std::free(data_); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    unsigned char* data() { return data_; }
    std::size_t size() const { return size_; }
    unsigned char* at(std::size_t offset) { return data_ + offset; }

    void fill(unsigned char value) { std::memset(data_, value, size_); }
    // Deterministic bytes that differ from the guard and from zero in most places.
    void fillPattern(uint32_t seed)
    {
        uint32_t x = seed * 2654435761u + 1u;
        for (std::size_t i = 0; i < size_; ++i)
        {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            data_[i] = static_cast<unsigned char>(x >> 24);
        }
    }

private:
    static std::size_t roundUp(std::size_t n) { return (n + 4095) & ~std::size_t{4095}; }
    std::size_t size_;
    unsigned char* data_;
};

// True when every byte of [begin, end) equals value.
inline bool allBytes(const unsigned char* begin, const unsigned char* end, unsigned char value)
{
    for (const unsigned char* p = begin; p < end; ++p)
        if (*p != value) return false;
    return true;
}

// Runs copy(src, dst, n) on blocks that overlap inside one patterned buffer and reports whether
// the result equals memmove's. The direction a route walks in decides it: an ascending copy is
// right when the source lies above the destination, a descending one when it lies below, so the
// answer tells which route ran.
template <typename CopyFn>
bool overlappingCopyMatchesMemmove(CopyFn copy, std::size_t srcOffset, std::size_t dstOffset,
                                   std::size_t n)
{
    const std::size_t span = (srcOffset > dstOffset ? srcOffset : dstOffset) + n + 64;
    Arena work(span), expected(span);
    work.fillPattern(7);
    std::memcpy(expected.data(), work.data(), span);
    std::memmove(expected.at(dstOffset), expected.at(srcOffset), n);
    copy(work.at(srcOffset), work.at(dstOffset), n);
    return std::memcmp(work.data(), expected.data(), span) == 0;
}
} // namespace mtest
