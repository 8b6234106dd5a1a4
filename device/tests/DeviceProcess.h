#pragma once

// A real `lumetta-device --headless` for end-to-end tests: started with a device home and socket
// names of the test's own, spoken to one JSON line at a time, stopped with "quit" (then SIGTERM,
// then SIGKILL) when the object goes. Its standard error is kept for failure messages.

#include <QProcess>
#include <QString>
#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace lumetta::testing {

class DeviceProcess {
public:
    struct Options {
        std::filesystem::path home;
        // Extra "NAME=value" entries for the device (and so for the Lumetta it starts).
        std::vector<std::pair<QString, QString>> environment;
    };

    // The binary is $LUMETTA_DEVICE_BINARY; Lumetta and the keyboard plugin come from the
    // environment the test declaration gives (LUMETTA_APP_BINARY, LUMETTA_KEYS_PLUGIN).
    static std::expected<std::unique_ptr<DeviceProcess>, std::string> start(const Options& options);
    ~DeviceProcess();
    DeviceProcess(const DeviceProcess&) = delete;
    DeviceProcess& operator=(const DeviceProcess&) = delete;

    // Sends one command and waits (bounded) for its answer line; a missing answer comes back as
    // {"ok":false,"error":"no answer …"} with the device's recent standard error.
    nlohmann::json send(const nlohmann::json& command, int timeoutMs = 30000);
    // send() that must succeed: the answer, or the reason as an error string.
    std::expected<nlohmann::json, std::string> ok(const nlohmann::json& command, int timeoutMs = 30000);

    std::string standardError();
    const QString& urlSocketName() const { return urlSocket_; }

private:
    DeviceProcess() = default;
    QProcess process_;
    QString urlSocket_;
    std::string errors_;
};

} // namespace lumetta::testing
