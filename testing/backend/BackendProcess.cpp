/*
 * Starts the backend binary with posix_spawn, its standard output on a pipe and its standard error
 * appended to a log file. start() reads the first output line and parses ports and certificate
 * from it; run() reads all output and waits for the exit. Both end in the same bounded wait, which
 * falls back to SIGKILL and then reaps the child.
 */
#include "testing/backend/BackendProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumetta::testing {
namespace {

std::string binary()
{
    const char* path = std::getenv("LUMETTA_BACKEND_BINARY");
    // posix_spawn does not search PATH, so without the variable this name is looked up relative to
    // the working directory.
    return path ? path : "lumetta-backend";
}

struct Spawned {
    pid_t pid = -1;
    int output = -1;
};

std::expected<Spawned, std::string> spawn(const std::vector<std::string>& arguments,
    const std::string& logFile, const std::vector<std::string>& environment)
{
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except for the copy dup2 places on
    // descriptor 1, which does not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::unexpected("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    // Opened in the child, owner-only and appending, so several starts can share one log file.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);

    std::vector<std::string> argv { binary() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (error != 0) {
        ::close(pipeFds[0]);
        return std::unexpected("cannot start " + argv[0]);
    }
    return Spawned { pid, pipeFds[0] };
}

// Reads until `stop` is seen or the output ends, waiting at most `timeout` in all.
std::string readOutput(int fd, std::chrono::milliseconds timeout, bool stopAtLine)
{
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // All reads share one deadline: 10 s into a 30 s timeout, poll gets the remaining 20000 ms. In
    // line mode the loop stops as soon as any newline has arrived, and the text may already reach
    // past the first line.
    while (!(stopAtLine && out.find('\n') != std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p { fd, POLLIN, 0 };
        // A poll timeout or error, or a read of 0 bytes at end of output, ends the loop with what
        // was read so far.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

int exitStatus(int status)
{
    // Exit code 3 gives 3; death by SIGTERM (signal 15) gives 128 + 15 = 143, the shell's
    // convention.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for the child's exit on its process descriptor (no polling), bounded; kills it after.
int waitFor(pid_t pid, std::chrono::milliseconds timeout)
{
    int status = 0;
    // The process descriptor becomes readable when the child exits; if pidfd_open fails, the
    // WNOHANG check below runs at once and a child still running is killed.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd exited { pidfd, POLLIN, 0 };
        while (::poll(&exited, 1, static_cast<int>(timeout.count())) < 0 && errno == EINTR) { }
        ::close(pidfd);
    }
    if (::waitpid(pid, &status, WNOHANG) == pid)
        return exitStatus(status);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

} // namespace

std::expected<std::unique_ptr<BackendProcess>, std::string> BackendProcess::start(
    const std::vector<std::string>& arguments, const std::filesystem::path& logFile,
    const std::vector<std::string>& environment)
{
    auto spawned = spawn(arguments, logFile.string(), environment);
    if (!spawned)
        return std::unexpected(spawned.error());
    // The constructor is private, so make_unique cannot be used. pid_ is set before the first line
    // is read, so a failed return below destroys the object and its destructor stops the child.
    std::unique_ptr<BackendProcess> process(new BackendProcess());
    process->pid_ = spawned->pid;
    const std::string line = readOutput(spawned->output, std::chrono::seconds(30), true);
    ::close(spawned->output);
    process->announcement_ = line.substr(0, line.find('\n'));
    static const std::regex pattern(
        R"(^lumetta-backend: http=127\.0\.0\.1:(\d+) https=127\.0\.0\.1:(\d+) cert=(\S+)$)");
    std::smatch match;
    if (!std::regex_match(process->announcement_, match, pattern))
        return std::unexpected("unexpected first line: " + process->announcement_);
    process->httpPort_ = std::stoi(match[1]);
    process->httpsPort_ = std::stoi(match[2]);
    process->certificate_ = match[3].str();
    return process;
}

BackendProcess::~BackendProcess()
{
    stop();
}

int BackendProcess::stop()
{
    if (pid_ <= 0)
        return 0;
    ::kill(pid_, SIGTERM);
    const int status = waitFor(pid_, std::chrono::seconds(15));
    pid_ = -1;
    return status;
}

std::pair<int, std::string> BackendProcess::run(const std::vector<std::string>& arguments)
{
    auto spawned = spawn(arguments, "/dev/null", {});
    if (!spawned)
        return { -1, spawned.error() };
    std::string out = readOutput(spawned->output, std::chrono::seconds(30), false);
    ::close(spawned->output);
    return { waitFor(spawned->pid, std::chrono::seconds(15)), out };
}

} // namespace lumetta::testing
