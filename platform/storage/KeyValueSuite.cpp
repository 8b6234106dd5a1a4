/*
 * Keeps typed values under string keys in an SQLite file that several connections and processes
 * may share. Each public operation goes through perform, which holds the mutex, gets a connection
 * (reopening it if the path now names another file), runs one cached statement and retries. Busy
 * or locked results are retried with short pauses for up to 30 seconds, and a corrupt file is
 * moved aside and the operation rerun once. Opening makes sure the file exists, confirms that the
 * path names the same file before and after the open, switches to WAL, runs a quick structural
 * check, creates the schema and prepares every statement once. Every statement is reset on exit,
 * so no read snapshot stays open.
 */
#include "platform/storage/KeyValueSuite.h"

#include "platform/storage/SuiteFile.h"

#include <chrono>
#include <sched.h>
#include <sqlite3.h>
#include <thread>
#include <utility>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;

// How long one statement waits inside SQLite, and how long an operation keeps retrying in all.
constexpr auto statementBusyWait = std::chrono::seconds(5);
// One operation can run several statements that each wait up to 5 s inside SQLite, until 30 s have
// passed since the operation began.
constexpr auto operationBusyWait = std::chrono::seconds(30);

// Extended result codes are turned on at open, so the low byte is masked to get the primary code.
// For example, SQLITE_BUSY_SNAPSHOT (517) masks to SQLITE_BUSY (5).
bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The only codes that lead to moving the file aside and starting a new one.
bool isBroken(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Owns one prepared statement and finalizes it on destruction. Finalizing null does nothing.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement)
        : statement_(statement)
    {
    }
    Statement(Statement&& other) noexcept
        : statement_(std::exchange(other.statement_, nullptr))
    {
    }
    // Move assignment swaps, so the statement held here before passes to the source and is
    // finalized when the source dies. In Connection's destructor, assigning {} finalizes through
    // that temporary.
    Statement& operator=(Statement&& other) noexcept
    {
        std::swap(statement_, other.statement_);
        return *this;
    }
    ~Statement() { sqlite3_finalize(statement_); }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Resets a cached statement when an operation ends, however it ends: a statement left mid-way
// would hold its read snapshot open and later reads would miss newer commits.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement)
        : statement_(statement)
    {
    }
    ~ResetOnExit()
    {
        sqlite3_reset(statement_);
        // Clearing also drops the pointers bound with SQLITE_STATIC, which point into the caller's
        // key and value and are valid only during the call.
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Gives an empty view for a NULL or zero-length column. The view points into SQLite's buffer and
// is valid only until the statement steps or is reset, so callers copy it.
std::string_view columnBytes(sqlite3_stmt* statement, int column)
{
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (bytes == nullptr || size <= 0)
        return {};
    return { static_cast<const char*>(bytes), static_cast<std::size_t>(size) };
}

// Attempts 0 to 7 only yield the CPU. From attempt 8 the sleep is 100 µs per attempt, capped at 5
// ms: attempt 8 sleeps 800 µs, and attempt 50 and later sleep 5 ms.
void pause(int attempt)
{
    if (attempt < 8) {
        sched_yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(100 * attempt, 5000)));
}

} // namespace

// The SQLite code (extended once it is turned on) decides whether perform retries or recovers, and
// the message ends up in the StorageError.
struct KeyValueSuite::Failure {
    int code = SQLITE_ERROR;
    std::string message;
};

// One open database with its cached statements, the identity of the file it opened, and the start
// of the current busy wait, which busyHandler writes through a pointer to busySince.
struct KeyValueSuite::Connection {
    sqlite3* db = nullptr;
    detail::FileIdentity identity;
    Clock::time_point busySince;
    Statement select;
    Statement upsert;
    Statement erase;
    Statement listKeys;
    Statement eraseAll;
    Statement dataVersion;

