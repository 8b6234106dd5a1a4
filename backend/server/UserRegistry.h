#pragma once

// The registered user identifiers, kept in a SQLite database in the backend's data folder.
// Thread-safe: one connection, serialised by a lock. Failures are values; nothing throws.

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace lumetta {

// A canonical upper-case UUID text: 8-4-4-4-12 digits of 0-9 and A-F.
bool isCanonicalUserId(std::string_view userId);

class UserRegistry {
public:
    // Opens (creating when needed) the database at `file`.
    static std::expected<std::unique_ptr<UserRegistry>, std::string> open(const std::filesystem::path& file);
    ~UserRegistry();
    UserRegistry(const UserRegistry&) = delete;
    UserRegistry& operator=(const UserRegistry&) = delete;

    // Registers `userId` (already checked with isCanonicalUserId); true when it was new.
    // Registering an existing identifier again succeeds and changes nothing.
    std::expected<bool, std::string> registerUser(std::string_view userId);
    std::expected<bool, std::string> contains(std::string_view userId);

private:
    explicit UserRegistry(sqlite3* db);
    std::mutex lock_;
    sqlite3* db_;
};

} // namespace lumetta
