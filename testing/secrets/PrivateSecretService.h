#pragma once

#include "testing/TemporaryDirectory.h"

#include <expected>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace lumetta::testing {

// A private D-Bus session bus with an unlocked gnome-keyring on it, for tests that use the
// Secret Service. Everything lives in its own temporary folder (HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR of both daemons point there), so parallel test binaries and the developer's own
// keyring never meet. Stopping (the destructor) ends both daemons and removes the folder.
//
// Starting makes this process a child subreaper (orphans of its children come back to it), so the
// daemonized keyring can be reaped. Start it before anything in the process touches the session
// bus: GLib keeps one session connection per process, made from DBUS_SESSION_BUS_ADDRESS on first use.
class PrivateSecretService {
public:
    enum class Keyring {
        unlocked, // gnome-keyring running with an unlocked login collection as default
        none, // the bus only (it may still start a keyring on demand, with no usable collection)
    };
    static std::expected<std::unique_ptr<PrivateSecretService>, std::string> start(
        Keyring keyring = Keyring::unlocked);
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    const std::string& busAddress() const { return busAddress_; }
    const std::filesystem::path& folder() const { return folder_->path(); }
    // Environment for child processes that should see this session (e.g. secret-tool).
    std::vector<std::string> environment() const;

private:
    PrivateSecretService() = default;

    std::optional<TemporaryDirectory> folder_; // removed after the daemons stopped
    std::string busAddress_;
    pid_t busPid_ = -1;
};

// Starts one PrivateSecretService for the whole test binary and points this process's
// DBUS_SESSION_BUS_ADDRESS at it. Register it at namespace scope in the test file:
//   const auto* env = ::testing::AddGlobalTestEnvironment(new lumetta::testing::SecretServiceEnvironment);
class SecretServiceEnvironment : public ::testing::Environment {
public:
    explicit SecretServiceEnvironment(
        PrivateSecretService::Keyring keyring = PrivateSecretService::Keyring::unlocked)
        : keyring_(keyring)
    {
    }
    void SetUp() override;
    void TearDown() override;
    static PrivateSecretService* current();

private:
    PrivateSecretService::Keyring keyring_;
    std::unique_ptr<PrivateSecretService> service_;
    std::optional<std::string> previousAddress_;
};

} // namespace lumetta::testing
