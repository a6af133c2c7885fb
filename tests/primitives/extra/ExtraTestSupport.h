// Shared pieces of the table-only operations' tests: each level's bodies, scalar oracles and
// arrays at chosen byte offsets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/LevelBodies.h"

namespace xtest
{
template <class T> uint64_t bitsOf(T x)
{
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof x);
    return b;
}

// Element i of an array at any byte address.
template <class T> T elementAt(const T* p, std::size_t i)
{
    T x;
    std::memcpy(&x, reinterpret_cast<const unsigned char*>(p) + i * sizeof(T), sizeof x);
    return x;
}

template <class T> T fromBits(uint64_t b)
{
    T x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Deterministic values in about [-1000, 1000], never zero.
template <class T> std::vector<T> mixedValues(std::size_t n, uint32_t seed)
{
    std::vector<T> v(n);
    uint32_t x = seed * 2654435761u + 12345u;
    for (auto& e : v)
    {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        e = static_cast<T>(static_cast<int32_t>(x % 2000001u) - 1000000) / T(1000) + T(0.0005);
    }
    return v;
}

// Element bytes copied to an arbitrary byte offset inside a buffer with room for every offset.
template <class T> class OffsetArray
{
public:
    OffsetArray(const std::vector<T>& values, std::size_t byteOffset)
        : storage_(values.size() * sizeof(T) + 128), offset_(64 - reinterpretOffset() + byteOffset)
    {
        std::memcpy(storage_.data() + offset_, values.data(), values.size() * sizeof(T));
    }
    T* data() { return reinterpret_cast<T*>(storage_.data() + offset_); }

private:
    std::size_t reinterpretOffset() const
    {
        return reinterpret_cast<std::uintptr_t>(storage_.data()) % 64;
    }
    std::vector<unsigned char> storage_;
    std::size_t offset_;
};

// Bytes that end where an unreadable page begins: a kernel that reads past them faults.
class PageEndArray
{
public:
    PageEndArray()
    {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        base_ = static_cast<unsigned char*>(
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + page_, page_, PROT_NONE);
    }
    ~PageEndArray() { munmap(base_, 2 * page_); }
    PageEndArray(const PageEndArray&) = delete;
    PageEndArray& operator=(const PageEndArray&) = delete;

    // Places the values so that their last byte is the last readable one.
    template <class T> T* place(const std::vector<T>& values)
    {
        unsigned char* p = base_ + page_ - values.size() * sizeof(T);
        std::memcpy(p, values.data(), values.size() * sizeof(T));
        return reinterpret_cast<T*>(p);
    }

private:
    std::size_t page_ = 0;
    unsigned char* base_ = nullptr;
};
} // namespace xtest
