/*
 * Replaces the test program's global operator new and delete so that each form goes through one
 * allocator and the current thread's running counts. Each new variant, whether throwing or
 * nothrow, aligned or not, calls allocate, which counts the request and takes memory from malloc
 * or posix_memalign. Each delete variant calls release, which counts non-null pointers and hands
 * them to free. A ScopedAllocationCounter records both counts when constructed and reports the
 * growth since then.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so work on other threads never shows in a counter; neither count is ever reset,
// which is why counters subtract a start value.
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tDeallocations = 0;

void* allocate(std::size_t size, std::size_t alignment = 0)
{
    // Counted before the attempt, so a request that fails still adds one allocation.
    ++tAllocations;
    // malloc(0) may return null, which allocateOrThrow would turn into bad_alloc; one byte avoids
    // that.
    if (size == 0) size = 1;
    void* p = nullptr;
    // Alignments up to max_align_t are already met by malloc; a larger one, such as 64, goes to
    // posix_memalign.
    if (alignment > alignof(std::max_align_t))
    {
        // On failure posix_memalign leaves p unspecified, so it is reset to null for the callers'
        // check.
        if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
    }
    else
    {
        p = std::malloc(size);
    }
    return p;
}

void release(void* p)
{
    // Deleting null is not counted.
    if (!p) return;
    ++tDeallocations;
    std::free(p);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0)
{
    void* p = allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

namespace vtest
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : startAllocations_(tAllocations), startDeallocations_(tDeallocations)
{
}

ScopedAllocationCounter::~ScopedAllocationCounter() = default;

// Growth since construction.
std::size_t ScopedAllocationCounter::allocations() const { return tAllocations - startAllocations_; }

std::size_t ScopedAllocationCounter::deallocations() const
{
    return tDeallocations - startDeallocations_;
}
} // namespace vtest

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
