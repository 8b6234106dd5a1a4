#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace lumetta {

// One line per request: method, path (never the query or the body), status and duration.
// Request threads only append to a buffer under a short lock; a writer thread of its own writes
// the buffer out every few milliseconds, so no request waits for the disk. Lines beyond 8 MiB
// of backlog (a stalled disk) are dropped. Destruction writes what is left. The descriptor is
// borrowed and must stay open for the log's life.
class RequestLog {
public:
    explicit RequestLog(int fd);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void record(
        std::string_view method, std::string_view path, int status, std::chrono::microseconds duration);

private:
    void writeOut(std::string& lines);

    int fd_;
    std::mutex lock_; // guards pending_
    std::condition_variable_any wake_;
    std::string pending_;
    std::jthread writer_; // last: stops and joins before the members above go
};

} // namespace lumetta
