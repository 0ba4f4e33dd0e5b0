#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using nimbra::test::AllocationCounter;

TEST(AllocationCounter, CountsEveryFormOfNewOnThisThread)
{
    AllocationCounter counter;
    auto single = std::make_unique<int>(1);
    auto array = std::make_unique<int[]>(8);
    struct alignas(64) Wide
    {
        float lanes[16];
    };
    auto aligned = std::make_unique<Wide>();
    std::vector<int> grown(100);
    EXPECT_EQ(counter.count(), 4u);

    counter.restart();
    EXPECT_EQ(counter.count(), 0u);
}

TEST(AllocationCounter, IgnoresOtherThreadsAndTimeOutsideTheScope)
{
    auto before = std::make_unique<int>(0);
    AllocationCounter counter;
    std::thread worker([] { auto elsewhere = std::make_unique<int>(2); });
    worker.join();
    // Starting the thread itself may allocate on this thread; the worker's allocation must not
    // be among them, so compare with a thread that allocates nothing.
    const auto withWorkerAllocation = counter.count();
    counter.restart();
    std::thread idle([] {});
    idle.join();
    EXPECT_EQ(withWorkerAllocation, counter.count());
}
