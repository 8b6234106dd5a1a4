/*
 * Tests OperationQueue's limit on concurrent operations and its destructor. Blockers hands out
 * operations that block on one shared condition until released, recording how many run, the peak
 * and which threads ran them. A test can therefore hold the queue full, check the limit, and then
 * release everything.
 */
#include "keyboard/icons/OperationQueue.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace lumetta {
namespace {

// Operations that block until released, recording how many run at once and on which threads.
struct Blockers {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, peak = 0, done = 0;
    bool released = false;
    std::set<std::thread::id> threads;

    OperationQueue::Operation operation()
    {
        return [this] {
            std::unique_lock lock(mutex);
            peak = std::max(peak, ++running);
            threads.insert(std::this_thread::get_id());
            changed.notify_all();
            // The wait drops the lock, so several operations can sit here at once and `running`
            // can climb to the limit.
            changed.wait(lock, [this] { return released; });
            --running, ++done;
            changed.notify_all();
        };
    }
    bool waitFor(auto condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), condition);
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(OperationQueueTest, RunsAtMostTheLimitAtOnceAndEveryOperationInTheEnd)
{
    Blockers blockers;
    OperationQueue queue(3);
    for (int i = 0; i < 7; ++i)
        queue.addOperation(blockers.operation());

    EXPECT_TRUE(blockers.waitFor([&] { return blockers.running == 3; }));
    blockers.release();
    ASSERT_TRUE(blockers.waitFor([&] { return blockers.done == 7; }));
    EXPECT_EQ(blockers.peak, 3);
    // Seven operations ran on exactly three threads, as many as the limit.
    EXPECT_EQ(blockers.threads.size(), 3u);
}

TEST(OperationQueueTest, DestructionWaitsForTheRunningOperations)
{
    Blockers blockers;
    std::thread releaser;
    {
        OperationQueue queue(2);
        queue.addOperation(blockers.operation());
        queue.addOperation(blockers.operation());
        EXPECT_TRUE(blockers.waitFor([&] { return blockers.running == 2; }));
        // The release comes from another thread while the scope ends. The queue's destructor must
        // wait for both blocked operations, so `done` is 2 once it returns.
        releaser = std::thread([&] { blockers.release(); });
    }
    std::lock_guard lock(blockers.mutex);
    EXPECT_EQ(blockers.done, 2);
    releaser.join();
}

} // namespace
} // namespace lumetta
