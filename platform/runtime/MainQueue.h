#pragma once

#include <chrono>
#include <functional>

namespace lumetta {

// Seconds as the system counts them (0.06 s typing, 1.5 s retry, ...).
using Seconds = std::chrono::duration<double>;

// The main queue of a program: the one thread that runs all UI work, all request completions and
// all delayed steps.
//
// Guarantees, for every implementation:
//  - posting (async, asyncAfter) is safe from any thread;
//  - a posted task never runs synchronously inside the call that posts it;
//  - tasks run on the main thread in due-time order, FIFO among tasks with the same due time;
//  - due times use a monotonic clock (now()), never wall time.
//
// A process installs exactly one queue at start (the Qt adapter in programs, a VirtualTimeQueue
// in tests); MainQueue::main() returns it.
class MainQueue {
public:
    using Task = std::move_only_function<void()>;

    virtual ~MainQueue() = default;

    virtual void async(Task task) = 0;
    virtual void asyncAfter(Seconds delay, Task task) = 0;
    // Time since the queue's own epoch.
    virtual Seconds now() const = 0;
    // Interval between display frames, used by FrameClock.
    virtual Seconds frameInterval() const { return Seconds(1.0 / 60.0); }
    // True when called on the thread that runs this queue's tasks.
    virtual bool isCurrentThread() const = 0;

    // The installed queue. Aborts with a message when none is installed: using the main queue
    // before installing one is a programming error.
    static MainQueue& main();
    static bool hasMain();

    // While a Batch lives, the tasks its thread posts with async() (or asyncAfter with no delay)
    // through MainQueue::main() are collected and posted together, in order, as one task when
    // it ends: a worker that hands several answers over at once wakes the main thread once.
    // Delayed tasks are posted at once. Use it on threads other than the main one, around a
    // short stretch of work; it does not nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        class Collector;

    private:
        Collector* collector_; // the thread's own, reused by its next batch
    };

    // Installs `queue` as the main queue for as long as the returned guard lives.
    class Installation {
    public:
        explicit Installation(MainQueue& queue);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        MainQueue* previous_;
    };
};

} // namespace lumetta
