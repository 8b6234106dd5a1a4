#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumetta {

// Runs operations on at most `maxConcurrentOperationCount` worker threads, oldest first. A worker
// thread is created when an operation finds none idle and the limit allows one more; workers
// then live until the queue is destroyed. An operation that waits (for a transfer, say) keeps
// its worker, so it counts against the limit until it returns.
//
// Threads: addOperation() may be called from any thread, also from an operation. Destruction
// drops the operations not started and waits for the running ones to return; it must not
// happen on a worker.
class OperationQueue {
public:
    using Operation = std::move_only_function<void()>;

    explicit OperationQueue(std::size_t maxConcurrentOperationCount);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(Operation operation);

    std::size_t maxConcurrentOperationCount() const { return maxConcurrent_; }

private:
    void work();

    const std::size_t maxConcurrent_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Operation> pending_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace lumetta
