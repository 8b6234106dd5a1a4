/*
 * Implements the queue with one mutex over the pending deque, the worker list, the idle count and
 * the stop flag: addOperation appends and then starts a worker or wakes one, each worker loops
 * taking the oldest operation, and destruction stops, drops and joins.
 */
#include "keyboard/icons/OperationQueue.h"

#include <algorithm>

namespace lumetta {

OperationQueue::OperationQueue(std::size_t maxConcurrentOperationCount)
    : maxConcurrent_(std::max<std::size_t>(maxConcurrentOperationCount, 1))
{
}

OperationQueue::~OperationQueue()
{
    std::vector<std::thread> workers;
    std::deque<Operation> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Dropped operations and joined threads are freed outside the lock, after every worker has
        // returned.
        dropped.swap(pending_);
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (auto& worker : workers)
        worker.join();
}

void OperationQueue::addOperation(Operation operation)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    pending_.push_back(std::move(operation));
    // idle_ counts workers parked in the wait; with 2 pending, 1 idle and 3 of 5 workers, a fourth
    // thread starts.
    if (pending_.size() > idle_ && workers_.size() < maxConcurrent_)
        workers_.emplace_back([this] { work(); });
    else
        wake_.notify_one();
}

void OperationQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        --idle_;
        if (stopping_)
            return;
        auto operation = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        operation();
        operation = nullptr; // its captures go before the next one starts
        lock.lock();
    }
}

} // namespace lumetta
