#include "device/tests/DeviceProcess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <atomic>
#include <unistd.h>

namespace lumetta::testing {

std::expected<std::unique_ptr<DeviceProcess>, std::string> DeviceProcess::start(const Options& options)
{
    static std::atomic<int> counter { 0 };
    std::unique_ptr<DeviceProcess> device(new DeviceProcess);
    device->urlSocket_ = QStringLiteral("lumetta-device-e2e-%1-%2").arg(::getpid()).arg(counter++);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMETTA_HOME", QString::fromStdString(options.home.string()));
    environment.insert("LUMETTA_DEVICE_SOCKET", device->urlSocket_);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : options.environment)
        environment.insert(name, value);
    device->process_.setProcessEnvironment(environment);
    device->process_.setProgram(qEnvironmentVariable("LUMETTA_DEVICE_BINARY"));
    device->process_.setArguments({ "--headless" });
    device->process_.start();
    if (!device->process_.waitForStarted(10000))
        return std::unexpected(
            "lumetta-device did not start: " + device->process_.errorString().toStdString());
    // The first answer says the device is up.
    auto ready = device->ok({ { "cmd", "wait" }, { "ms", 0 } }, 30000);
    if (!ready)
        return std::unexpected("lumetta-device is not answering: " + ready.error());
    return device;
}

DeviceProcess::~DeviceProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("{\"cmd\":\"quit\"}\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
}

std::string DeviceProcess::standardError()
{
    errors_ += process_.readAllStandardError().toStdString();
    // The tail is what explains a failure.
    if (errors_.size() > 8000)
        errors_.erase(0, errors_.size() - 8000);
    return errors_;
}

nlohmann::json DeviceProcess::send(const nlohmann::json& command, int timeoutMs)
{
    process_.write(QByteArray::fromStdString(command.dump() + "\n"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning
            || !process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            if (process_.canReadLine())
                break;
            return { { "ok", false },
                { "error", "no answer to " + command.dump() + "; device stderr:\n" + standardError() } };
        }
    }
    const QByteArray line = process_.readLine();
    try {
        return nlohmann::json::parse(line.toStdString());
    } catch (const nlohmann::json::exception&) {
        return { { "ok", false }, { "error", "not a JSON answer: " + line.toStdString() } };
    }
}

std::expected<nlohmann::json, std::string> DeviceProcess::ok(const nlohmann::json& command, int timeoutMs)
{
    nlohmann::json answer = send(command, timeoutMs);
    if (answer.value("ok", false))
        return answer;
    return std::unexpected(command.dump() + " → " + answer.dump());
}

} // namespace lumetta::testing
