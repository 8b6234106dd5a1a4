#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace lumetta {

class AnalyticsClient;

// Crash reporting: when the program dies of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT), a handler writes a small record — signal, time, program version and a backtrace
// (symbolised where the binary exports its symbols), never any of the user's text — to a file,
// using only async-signal-safe calls and a stack of its own, then lets the signal end the process
// as it would have. The next launch sends each record as one "crash" analytics event and removes it.
//
// Records live under the device home with its modes (folder 0700, files 0600). Each crash makes
// one record: `recordFile`, or `recordFile.1` … `.9` while earlier records still wait (a crash
// with every slot waiting goes unrecorded). A record waits until its event is written: a send that
// fails leaves it in place for the next launch. A record is renamed to "<record>.sending" before it
// is sent, so none is sent twice: one that cannot be renamed waits, and a ".sending" file that a
// launch dying mid-send left behind is removed unsent (its event may already be written).
//
// A record:
//   signal 11
//   time 1765650000
//   version 2.0.0
//   backtrace
//   <one frame per line>
class CrashReporter {
public:
    static constexpr int recordSlots = 10;

    // Installs the handlers once per process (later calls change nothing and return false; so
    // does a path too long to keep). The record's folder is created, or given mode 0700, now,
    // since nothing can be created safely inside the handler.
    static bool install(const std::filesystem::path& recordFile, std::string_view programVersion);

    // Sends every record left by earlier runs through `client` as the event "crash" with the
    // parameters signal, time, version and backtrace, removing each one once its event is
    // written; returns how many were sent. A record that is unreadable or incomplete is removed
    // unsent, so it cannot fail every launch.
    static std::size_t sendPendingReport(const std::filesystem::path& recordFile, AnalyticsClient& client);

    // Where the record of slot `slot` (0 … recordSlots - 1) lives.
    static std::filesystem::path slotPath(const std::filesystem::path& recordFile, int slot);
};

} // namespace lumetta
