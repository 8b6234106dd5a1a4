// Two processes on one suite at once, and a writer killed at random points.
#include "platform/storage/KeyValueSuite.h"
#include "testing/TemporaryHome.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the writer process inherits the test's environment.
extern char** environ;

namespace lumetta {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A writer process with pipes on its standard input and output.
class Writer {
public:
    // The pipes are close-on-exec so the parent's ends do not leak into the child. adddup2 gives
    // the child plain copies on its standard input and output, which survive the exec.
    explicit Writer(std::vector<std::string> arguments)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        // The writer binary's path goes first and becomes argv[0]. posix_spawn does no PATH
        // search, so it must be a usable path.
        arguments.insert(arguments.begin(), SUITE_STRESS_WRITER);
        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends were closed just above. Once the writer exits, reads on output_
        // therefore reach end of file and readToEnd returns.
        input_ = in[1];
        output_ = out[0];
        if (spawned != 0)
            throw std::runtime_error("cannot start the writer");
    }
    // Kills and reaps a writer that is still running so no zombie remains. After wait, pid_ is -1,
    // so a writer that was already waited on is not killed again.
    ~Writer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        ::close(input_);
        ::close(output_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Sends the one byte that a contend-mode writer waits for before writing; starting both
    // writers first makes them run together.
    void start() { ASSERT_EQ(::write(input_, "g", 1), 1); }

    // Reads until `lines` more complete lines have arrived (all of them when nullopt), or to the
    // end of the output.
    void readLines(std::optional<long> lines)
    {
        char buffer[4096];
        while (
            !lines || std::count(text_.begin() + static_cast<long>(consumed_), text_.end(), '\n') < *lines) {
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the writer's end closed (it exited or was killed); a negative value is an
            // error other than EINTR. Either stops reading.
            if (n <= 0)
                return;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
        // Everything read so far counts as consumed, including lines beyond those asked for, so
        // the next call waits only for newer lines.
        consumed_ = text_.size();
    }
    void readToEnd() { readLines(std::nullopt); }
    const std::string& output() const { return text_; }

    void kill() { ::kill(pid_, SIGKILL); }
    // Retries on EINTR and returns the raw status for WIFEXITED and WEXITSTATUS.
    int wait()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string text_;
    std::size_t consumed_ = 0;
};

std::string integrityCheck(const fs::path& file)
{
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The column text is copied into verdict before the statement is finalised.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return verdict;
}

// Reports any file whose name holds ".corrupt-", the marker for a suite set aside.
bool anythingMovedAside(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            return true;
    }
    return false;
}

class SuiteStressTest : public ::testing::Test {
protected:
    testing::TemporaryHome home;
    // Declared after home, so it is initialised from the already built temporary folder.
    fs::path file = home.path() / "AppGroups" / "group.stress" / "suite.db";
};

TEST_F(SuiteStressTest, TwoProcessesWritingAtOnceLoseNothing)
{
    // Each writer makes 10000 even writes over its 1000 keys and 10000 odd writes to "shared".
    constexpr long writes = 20000;
    const auto started = Clock::now();
    Writer a({ "contend", file.string(), "a", std::to_string(writes), "shared" });
    Writer b({ "contend", file.string(), "b", std::to_string(writes), "shared" });
    a.start();
    b.start();
    // Both outputs are drained before waiting, so neither writer can block on a full pipe while
    // being waited for.
    a.readToEnd();
    b.readToEnd();
    const int statusA = a.wait();
    const int statusB = b.wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("two writers, %ld writes each: %.2f s\n", writes, seconds);

    const std::string expected = "acknowledged " + std::to_string(writes) + " failed 0\n";
    EXPECT_EQ(a.output(), expected);
    EXPECT_EQ(b.output(), expected);
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);

    KeyValueSuite suite(file);
    for (const std::string name : { "a", "b" }) {
        // Key j was last written by the largest even i with (i / 2) % 1000 == j.
        for (long j = 0; j < 1000; ++j) {
            // Example: for j = 5, i takes 10, 2010, …, 18010, so the expected value is "a:18010".
            long last = -1;
            for (long i = 2 * j; i < writes; i += 2000)
                last = i;
            auto value = suite.value(name + "." + std::to_string(j));
            ASSERT_TRUE(value && *value) << name << "." << j;
            ASSERT_EQ(**value, StoredValue::data(name + ":" + std::to_string(last))) << name << "." << j;
        }
    }
    auto shared = suite.value("shared");
    ASSERT_TRUE(shared && *shared);
    const std::string finalA = "a:" + std::to_string(writes - 1);
    const std::string finalB = "b:" + std::to_string(writes - 1);
    // A stored value that is not data reads as empty and fails the comparison.
    const auto bytes = std::string((*shared)->dataBytes().value_or(""));
    // The last odd write, 19999, came from whichever writer committed last.
    EXPECT_TRUE(bytes == finalA || bytes == finalB) << bytes;
    // 2001 is 1000 keys per writer plus "shared".
    EXPECT_EQ(suite.keys().value().size(), 2001u);
    EXPECT_EQ(integrityCheck(file), "ok");
    EXPECT_FALSE(anythingMovedAside(file.parent_path()));
}

