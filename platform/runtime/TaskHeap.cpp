/*
 * Stores tasks in a map keyed by (due time, sequence number), so the first entry is the earliest
 * due, and tasks with equal due times keep their posting order.
 */
#include "platform/runtime/TaskHeap.h"

namespace lumetta {

bool TaskHeap::push(Seconds due, MainQueue::Task task)
{
    std::lock_guard lock(mutex_);
    auto [it, inserted] = tasks_.emplace(Key { due, nextSequence_++ }, std::move(task));
    // A tie in due time never sorts first, because its sequence is larger; it returns true only
    // into an empty map.
    return it == tasks_.begin();
}

std::optional<MainQueue::Task> TaskHeap::popDue(Seconds now)
{
    std::lock_guard lock(mutex_);
    if (tasks_.empty() || tasks_.begin()->first.first > now)
        return std::nullopt;
    auto node = tasks_.extract(tasks_.begin());
    return std::move(node.mapped());
}

std::optional<Seconds> TaskHeap::earliestDue() const
{
    std::lock_guard lock(mutex_);
    if (tasks_.empty())
        return std::nullopt;
    return tasks_.begin()->first.first;
}

bool TaskHeap::empty() const
{
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

std::size_t TaskHeap::size() const
{
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

} // namespace lumetta
