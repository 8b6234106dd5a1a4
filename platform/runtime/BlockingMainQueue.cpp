#include "platform/runtime/BlockingMainQueue.h"

namespace lumetta {

BlockingMainQueue::BlockingMainQueue()
    : mainThread_(std::this_thread::get_id())
{
}

void BlockingMainQueue::async(Task task)
{
    asyncAfter(Seconds(0), std::move(task));
}

void BlockingMainQueue::asyncAfter(Seconds delay, Task task)
{
    {
        // Under the wake lock, so a run loop between its check and its wait cannot miss it.
        std::lock_guard lock(wakeMutex_);
        heap_.push(now() + std::max(delay, Seconds(0)), std::move(task));
    }
    posted_.notify_all();
}

Seconds BlockingMainQueue::now() const
{
    return std::chrono::duration_cast<Seconds>(Clock::now() - epoch_);
}

bool BlockingMainQueue::isCurrentThread() const
{
    return std::this_thread::get_id() == mainThread_;
}

bool BlockingMainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (auto task = heap_.popDue(now())) {
            (*task)();
            continue;
        }
        std::unique_lock lock(wakeMutex_);
        auto wakeAt = deadline;
        if (const auto due = heap_.earliestDue())
            wakeAt = std::min(wakeAt, epoch_ + std::chrono::duration_cast<Clock::duration>(*due));
        if (Clock::now() >= deadline)
            return done();
        // Woken by a post, the next due task, or the deadline; spurious wake-ups just loop.
        posted_.wait_until(lock, wakeAt);
    }
    return true;
}

} // namespace lumetta
