/*
 * Posts event records to a collector URL in batches from its own thread. enqueue() appends under
 * the mutex and wakes run(). run() waits for a full batch, or for the flush delay after the first
 * pending record, then posts outside the lock. A failed batch goes back to the front, followed by
 * a pause. The queue never keeps more than maxPending records, dropping the oldest. The destructor
 * sets stopping_ and joins; run() then posts the remaining batches until one fails or none is
 * left.
 */
#include "platform/analytics/CollectorUploader.h"

#include <curl/curl.h>
#include <memory>
#include <vector>

namespace lumetta {
namespace {

std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    // libcurl takes a write callback's return as the bytes it consumed; returning the full count
    // accepts the response body and drops it.
    return size * count;
}

} // namespace

CollectorUploader::CollectorUploader(std::string url, Options options)
    : url_(std::move(url))
    , options_(options)
    , thread_([this] { run(); })
{
}

CollectorUploader::~CollectorUploader()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CollectorUploader::enqueue(nlohmann::ordered_json record)
{
    {
        std::lock_guard lock(mutex_);
        // The delay is timed from the first record into an empty queue, not from each record.
        if (pending_.empty())
            firstPendingAt_ = std::chrono::steady_clock::now();
        pending_.push_back(std::move(record));
        // With maxPending 3, a fourth record pushes out the oldest.
        while (pending_.size() > options_.maxPending)
            pending_.pop_front();
    }
    wake_.notify_all();
}

void CollectorUploader::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        // Woken to stop with nothing queued, the thread ends.
        if (pending_.empty())
            return; // stopping with nothing left
        if (!stopping_ && pending_.size() < options_.batchSize) {
            // Wait for a full batch, but no longer than the delay after the first record.
            wake_.wait_until(lock, firstPendingAt_ + options_.flushDelay,
                [&] { return stopping_ || pending_.size() >= options_.batchSize; });
        }

        // With batchSize 50 and 120 queued, 50 are sent now; the next pass finds 70 and sends at
        // once without waiting.
        const std::size_t count = std::min(pending_.size(), options_.batchSize);
        std::vector<nlohmann::ordered_json> batch(
            std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.begin() + count));
        pending_.erase(pending_.begin(), pending_.begin() + count);
        // Read before unlocking. A stop that arrives during a failing post requeues this batch,
        // and the next pass makes the final attempt.
        const bool finalAttempt = stopping_;
        // The network call runs unlocked, so enqueue() and the destructor are not held up by it.
        lock.unlock();
        // The `replace` handler writes invalid UTF-8 in strings as replacement characters instead
        // of throwing.
        const bool sent = post(nlohmann::ordered_json(batch).dump(
            -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        lock.lock();

        if (sent)
            continue;
        if (finalAttempt)
            return; // one attempt at shutdown; the event files keep everything
        // Back in front, to go with the next batch after a pause rather than hammer a failing
        // collector.
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
            pending_.push_front(std::move(*it));
        // Records enqueued during the post can push the queue past the limit; the oldest go first.
        while (pending_.size() > options_.maxPending)
            pending_.pop_front();
        firstPendingAt_ = std::chrono::steady_clock::now();
        // The pause ends early only when stopping, not on new records.
        wake_.wait_until(lock, firstPendingAt_ + options_.flushDelay, [&] { return stopping_; });
    }
}

bool CollectorUploader::post(const std::string& body) const
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return false;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(options_.requestTimeout.count()));
    // Keeps libcurl from using signals for its timeout, which it needs when running off the main
    // thread.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return false;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Only a 2xx status counts as sent; a 500, for example, keeps the batch for a retry.
    return status >= 200 && status < 300;
}

} // namespace lumetta
