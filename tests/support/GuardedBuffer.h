// A buffer placed at a chosen distance from a 64-byte boundary, with guard bytes of a known
// pattern before and after it, so a kernel that writes outside its range is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vtest
{
template <typename T>
class GuardedBuffer
{
public:
    static constexpr unsigned char kGuard = 0xA5;

    // count elements starting misalignBytes past a 64-byte boundary, guardBytes on each side.
    explicit GuardedBuffer(std::size_t count, std::size_t misalignBytes = 0,
                           std::size_t guardBytes = 64)
        : count_(count), guard_(guardBytes)
    {
        const std::size_t bytes = count * sizeof(T);
        // Room for the guards, for reaching a 64-byte boundary, and for the misalignment.
        storage_.assign(guardBytes + 64 + misalignBytes + bytes + guardBytes, kGuard);
        const auto base = reinterpret_cast<std::uintptr_t>(storage_.data()) + guardBytes;
        const std::uintptr_t aligned = (base + 63) & ~std::uintptr_t{63};
        offset_ = aligned + misalignBytes - reinterpret_cast<std::uintptr_t>(storage_.data());
        std::memset(bytesAt(offset_), 0, bytes);
    }

    T* data() { return reinterpret_cast<T*>(bytesAt(offset_)); }
    const T* data() const { return reinterpret_cast<const T*>(storage_.data() + offset_); }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) { return data()[i]; }

    // True when no byte outside [data(), data() + size()) has changed.
    bool guardsIntact() const
    {
        const std::size_t end = offset_ + count_ * sizeof(T);
        for (std::size_t i = 0; i < offset_; ++i)
            if (storage_[i] != kGuard) return false;
        for (std::size_t i = end; i < storage_.size(); ++i)
            if (storage_[i] != kGuard) return false;
        return true;
    }

private:
    unsigned char* bytesAt(std::size_t offset) { return storage_.data() + offset; }

    std::vector<unsigned char> storage_;
    std::size_t count_;
    std::size_t guard_;
    std::size_t offset_ = 0;
};
} // namespace vtest
