#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/runtime/TaskHeap.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lumetta {

// A main queue whose clock moves only when told to: tests advance it and check each step.
// The thread that creates it is its main thread. Work posted from other threads (an HTTP
// worker, the path monitor) is due at the current virtual time; waitForWork() blocks in real
// time, bounded, until such work arrives.
class VirtualTimeQueue final : public MainQueue {
public:
    VirtualTimeQueue();

    void async(Task task) override;
    void asyncAfter(Seconds delay, Task task) override;
    Seconds now() const override;
    bool isCurrentThread() const override;

    // Runs every task that is due now, including tasks they post with no delay. Time stays.
    void runUntilIdle();
    // Moves time forward by `delta`, running each task at its due time, in order.
    void advance(Seconds delta);
    // Runs everything, moving time to each next due task, until nothing is left (bounded by
    // `limit` of virtual time so a repeating timer cannot loop forever).
    void advanceUntilIdle(Seconds limit = Seconds(3600));
    // Blocks the calling thread up to `timeout` of real time until a task is due now.
    // Returns true when one is.
    bool waitForWork(std::chrono::milliseconds timeout);
    // Runs due work and waits for work from other threads until `done()` holds or `timeout` of
    // real time has passed. Returns done().
    bool runUntil(const std::function<bool()>& done,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    std::size_t pendingCount() const { return heap_.size(); }

private:
    bool runOneDue();

    TaskHeap heap_;
    mutable std::mutex clockMutex_;
    Seconds now_ { 0 };
    std::condition_variable posted_;
    std::thread::id mainThread_;
};

} // namespace lumetta
