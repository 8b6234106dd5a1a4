#pragma once

// Records every console line while it lives (a Console::ScopedSink), for tests that check what the
// system printed. Lines may come from any thread; waitForLines() lets a test wait for lines
// printed on another thread, for at most `bound` of real time.

#include "platform/runtime/Console.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace lumetta::testing {

class ConsoleRecorder {
public:
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

    // The lines once there are at least `count` of them, or as they are when `bound` runs out.
    std::vector<std::string> waitForLines(
        std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [&] { return lines_.size() >= count; });
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    Console::ScopedSink sink_ { [this](const std::string& line) {
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        }
        changed_.notify_all();
    } };
};

} // namespace lumetta::testing