    explicit Connection(sqlite3* handle)
        : db(handle)
    {
    }
    ~Connection()
    {
        // Statements first: a connection closes only once its statements are gone.
        select = {};
        upsert = {};
        erase = {};
        listKeys = {};
        eraseAll = {};
        dataVersion = {};
        sqlite3_close_v2(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Reads the handle's latest error message, so it must be called right after the call that
    // failed.
    Failure failure(int rc) const { return Failure { rc, sqlite3_errmsg(db) }; }

    // The message from sqlite3_exec is allocated by SQLite and is freed here after it is copied.
    // When there is none, the generic text for the code is used.
    std::expected<void, Failure> execute(const char* sql)
    {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc == SQLITE_OK)
            return {};
        Failure f { rc, message ? message : sqlite3_errstr(rc) };
        sqlite3_free(message);
        return std::unexpected(std::move(f));
    }

    // A quick structural check at open, so a damaged file is replaced before anyone reads half of it.
    std::expected<void, Failure> verify()
    {
        // quick_check(1) stops at the first problem, so its single row is either "ok" or a
        // description of that problem.
        auto statement = prepare("PRAGMA quick_check(1)");
        if (!statement)
            return std::unexpected(statement.error());
        const int rc = sqlite3_step(statement->get());
        if (rc != SQLITE_ROW)
            return std::unexpected(failure(rc));
        const auto verdict = columnBytes(statement->get(), 0);
        // Any other verdict becomes SQLITE_CORRUPT, so openLocked moves the file aside.
        if (verdict != "ok")
            return std::unexpected(Failure { SQLITE_CORRUPT, std::string(verdict) });
        return {};
    }

    // Journal mode, a structural check, the table, and the statements every operation uses.
    std::expected<void, Failure> setUp()
    {
        // journal_mode=WAL is stored in the file, while synchronous applies to this connection
        // only. Both are set at every opening.
        for (const char* sql : { "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL" }) {
            if (auto done = execute(sql); !done)
                return done;
        }
        // The check runs before the schema statement, so a damaged file is caught here rather than
        // by a CREATE.
        if (auto checked = verify(); !checked)
            return checked;
        if (auto made = execute(detail::suiteSchema); !made)
            return made;
        // Each statement is prepared once per connection and then reused by every operation, with
        // its parameters bound by number.
        const std::pair<Statement*, const char*> statements[] = {
            { &select, "SELECT kind, value FROM entries WHERE key = ?1" },
            { &upsert,
                "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value" },
            { &erase, "DELETE FROM entries WHERE key = ?1" },
            { &listKeys, "SELECT key FROM entries ORDER BY key" },
            { &eraseAll, "DELETE FROM entries" },
            { &dataVersion, "PRAGMA data_version" },
        };
        for (const auto& [into, sql] : statements) {
            auto statement = prepare(sql);
            if (!statement)
                return std::unexpected(statement.error());
            *into = std::move(*statement);
        }
        return {};
    }

    std::expected<Statement, Failure> prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        // -1 reads the SQL up to its NUL. The persistent flag marks statements that are kept for
        // the life of the connection.
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK)
            return std::unexpected(failure(rc));
        return Statement(statement);
    }
};

namespace {

// Yields, then sleeps a little longer each time, for up to statementBusyWait per statement. The
// default handler sleeps whole milliseconds from the first retry, which makes two busy writers
// crawl.
int busyHandler(void* context, int count)
{
    // context is the connection's busySince. The first retry of a wait (count 0) records its
    // start. Returning 0 makes SQLite give up with SQLITE_BUSY, which perform may then retry until
    // its own deadline.
    auto& since = *static_cast<Clock::time_point*>(context);
    if (count == 0)
        since = Clock::now();
    if (Clock::now() - since > statementBusyWait)
        return 0;
    pause(count);
    return 1;
}

} // namespace

// Opens nothing: the first operation opens the file.
KeyValueSuite::KeyValueSuite(std::filesystem::path file)
    : path_(std::move(file))
{
}

KeyValueSuite::~KeyValueSuite() = default;

