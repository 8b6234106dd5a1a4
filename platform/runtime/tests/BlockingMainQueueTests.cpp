// The command-line run loop: real time, woken by posts from other threads and by due tasks.
#include "platform/runtime/BlockingMainQueue.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

TEST(BlockingMainQueue, RunsDelayedTasksInDueOrderOnItsThread)
{
    BlockingMainQueue queue;
    std::vector<int> ran;
    queue.asyncAfter(Seconds(0.02), [&] { ran.push_back(2); });
    queue.asyncAfter(Seconds(0.01), [&] { ran.push_back(1); });
    queue.async([&] {
        EXPECT_TRUE(queue.isCurrentThread());
        ran.push_back(0);
    });
    const Seconds start = queue.now();
    EXPECT_TRUE(queue.runUntil([&] { return ran.size() == 3; }, 5000ms));
    EXPECT_EQ(ran, std::vector<int>({ 0, 1, 2 }));
    EXPECT_GE(queue.now() - start, Seconds(0.02));
}

TEST(BlockingMainQueue, AWorkerThreadsPostWakesTheLoop)
{
    BlockingMainQueue queue;
    bool ran = false;
    std::thread worker([&] { queue.async([&] { ran = queue.isCurrentThread(); }); });
    // Far longer than the post takes: finishing early shows the post woke the loop.
    EXPECT_TRUE(queue.runUntil([&] { return ran; }, 10000ms));
    worker.join();
}

TEST(BlockingMainQueue, GivesUpAtTheTimeoutWithTasksStillPending)
{
    BlockingMainQueue queue;
    bool ran = false;
    queue.asyncAfter(Seconds(60), [&] { ran = true; });
    EXPECT_FALSE(queue.runUntil([&] { return ran; }, 20ms));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace lumetta
