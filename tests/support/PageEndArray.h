// An array of floats that ends where an inaccessible page begins: a kernel that reads or writes
// past its end faults. Arrays longer than a page take as many readable pages as they need.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace vtest
{
class PageEndArray
{
public:
    explicit PageEndArray(int len)
        : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          readable_((static_cast<std::size_t>(len) * sizeof(float) + page_ - 1) / page_ * page_)
    {
        if (readable_ == 0) readable_ = page_;
        base_ = mmap(nullptr, readable_ + page_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base_ == MAP_FAILED) base_ = nullptr;
        if (base_) mprotect(static_cast<char*>(base_) + readable_, page_, PROT_NONE);
        data_ =
            base_ ? reinterpret_cast<float*>(static_cast<char*>(base_) + readable_) - len : nullptr;
    }
    ~PageEndArray()
    {
        if (base_) munmap(base_, readable_ + page_);
    }
    PageEndArray(const PageEndArray&) = delete;
    PageEndArray& operator=(const PageEndArray&) = delete;

    float* data() { return data_; }

private:
    std::size_t page_;
    std::size_t readable_;
    void* base_ = nullptr;
    float* data_ = nullptr;
};
} // namespace vtest
