#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/runtime/TaskHeap.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lumetta {

// The main queue of a program without an event loop (a command-line tool): real monotonic time,
// and a run loop that blocks until a task is due or another thread posts one. The thread that
// creates it is its main thread; runUntil() must be called there.
class BlockingMainQueue final : public MainQueue {
public:
    BlockingMainQueue();

    void async(Task task) override;
    void asyncAfter(Seconds delay, Task task) override;
    Seconds now() const override;
    bool isCurrentThread() const override;

    // Runs tasks as they fall due until `done()` holds or `timeout` has passed. Returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;

    TaskHeap heap_;
    const Clock::time_point epoch_ = Clock::now();
    std::mutex wakeMutex_;
    std::condition_variable posted_;
    const std::thread::id mainThread_;
};

} // namespace lumetta
