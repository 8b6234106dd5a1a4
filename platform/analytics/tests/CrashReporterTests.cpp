// Child processes that crash on purpose with the handler installed; the parent reads the record
// they leave and sends it as the next launch would.
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/CrashReporter.h"
#include "platform/json/Json.h"
#include "testing/TemporaryHome.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumetta {
namespace {

[[gnu::noinline]] int recurse(volatile int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

enum class Crash { segmentationFault, abort, stackOverflow };

struct CrashCase {
    Crash crash;
    int signal;
};

class CrashReporterTest : public ::testing::TestWithParam<CrashCase> {
protected:
    // Runs a child that installs the handler and crashes; returns the signal that ended it.
    int crashChild(Crash crash) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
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
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }

    testing::TemporaryHome home;
    std::filesystem::path record = home.path() / "Crashes" / "app.lumetta.crash";
};

TEST_P(CrashReporterTest, ACrashLeavesARecordThatTheNextLaunchSendsOnce)
{
    const CrashCase crash = GetParam();
    ASSERT_EQ(crashChild(crash.crash), crash.signal) << "the process still ends by its signal";
    ASSERT_TRUE(std::filesystem::exists(record));
    struct stat info { };
    ASSERT_EQ(::stat(record.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto events = home.path() / "events.jsonl";
    AnalyticsClient client(std::make_shared<EventLog>(events));
    EXPECT_TRUE(CrashReporter::sendPendingReport(record, client));
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(CrashReporter::sendPendingReport(record, client));

    std::ifstream in(events);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const Json event = parseJson(line).value();
    EXPECT_EQ(event["name"], "crash");
    EXPECT_EQ(event["parameters"]["signal"], crash.signal);
    EXPECT_EQ(event["parameters"]["version"], "9.9.9");
    EXPECT_GT(event["parameters"]["time"].get<long long>(), 1'700'000'000);
    EXPECT_NE(event["parameters"]["backtrace"].get<std::string>().find("analytics_clients_tests"),
        std::string::npos)
        << event.dump();
    EXPECT_FALSE(std::getline(in, line));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterTest,
    ::testing::Values(CrashCase { Crash::segmentationFault, SIGSEGV }, CrashCase { Crash::abort, SIGABRT },
        CrashCase { Crash::stackOverflow, SIGSEGV }));

TEST(CrashReporterRecordTest, AnUnreadableRecordIsRemovedAndNotSent)
{
    testing::TemporaryHome home;
    const auto record = home.path() / "broken.crash";
    std::ofstream(record) << "garbage\n";
    AnalyticsClient client(std::make_shared<EventLog>(home.path() / "events.jsonl"));
    EXPECT_FALSE(CrashReporter::sendPendingReport(record, client));
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "events.jsonl"));
}

} // namespace
} // namespace lumetta
