#pragma once

#include <filesystem>
#include <string_view>

namespace lumetta {

class AnalyticsClient;

// Crash reporting: when the program dies of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT), a handler writes a small record — signal, time, program version and a backtrace
// (symbolised where the binary exports its symbols) — to a file, using only async-signal-safe
// calls and a stack of its own, then lets the signal end the process as it would have. The next
// launch sends the record as one "crash" analytics event and removes it.
//
// The record file lives under the device home (private, 0600):
//   signal 11
//   time 1765650000
//   version 2.0.0
//   backtrace
//   <one frame per line>
class CrashReporter {
public:
    // Installs the handlers once per process (later calls change nothing and return false). The
    // record's folder is created now, since nothing can be created safely inside the handler.
    static bool install(const std::filesystem::path& recordFile, std::string_view programVersion);

    // A record left by an earlier run, sent through `client` as the event "crash" with the
    // parameters signal, time, version and backtrace, then removed. False when there was none or
    // it could not be read (an unreadable record is removed too, so it cannot fail every launch).
    static bool sendPendingReport(const std::filesystem::path& recordFile, AnalyticsClient& client);
};

} // namespace lumetta
