#pragma once

#include "platform/analytics/EventLog.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

namespace lumetta {

// Feedback as the device records it, one event-file line each (EventRecord):
//   {"client":"haptics","name":"impact","parameters":{"style":"medium"}}
//   {"client":"sound","name":"keyClick","parameters":{"played":true}}
// The companion application's taps (HapticsManager) and the keyboard's keys write the same lines.
EventRecord hapticImpactRecord(std::string_view style);
EventRecord keyClickRecord(bool played);

// Records the keyboard's key-press feedback for the device, which shows clicks and impacts it has
// no hardware for — and only while the device asks for it (SystemState::recordFeedback, which the
// device and tests set). Otherwise nothing is written: a keyboard keeps
// no log of when keys were pressed.
//
// record() returns at once; a worker thread of its own checks the flag and appends, so typing
// never waits for the disk. The file is bounded: past `maximumFileSize` it is moved to
// "<file>.1" (replacing the one before) and a new one started, so at most twice the size is kept.
// Write failures are dropped (feedback must never disturb typing).
//
// Threads: record() and flush() from any thread. The destructor writes what was queued, then
// stops the worker.
class FeedbackRecorder {
public:
    struct Options {
        std::filesystem::path systemStateFile; // the device's system.json
        std::filesystem::path file; // where records go
        std::uintmax_t maximumFileSize = 64 * 1024;
    };

    explicit FeedbackRecorder(Options options);
    ~FeedbackRecorder();
    FeedbackRecorder(const FeedbackRecorder&) = delete;
    FeedbackRecorder& operator=(const FeedbackRecorder&) = delete;

    void record(EventRecord record);
    // Blocks until every record queued before the call has been written or dropped.
    void flush();

    const Options& options() const { return options_; }

    // The device state's recordFeedback at `systemStateFile`.
    static bool deviceAsksForFeedback(const std::filesystem::path& systemStateFile);

private:
    void run();
    void write(const EventRecord& record) const;

    const Options options_;
    const EventLog log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<EventRecord> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_; // last: starts when everything it uses exists
};

} // namespace lumetta
