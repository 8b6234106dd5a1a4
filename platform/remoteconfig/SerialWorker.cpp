/*
 * Runs posted tasks in order on one thread. stop() sets the flag under the lock and wakes the
 * loop, which drains the queue before returning, and then joins the thread.
 */
#include "platform/remoteconfig/SerialWorker.h"

namespace lumetta {

SerialWorker::SerialWorker()
    : thread_([this] { run(); })
{
}

SerialWorker::~SerialWorker()
{
    stop();
}

void SerialWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // joinMutex_ lets only one caller join at a time; a later or repeated stop() finds the thread
    // no longer joinable and returns.
    std::lock_guard join(joinMutex_);
    if (thread_.joinable())
        thread_.join();
}

void SerialWorker::post(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            tasks_.push_back(std::move(task));
            wake_.notify_one();
            return;
        }
    }
    task(); // no worker any more: the task reports its outcome from here
}

bool SerialWorker::isStopping() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

void SerialWorker::run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            // The predicate absorbs spurious wake-ups, and only an empty queue ends the loop, so
            // tasks queued before stopping still run.
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return; // stopping and drained
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

} // namespace lumetta