TEST_F(SuiteStressTest, WriterKilledAtRandomPointsLosesNoAcknowledgedWrite)
{
    constexpr int kills = 200;
    // The fixed seed repeats the same kill points on every run.
    std::mt19937 random(20261213);
    // Zero kills the writer possibly before its first write, even before the suite file exists.
    std::uniform_int_distribution<int> acknowledgementsBeforeKill(0, 60);
    const auto started = Clock::now();
    std::size_t acknowledgedInAll = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Rounds share one file, so each round uses its own key prefix.
        const std::string prefix = "r" + std::to_string(round);
        std::vector<long> acknowledged;
        {
            Writer writer({ "ack", file.string(), prefix });
            writer.readLines(acknowledgementsBeforeKill(random));
            writer.kill();
            writer.wait();
            // Acknowledgements written before the kill but not yet read count too.
            writer.readToEnd();
            std::istringstream lines(writer.output());
            std::string line;
            while (std::getline(lines, line)) {
                // A line starting with "E " is the writer's report of a failed write.
                ASSERT_FALSE(line.starts_with("E ")) << line;
                acknowledged.push_back(std::stol(line));
            }
        }
        acknowledgedInAll += acknowledged.size();
        if (!fs::exists(file))
            continue; // killed before the suite was made
        // The raw file is checked before any KeyValueSuite opens it.
        ASSERT_EQ(integrityCheck(file), "ok");
        KeyValueSuite suite(file);
        auto keys = suite.keys();
        ASSERT_TRUE(keys) << keys.error().description;
        for (long n : acknowledged) {
            auto value = suite.value(prefix + "." + std::to_string(n));
            ASSERT_TRUE(value && *value) << prefix << "." << n << " was acknowledged but is missing";
            ASSERT_EQ(**value, StoredValue::data(std::to_string(n)));
        }
        // Keys accumulate across rounds, and writes committed but never acknowledged may add more,
        // so the count must be at least the running total.
        ASSERT_GE(keys->size(), acknowledgedInAll);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%d kills, %zu acknowledged writes checked: %.2f s\n", kills, acknowledgedInAll, seconds);
    EXPECT_FALSE(anythingMovedAside(file.parent_path()));
}

// One process moves the suite aside (as it does with a file it finds broken) and starts a new one
// while another process keeps writing: the writer must move to the new file, not keep writing into
// the one set aside where nobody reads.
TEST_F(SuiteStressTest, AWriterFollowsTheSuiteReplacedByAnotherProcess)
{
    Writer writer({ "ack", file.string(), "w" });
    // Waiting for three acknowledgements makes sure the file exists and writes are under way
    // before the rename.
    writer.readLines(3);
    const fs::path aside = file.string() + ".corrupt-test";
    fs::rename(file, aside);
    for (const char* suffix : { "-wal", "-shm" }) {
        std::error_code ignored;
        // The WAL and shared-memory files may not exist, so rename errors are ignored.
        fs::rename(file.string() + suffix, aside.string() + suffix, ignored);
    }
    KeyValueSuite fresh(file);
    ASSERT_TRUE(fresh.setData("here", "new file"));

    // Acknowledgements already in the pipe were written before the move; read on until one is
    // found in the new file (without the reopen, none ever is), then check that later ones go
    // there too.
    const auto lastAcknowledged = [&writer] {
        const std::string& text = writer.output();
        const auto end = text.find_last_of('\n');
        // Takes the last complete line: "0\n1\n2\n" gives "2\n", and a lone "0\n" finds no earlier
        // newline, so it starts at 0.
        const auto start = text.find_last_of('\n', end - 1);
        const std::string line = text.substr(start == std::string::npos ? 0 : start + 1);
        // -1 is never written by the writer, so an empty or error line never counts as found.
        return line.empty() || line.starts_with("E ") ? -1L : std::stol(line);
    };
    const auto inFresh = [&fresh](long n) {
        auto value = fresh.value("w." + std::to_string(n));
        return value && *value && **value == StoredValue::data(std::to_string(n));
    };
    bool found = false;
    // Acknowledgements read in this loop may still belong to the set-aside file; each one is
    // checked in turn until one shows up in the new file.
    for (int line = 0; line < 100'000 && !found; ++line) {
        writer.readLines(1);
        found = inFresh(lastAcknowledged());
    }
    ASSERT_TRUE(found) << "the writer never wrote into the new suite";
    // After three more acknowledgements, the newest must also be in the new file.
    writer.readLines(3);
    EXPECT_TRUE(inFresh(lastAcknowledged()));
    writer.kill();
    writer.wait();
    // The fresh suite's own key must survive the writer's switch.
    EXPECT_EQ(fresh.value("here").value(), StoredValue::data("new file"));
}

} // namespace
} // namespace lumetta
