// Child processes that crash on purpose with the handler installed; the parent reads the record
// they leave and sends it as the next launch would.
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/CrashReporter.h"
#include "platform/json/Json.h"
#include "testing/TemporaryHome.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lumetta {
namespace {

// noinline, volatile locals and the addition after the call keep each call a real frame of about 1
// KiB. The recursion runs until the stack overflows and SIGSEGV arrives on the handler's own
// stack.
[[gnu::noinline]] int recurse(volatile int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

// The three ways a child is made to die; stackOverflow checks the handler still runs with no stack
// left.
enum class Crash { segmentationFault, abort, stackOverflow };

// A crash with the signal that must end the child.
struct CrashCase {
    Crash crash;
    int signal;
};

// The user's text as a program holds it when it crashes: in its memory and its environment.
constexpr const char* userText = "hunter2secret typed by the user";

class CrashChildren {
protected:
    // Runs a child that installs the handler and crashes; returns the signal that ended it.
    int crashChild(Crash crash) const
    {
        // The crash happens in a forked child, so only the child dies. The once-per-process
        // install also stays out of the test runner.
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("LUMETTA_TYPED_TEXT", userText, 1);
            volatile char* held = static_cast<char*>(std::malloc(64));
            std::strcpy(const_cast<char*>(held), userText);
            // Installing creates the Crashes folder, which the temporary home lacks until now.
            CrashReporter::install(record, "9.9.9");
            switch (crash) {
            case Crash::segmentationFault:
                ::raise(SIGSEGV);
                break;
            case Crash::abort:
                std::abort();
            case Crash::stackOverflow:
                recurse(0);
                break;
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Gives -1 when the child exited normally, so a crash that did not end the process fails
        // the comparison.
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }

    // The files in the record's folder, by name.
    std::vector<std::string> crashFolder() const
    {
        std::vector<std::string> names;
        // directory_iterator gives no set order, hence the sort below.
        for (const auto& entry : std::filesystem::directory_iterator(record.parent_path()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // The event lines of `events`, parsed.
    static std::vector<Json> eventsIn(const std::filesystem::path& events)
    {
        std::vector<Json> lines;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);)
            lines.push_back(parseJson(line).value());
        return lines;
    }

    testing::TemporaryHome home;
    std::filesystem::path record = home.path() / "Crashes" / "app.lumetta.crash";
};

class CrashReporterTest : public CrashChildren, public ::testing::TestWithParam<CrashCase> { };

TEST_P(CrashReporterTest, ACrashLeavesARecordThatTheNextLaunchSendsOnce)
{
    const CrashCase crash = GetParam();
    // The signal must match: the handler writes its record and then lets the default action end
    // the child.
    ASSERT_EQ(crashChild(crash.crash), crash.signal) << "the process still ends by its signal";
    ASSERT_TRUE(std::filesystem::exists(record));
    struct stat info { };
    ASSERT_EQ(::stat(record.c_str(), &info), 0);
    // The 0600 comes from the open inside the handler.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto events = home.path() / "events.jsonl";
    AnalyticsClient client(std::make_shared<EventLog>(events));
    // The first send finds one record and removes it; the second finds none, so the crash is sent
    // once.
    EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 1u);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 0u);

    std::ifstream in(events);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const Json event = parseJson(line).value();
    EXPECT_EQ(event["name"], "crash");
    EXPECT_EQ(event["parameters"]["signal"], crash.signal);
    EXPECT_EQ(event["parameters"]["version"], "9.9.9");
    // Only checked against a fixed lower bound, which shows a real clock value was written.
    EXPECT_GT(event["parameters"]["time"].get<long long>(), 1'700'000'000);
    // The frames must name the test binary; symbolised frames carry the module path.
    EXPECT_NE(event["parameters"]["backtrace"].get<std::string>().find("analytics_clients_tests"),
        std::string::npos)
        << event.dump();
    // Exactly one event line: the crash was not written twice.
    EXPECT_FALSE(std::getline(in, line));
}

// Stack overflow also ends by SIGSEGV, like the plain fault.
INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterTest,
    ::testing::Values(CrashCase { Crash::segmentationFault, SIGSEGV }, CrashCase { Crash::abort, SIGABRT },
        CrashCase { Crash::stackOverflow, SIGSEGV }));

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // 07777 keeps the set-id and sticky bits too, so any extra bit fails the comparison with 0700
    // or 0600.
    return info.st_mode & 07777;
}

class CrashRecordTest : public CrashChildren, public ::testing::Test { };

TEST_F(CrashRecordTest, ARecordHoldsSignalTimeVersionAndBacktraceAndNoUserText)
{
    ASSERT_EQ(crashChild(Crash::segmentationFault), SIGSEGV);
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // More than four lines means at least one backtrace frame follows the header lines.
    ASSERT_GT(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("signal ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("time ")) << lines[1];
    EXPECT_EQ(lines[2], "version 9.9.9");
    EXPECT_EQ(lines[3], "backtrace");
    for (const auto& line : lines)
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;

    const auto events = home.path() / "events.jsonl";
    AnalyticsClient client(std::make_shared<EventLog>(events));
    ASSERT_EQ(CrashReporter::sendPendingReport(record, client), 1u);
    const auto sent = eventsIn(events);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent[0]["parameters"].items())
        keys.push_back(key);
    // Exactly these four keys, compared in this alphabetical order; any extra parameter fails.
    EXPECT_EQ(keys, (std::vector<std::string> { "backtrace", "signal", "time", "version" }));
    EXPECT_EQ(sent[0].dump().find("hunter2"), std::string::npos);
}

// A permissive umask and a record folder left open by an older version change nothing: records,
// the folder and the event file they are sent to keep the private home's modes.
TEST_F(CrashRecordTest, RecordsAndTheirEventsKeepThePrivateModes)
{
    // With a zero umask, files get exactly the modes the code asks for. The old mask is restored
    // before any assertion, so a failure cannot leave it open for later tests.
    const mode_t saved = ::umask(0);
    std::filesystem::create_directories(record.parent_path());
    // A folder already at 0755: install must narrow it to 0700.
    std::filesystem::permissions(record.parent_path(), std::filesystem::perms(0755));
    const int signal = crashChild(Crash::abort);
    // The Analytics folder does not exist yet, so EventLog must create it with private modes.
    const auto events = home.path() / "Analytics" / "events.jsonl";
    AnalyticsClient client(std::make_shared<EventLog>(events));
    const std::size_t sent = CrashReporter::sendPendingReport(record, client);
    ::umask(saved);

    ASSERT_EQ(signal, SIGABRT);
    EXPECT_EQ(modeOf(record.parent_path()), 0700u);
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(modeOf(events.parent_path()), 0700u);
    EXPECT_EQ(modeOf(events), 0600u);
}

TEST_F(CrashRecordTest, ARecordThatCannotBeSentWaitsAloneAndGoesOnceItCan)
{
    ASSERT_EQ(crashChild(Crash::segmentationFault), SIGSEGV);
    std::ifstream original(record);
    const std::string bytes { std::istreambuf_iterator<char>(original), {} };
    // An event file that cannot be written: a folder stands where it should be.
    const auto events = home.path() / "events.jsonl";
    // A directory at the event path makes the event file impossible to open, so recording the
    // crash fails.
    std::filesystem::create_directories(events);
    AnalyticsClient client(std::make_shared<EventLog>(events));
    for (int launch = 0; launch < 3; ++launch) {
        EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 0u);
        // After each failed launch, only the record under its own name remains: the ".sending"
        // claim was renamed back.
        EXPECT_EQ(crashFolder(), std::vector<std::string> { "app.lumetta.crash" }) << "launch " << launch;
        std::ifstream kept(record);
        // The kept record is byte for byte what the crash wrote.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
    }

    // Removing the empty folder lets the next send succeed.
    std::filesystem::remove(events);
    for (int launch = 0; launch < 3; ++launch)
        EXPECT_EQ(CrashReporter::sendPendingReport(record, client), launch == 0 ? 1u : 0u);
    EXPECT_EQ(eventsIn(events).size(), 1u);
    EXPECT_TRUE(crashFolder().empty());
}

TEST_F(CrashRecordTest, EachCrashKeepsOneRecordOfItsOwnUntilSent)
{
    // Each crash finds the earlier records in place and takes the next free slot: crash, .1, .2.
    const Crash crashes[] = { Crash::segmentationFault, Crash::abort, Crash::segmentationFault };
    for (const Crash crash : crashes)
        crashChild(crash);
    EXPECT_EQ(crashFolder(),
        (std::vector<std::string> { "app.lumetta.crash", "app.lumetta.crash.1", "app.lumetta.crash.2" }));

    const auto events = home.path() / "events.jsonl";
    AnalyticsClient client(std::make_shared<EventLog>(events));
    EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 3u);
    EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 0u);
    std::vector<int> signals;
    for (const auto& event : eventsIn(events))
        signals.push_back(event["parameters"]["signal"]);
    std::ranges::sort(signals);
    // Sorted so the check compares the set of signals, not their order.
    EXPECT_EQ(signals, (std::vector<int> { SIGABRT, SIGSEGV, SIGSEGV }));
    EXPECT_TRUE(crashFolder().empty());
}