// Called with mutex_ held, and tries up to four times. Each attempt makes sure the file exists,
// records its identity, opens it without creating it, and starts over if the path now names
// another file. A setup failure that shows damage moves that exact file aside and tries again; any
// other failure is returned.
std::expected<void, KeyValueSuite::Failure> KeyValueSuite::openLocked() const
{
    // The old connection is closed first, so none stays open if every attempt fails.
    connection_.reset();
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (auto ready = detail::ensureSuiteFile(path_); !ready)
            return std::unexpected(Failure { SQLITE_CANTOPEN, ready.error() });
        const auto before = detail::identityOf(path_);

        sqlite3* db = nullptr;
        // Without a CREATE flag the open fails rather than create a file in place of one just
        // removed. NOMUTEX is used because mutex_ serialises all use.
        const int rc
            = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // Wrapped at once, so the handle SQLite returns even on failure is closed by the
        // destructor.
        auto connection = std::make_unique<Connection>(db);
        if (rc != SQLITE_OK) {
            if (!detail::identityOf(path_))
                continue; // replaced or removed between the check and the open: start again
            return std::unexpected(Failure { rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc) });
        }
        // A missing identity, or one that changed across the open, means the database opened may
        // not be the file that was recorded.
        if (!before || detail::identityOf(path_) != before)
            continue;
        connection->identity = *before;
        // Makes isBusy and isBroken see extended codes, which they mask back to the primary code.
        sqlite3_extended_result_codes(db, 1);
        // The handler gets a pointer into the heap-allocated connection, so it stays valid after
        // the move into connection_.
        sqlite3_busy_handler(db, busyHandler, &connection->busySince);

        auto ready = connection->setUp();
        if (!ready) {
            if (isBroken(ready.error().code)) {
                const auto identity = connection->identity;
                // The connection is closed before the file is moved aside. The identity recorded
                // at open names which file to move.
                connection.reset();
                detail::moveBrokenSuiteAside(path_, identity, ready.error().message);
                continue;
            }
            return std::unexpected(ready.error());
        }
        connection_ = std::move(connection);
        // Counts successful openings; stamp reports it so that a reopen shows in the stamp.
        ++openings_;
        return {};
    }
    // Reached after four attempts that each found the file replaced or damaged.
    return std::unexpected(Failure { SQLITE_CANTOPEN, "the file kept changing while it was opened" });
}

std::expected<KeyValueSuite::Connection*, KeyValueSuite::Failure> KeyValueSuite::connectionLocked() const
{
    // Another process may have moved a broken file aside and made a new one: writes into the file
    // still open here would no longer meet theirs. One stat per operation tells.
    if (connection_ && detail::identityOf(path_) != connection_->identity)
        connection_.reset();
    // No connection here means a first use, a reopen after the file was replaced, or one closed by
    // recoverLocked.
    if (!connection_) {
        if (auto opened = openLocked(); !opened)
            return std::unexpected(opened.error());
    }
    return connection_.get();
}

// Does nothing when no connection is open. Otherwise it closes the connection and moves the file
// it had open aside, and the next connectionLocked opens a new one.
void KeyValueSuite::recoverLocked(const std::string& reason) const
{
    if (!connection_)
        return;
    const auto identity = connection_->identity;
    connection_.reset();
    detail::moveBrokenSuiteAside(path_, identity, reason);
}

// Each pass gets a connection and runs op, and success becomes a StorageResult. Busy failures
// pause and retry until 30 s after the call began. A broken file is moved aside once and op runs
// again. Anything else, including a failed open, returns an error that names the file.
template <class Op> auto KeyValueSuite::perform(Op op) const
{
    using Outcome = std::invoke_result_t<Op, Connection&>; // std::expected<T, Failure>
    using Value = typename Outcome::value_type;
    std::lock_guard lock(mutex_);
    const auto deadline = Clock::now() + operationBusyWait;
    bool recovered = false;
    for (int attempt = 0;; ++attempt) {
        auto connection = connectionLocked();
        // A failed open goes through the same checks as a failed statement, so a busy open is
        // retried too.
        Outcome outcome = connection ? op(**connection) : Outcome(std::unexpected(connection.error()));
        if (outcome) {
            if constexpr (std::is_void_v<Value>)
                return StorageResult<Value> {};
            else
                return StorageResult<Value>(std::move(*outcome));
        }
        const Failure& failure = outcome.error();
        if (isBusy(failure.code) && Clock::now() < deadline) {
            pause(attempt);
            continue;
        }
        // Only once per call, so a file that keeps reporting damage ends in an error rather than
        // an endless loop.
        if (isBroken(failure.code) && !recovered) {
            recovered = true;
            recoverLocked(failure.message);
            continue;
        }
        return StorageResult<Value>(
            std::unexpected(StorageError { "settings suite " + path_.string() + ": " + failure.message }));
    }
}

StorageResult<std::optional<StoredValue>> KeyValueSuite::value(std::string_view key) const
{
    return perform([&](Connection& c) -> std::expected<std::optional<StoredValue>, Failure> {
        sqlite3_stmt* s = c.select.get();
        ResetOnExit reset(s);
        // SQLITE_STATIC uses the key's bytes without copying them. This is valid because the
        // statement is reset and unbound before the lambda returns.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            return std::nullopt;
        if (rc != SQLITE_ROW)
            return std::unexpected(c.failure(rc));
        // The kind column decides how column 1 is read. A kind name that is not recognised reads
        // as absent, not as an error.
        const auto kind = StoredValue::kindFromName(columnBytes(s, 0));
        if (!kind)
            return std::nullopt; // written by something else in a form we do not know: unreadable
        switch (*kind) {
        case StoredValue::Kind::data:
            return StoredValue::data(std::string(columnBytes(s, 1)));
        case StoredValue::Kind::boolean:
            // Booleans are stored as the integers 1 and 0, and any nonzero value reads as true.
            return StoredValue::boolean(sqlite3_column_int64(s, 1) != 0);
        case StoredValue::Kind::number:
            return StoredValue::number(sqlite3_column_double(s, 1));
        case StoredValue::Kind::string:
            return StoredValue::string(std::string(columnBytes(s, 1)));
        }
        // Reached only for a kind that the switch does not cover.
        return std::nullopt;
    });
}

