#pragma once

// The fixture of the device's end-to-end tests: one real lumetta-backend behind a recording proxy
// for the whole binary (started on first use), and for every test a device home of its own with
// the remote configuration fetched into it by lumetta-ctl, and its own lumetta-device process.
// No session bus reaches the programs, so the keychain lives in the device home's file store.

#include "device/tests/DeviceProcess.h"
#include "device/tests/RecordingProxy.h"
#include "testing/backend/BackendProcess.h"

#include <QTemporaryDir>
#include <expected>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumetta::testing {

// The test backends' access token, which the programs' built-in endpoint table carries too.
inline constexpr const char* backendToken = "device-e2e-token-81c4";

// A backend and the proxy in front of it.
struct RunningBackend {
    std::filesystem::path folder;
    std::unique_ptr<BackendProcess> process;
    std::unique_ptr<RecordingProxy> proxy;

    static std::expected<std::unique_ptr<RunningBackend>, std::string> start(std::filesystem::path folder);
    std::filesystem::path logFile() const { return folder / "backend.log"; }
};

// The exit status and output of one lumetta-ctl run.
struct CtlResult {
    int status = -1;
    std::string output;
    std::string errors;
};

class DeviceEndToEnd : public ::testing::Test {
protected:
    static void TearDownTestSuite();
    // The binary's shared backend; null (with the reason in `error`) when it cannot start.
    static RunningBackend* sharedBackend(std::string& error);

    // lumetta-ctl over this test's home, talking to `backend`.
    CtlResult ctl(const QStringList& arguments, const RunningBackend* backend = nullptr) const;
    // Whether lumetta-ctl fills the shared suite before the device starts (as scripts/run does), or
    // the programs are left to fetch the configuration themselves (a phone's very first launch).
    enum class Configuration { fetchedFirst, leftToThePrograms };
    // Starts the device, its programs pointed at `backend` (without one, at a closed port).
    std::expected<std::unique_ptr<DeviceProcess>, std::string> startDevice(
        const RunningBackend* backend, Configuration configuration = Configuration::fetchedFirst);

    std::filesystem::path home() const { return std::filesystem::path(home_.path().toStdString()); }

    QTemporaryDir home_;
};

// Device commands the tests send.
inline nlohmann::json tap(const std::string& name)
{
    return { { "cmd", "tap" }, { "name", name } };
}
inline nlohmann::json waitFor(const std::string& name, int timeoutMs = 10000)
{
    return { { "cmd", "waitFor" }, { "name", name }, { "timeoutMs", timeoutMs } };
}
// Sets the phone's state as Settings would after adding the keyboard with full access and
// choosing it.
inline nlohmann::json addedWithFullAccess()
{
    return { { "cmd", "system" },
        { "set", { { "keyboardAdded", true }, { "fullAccess", true }, { "activeKeyboard", "lumetta" } } } };
}
// `command` sent on to Lumetta's own automation socket.
inline nlohmann::json inLumetta(nlohmann::json command)
{
    command["app"] = "Lumetta";
    return command;
}

// The first visible node named `name` in a "tree" answer, or nullopt.
std::optional<nlohmann::json> findNode(const nlohmann::json& tree, const std::string& name);
// Every node of a tree answer whose name passes `keep`, depth first.
std::vector<nlohmann::json> nodesWhere(
    const nlohmann::json& tree, const std::function<bool(const nlohmann::json& node)>& keep);
// Polls `command` (a tree or text query) until `done` holds for its answer, at most `timeoutMs`.
std::expected<nlohmann::json, std::string> pollUntil(DeviceProcess& device, const nlohmann::json& command,
    const std::function<bool(const nlohmann::json& answer)>& done, int timeoutMs = 15000);
// Launches Lumetta and waits until its automation socket answers (it opens after the app socket).
std::expected<void, std::string> launchLumetta(DeviceProcess& device);
// The file's whole text ("" when it cannot be read).
std::string readFile(const std::filesystem::path& file);

} // namespace lumetta::testing

// Sends a command that must succeed; the answer goes into `answer` (a fresh name).
#define DEVICE_OK(answer, device, ...)                                                                       \
    auto answer##Result = (device).ok(__VA_ARGS__);                                                          \
    ASSERT_TRUE(answer##Result.has_value()) << answer##Result.error();                                       \
    const nlohmann::json answer = *answer##Result
