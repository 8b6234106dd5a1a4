/*
 * Checks requireMainThread and the main-thread assertions in Timer and CurrentValueSubject. The
 * main thread is the one that created the installed queue; a call from another thread aborts with
 * a message naming the caller; with no queue installed, any thread passes. Aborts are observed
 * with gtest death tests. The timer and subject checks are tested only in builds defining
 * LUMETTA_MAIN_THREAD_CHECKS; other builds skip them and check that the macro expands to nothing.
 */
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/VirtualTimeQueue.h"
#include "testing/VirtualTimeTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a fresh thread and waits for it.
template <class F> void onWorker(F work)
{
    // Joining before return keeps work's by-reference captures valid and makes any abort happen
    // inside the calling statement.
    std::thread worker(work);
    worker.join();
}

// Death tests fork while other tests' threads may exist; the threadsafe style re-runs the test
// in a clean child instead.
class MainThreadTest : public testing::VirtualTimeTest {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MainThreadTest, AbortsWithTheCallersNameOnAnotherThread)
{
    // The pattern is anchored with ^ and ends in a newline, so the output must be exactly the
    // caller's name followed by the fixed text.
    EXPECT_DEATH(onWorker([] { requireMainThread("Widget::poke()"); }),
        "^Widget::poke\\(\\) must be called on the main thread\n");
}

TEST_F(MainThreadTest, PassesOnTheQueuesThread)
{
    // Exiting with code 0 shows the check returned: the test's thread created the fixture's queue,
    // so it is the main thread.
    EXPECT_EXIT(
        {
            requireMainThread("Widget::poke()");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainThreadTest, ThreadIsTheOneThatRunsTheInstalledQueue)
{
    // A queue made on a worker is that worker's: installed, it makes the test's thread a stranger.
    EXPECT_DEATH(
        {
            std::unique_ptr<VirtualTimeQueue> workerQueue;
            onWorker([&] { workerQueue = std::make_unique<VirtualTimeQueue>(); });
            MainQueue::Installation installation(*workerQueue);
            requireMainThread("Widget::poke()");
        },
        "must be called on the main thread");
}

TEST(MainThreadWithoutQueueTest, PassesOnAnyThreadWhenNoQueueIsInstalled)
{
    // A plain TEST gets no SetUp from MainThreadTest, so it sets the threadsafe style itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                VirtualTimeQueue queue;
                MainQueue::Installation installation(queue);
            } // installed and gone again: no main thread to compare with
            onWorker([] { requireMainThread("Widget::poke()"); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

#ifdef LUMETTA_MAIN_THREAD_CHECKS

TEST_F(MainThreadTest, SchedulingATimerFromAWorkerAborts)
{
    // The regex expects Timer::scheduled in the message, so the abort must come from inside
    // scheduled() on the worker.
    EXPECT_DEATH(onWorker([] { auto timer = Timer::scheduled(1s, false, [](Timer&) {}); }),
        "Timer::scheduled.* must be called on the main thread");
}

TEST_F(MainThreadTest, InvalidatingATimerFromAWorkerAborts)
{
    // The timer is made on the main thread, so only invalidate() is checked. The death happens in
    // a child process, so the parent's timer is still valid afterwards and is invalidated here.
    auto timer = Timer::scheduled(1s, true, [](Timer&) {});
    EXPECT_DEATH(
        onWorker([&] { timer->invalidate(); }), "Timer::invalidate.* must be called on the main thread");
    timer->invalidate();
}

TEST_F(MainThreadTest, SendingToASubjectFromAWorkerAborts)
{
    CurrentValueSubject<int> subject(0);
    // The regex matches the name as the check prints it, with the template parameter written as T.
    EXPECT_DEATH(onWorker([&] { subject.send(1); }),
        "CurrentValueSubject<T>::send.* must be called on the main thread");
}

TEST_F(MainThreadTest, MainThreadUseOfTimersAndSubjectsPasses)
{
    int fired = 0;
    CurrentValueSubject<int> subject(0);
    int seen = -1;
    auto subscription = subject.publisher().sink([&](const int& v) { seen = v; });
    // The callback sends on the subject, so both checked calls run inside a task on the queue's
    // thread; advance(1s) fires the one-shot once and the sink sees 1.
    auto timer = Timer::scheduled(1s, false, [&](Timer&) { subject.send(++fired); });
    queue.advance(1s);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seen, 1);
}

#else

TEST_F(MainThreadTest, EntryPointsAreCheckedInBuildsWithMainThreadChecks)
{
    GTEST_SKIP() << "built without LUMETTA_MAIN_THREAD_CHECKS (the debug and asan presets turn it on)";
}

TEST_F(MainThreadTest, TheMacroCompilesToNothingWithoutChecks)
{
    EXPECT_EXIT(
        {
            onWorker([] { LUMETTA_MAIN_THREAD_ONLY(); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

#endif

} // namespace
} // namespace lumetta
