#pragma once

#include "platform/runtime/MainQueue.h"

#include <functional>
#include <memory>

namespace lumetta {

// A run-loop timer on the main queue. While valid, the queue keeps the timer (and so its
// block and whatever the block captures) alive; invalidate() releases the block. An owner that
// wants the timer to stop when it goes away invalidates it in its destructor.
//
// Repeating timers fire at start + k * interval (no drift). invalidate() may be called from any
// main-thread code, the timer's own block included; no tick runs after it returns.
// Main thread only: scheduled(), fire() and invalidate() abort elsewhere in builds with
// main-thread checks (MainThread.h).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Creates and schedules a timer that first fires `interval` from now.
    static std::shared_ptr<Timer> scheduled(
        Seconds interval, bool repeats, Block block, MainQueue& queue = MainQueue::main());

    // Runs the block now. A one-shot timer is then invalid; a repeating timer keeps its schedule.
    void fire();
    void invalidate();
    bool isValid() const { return valid_; }
    Seconds interval() const { return interval_; }

    Timer(Seconds interval, bool repeats, Block block, MainQueue& queue); // use scheduled()

private:
    void scheduleNext();
    void tick(std::uint64_t generation);

    MainQueue& queue_;
    Seconds interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    Seconds start_ { 0 };
    std::uint64_t ticks_ = 0; // scheduled ticks so far; next due = start + (ticks + 1) * interval
    std::uint64_t generation_ = 0;
};

} // namespace lumetta
