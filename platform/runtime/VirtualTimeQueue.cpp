/*
 * A test queue whose clock moves only when advance() or advanceUntilIdle() moves it. Tasks go into
 * a TaskHeap at the virtual now plus their delay and run on whichever thread pops them.
 * waitForWork() and runUntil() let a test block in real time until work posted from other threads
 * falls due.
 */
#include "platform/runtime/VirtualTimeQueue.h"

namespace lumetta {

VirtualTimeQueue::VirtualTimeQueue()
    : mainThread_(std::this_thread::get_id())
{
}

void VirtualTimeQueue::async(Task task)
{
    asyncAfter(Seconds(0), std::move(task));
}

void VirtualTimeQueue::asyncAfter(Seconds delay, Task task)
{
    {
        std::lock_guard lock(clockMutex_);
        // Pushing under clockMutex_ reads now_ and inserts together, and waitForWork's predicate
        // is checked under the same lock, so it cannot miss this notify.
        heap_.push(now_ + std::max(delay, Seconds(0)), std::move(task));
    }
    posted_.notify_all();
}

Seconds VirtualTimeQueue::now() const
{
    std::lock_guard lock(clockMutex_);
    return now_;
}

bool VirtualTimeQueue::isCurrentThread() const
{
    return std::this_thread::get_id() == mainThread_;
}

bool VirtualTimeQueue::runOneDue()
{
    // No lock is held while the task runs, so it may post or read now().
    auto task = heap_.popDue(now());
    if (!task)
        return false;
    (*task)();
    return true;
}

void VirtualTimeQueue::runUntilIdle()
{
    while (runOneDue()) { }
}

void VirtualTimeQueue::advance(Seconds delta)
{
    // A task due within a nanosecond past the target counts as due: sums of decimal
    // intervals (10 x 0.06 s) land a rounding error away from the product.
    constexpr Seconds tolerance(1e-9);
    const Seconds target = now() + delta;
    runUntilIdle();
    while (auto due = heap_.earliestDue()) {
        if (*due > target + tolerance)
            break;
        {
            std::lock_guard lock(clockMutex_);
            // The clock jumps to each due time in turn, so a task sees now() equal to its own due
            // time and places the tasks it posts relative to that.
            now_ = std::max(now_, *due);
        }
        runUntilIdle();
    }
    std::lock_guard lock(clockMutex_);
    // Ends on the target even when no task was due, but never moves back behind a task run inside
    // the tolerance window.
    now_ = std::max(now_, target);
}

void VirtualTimeQueue::advanceUntilIdle(Seconds limit)
{
    const Seconds end = now() + limit;
    runUntilIdle();
    while (auto due = heap_.earliestDue()) {
        if (*due > end)
            break;
        {
            std::lock_guard lock(clockMutex_);
            now_ = std::max(now_, *due);
        }
        runUntilIdle();
    }
}

bool VirtualTimeQueue::waitForWork(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(clockMutex_);
    return posted_.wait_for(lock, timeout, [&] {
        auto due = heap_.earliestDue();
        return due && *due <= now_;
    });
}

bool VirtualTimeQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        runUntilIdle();
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0))
            return done();
        waitForWork(left);
    }
}

} // namespace lumetta
