// A real process that ends while its requests are in flight (http_exit_probe): it must exit 0,
// soon, with no HTTP worker left running while it is torn down.
#include "testing/http/TestServer.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lumetta {
namespace {

using testing::Reply;
using testing::TestServer;
using namespace std::chrono_literals;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The probe with its standard input on a pipe of ours and its output in files.
class Probe {
public:
    Probe(const std::vector<std::string>& arguments, const std::string& caFile)
    {
        char pattern[] = "/tmp/lumetta-http-exit-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        input_ = input[1];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, (folder_ / "out").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / "err").c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!std::string_view(*entry).starts_with("LUMETTA_CA_FILE="))
                environment.emplace_back(*entry);
        }
        if (!caFile.empty())
            environment.push_back("LUMETTA_CA_FILE=" + caFile);
        std::vector<char*> argv { const_cast<char*>(binary()) };
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
    }

    ~Probe()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (input_ >= 0)
            ::close(input_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    bool started() const { return pid_ > 0; }
    void tellToGoOn() { (void)!::write(input_, "go\n", 3); }

    // The exit status, or -1 when it did not end within `timeout` (then it is killed), or
    // 128 + the signal that ended it.
    int waitForExit(std::chrono::milliseconds timeout)
    {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (pidfd < 0)
            return -2;
        pollfd ended { pidfd, POLLIN, 0 };
        const int ready = ::poll(&ended, 1, static_cast<int>(timeout.count()));
        ::close(pidfd);
        if (ready != 1)
            return -1;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string output() const { return readFile(folder_ / "out"); }
    std::string errors() const { return readFile(folder_ / "err"); }

private:
    static const char* binary()
    {
        const char* path = std::getenv("LUMETTA_HTTP_EXIT_PROBE");
        return path != nullptr ? path : "http_exit_probe";
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int input_ = -1;
};

// Holds every request to /slow far longer than the test may take (the server's destruction cuts
// the wait short), and counts those that arrived.
class HeldRequests {
public:
    explicit HeldRequests(TestServer& server)
    {
        server.respondWith("/slow", [this](const testing::RecordedRequest&) {
            {
                std::lock_guard lock(mutex_);
                ++arrived_;
            }
            changed_.notify_all();
            Reply reply = Reply::json("{}");
            reply.delay = 60s;
            return reply;
        });
    }

    bool waitFor(int count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return arrived_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
};

int count(const std::string& text, const std::string& line)
{
    int found = 0;
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);)
        found += each == line ? 1 : 0;
    return found;
}

struct ExitCase {
    const char* name;
    TestServer::Scheme scheme;
    const char* mode;
    // "completion cancelled" lines: the two held requests and, after stopAll(), the refused one;
    // none when exit() stops the workers.
    int cancelled;
};

void PrintTo(const ExitCase& exitCase, std::ostream* out)
{
    *out << exitCase.name;
}

class HttpExitTest : public ::testing::TestWithParam<ExitCase> { };

TEST_P(HttpExitTest, ProcessEndingMidRequestExitsCleanlyAndPromptly)
{
    const ExitCase& exitCase = GetParam();
    TestServer server(exitCase.scheme);
    HeldRequests held(server);

    Probe probe({ exitCase.mode, server.url("/slow") }, server.caFile().string());
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(held.waitFor(2, 20s)) << probe.output() << probe.errors();
    probe.tellToGoOn();

    // Far less than the server holds the answers: the exit waits for no network.
    EXPECT_EQ(probe.waitForExit(20s), 0) << probe.output() << probe.errors();
    const std::string output = probe.output();
    EXPECT_EQ(count(output, "completion cancelled"), exitCase.cancelled) << output;
    EXPECT_EQ(count(output, "completion answered") + count(output, "completion other"), 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Modes, HttpExitTest,
    ::testing::Values(ExitCase { "HttpStopAll", TestServer::Scheme::http, "stop", 3 },
        ExitCase { "HttpsStopAll", TestServer::Scheme::https, "stop", 3 },
        ExitCase { "HttpExit", TestServer::Scheme::http, "exit", 0 },
        ExitCase { "HttpsExit", TestServer::Scheme::https, "exit", 0 }),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace lumetta
