/*
 * Replaces the global new and delete operators so tests can count the heap allocations made on the
 * current thread while an AllocationCounter is alive. Every form of new goes through malloc or
 * aligned_alloc and increases a thread-local total while at least one counter scope is open. Every
 * form of delete releases memory with free. A counter records the total when it is built or
 * restarted, and count() returns the growth since then. Nested counters share one total, so an
 * inner scope's allocations also count for the outer one.
 */
#include "common/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so allocations made on other threads never reach this thread's counters.
thread_local std::size_t allocationsOnThisThread = 0;
thread_local int countingScopes = 0;

void noteAllocation() noexcept
{
    // The allocation is counted before the memory is requested, so a failed request is counted
    // too.
    if (countingScopes > 0)
        ++allocationsOnThisThread;
}

void* allocateOrNull(std::size_t size) noexcept
{
    noteAllocation();
    // A zero-byte request is raised to 1 byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants the size to be a multiple of the alignment.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

void* allocateOrThrow(std::size_t size)
{
    if (auto* memory = allocateOrNull(size))
        return memory;
    // The throwing forms turn a null result into bad_alloc; the nothrow forms return the null.
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    if (auto* memory = allocateAlignedOrNull(size, alignment))
        return memory;
    throw std::bad_alloc();
}
} // namespace

namespace nimbra::test
{
AllocationCounter::AllocationCounter() : startCount(allocationsOnThisThread)
{
    ++countingScopes;
}

AllocationCounter::~AllocationCounter()
{
    --countingScopes;
}

std::size_t AllocationCounter::count() const
{
    // Counts every allocation on this thread since construction or the last restart, including
    // those in nested scopes.
    return allocationsOnThisThread - startCount;
}

void AllocationCounter::restart()
{
    startCount = allocationsOnThisThread;
}
} // namespace nimbra::test

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull(size, alignment);
}

// Every delete form uses free, which releases memory from both malloc and aligned_alloc.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
