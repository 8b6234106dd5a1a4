/*
 * Keeps user identifiers in one SQLite table through a single connection; open creates the table,
 * and each query prepares a statement, runs it and finalizes it while holding the registry's
 * mutex.
 */
#include "backend/server/UserRegistry.h"

#include <sqlite3.h>

namespace lumetta {
namespace {

// Finalizes its statement when the scope ends, so every early return releases it.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

std::string errorText(sqlite3* db, std::string_view what)
{
    // A null connection means SQLite could not allocate one, so there is no message to ask for.
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

} // namespace

bool isCanonicalUserId(std::string_view userId)
{
    // Example: "01234567-89AB-CDEF-0123-456789ABCDEF" passes; the same text in lower case fails,
    // since only 0-9 and A-F are accepted.
    if (userId.size() != 36)
        return false;
    for (std::size_t i = 0; i < userId.size(); ++i) {
        const char c = userId[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::expected<std::unique_ptr<UserRegistry>, std::string> UserRegistry::open(
    const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // A failed open can still hand back a handle that carries the message, so the message is read
    // before the handle is closed.
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string error = errorText(db, "Cannot open " + file.string());
        sqlite3_close(db);
        return std::unexpected(error);
    }
    // The registry owns the handle from here, so a failing schema step below closes it through the
    // destructor.
    std::unique_ptr<UserRegistry> registry(new UserRegistry(db));
    // Waits up to 5000 ms on a locked database before reporting busy.
    sqlite3_busy_timeout(db, 5000);
    const char* schema = "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE IF NOT EXISTS users ("
                         " user_id TEXT PRIMARY KEY NOT NULL,"
                         " created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ','now')))";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::unexpected(errorText(db, "Cannot prepare " + file.string()));
    return registry;
}

UserRegistry::UserRegistry(sqlite3* db)
    : db_(db)
{
}

UserRegistry::~UserRegistry()
{
    sqlite3_close(db_);
}

std::expected<bool, std::string> UserRegistry::registerUser(std::string_view userId)
{
    // The lock keeps sqlite3_changes and the error message, which belong to the whole connection,
    // tied to this call's statement.
    std::lock_guard guard(lock_);
    Statement insert;
    if (sqlite3_prepare_v2(
            db_, "INSERT OR IGNORE INTO users (user_id) VALUES (?1)", -1, &insert.handle, nullptr)
        != SQLITE_OK)
        return std::unexpected(errorText(db_, "Cannot register user"));
    sqlite3_bind_text(insert.handle, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.handle) != SQLITE_DONE)
        return std::unexpected(errorText(db_, "Cannot register user"));
    // INSERT OR IGNORE changes no row for an existing identifier, so a repeat returns false.
    return sqlite3_changes(db_) > 0;
}

std::expected<bool, std::string> UserRegistry::contains(std::string_view userId)
{
    std::lock_guard guard(lock_);
    Statement select;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM users WHERE user_id = ?1", -1, &select.handle, nullptr)
        != SQLITE_OK)
        return std::unexpected(errorText(db_, "Cannot look user up"));
    sqlite3_bind_text(select.handle, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_TRANSIENT);
    // A row means the identifier exists, SQLITE_DONE means no row matched, and any other step
    // result is an error.
    const int step = sqlite3_step(select.handle);
    if (step == SQLITE_ROW)
        return true;
    if (step == SQLITE_DONE)
        return false;
    return std::unexpected(errorText(db_, "Cannot look user up"));
}

} // namespace lumetta
