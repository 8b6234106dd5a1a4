/*
 * Buffers one formatted line per request under a mutex and hands the buffer to a writer thread
 * started in the constructor, which swaps it out and writes it to the borrowed descriptor outside
 * the lock.
 */
#include "backend/server/RequestLog.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace lumetta {

RequestLog::RequestLog(int fd)
    : fd_(fd)
{
    writer_ = std::jthread([this](std::stop_token stop) {
        std::string lines;
        while (!stop.stop_requested()) {
            {
                std::unique_lock guard(lock_);
                // Waits up to 20 ms or until a stop is requested; the size test ends the wait
                // early only when it holds at a check.
                wake_.wait_for(guard, stop, std::chrono::milliseconds(20),
                    [this] { return pending_.size() > 64 * 1024; });
                // Swapping leaves pending_ empty, so writeOut runs without the lock while requests
                // keep appending.
                lines.swap(pending_);
            }
            writeOut(lines);
        }
    });
}

RequestLog::~RequestLog()
{
    writer_.request_stop();
    writer_.join();
    // After join the writer no longer touches pending_, so the remainder is written without the
    // lock.
    writeOut(pending_);
}

void RequestLog::writeOut(std::string& lines)
{
    std::size_t written = 0;
    while (written < lines.size()) {
        const ssize_t n = ::write(fd_, lines.data() + written, lines.size() - written);
        if (n <= 0)
            break; // a lost log line is not worth stopping the server for
        written += static_cast<std::size_t>(n);
    }
    lines.clear();
}

void RequestLog::record(
    std::string_view method, std::string_view path, int status, std::chrono::microseconds duration)
{
    constexpr std::size_t backlogLimit = 8 * 1024 * 1024;
    char line[512];
    // Method is cut to 16 bytes and path to 256, so a line stays well inside the 512-byte buffer.
    const int length = std::snprintf(line, sizeof line, "%.*s %.*s %d %.3f ms\n",
        static_cast<int>(std::min<std::size_t>(method.size(), 16)), method.data(),
        static_cast<int>(std::min<std::size_t>(path.size(), 256)), path.data(), status,
        static_cast<double>(duration.count()) / 1000.0);
    if (length <= 0)
        return;
    std::lock_guard guard(lock_);
    if (pending_.size() < backlogLimit)
        pending_.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

} // namespace lumetta