StorageResult<void> KeyValueSuite::set(std::string_view key, const StoredValue& value)
{
    return perform([&](Connection& c) -> std::expected<void, Failure> {
        sqlite3_stmt* s = c.upsert.get();
        ResetOnExit reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const auto kind = StoredValue::kindName(value.kind());
        sqlite3_bind_text(s, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
        // The first accessor that holds a value decides how ?3 is bound. If none does, ?3 stays
        // NULL, because bindings are cleared after every use.
        if (auto bytes = value.dataBytes()) {
            // A zero-length blob binds as an empty blob, not NULL.
            sqlite3_bind_blob(
                s, 3, bytes->empty() ? "" : bytes->data(), static_cast<int>(bytes->size()), SQLITE_STATIC);
        } else if (auto flag = value.boolValue()) {
            sqlite3_bind_int(s, 3, *flag ? 1 : 0);
        } else if (auto number = value.numberValue()) {
            sqlite3_bind_double(s, 3, *number);
        } else if (auto text = value.stringValue()) {
            sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            return std::unexpected(c.failure(rc));
        // Counts this object's successful writes only; a step that failed is not counted.
        ++ownWrites_;
        return {};
    });
}

// The typed setters wrap the value and go through set, so they share its retries and recovery.
StorageResult<void> KeyValueSuite::setData(std::string_view key, std::string_view bytes)
{
    return set(key, StoredValue::data(std::string(bytes)));
}

StorageResult<void> KeyValueSuite::setBool(std::string_view key, bool value)
{
    return set(key, StoredValue::boolean(value));
}

StorageResult<void> KeyValueSuite::setNumber(std::string_view key, double value)
{
    return set(key, StoredValue::number(value));
}

StorageResult<void> KeyValueSuite::setString(std::string_view key, std::string_view value)
{
    return set(key, StoredValue::string(std::string(value)));
}

// Returns whether a row was deleted, read from sqlite3_changes right after the step on this
// connection. The write count rises even when no row matched.
StorageResult<bool> KeyValueSuite::remove(std::string_view key)
{
    return perform([&](Connection& c) -> std::expected<bool, Failure> {
        sqlite3_stmt* s = c.erase.get();
        ResetOnExit reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            return std::unexpected(c.failure(rc));
        ++ownWrites_;
        return sqlite3_changes(c.db) > 0;
    });
}

StorageResult<std::vector<std::string>> KeyValueSuite::keys() const
{
    return perform([&](Connection& c) -> std::expected<std::vector<std::string>, Failure> {
        sqlite3_stmt* s = c.listKeys.get();
        ResetOnExit reset(s);
        std::vector<std::string> out;
        int rc = SQLITE_OK;
        // Rows come in key order, and any code other than SQLITE_DONE after the last row is an
        // error.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            out.emplace_back(columnBytes(s, 0));
        if (rc != SQLITE_DONE)
            return std::unexpected(c.failure(rc));
        return out;
    });
}

StorageResult<void> KeyValueSuite::removeAll()
{
    return perform([&](Connection& c) -> std::expected<void, Failure> {
        sqlite3_stmt* s = c.eraseAll.get();
        ResetOnExit reset(s);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            return std::unexpected(c.failure(rc));
        ++ownWrites_;
        return {};
    });
}

// data_version changes when another connection commits, but not for this connection's own commits,
// and its values can be compared only within one connection. That is why the stamp also carries
// the opening count and this object's own write count.
StorageResult<SuiteStamp> KeyValueSuite::stamp() const
{
    return perform([&](Connection& c) -> std::expected<SuiteStamp, Failure> {
        sqlite3_stmt* s = c.dataVersion.get();
        ResetOnExit reset(s);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW)
            return std::unexpected(c.failure(rc));
        return SuiteStamp { openings_, ownWrites_, sqlite3_column_int64(s, 0) };
    });
}

} // namespace lumetta
