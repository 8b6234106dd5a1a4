#pragma once

#include "platform/runtime/MainQueue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace lumetta {

// Thread-safe set of tasks ordered by (due time, posting order): the shared core of every
// MainQueue implementation.
class TaskHeap {
public:
    // Returns true when the new task became the earliest one.
    bool push(Seconds due, MainQueue::Task task);
    // Removes and returns the earliest task due at or before `now`.
    std::optional<MainQueue::Task> popDue(Seconds now);
    std::optional<Seconds> earliestDue() const;
    bool empty() const;
    std::size_t size() const;

private:
    using Key = std::pair<Seconds, std::uint64_t>;
    mutable std::mutex mutex_;
    std::map<Key, MainQueue::Task> tasks_;
    std::uint64_t nextSequence_ = 0;
};

} // namespace lumetta
