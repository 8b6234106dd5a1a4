// A real Lumetta started with an automation socket of the test's own: it answers the tree of its
// window and a waitFor for the first screen a fresh home shows.
#include "platform/automation/AutomationServer.h"
#include "testing/TemporaryHome.h"

#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <unistd.h>

namespace {

using lumetta::automation::AutomationClient;
using nlohmann::json;

// Starts the real application binary as a child process under a temporary home. Its runtime
// directory, socket names and backend address all point into that home or to an unreachable port.
// start() waits until the process exits or accepts a connection on the automation socket. It
// counts the process as started only if it is still running. send() turns the asynchronous
// AutomationClient call into a blocking wait. containsName searches the returned tree depth first.
// processTimeoutMs bounds each start, wait and kill at 15 seconds.
constexpr int processTimeoutMs = 15000;

class LumettaAutomationTest : public ::testing::Test {
protected:
    LumettaAutomationTest()
    {
        // The process id makes both single-instance socket names unique, so concurrent test runs
        // on one machine do not reach each other's instance.
        const QString suffix = QString::number(::getpid());
        std::filesystem::create_directories(home.path() / "run");
        // Qt expects a runtime directory that only its owner can access; this replaces the mode
        // with owner read, write and execute.
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
        automationSocket = QString::fromStdString((home.path() / "run" / "automation").string());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETTA_HOME"), QString::fromStdString(home.path().string()));
        environment.insert(
            QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((home.path() / "run").string()));
        environment.insert(
            QStringLiteral("LUMETTA_APP_SOCKET"), QStringLiteral("lumetta-app-automation-test-") + suffix);
        environment.insert(QStringLiteral("LUMETTA_DEVICE_SOCKET"),
            QStringLiteral("lumetta-device-automation-test-") + suffix);
        environment.insert(QStringLiteral("LUMETTA_AUTOMATION_SOCKET"), automationSocket);
        // Nothing answers here, so the start-up requests fail at once.
        environment.insert(QStringLiteral("LUMETTA_BACKEND_HOST"), QStringLiteral("127.0.0.1:9"));
        // A disabled bus address keeps the child off any session bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        // The offscreen platform lets the child run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        // The child's standard error goes straight to the test's own, while standard output stays
        // with the QProcess.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~LumettaAutomationTest() override
    {
        // Killing a child still running and waiting for it keeps it from holding sockets into the
        // next test.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(processTimeoutMs);
        }
    }

    bool start()
    {
        const char* binary = std::getenv("LUMETTA_APP_BINARY");
        // Without LUMETTA_APP_BINARY the default program name is started, which QProcess looks up
        // on the PATH.
        process.start(QString::fromLocal8Bit(binary ? binary : "Lumetta"), {});
        if (!process.waitForStarted(processTimeoutMs))
            return false;
        return QTest::qWaitFor(
                   [&] {
                       // An exited child ends the wait at once instead of spinning out the
                       // timeout; the state check after the wait then turns that into failure.
                       if (process.state() == QProcess::NotRunning)
                           return true;
                       QLocalSocket probe;
                       probe.connectToServer(automationSocket);
                       // Each probe waits up to 50 ms for a connection before the next poll.
                       return probe.waitForConnected(50);
                   },
                   processTimeoutMs)
            && process.state() == QProcess::Running;
    }

    std::optional<json> send(const json& command)
    {
        std::optional<json> answer;
        AutomationClient::send(
            automationSocket, command, processTimeoutMs, [&](json a) { answer = std::move(a); });
        // The wait runs one second longer than the timeout handed to the client, so the client's
        // own timeout comes first. answer stays empty if nothing arrives.
        QTest::qWaitFor([&] { return answer.has_value(); }, processTimeoutMs + 1000);
        return answer;
    }

    lumetta::testing::TemporaryHome home;
    QString automationSocket;
    QProcess process;
};

bool containsName(const json& nodes, const std::string& name)
{
    for (const json& node : nodes) {
        if (node["name"] == name || containsName(node["children"], name))
            return true;
    }
    return false;
}

TEST_F(LumettaAutomationTest, AFreshStartAnswersItsTreeAndWaitsForItsFirstScreen)
{
    ASSERT_TRUE(start()) << "Lumetta listens on its automation socket";

    // A fresh home has seen no onboarding: the tutorial comes first.
    EXPECT_EQ(send({ { "cmd", "waitFor" }, { "name", "TutorialController" }, { "timeoutMs", 10000 } }),
        json({ { "ok", true } }));

    const auto tree = send({ { "cmd", "tree" } });
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ((*tree)["ok"], true) << tree->dump();
    ASSERT_FALSE((*tree)["tree"].empty()) << tree->dump();
    EXPECT_TRUE(containsName((*tree)["tree"], "TutorialController")) << tree->dump(1);

    // A 200 ms waitFor for a screen that is not shown must return ok false with this exact error
    // text.
    EXPECT_EQ(send({ { "cmd", "waitFor" }, { "name", "HomeController" }, { "timeoutMs", 200 } }),
        json({ { "ok", false }, { "error", "timed out after 200 ms waiting for \"HomeController\"" } }));
}

TEST_F(LumettaAutomationTest, WithoutTheVariableThereIsNoAutomationSocket)
{
    QProcessEnvironment environment = process.processEnvironment();
    environment.remove(QStringLiteral("LUMETTA_AUTOMATION_SOCKET"));
    process.setProcessEnvironment(environment);
    // Started by hand rather than through start(), which waits on the automation socket that this
    // test expects never to appear.
    process.start(QString::fromLocal8Bit(
                      std::getenv("LUMETTA_APP_BINARY") ? std::getenv("LUMETTA_APP_BINARY") : "Lumetta"),
        {});
    ASSERT_TRUE(process.waitForStarted(processTimeoutMs));
    // Once its single-instance socket answers, the program is up: the automation one stays absent.
    const QString appSocket = environment.value(QStringLiteral("LUMETTA_APP_SOCKET"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(appSocket);
            return probe.waitForConnected(50);
        },
        processTimeoutMs));
    // By the time the single-instance socket answers, the automation socket would already exist if
    // it were going to be created.
    EXPECT_FALSE(std::filesystem::exists(automationSocket.toStdString()));
}

} // namespace
