/*
 * Builds the haptic and key-click event records and runs the recorder's single worker thread.
 * record() queues under the mutex and wakes the worker, which swaps the whole queue out and checks
 * the device's recordFeedback flag once for that batch. It then writes each record through the
 * EventLog with the lock released. busy_ and the drained_ condition let flush() wait until the
 * queue is empty and no batch is mid-write. The worker leaves only when stopping and the queue is
 * empty, so records queued before destruction still reach write().
 */
#include "platform/analytics/FeedbackRecorder.h"

#include "platform/devicestate/SystemStateFile.h"

namespace lumetta {

EventRecord hapticImpactRecord(std::string_view style)
{
    OrderedJson parameters = OrderedJson::object();
    parameters["style"] = std::string(style);
    // Braces fill client, name and parameters in member order.
    return { "haptics", "impact", std::move(parameters) };
}

EventRecord keyClickRecord(bool played)
{
    OrderedJson parameters = OrderedJson::object();
    parameters["played"] = played;
    return { "sound", "keyClick", std::move(parameters) };
}

bool FeedbackRecorder::deviceAsksForFeedback(const std::filesystem::path& systemStateFile)
{
    // Reads the state file on every call, so each batch sees the flag as it is then.
    return SystemStateFile(systemStateFile).read().recordFeedback;
}

FeedbackRecorder::FeedbackRecorder(Options options)
    : options_(std::move(options))
    , log_(options_.file)
    , worker_([this] { run(); })
{
}

FeedbackRecorder::~FeedbackRecorder()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot check its predicate and then miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void FeedbackRecorder::record(EventRecord record)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(record));
    }
    wake_.notify_one();
}

void FeedbackRecorder::flush()
{
    std::unique_lock lock(mutex_);
    // Returns at once when nothing is queued or in flight. Records other threads queue during the
    // wait are waited for too.
    drained_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void FeedbackRecorder::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // The predicate held, so an empty queue here means stopping_ is set; a non-empty queue is
        // still written while stopping.
        if (queue_.empty()) {
            drained_.notify_all();
            return; // stopping, with everything written
        }
        // The swap empties queue_ in constant time, so record() callers fill a fresh queue while
        // this batch is written.
        std::deque<EventRecord> batch;
        batch.swap(queue_);
        // Set before unlocking: queue_ is now empty, and without this flush() could return while
        // the batch is still being written.
        busy_ = true;
        lock.unlock();
        // The flag is read once per batch: the device may turn it on or off at any time.
        if (deviceAsksForFeedback(options_.systemStateFile)) {
            for (const EventRecord& record : batch)
                write(record);
        }
        lock.lock();
        busy_ = false;
        // Only when nothing arrived during the write; otherwise the loop takes the new records
        // first.
        if (queue_.empty())
            drained_.notify_all();
    }
}

void FeedbackRecorder::write(const EventRecord& record) const
{
    std::error_code error;
    const auto size = std::filesystem::file_size(options_.file, error);
    // A size error, such as no file yet, skips rotation. With the default 64 KiB, a file at 65536
    // bytes is moved aside before the next line, which starts a new file.
    if (!error && size >= options_.maximumFileSize) {
        auto previous = options_.file;
        previous += ".1";
        // On POSIX, rename replaces an existing ".1". If rename fails, the line is still appended
        // to the full file.
        std::filesystem::rename(options_.file, previous, error);
    }
    (void)log_.append(record); // dropped on failure: feedback never disturbs typing
}

} // namespace lumetta
