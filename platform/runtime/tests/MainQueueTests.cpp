/*
 * Tests the main queue's ordering and threading rules on the `queue` that VirtualTimeTest sets up
 * as MainQueue::main(), so virtual time moves only through advance() and runUntilIdle(). Tasks
 * posted from the test's thread or from workers run later, on the queue's thread, in due-time
 * order with ties kept in posting order. A worker's Batch holds its immediate posts until it ends.
 * Tests with workers wait through runUntil with a real-time bound, so a lost wake-up fails by
 * timeout instead of hanging.
 */
#include "platform/runtime/VirtualTimeQueue.h"
#include "testing/VirtualTimeTest.h"

#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using MainQueueTest = testing::VirtualTimeTest;

TEST_F(MainQueueTest, PostedTaskNeverRunsInsideThePost)
{
    bool ran = false;
    MainQueue::main().async([&] { ran = true; });
    // The post only enqueues; the task waits for a run of the queue, so code that posts always
    // finishes before the task starts.
    EXPECT_FALSE(ran);
    queue.runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(MainQueueTest, EqualDueTimesRunInPostingOrderAndEarlierDueTimesFirst)
{
    std::string order;
    queue.asyncAfter(1s, [&] { order += "c"; });
    queue.asyncAfter(0.5s, [&] { order += "a"; });
    queue.asyncAfter(0.5s, [&] { order += "b"; });
    queue.asyncAfter(1s, [&] { order += "d"; });
    queue.async([&] { order += "0"; });
    // Due times are 1s for c and d, 0.5s for a and b, and now (0) for 0. advance(2s) runs 0 first,
    // then a before b at 0.5s by posting order, then c before d at 1s, giving "0abcd".
    queue.advance(2s);
    EXPECT_EQ(order, "0abcd");
}

TEST_F(MainQueueTest, NestedTasksQueueBehindTasksAlreadyDue)
{
    std::string order;
    queue.async([&] {
        order += "a";
        // Posted while a runs, c lands behind b, which was already due, so the order is "abc" and
        // not "acb".
        queue.async([&] { order += "c"; });
    });
    queue.async([&] { order += "b"; });
    queue.runUntilIdle();
    EXPECT_EQ(order, "abc");
}

// A worker's batch holds the immediate tasks it posts until it ends, then they run in posting
// order; a delayed task goes to the queue at once; the batch answers for the queue meanwhile.
TEST_F(MainQueueTest, BatchDeliversAThreadsImmediateTasksTogetherWhenItEnds)
{
    std::string order;
    std::promise<void> posted;
    std::promise<void> release;
    bool workerSawMainThread = true;
    Seconds workerSawNow { -1 };
    std::thread worker([&, released = release.get_future()] {
        MainQueue::Batch batch;
        MainQueue::main().async([&] { order += "a"; });
        MainQueue::main().asyncAfter(0s, [&] { order += "b"; });
        MainQueue::main().asyncAfter(1s, [&] { order += "d"; });
        workerSawMainThread = MainQueue::main().isCurrentThread();
        workerSawNow = MainQueue::main().now();
        posted.set_value();
        released.wait();
        // c is posted after the release but while the batch still lives, so it joins a and b.
        MainQueue::main().async([&] { order += "c"; });
    });
    posted.get_future().wait();
    // The worker is blocked on `released`, so its batch is still alive; advance(1s) runs only d,
    // which went to the queue at once.
    queue.advance(1s);
    EXPECT_EQ(order, "d"); // the delayed task ran; the batch still holds the rest
    EXPECT_FALSE(workerSawMainThread);
    // Inside the batch, now() reports the queue's virtual time of 0, and isCurrentThread() is
    // false on the worker.
    EXPECT_EQ(workerSawNow, Seconds(0));

    release.set_value();
    worker.join();
    // join ends the worker and its batch, which delivers a, b and c in posting order behind d.
    queue.runUntilIdle();
    EXPECT_EQ(order, "dabc");
}

TEST(MainQueueBatch, NeedsNoQueueWhenItsThreadPostsNothing)
{
    // A plain TEST gets no fixture, so no queue is installed; destroying an empty Batch must not
    // need one.
    ASSERT_FALSE(MainQueue::hasMain());
    std::thread worker([] { MainQueue::Batch batch; });
    worker.join();
    EXPECT_FALSE(MainQueue::hasMain());
}

TEST_F(MainQueueTest, AdvanceRunsEachTaskAtItsDueTime)
{
    std::vector<double> seen;
    queue.asyncAfter(1.5s, [&] {
        // Each task sees now() equal to its own due time, not the end of the advance. The first
        // runs at 1.4 + 0.1 = 1.5 and posts the second for 1.5 + 1.5 = 3.0, which runs inside the
        // 10s step; time then ends at 1.5 + 10 = 11.5.
        seen.push_back(queue.now().count());
        queue.asyncAfter(1.5s, [&] { seen.push_back(queue.now().count()); });
    });
    queue.advance(1.4s);
    EXPECT_TRUE(seen.empty());
    queue.advance(0.1s);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0], 1.5);
    queue.advance(10s);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[1], 3.0);
    EXPECT_DOUBLE_EQ(queue.now().count(), 11.5);
}

TEST_F(MainQueueTest, PostFromWorkerThreadWakesTheQueue)
{
    std::thread::id ranOn;
    std::thread worker([&] { MainQueue::main().async([&] { ranOn = std::this_thread::get_id(); }); });
    const bool done = queue.runUntil([&] { return ranOn != std::thread::id(); }, 5000ms);
    worker.join();
    EXPECT_TRUE(done);
    // The task runs on the test's thread, the one that created the queue, not on the worker that
    // posted it.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainQueueTest, WaitForWorkGivesUpAfterItsBound)
{
    EXPECT_FALSE(queue.waitForWork(10ms));
}

TEST_F(MainQueueTest, ManyThreadsPostingLoseNothing)
{
    constexpr int threads = 4;
    constexpr int perThread = 500;
    int count = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < perThread; ++i)
                MainQueue::main().async([&] { ++count; });
        });
    EXPECT_TRUE(queue.runUntil([&] { return count == threads * perThread; }, 5000ms));
    for (auto& w : workers)
        w.join();
}

} // namespace
} // namespace lumetta
