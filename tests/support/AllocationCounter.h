// Counts the heap allocations the current thread makes while a counter is alive, through the test
// programs' replacement of operator new and operator delete. Used to prove that audio and
// transform paths allocate nothing.
#pragma once

#include <cstddef>

namespace vtest
{
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    ScopedAllocationCounter(const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator=(const ScopedAllocationCounter&) = delete;

    // operator new calls (any form) on this thread since construction.
    std::size_t allocations() const;
    // operator delete calls of non-null pointers on this thread since construction.
    std::size_t deallocations() const;

private:
    std::size_t startAllocations_;
    std::size_t startDeallocations_;
};
} // namespace vtest
