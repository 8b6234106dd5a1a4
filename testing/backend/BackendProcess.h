#pragma once

// A real lumetta-backend process for end-to-end tests: started with arguments (ports 0 so the
// server picks free ones), its announced ports and certificate read from its first line, its
// log captured in a file, and stopped with SIGTERM when the object goes.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumetta::testing {

class BackendProcess {
public:
    // The binary is $LUMETTA_BACKEND_BINARY. `environment` entries ("NAME=value") are added to
    // the test's own environment.
    static std::expected<std::unique_ptr<BackendProcess>, std::string> start(
        const std::vector<std::string>& arguments, const std::filesystem::path& logFile,
        const std::vector<std::string>& environment = {});
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    int httpPort() const { return httpPort_; }
    int httpsPort() const { return httpsPort_; }
    const std::filesystem::path& certificate() const { return certificate_; }
    const std::string& announcement() const { return announcement_; }

    // SIGTERM and wait (bounded); the exit status, or -1 when it had to be killed.
    int stop();

    // Runs the binary to its end (for --help and bad options): exit status and standard output.
    static std::pair<int, std::string> run(const std::vector<std::string>& arguments);

private:
    BackendProcess() = default;
    pid_t pid_ = -1;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    std::filesystem::path certificate_;
    std::string announcement_;
};

} // namespace lumetta::testing
