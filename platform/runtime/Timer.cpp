/*
 * Runs ticks as queue tasks that hold a shared pointer to the timer, so a queued tick keeps it
 * alive. invalidate() and a one-shot fire() bump the generation, and ticks already queued then
 * return without running.
 */
#include "platform/runtime/Timer.h"

#include "platform/runtime/MainThread.h"

namespace lumetta {

Timer::Timer(Seconds interval, bool repeats, Block block, MainQueue& queue)
    : queue_(queue)
    , interval_(std::max(interval, Seconds(0.0001)))
    , repeats_(repeats)
    , block_(std::move(block))
{
}

std::shared_ptr<Timer> Timer::scheduled(Seconds interval, bool repeats, Block block, MainQueue& queue)
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block), queue);
    timer->start_ = queue.now();
    timer->scheduleNext();
    return timer;
}

void Timer::scheduleNext()
{
    // Due times come from the tick count, not from the last firing, so a late tick adds no drift.
    // With start 0 and interval 0.5, the third tick is due at 1.5 however late the first two ran.
    const Seconds due = start_ + interval_ * static_cast<double>(ticks_ + 1);
    const Seconds delay = std::max(due - queue_.now(), Seconds(0));
    queue_.asyncAfter(
        delay, [self = shared_from_this(), generation = generation_] { self->tick(generation); });
}

void Timer::tick(std::uint64_t generation)
{
    if (!valid_ || generation != generation_)
        return;
    if (repeats_) {
        ++ticks_;
        // Keep the block alive across the call: it may invalidate (and so release) itself.
        Block block = block_;
        block(*this);
        if (valid_)
            scheduleNext();
    } else {
        Block block = std::move(block_);
        valid_ = false;
        block(*this);
    }
}

void Timer::fire()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (!valid_)
        return;
    if (repeats_) {
        Block block = block_;
        block(*this);
    } else {
        ++generation_;
        Block block = std::move(block_);
        valid_ = false;
        block(*this);
    }
}

void Timer::invalidate()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (!valid_)
        return;
    valid_ = false;
    ++generation_;
    block_ = nullptr;
}

} // namespace lumetta
