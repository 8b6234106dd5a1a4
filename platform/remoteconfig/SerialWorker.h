#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace lumetta {

// One background thread that runs posted tasks one after another, in posting order.
//
// Posting is safe from any thread, the worker's own included. stop() (and destruction) marks the
// worker as stopping, runs every task still queued (so each one can report its outcome exactly
// once) and joins; neither may happen on the worker thread itself. A task posted after stop()
// runs at once on the poster's thread, seeing isStopping().
class SerialWorker {
public:
    using Task = std::move_only_function<void()>;

    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(Task task);
    // Idempotent; see above.
    void stop();
    // True once destruction has begun: long tasks should give up early.
    bool isStopping() const;
    bool isCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_; // guarded by mutex_
    bool stopping_ = false; // guarded by mutex_
    std::mutex joinMutex_; // one joiner at a time
    std::thread thread_; // last: starts after the members above exist
};

} // namespace lumetta
