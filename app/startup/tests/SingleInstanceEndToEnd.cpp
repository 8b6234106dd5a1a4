// Two real Lumetta processes: the second start hands its deep link to the running one and exits;
// the running one answers it as the scene would (the phone-settings link reaches a stand-in
// device on its own socket). Each test has its own device home and socket names.
#include "testing/TemporaryHome.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int processTimeoutMs = 15000;

// The device's URL socket as Lumetta's router talks to it: records each line and answers
// {"opened": true}.
class FakeDevice {
public:
    explicit FakeDevice(const QString& name)
    {
        QLocalServer::removeServer(name);
        EXPECT_TRUE(server_.listen(name)) << server_.errorString().toStdString();
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    while (socket->canReadLine()) {
                        lines.push_back(socket->readLine().trimmed());
                        socket->write("{\"opened\": true}\n");
                    }
                });
            }
        });
    }
    QStringList lines;

private:
    QLocalServer server_;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest()
    {
        static std::atomic<int> counter { 0 };
        const QString suffix = QStringLiteral("%1-%2").arg(::getpid()).arg(counter++);
        appSocket = QStringLiteral("lumetta-app-test-") + suffix;
        deviceSocket = QStringLiteral("lumetta-device-test-") + suffix;
        std::filesystem::create_directories(home.path() / "run");
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
    }

    ~SingleInstanceTest() override
    {
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(processTimeoutMs);
            }
        }
    }

    QProcess& launch(const QStringList& arguments)
    {
        const char* binary = std::getenv("LUMETTA_APP_BINARY");
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETTA_HOME"), QString::fromStdString(home.path().string()));
        environment.insert(
            QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((home.path() / "run").string()));
        environment.insert(QStringLiteral("LUMETTA_APP_SOCKET"), appSocket);
        environment.insert(QStringLiteral("LUMETTA_DEVICE_SOCKET"), deviceSocket);
        // Nothing answers here, so the start-up requests fail at once.
        environment.insert(QStringLiteral("LUMETTA_BACKEND_HOST"), QStringLiteral("127.0.0.1:9"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QString::fromLocal8Bit(binary ? binary : "Lumetta"), arguments);
        EXPECT_TRUE(process->waitForStarted(processTimeoutMs));
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // Until the running instance answers on its socket (or has ended).
    bool listening(const QProcess& process)
    {
        return QTest::qWaitFor(
                   [&] {
                       if (process.state() == QProcess::NotRunning)
                           return true;
                       QLocalSocket probe;
                       probe.connectToServer(appSocket);
                       return probe.waitForConnected(50);
                   },
                   processTimeoutMs)
            && process.state() == QProcess::Running;
    }

    lumetta::testing::TemporaryHome home;
    QString appSocket;
    QString deviceSocket;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsLinkToTheRunningInstanceAndExits)
{
    FakeDevice device(deviceSocket);
    QProcess& first = launch({});
    ASSERT_TRUE(listening(first));

    QProcess& second = launch({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    ASSERT_TRUE(second.waitForFinished(processTimeoutMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The running instance answered the link: its router asked the device to open the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device.lines.isEmpty(); }, processTimeoutMs));
    EXPECT_TRUE(device.lines.first().contains("\"open\":\"app-settings:\""))
        << device.lines.first().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ALinkThatStartsTheApplicationIsAnsweredToo)
{
    FakeDevice device(deviceSocket);
    QProcess& first = launch({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device.lines.isEmpty(); }, processTimeoutMs));
    EXPECT_TRUE(device.lines.first().contains("\"open\":\"app-settings:\""))
        << device.lines.first().toStdString();
    EXPECT_TRUE(listening(first));
}

TEST_F(SingleInstanceTest, ActivationClearsTheBadgeAndARemoteNotificationFromTheDeviceAddsToIt)
{
    const auto systemState = home.path() / "system.json";
    std::ofstream(systemState) << R"({"badge": 4})";
    auto badge = [&] {
        std::ifstream in(systemState);
        auto json = nlohmann::json::parse(in, nullptr, false);
        return json.is_object() ? json.value("badge", -1) : -1;
    };
    QProcess& first = launch({});
    ASSERT_TRUE(listening(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge() == 0; }, processTimeoutMs)) << "the scene became active";

    std::ofstream(systemState) << R"({"badge": 2, "appearance": "dark"})";
    QLocalSocket socket;
    socket.connectToServer(appSocket);
    ASSERT_TRUE(socket.waitForConnected(processTimeoutMs));
    socket.write("{\"remoteNotification\": {\"badge\": 3, \"aps\": {\"alert\": \"hi\"}}}\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }, processTimeoutMs));
    EXPECT_EQ(socket.readLine().trimmed(), QByteArray("{\"opened\":true}"));
    EXPECT_EQ(badge(), 5);
}

TEST_F(SingleInstanceTest, AStartWithoutLinksAlsoLeavesTheRunningInstanceAlone)
{
    QProcess& first = launch({});
    ASSERT_TRUE(listening(first));
    QProcess& second = launch({});
    ASSERT_TRUE(second.waitForFinished(processTimeoutMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceIsTakenOver)
{
    QProcess& crashed = launch({});
    ASSERT_TRUE(listening(crashed));
    crashed.kill(); // SIGKILL: the socket file stays behind
    ASSERT_TRUE(crashed.waitForFinished(processTimeoutMs));

    QProcess& next = launch({});
    ASSERT_TRUE(listening(next)) << "the new start runs and listens";
}

} // namespace
