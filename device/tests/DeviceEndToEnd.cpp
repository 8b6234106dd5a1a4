#include "device/tests/DeviceEndToEnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <fstream>
#include <sstream>

namespace lumetta::testing {
namespace {

std::unique_ptr<RunningBackend>& shared()
{
    static std::unique_ptr<RunningBackend> backend;
    return backend;
}

std::unique_ptr<QTemporaryDir>& sharedFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// The programs' environment: the test's home, no session bus (the keychain then uses the home's
// file store, never the desktop's keyring), and the backend (or a closed port) as their server.
QProcessEnvironment programEnvironment(const std::filesystem::path& home, const RunningBackend* backend)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMETTA_HOME", QString::fromStdString(home.string()));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (backend != nullptr) {
        environment.insert(
            "LUMETTA_REMOTE_CONFIG_URL", QString::fromStdString(backend->proxy->remoteConfigUrl()));
        // The built-in endpoint table (used until a fetched one is stored) is the backend's HTTPS.
        environment.insert(
            "LUMETTA_BACKEND_HOST", QStringLiteral("127.0.0.1:%1").arg(backend->process->httpsPort()));
        environment.insert(
            "LUMETTA_CA_FILE", QString::fromStdString(backend->process->certificate().string()));
        environment.insert("LUMETTA_ACCESS_TOKEN", QString::fromLatin1(backendToken));
    } else {
        environment.insert("LUMETTA_REMOTE_CONFIG_URL", "http://127.0.0.1:9/remote_config");
        environment.insert("LUMETTA_BACKEND_HOST", "127.0.0.1:9");
    }
    environment.insert("LUMETTA_ANALYTICS_URL", "http://127.0.0.1:9/analytics");
    return environment;
}

} // namespace

std::expected<std::unique_ptr<RunningBackend>, std::string> RunningBackend::start(
    std::filesystem::path folder)
{
    auto backend = std::make_unique<RunningBackend>();
    backend->folder = std::move(folder);
    auto process = BackendProcess::start({ "--http-port", "0", "--https-port", "0", "--data-dir",
                                             (backend->folder / "data").string(), "--token", backendToken },
        backend->logFile());
    if (!process)
        return std::unexpected(process.error());
    backend->process = std::move(*process);
    backend->proxy = std::make_unique<RecordingProxy>(backend->process->httpPort());
    return backend;
}

void DeviceEndToEnd::TearDownTestSuite()
{
    shared().reset();
    sharedFolder().reset();
}

RunningBackend* DeviceEndToEnd::sharedBackend(std::string& error)
{
    if (!shared()) {
        sharedFolder() = std::make_unique<QTemporaryDir>();
        auto started = RunningBackend::start(sharedFolder()->path().toStdString());
        if (!started) {
            error = started.error();
            return nullptr;
        }
        shared() = std::move(*started);
    }
    return shared().get();
}

CtlResult DeviceEndToEnd::ctl(const QStringList& arguments, const RunningBackend* backend) const
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home(), backend));
    process.start(qEnvironmentVariable("LUMETTA_CTL_BINARY"), arguments);
    CtlResult result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        result.errors = "lumetta-ctl did not finish: " + process.errorString().toStdString();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

std::expected<std::unique_ptr<DeviceProcess>, std::string> DeviceEndToEnd::startDevice(
    const RunningBackend* backend, Configuration configuration)
{
    if (!home_.isValid())
        return std::unexpected("no temporary device home");
    if (backend != nullptr && configuration == Configuration::fetchedFirst) {
        const CtlResult fetched = ctl({ "remote-config", "fetch", "--force" }, backend);
        if (fetched.status != 0)
            return std::unexpected("lumetta-ctl remote-config fetch failed: " + fetched.errors);
    }
    DeviceProcess::Options options { .home = home(), .environment = {} };
    const QProcessEnvironment environment = programEnvironment(home(), backend);
    for (const QString& name : environment.keys()) {
        if (name.startsWith("LUMETTA_") || name == "DBUS_SESSION_BUS_ADDRESS")
            options.environment.emplace_back(name, environment.value(name));
    }
    return DeviceProcess::start(options);
}

std::optional<nlohmann::json> findNode(const nlohmann::json& tree, const std::string& name)
{
    auto found = nodesWhere(tree, [&](const nlohmann::json& node) { return node.value("name", "") == name; });
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<nlohmann::json> nodesWhere(
    const nlohmann::json& tree, const std::function<bool(const nlohmann::json& node)>& keep)
{
    std::vector<nlohmann::json> kept;
    const std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& nodes) {
        if (!nodes.is_array())
            return;
        for (const nlohmann::json& node : nodes) {
            if (keep(node))
                kept.push_back(node);
            if (node.contains("children"))
                visit(node["children"]);
        }
    };
    visit(tree.contains("tree") ? tree["tree"] : tree);
    return kept;
}

std::expected<nlohmann::json, std::string> pollUntil(DeviceProcess& device, const nlohmann::json& command,
    const std::function<bool(const nlohmann::json& answer)>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    nlohmann::json last;
    while (true) {
        last = device.send(command);
        if (last.value("ok", false) && done(last))
            return last;
        if (deadline.hasExpired())
            break;
        // The device paces the questions: it answers this after 100 ms of its own time.
        device.send({ { "cmd", "wait" }, { "ms", 100 } });
    }
    return std::unexpected("timed out after " + std::to_string(timeoutMs) + " ms polling " + command.dump()
        + "; last answer: " + last.dump().substr(0, 4000));
}

std::expected<void, std::string> launchLumetta(DeviceProcess& device)
{
    if (auto launched = device.ok({ { "cmd", "launch" }, { "app", "Lumetta" } }); !launched)
        return std::unexpected(launched.error());
    auto up = pollUntil(
        device, { { "cmd", "wait" }, { "app", "Lumetta" }, { "ms", 0 } },
        [](const nlohmann::json&) { return true; }, 20000);
    if (!up)
        return std::unexpected(up.error() + "\n" + device.standardError());
    return {};
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace lumetta::testing
