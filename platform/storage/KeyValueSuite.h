#pragma once

#include "platform/storage/StoredValue.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

struct StorageError {
    std::string description;
    bool operator==(const StorageError&) const = default;
};

template <class T> using StorageResult = std::expected<T, StorageError>;

// Where a suite stands: two stamps of one suite object differ when, in between, this object wrote,
// another connection or process committed a change, or the file was opened anew (replaced,
// recovered). Unequal stamps may still hold the same values (a write of the value already there).
struct SuiteStamp {
    std::uint64_t openings = 0; // files opened by this object
    std::uint64_t ownWrites = 0; // writes through this object
    std::int64_t otherWrites = 0; // SQLite's data_version of this object's connection
    bool operator==(const SuiteStamp&) const = default;
};

// A persistent key–value suite: one SQLite database file (WAL journal) holding key → value with
// the value's kind (data, or native bool / number / string).
//
// Processes: any number of processes may read and write the same file at once. Each operation is
// one autocommit statement, so a read sees the latest value committed by any process; the last
// writer of a key wins. Contention is waited out (busy handler, then retries for up to 30 s), so
// callers do not see "database is locked" under ordinary load. A committed write survives the
// writing process being killed; it is flushed to disk at checkpoints, not at every commit.
//
// Threads: every member function may be called from any thread; operations on one object are
// serialised by an internal mutex.
//
// Files: the file and its folder are created on first use. The file is created atomically, so no
// other process ever sees a half-made suite. A file that is not a usable database (garbage, a
// truncated or corrupted database, an empty file) is renamed to "<name>.corrupt-<UTC timestamp>",
// one line saying so goes to standard error, and a fresh, empty suite takes its place. Every
// operation checks (device and inode) that the file at the path is still the one it has open, and
// opens the new one when another process has replaced it.
//
// Failures are returned as StorageError values; nothing throws.
class KeyValueSuite {
public:
    // Opens nothing yet: the file is opened on the first operation, and opened again after a
    // failure (a folder that could not be created, a file that could not be opened).
    explicit KeyValueSuite(std::filesystem::path file);
    ~KeyValueSuite();
    KeyValueSuite(const KeyValueSuite&) = delete;
    KeyValueSuite& operator=(const KeyValueSuite&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The value under `key` with its kind, or nullopt when the key is absent.
    StorageResult<std::optional<StoredValue>> value(std::string_view key) const;

    // Each setter replaces any earlier value under `key`, whatever its kind.
    StorageResult<void> set(std::string_view key, const StoredValue& value);
    StorageResult<void> setData(std::string_view key, std::string_view bytes);
    StorageResult<void> setBool(std::string_view key, bool value);
    StorageResult<void> setNumber(std::string_view key, double value);
    StorageResult<void> setString(std::string_view key, std::string_view value);

    // True when a value was there and is now gone; false when the key was already absent.
    StorageResult<bool> remove(std::string_view key);
    // Every key, in byte order.
    StorageResult<std::vector<std::string>> keys() const;
    StorageResult<void> removeAll();

    // Where the suite stands now: one query on the open connection (about a microsecond), so a
    // reader can keep values it decoded until the stamp moves instead of reading them again.
    StorageResult<SuiteStamp> stamp() const;

private:
    struct Connection;
    struct Failure;

    template <class Op> auto perform(Op op) const;
    std::expected<Connection*, Failure> connectionLocked() const;
    std::expected<void, Failure> openLocked() const;
    void recoverLocked(const std::string& reason) const;

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Connection> connection_;
    mutable std::uint64_t openings_ = 0; // under mutex_
    std::uint64_t ownWrites_ = 0; // under mutex_
};

} // namespace lumetta