// A launch that died between writing the event and removing the record leaves it renamed for
// sending: the next launch drops it rather than send the crash twice.
TEST_F(CrashRecordTest, ARecordLeftMidSendIsNotSentAgain)
{
    ASSERT_EQ(crashChild(Crash::segmentationFault), SIGSEGV);
    // Leaves the state of a launch that died after writing the event but before removing the
    // claimed file.
    std::filesystem::rename(record, record.string() + ".sending");
    AnalyticsClient client(std::make_shared<EventLog>(home.path() / "events.jsonl"));
    // The stale ".sending" file is removed first, and the rename of the absent slot-0 record
    // fails, so nothing is sent.
    EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 0u);
    EXPECT_TRUE(crashFolder().empty());
    // No event was written: the event file was never created.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "events.jsonl"));
}

TEST(CrashReporterRecordTest, AnUnreadableRecordIsRemovedAndNotSent)
{
    testing::TemporaryHome home;
    const auto record = home.path() / "broken.crash";
    // A line with neither "signal" nor "backtrace" makes readRecord return nothing.
    std::ofstream(record) << "garbage\n";
    AnalyticsClient client(std::make_shared<EventLog>(home.path() / "events.jsonl"));
    EXPECT_EQ(CrashReporter::sendPendingReport(record, client), 0u);
    EXPECT_FALSE(std::filesystem::exists(record));
    // Removal leaves no event behind, and the bad record cannot fail the next launch.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "events.jsonl"));
}

} // namespace
} // namespace lumetta
