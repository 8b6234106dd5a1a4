#include "platform/storage/SuiteFile.h"

#include "platform/config/PrivateFiles.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lumetta::detail {
namespace {

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix)
{
    auto out = file;
    out += std::string(suffix);
    return out;
}

std::string utcTimestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm {};
    ::gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
        tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return text;
}

void writeLineToStandardError(const std::string& line)
{
    // One write, so the line is not interleaved with another thread's or process's output.
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Renames `file` (and its WAL) to "<file>.corrupt-<timestamp>". Caller holds the folder lock.
std::filesystem::path moveAsideLocked(const std::filesystem::path& file)
{
    const std::string stamp = ".corrupt-" + utcTimestamp();
    auto aside = withSuffix(file, stamp);
    for (int n = 1; std::filesystem::exists(aside); ++n)
        aside = withSuffix(file, stamp + "-" + std::to_string(n));
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    // A WAL left beside a fresh file would be replayed into it: keep it with the broken file.
    if (std::filesystem::exists(withSuffix(file, "-wal")))
        std::filesystem::rename(withSuffix(file, "-wal"), withSuffix(aside, "-wal"), error);
    removeQuietly(withSuffix(file, "-shm"));
    return aside;
}

void announceMove(
    const std::filesystem::path& file, const std::filesystem::path& aside, std::string_view reason)
{
    writeLineToStandardError("lumetta: settings suite " + file.string() + " is not a usable database ("
        + std::string(reason) + "); moved it to " + aside.string() + " and started a fresh suite");
}

std::expected<void, std::string> createLocked(const std::filesystem::path& file)
{
    const auto folder = file.parent_path();
    const std::string name = file.filename().string();
    // Under the lock nobody else is creating, so any temporary left here is from a creator that died.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(name + ".new-"))
            removeQuietly(entry.path());
    }
    const auto temporary = withSuffix(file, ".new-" + std::to_string(::getpid()));
    // SQLite would create it 0644, and its WAL and shared-memory files take the database's mode:
    // an empty file of our own, 0600, is an empty database that SQLite opens as it is.
    const int created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (created < 0)
        return std::unexpected("cannot create " + temporary.string() + ": " + std::strerror(errno));
    ::close(created);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string failure;
    if (rc == SQLITE_OK) {
        const std::string script = std::string("PRAGMA journal_mode=WAL;") + suiteSchema + ";";
        char* message = nullptr;
        rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK)
            failure = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
    } else {
        failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    sqlite3_close_v2(db);
    if (!failure.empty()) {
        removeQuietly(temporary);
        return std::unexpected("cannot create " + file.string() + ": " + failure);
    }
    removeQuietly(withSuffix(temporary, "-wal"));
    removeQuietly(withSuffix(temporary, "-shm"));
    // A WAL or shared-memory file without its database belongs to a suite that is gone.
    removeQuietly(withSuffix(file, "-wal"));
    removeQuietly(withSuffix(file, "-shm"));
    std::filesystem::rename(temporary, file, error);
    if (error) {
        removeQuietly(temporary);
        return std::unexpected("cannot create " + file.string() + ": " + error.message());
    }
    return {};
}

} // namespace

std::expected<FolderLock, std::string> FolderLock::acquire(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected("cannot open folder " + folder.string() + ": " + std::strerror(errno));
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return std::unexpected("cannot lock folder " + folder.string() + ": " + reason);
        }
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity { st.st_dev, st.st_ino };
}

std::expected<void, std::string> ensureSuiteFile(const std::filesystem::path& file)
{
    const auto folder = file.parent_path();
    if (const auto error = createPrivateDirectories(folder))
        return std::unexpected("cannot create folder " + folder.string() + ": " + error.message());

    auto lock = FolderLock::acquire(folder);
    if (!lock)
        return std::unexpected(lock.error());
    struct stat st { };
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return std::unexpected("cannot open " + file.string() + ": not a regular file");
        if (st.st_size > 0)
            return {};
        // Suites are created whole, so an empty file was never one of ours.
        announceMove(file, moveAsideLocked(file), "empty file");
    }
    return createLocked(file);
}

void moveBrokenSuiteAside(const std::filesystem::path& file, FileIdentity broken, std::string_view reason)
{
    auto lock = FolderLock::acquire(file.parent_path());
    if (!lock)
        return;
    if (identityOf(file) != std::optional(broken))
        return; // already replaced by another process (or thread)
    announceMove(file, moveAsideLocked(file), reason);
}

} // namespace lumetta::detail
