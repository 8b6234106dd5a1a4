#include "platform/analytics/CrashReporter.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/config/PrivateFiles.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace lumetta {
namespace {

constexpr std::array fatalSignals { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };

// Everything the handler needs, prepared at install: it may not allocate or format.
char recordPath[4096];
char versionText[64];
std::atomic<bool> installed { false };

void writeText(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void writeNumber(int fd, long long value)
{
    char digits[24];
    int at = sizeof digits;
    digits[--at] = '\0';
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    writeText(fd, digits + at);
}

static_assert(CrashReporter::recordSlots <= 10, "a slot is named by one digit");

// A new record in the first free slot: a record still waiting to be sent is never overwritten.
int openNewRecord()
{
    char path[sizeof recordPath + 3];
    const std::size_t length = std::strlen(recordPath);
    std::memcpy(path, recordPath, length + 1);
    for (int slot = 0; slot < CrashReporter::recordSlots; ++slot) {
        if (slot > 0) {
            path[length] = '.';
            path[length + 1] = static_cast<char>('0' + slot);
            path[length + 2] = '\0';
        }
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void onFatalSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = openNewRecord();
    if (fd >= 0) {
        writeText(fd, "signal ");
        writeNumber(fd, signal);
        writeText(fd, "\ntime ");
        writeNumber(fd, static_cast<long long>(::time(nullptr)));
        writeText(fd, "\nversion ");
        writeText(fd, versionText);
        writeText(fd, "\nbacktrace\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::fsync(fd);
        ::close(fd);
    }
    errno = savedErrno;
    // The handler was reset on entry (SA_RESETHAND): raised again, the signal takes its default
    // action once this handler returns, and the process ends as it would have without us.
    ::raise(signal);
}

// The parameters of the "crash" event in a record; nothing when it is unreadable or incomplete.
// Only the four known fields are taken.
std::optional<OrderedJson> readRecord(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    OrderedJson parameters = OrderedJson::object();
    std::string backtrace;
    bool inBacktrace = false;
    bool complete = false;
    for (std::string line; std::getline(in, line);) {
        if (inBacktrace) {
            backtrace += (backtrace.empty() ? "" : "\n") + line;
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "signal" || name == "time") {
            long long value = 0;
            if (fields >> value)
                parameters[name] = value;
        } else if (name == "version") {
            std::string version;
            std::getline(fields >> std::ws, version);
            parameters["version"] = version;
        } else if (name == "backtrace") {
            inBacktrace = true;
            complete = parameters.contains("signal");
        }
    }
    if (!complete)
        return std::nullopt;
    parameters["backtrace"] = backtrace;
    return parameters;
}

std::filesystem::path claimedPath(const std::filesystem::path& record)
{
    return record.string() + ".sending";
}

} // namespace

std::filesystem::path CrashReporter::slotPath(const std::filesystem::path& recordFile, int slot)
{
    return slot == 0 ? recordFile : std::filesystem::path(recordFile.string() + "." + std::to_string(slot));
}

bool CrashReporter::install(const std::filesystem::path& recordFile, std::string_view programVersion)
{
    const std::string path = recordFile.string();
    if (path.empty() || path.size() >= sizeof recordPath)
        return false;
    if (installed.exchange(true))
        return false;
    std::snprintf(recordPath, sizeof recordPath, "%s", path.c_str());
    std::snprintf(versionText, sizeof versionText, "%.*s", static_cast<int>(programVersion.size()),
        programVersion.data());
    const auto folder = recordFile.parent_path();
    (void)createPrivateDirectories(folder);
    std::error_code ignored;
    std::filesystem::permissions(folder, privateFolderMode, ignored);

    // backtrace() loads its unwinder on first use, which is not safe inside a handler: do it now.
    void* warmUp[1];
    (void)::backtrace(warmUp, 1);

    // A stack of its own, so a stack overflow can still be reported.
    static std::array<char, 64 * 1024> alternateStack;
    stack_t stack {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

std::size_t CrashReporter::sendPendingReport(const std::filesystem::path& recordFile, AnalyticsClient& client)
{
    std::size_t sent = 0;
    for (int slot = 0; slot < recordSlots; ++slot) {
        const auto record = slotPath(recordFile, slot);
        const auto claimed = claimedPath(record);
        std::error_code error;
        std::filesystem::remove(claimed, error);
        std::filesystem::rename(record, claimed, error);
        if (error)
            continue; // absent, or it could not be removed after sending either: it waits
        const auto parameters = readRecord(claimed);
        if (!parameters) {
            std::filesystem::remove(claimed, error);
            continue;
        }
        if (auto recorded = client.recordEvent("crash", *parameters); !recorded) {
            reportEventLogFailure(recorded.error());
            std::filesystem::rename(claimed, record, error);
            continue;
        }
        std::filesystem::remove(claimed, error);
        ++sent;
    }
    return sent;
}

} // namespace lumetta
