#pragma once

// File-level work on a suite's database: atomic creation and moving a broken file aside. Both run
// under an exclusive lock on the suite's folder, so two processes never create or replace the
// same suite at once. Internal to KeyValueSuite.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace lumetta::detail {

// flock() on the folder itself: no extra lock file, and released by the kernel if the holder dies.
class FolderLock {
public:
    static std::expected<FolderLock, std::string> acquire(const std::filesystem::path& folder);
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd)
        : fd_(fd)
    {
    }
    int fd_ = -1;
};

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file now at `path`, or nothing when there is none.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// Makes sure a usable suite file exists at `file`: leaves a non-empty file alone, moves an empty
// one aside, and creates a missing one (schema and WAL mode set) by renaming a finished temporary
// file into place.
std::expected<void, std::string> ensureSuiteFile(const std::filesystem::path& file);

// Moves the broken suite file aside (with its WAL), unless the file at `file` is no longer the one
// that was found broken (`broken`), which means another process already replaced it. Writes one
// line to standard error when it moves the file.
void moveBrokenSuiteAside(const std::filesystem::path& file, FileIdentity broken, std::string_view reason);

// The statement that makes the suite's table; also run on every open, for files made elsewhere.
inline constexpr const char* suiteSchema
    = "CREATE TABLE IF NOT EXISTS entries("
      "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";

} // namespace lumetta::detail
