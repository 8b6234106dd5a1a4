#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace lumetta {

// Sends event records to a collector URL in batches: one POST with a JSON array body
// (Content-Type: application/json) per batch. A batch goes when `batchSize` records wait, or
// `flushDelay` after the first of them arrived, and at destruction. The event files stay the
// record of truth; the collector is best effort: a batch the collector refuses (transport error
// or a status other than 2xx) is put back and tried with the next batch, and at most
// `maxPending` records wait (the oldest are dropped beyond that).
//
// Threads: enqueue() from any thread; the uploads run on the uploader's own thread.
// Destruction sends what waits (one attempt, bounded by the request time-out) and joins.
class CollectorUploader {
public:
    struct Options {
        std::size_t batchSize = 20;
        std::chrono::milliseconds flushDelay { 5000 };
        std::chrono::milliseconds requestTimeout { 5000 };
        std::size_t maxPending = 1000;
    };

    CollectorUploader(std::string url, Options options);
    explicit CollectorUploader(std::string url)
        : CollectorUploader(std::move(url), Options {})
    {
    }
    ~CollectorUploader();
    CollectorUploader(const CollectorUploader&) = delete;
    CollectorUploader& operator=(const CollectorUploader&) = delete;

    void enqueue(nlohmann::ordered_json record);

    const std::string& url() const { return url_; }

private:
    void run();
    bool post(const std::string& body) const;

    const std::string url_;
    const Options options_;

    // Shared between enqueue() and the uploader's thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<nlohmann::ordered_json> pending_;
    std::chrono::steady_clock::time_point firstPendingAt_;
    bool stopping_ = false;

    std::thread thread_; // last: starts after the members above exist
};

} // namespace lumetta
