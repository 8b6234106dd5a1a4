/*
 * Routes console lines either to stdout or to the innermost active Capture. Captures stack: each
 * constructor makes its own line list the active one and keeps the list it replaced, and its
 * destructor puts that list back, so captures are expected to end in reverse order of creation.
 * One mutex guards the active slot and every list.
 */
#include "PalloApi/Console.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace lumetta {

struct Console::Capture::Lines {
    std::vector<std::string> lines;
};

namespace {

std::mutex& consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The innermost capture, if any. Guarded by consoleMutex().
std::shared_ptr<Console::Capture::Lines>& activeCapture()
{
    static std::shared_ptr<Console::Capture::Lines> capture;
    return capture;
}

} // namespace

void Console::write(std::string_view line)
{
    std::lock_guard lock(consoleMutex());
    if (auto& capture = activeCapture()) {
        capture->lines.emplace_back(line);
        return;
    }
    // Each line gets a trailing newline and is flushed at once rather than left in the stdio
    // buffer.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Console::Capture::Capture()
    : lines_(std::make_shared<Lines>())
{
    std::lock_guard lock(consoleMutex());
    previous_ = std::exchange(activeCapture(), lines_);
}

Console::Capture::~Capture()
{
    std::lock_guard lock(consoleMutex());
    activeCapture() = previous_;
}

std::vector<std::string> Console::Capture::lines() const
{
    std::lock_guard lock(consoleMutex());
    // Returns a copy taken under the lock, so later writes from other threads do not change it.
    return lines_->lines;
}

} // namespace lumetta
