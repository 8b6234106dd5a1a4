#include "platform/runtime/Timer.h"
#include "platform/ui/QtMainQueue.h"
#include "testing/EventLoopSpin.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

// Spins the real Qt event loop until `done` or a real-time bound; the adapter is real time.
using lumetta::testing::spinUntil;

TEST(QtMainQueueTest, RunsDelayedTaskOnGuiThreadNoEarlierThanItsDelay)
{
    MainQueue& queue = MainQueue::main();
    const Seconds posted = queue.now();
    Seconds ranAt { -1 };
    QThread* ranOn = nullptr;
    queue.asyncAfter(0.05s, [&] {
        ranAt = queue.now();
        ranOn = QThread::currentThread();
    });
    ASSERT_TRUE(spinUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, qApp->thread());
    EXPECT_GE((ranAt - posted).count(), 0.05);
}

TEST(QtMainQueueTest, WorkerPostRunsOnGuiThreadInOrder)
{
    std::string order;
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        MainQueue::main().async([&] { order += "a"; });
        MainQueue::main().async([&] {
            order += "b";
            ranOn = QThread::currentThread();
        });
    });
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(ranOn, qApp->thread());
}

TEST(QtMainQueueTest, TimerRepeatsOnTheQtLoop)
{
    int ticks = 0;
    auto timer = Timer::scheduled(0.01s, true, [&](Timer& t) {
        if (++ticks == 3)
            t.invalidate();
    });
    ASSERT_TRUE(spinUntil([&] { return !timer->isValid(); }));
    EXPECT_EQ(ticks, 3);
}

} // namespace
} // namespace lumetta
