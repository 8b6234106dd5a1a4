/*
 * Runs the lumetta-ctl binary at LUMETTA_CTL_PATH as a child process with the test's own
 * environment. Its standard output and standard error go into two files in a scratch directory.
 * runCtl waits for the child, then reads both files back into an Outcome through slurp.
 * expectOneLineMessage checks the single-line error form, prefixed "lumetta-ctl: ", that the
 * tool's fail() writes.
 */
#pragma once

// Runs the real lumetta-ctl binary (LUMETTA_CTL_PATH) with the test's environment and collects
// its exit code, standard output and standard error.

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that variables a fixture exports, such as the device home or the bus
// address, reach the child.
extern char** environ;

namespace lumetta::ctltest {

struct Outcome {
    // Stays -1 when the child cannot be started or ends without a normal exit.
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `scratch` holds the two output files between runs.
inline Outcome runCtl(const std::filesystem::path& scratch, std::vector<std::string> arguments)
{
    // argv[0] must be the binary's path, because posix_spawn takes its path from argv[0]. The char
    // pointers point into `arguments`, which outlives the spawn.
    arguments.insert(arguments.begin(), LUMETTA_CTL_PATH);
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto outFile = scratch / "ctl.out";
    const auto errFile = scratch / "ctl.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties the files left by the previous run in the same scratch directory, so no
    // earlier output leaks into this Outcome.
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), flags, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), flags, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = slurp(outFile);
    outcome.err = slurp(errFile);
    return outcome;
}

inline void expectOneLineMessage(const Outcome& outcome)
{
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(outcome.err.starts_with("lumetta-ctl: ")) << outcome.err;
}

} // namespace lumetta::ctltest
