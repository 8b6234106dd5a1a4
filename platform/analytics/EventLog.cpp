/*
 * Turns an EventRecord into one JSON line stamped with the current UTC time to the millisecond. It
 * appends that line to the log file with a single write on an O_APPEND descriptor. Only after the
 * whole line reached the file does it pass the same JSON to the uploader, when one was given. Open
 * or write failures come back as an error string, which callers may hand to reportEventLogFailure.
 * The file is opened and closed on every append, so no descriptor is held between records.
 */
#include "platform/analytics/EventLog.h"

#include "platform/config/PrivateFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace lumetta {
namespace {

// Splits the time into whole seconds for gmtime_r and a millisecond remainder: 1500 ms after the
// epoch gives seconds 1 and remainder 500, printed as 1970-01-01T00:00:01.500Z.
std::string isoTime(std::chrono::system_clock::time_point time)
{
    const auto millis
        = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc {};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
        utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

} // namespace

OrderedJson EventRecord::toJson(std::chrono::system_clock::time_point time) const
{
    OrderedJson line = OrderedJson::object();
    line["time"] = isoTime(time);
    line["client"] = client;
    line["name"] = name;
    // A parameters value that is not an object (an array, number or null) is written as {}, so
    // every line carries an object under "parameters".
    line["parameters"] = parameters.is_object() ? parameters : OrderedJson::object();
    return line;
}

EventLog::EventLog(std::filesystem::path file, std::shared_ptr<CollectorUploader> uploader)
    : file_(std::move(file))
    , uploader_(std::move(uploader))
{
}

std::expected<void, std::string> EventLog::append(const EventRecord& record) const
{
    // The time is taken when append runs, not when the record was made.
    const OrderedJson json = record.toJson(std::chrono::system_clock::now());
    // Invalid UTF-8 in a caller's text is replaced rather than thrown.
    const std::string line = json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + "\n";

    (void)createPrivateDirectories(file_.parent_path());
    // Opening per append with O_APPEND puts each write at the current end of the file even while
    // other writers append too. O_CREAT with 0600 makes a new file private; the umask can only
    // narrow that.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected("cannot open " + file_.string() + ": " + std::strerror(errno));
    ssize_t written;
    // Retries only when a signal interrupted the write before any byte went; any other error ends
    // the loop with written below zero.
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // errno is kept now because the extra write and close below may change it.
    const int writeError = errno;
    if (written > 0 && written != static_cast<ssize_t>(line.size())) {
        // End the torn line (disk full, ...) so that the next record starts a line of its own.
        [[maybe_unused]] auto ended = ::write(fd, "\n", 1);
    }
    ::close(fd);
    // Any count short of the full line counts as a failure, so the uploader only receives records
    // whose whole line is in the file.
    if (written != static_cast<ssize_t>(line.size())) {
        return std::unexpected("cannot write " + file_.string() + ": "
            + (written < 0 ? std::strerror(writeError) : "short write"));
    }
    // The uploader gets the same JSON the file got, time included.
    if (uploader_)
        uploader_->enqueue(json);
    return {};
}

void reportEventLogFailure(const std::string& error)
{
    // Once per process: a full disk must not flood the console.
    static std::atomic<bool> reported { false };
    // exchange returns the earlier value, so only the first caller in any thread prints; every
    // later error is dropped, even a different one.
    if (!reported.exchange(true))
        std::fprintf(stderr, "analytics: events not recorded: %s\n", error.c_str());
}

} // namespace lumetta
