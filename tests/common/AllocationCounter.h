#pragma once

#include <cstddef>

namespace nimbra::test
{
// Counts heap allocations made on the constructing thread while the object is alive.
// The whole test binary runs with a replaced global operator new, so every allocation
// path (new, new[], aligned and nothrow forms) is seen. Other threads are not counted,
// so a JUCE background thread cannot make an audio-thread check fail.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations on this thread since construction (or the last restart()).
    std::size_t count() const;
    void restart();

private:
    std::size_t startCount = 0;
};
} // namespace nimbra::test
