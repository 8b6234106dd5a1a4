/*
 * Tests Timer and FrameClock against virtual time. A repeating timer fires at exact multiples of
 * its interval. The queue keeps a valid timer alive until invalidate() releases it and its block.
 * fire() runs the block at once. FrameClock calls once per 1/60 s frame with a target one frame
 * ahead, and handles pause, stop, destruction inside its own callback, and many start times.
 */
#include "platform/runtime/FrameClock.h"
#include "platform/runtime/Timer.h"
#include "testing/VirtualTimeTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using TimerTest = testing::VirtualTimeTest;

TEST_F(TimerTest, RepeatingTimerFiresOncePerIntervalWithoutDrift)
{
    std::vector<double> ticks;
    auto timer = Timer::scheduled(0.06s, true, [&](Timer&) { ticks.push_back(queue.now().count()); });
    queue.advance(0.06s * 10);
    ASSERT_EQ(ticks.size(), 10u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], 0.06 * static_cast<double>(i + 1), 1e-9);
    timer->invalidate();
    queue.advance(1s);
    EXPECT_EQ(ticks.size(), 10u);
}

TEST_F(TimerTest, InvalidatingInsideTheBlockStopsAfterThatTick)
{
    int ticks = 0;
    auto timer = Timer::scheduled(0.06s, true, [&](Timer& t) {
        if (++ticks == 3)
            t.invalidate();
    });
    queue.advance(1s);
    // Ticks come at 0.06, 0.12 and 0.18; invalidating on the third stops the rest, though 16
    // intervals fit in the 1s run.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, QueueKeepsAValidTimerAliveAndInvalidateReleasesItsBlock)
{
    auto captured = std::make_shared<int>(7);
    std::weak_ptr<int> weakCaptured = captured;
    int ticks = 0;
    {
        auto timer = Timer::scheduled(1s, true, [&ticks, captured = std::move(captured)](Timer& t) {
            if (++ticks == 2)
                t.invalidate();
        });
    } // the owner let go; the run loop still holds the timer
    queue.advance(5s);
    EXPECT_EQ(ticks, 2);
    // The block holds the only shared_ptr to 7. With the local pointer gone, ticks at 1s and 2s
    // still happen; invalidating on the second releases the block, and the weak pointer expires.
    EXPECT_TRUE(weakCaptured.expired());
}

TEST_F(TimerTest, OneShotFiresOnceAndFireRunsImmediately)
{
    int oneShot = 0;
    auto timer = Timer::scheduled(2s, false, [&](Timer&) { ++oneShot; });
    EXPECT_TRUE(timer->isValid());
    queue.advance(10s);
    EXPECT_EQ(oneShot, 1);
    EXPECT_FALSE(timer->isValid());

    int repeating = 0;
    auto repeater = Timer::scheduled(2.8s, true, [&](Timer&) { ++repeating; });
    repeater->fire(); // "fire it once at once", then keep the schedule
    // fire() runs the block now without moving the schedule, so the tick at 2.8s still comes: 1,
    // then 2.
    EXPECT_EQ(repeating, 1);
    queue.advance(2.8s);
    EXPECT_EQ(repeating, 2);
    repeater->invalidate();
    // Once invalidated, fire() does nothing.
    repeater->fire();
    EXPECT_EQ(repeating, 2);
}

TEST_F(TimerTest, FiringAOneShotEarlyCancelsItsScheduledTick)
{
    int fired = 0;
    auto timer = Timer::scheduled(1s, false, [&](Timer&) { ++fired; });
    // Firing a one-shot early uses up its single tick: the one scheduled for 1s does not run.
    timer->fire();
    queue.advance(2s);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, FrameClockCallsOncePerFrameWithNextTargetAndStops)
{
    std::vector<std::pair<double, double>> frames;
    FrameClock clock([&](Seconds t, Seconds target) { frames.emplace_back(t.count(), target.count()); });
    clock.start();
    // 5/60 s covers frames at 1/60 through 5/60: five calls, each with its target one frame past
    // t.
    queue.advance(Seconds(5.0 / 60.0));
    ASSERT_EQ(frames.size(), 5u);
    for (const auto& [t, target] : frames)
        EXPECT_NEAR(target - t, 1.0 / 60.0, 1e-9);
    clock.setPaused(true);
    queue.advance(1s);
    EXPECT_EQ(frames.size(), 5u);
    clock.setPaused(false);
    // After a 1s pause with no frames, 2/60 s adds two more, for 7.
    queue.advance(Seconds(2.0 / 60.0));
    EXPECT_EQ(frames.size(), 7u);
    clock.stop();
    queue.advance(1s);
    EXPECT_EQ(frames.size(), 7u);
}

TEST_F(TimerTest, FrameClockDestroyedInsideItsCallbackStopsCleanly)
{
    int frames = 0;
    std::unique_ptr<FrameClock> clock;
    clock = std::make_unique<FrameClock>([&](Seconds, Seconds) {
        ++frames;
        // Resetting the unique_ptr destroys the clock inside its own callback; frames stays 1
        // while the queue keeps advancing.
        clock.reset();
    });
    clock->start();
    queue.advance(1s);
    EXPECT_EQ(frames, 1);
}

TEST_F(TimerTest, FrameClockGivesEachFrameOnceWhateverTheStartTime)
{
    // Frame times carry rounding; a callback at a frame time a hair low must not get the same
    // frame again. Starting at many odd times covers the values where that happens.
    std::vector<double> times;
    std::unique_ptr<FrameClock> clock;
    clock = std::make_unique<FrameClock>([&](Seconds t, Seconds) {
        // A repeated frame would repeat for ever: stop, and let the checks below report it.
        if (!times.empty() && t.count() <= times.back())
            clock->stop();
        times.push_back(t.count());
    });
    for (int start = 0; start < 200; ++start) {
        // The starting offset moves by 0.0137 s each round, so the 200 rounds start the clock at
        // 200 different times.
        queue.advance(Seconds(0.0137));
        times.clear();
        clock->start();
        queue.advance(Seconds(0.5));
        clock->stop();
        // Half a second at 60 frames per second is 30 frames; 29 to 31 lets the first and last
        // frames fall on either side of the window's edges.
        ASSERT_GE(times.size(), 29u);
        ASSERT_LE(times.size(), 31u);
        for (std::size_t i = 1; i < times.size(); ++i)
            ASSERT_NEAR(times[i] - times[i - 1], 1.0 / 60.0, 1e-9) << "start " << start;
    }
}

} // namespace
} // namespace lumetta
