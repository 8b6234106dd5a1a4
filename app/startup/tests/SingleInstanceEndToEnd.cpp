// Two real Lumetta processes: the second start hands its deep link to the running one and exits;
// the running one answers it as the scene would (the phone-settings link reaches a stand-in
// device on its own socket). Each test has its own device home and socket names.
#include "platform/ipc/tests/OtherUser.h"
#include "testing/TemporaryHome.h"

#include <QFileInfo>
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
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Upper bound in milliseconds for every wait in these tests: process start and end, socket
// connects and polled conditions.
constexpr int processTimeoutMs = 15000;

// The device's URL socket as Lumetta's router talks to it: records each line and answers
// {"opened": true}.
class FakeDevice {
public:
    // Listens on the given local socket name. Every connection may send several newline-ended
    // lines; each is recorded trimmed in lines and answered with one reply line.
    explicit FakeDevice(const QString& name)
    {
        // Removes a leftover socket file under the same name from an earlier run, which would
        // otherwise make listen fail.
        QLocalServer::removeServer(name);
        EXPECT_TRUE(server_.listen(name)) << server_.errorString().toStdString();
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
            // Drains every pending connection, since one newConnection signal can stand for
            // several clients.
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                // Each socket is a child of the server and is deleted once its client disconnects,
                // so no connection outlives the FakeDevice.
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    // Handles only complete lines; a partial line stays buffered until its newline
                    // arrives with a later readyRead.
                    while (socket->canReadLine()) {
                        lines.push_back(socket->readLine().trimmed());
                        socket->write("{\"opened\": true}\n");
                    }
                });
            }
        });
    }
    // Filled on the main thread's event loop, so tests see it grow only while they spin
    // QTest::qWaitFor.
    QStringList lines;

private:
    QLocalServer server_;
};

// Gives each test a private home, its own run folder and socket names, and kills any process the
// test left running.
class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest()
    {
        // Shared by every fixture in this test process, so the suffix is unique per test: pid 4242
        // gives 4242-0, and the next test gets 4242-1.
        static std::atomic<int> counter { 0 };
        const QString suffix = QStringLiteral("%1-%2").arg(::getpid()).arg(counter++);
        appSocket = QStringLiteral("lumetta-app-test-") + suffix;
        deviceSocket = QStringLiteral("lumetta-device-test-") + suffix;
        // The run folder becomes XDG_RUNTIME_DIR of each launched process; owner_all leaves it at
        // mode 0700.
        std::filesystem::create_directories(home.path() / "run");
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
    }

    ~SingleInstanceTest() override
    {
        // Kills whatever is still running, so no instance outlives its test and keeps holding its
        // sockets.
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(processTimeoutMs);
            }
        }
    }

    // Starts the binary named by LUMETTA_APP_BINARY, or the plain program name from the search
    // path. It passes this test's home, run folder and socket names plus extra. extra is applied
    // before LUMETTA_DEVICE_SOCKET and the later variables, so it can override all but those.
    QProcess& launch(const QStringList& arguments, const std::vector<std::pair<QString, QString>>& extra = {})
    {
        const char* binary = std::getenv("LUMETTA_APP_BINARY");
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMETTA_HOME"), QString::fromStdString(home.path().string()));
        environment.insert(
            QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((home.path() / "run").string()));
        // An empty appSocket drops any inherited override, so the program falls back to its
        // default socket name.
        if (appSocket.isEmpty())
            environment.remove(QStringLiteral("LUMETTA_APP_SOCKET"));
        else
            environment.insert(QStringLiteral("LUMETTA_APP_SOCKET"), appSocket);
        for (const auto& [name, value] : extra)
            environment.insert(name, value);
        environment.insert(QStringLiteral("LUMETTA_DEVICE_SOCKET"), deviceSocket);
        // Nothing answers here, so the start-up requests fail at once.
        environment.insert(QStringLiteral("LUMETTA_BACKEND_HOST"), QStringLiteral("127.0.0.1:9"));
        // Disables the session bus and runs without a display, so the instance can start in a
        // headless test environment.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        // Standard error goes straight to the test's output, while standard output stays captured.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QString::fromLocal8Bit(binary ? binary : "Lumetta"), arguments);
        EXPECT_TRUE(process->waitForStarted(processTimeoutMs));
        // The fixture keeps ownership so the destructor can kill the process. The returned
        // reference stays valid when the vector grows, because each QProcess lives in its own
        // allocation.
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // Until the running instance answers on its socket (or has ended).
    bool listening(const QProcess& process)
    {
        // Polls until a probe connect succeeds within 50 ms or the process has ended. An ended
        // process stops the wait early, and the final state check then turns that into false.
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

// Both instances share appSocket, so the second finds the first listening, passes its argument
// over and must exit 0 while the first keeps running.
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
    // The phoneSettings link must reach the device as an open request for app-settings:.
    EXPECT_TRUE(device.lines.first().contains("\"open\":\"app-settings:\""))
        << device.lines.first().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ALinkThatStartsTheApplicationIsAnsweredToo)
{
    FakeDevice device(deviceSocket);
    // With no instance running, the first start with a link becomes the listener and still answers
    // that link itself.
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
    // Reads the badge back from system.json in the home; an unreadable file or a missing badge key
    // gives -1.
    auto badge = [&] {
        std::ifstream in(systemState);
        auto json = nlohmann::json::parse(in, nullptr, false);
        return json.is_object() ? json.value("badge", -1) : -1;
    };
    QProcess& first = launch({});
    ASSERT_TRUE(listening(first));
    // Becoming active changes the stored badge from 4 to 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge() == 0; }, processTimeoutMs)) << "the scene became active";

    // The file is rewritten to 2 before the notification, so the expected 5 is this stored 2 plus
    // the notification's badge of 3.
    std::ofstream(systemState) << R"({"badge": 2, "appearance": "dark"})";
    QLocalSocket socket;
    socket.connectToServer(appSocket);
    ASSERT_TRUE(socket.waitForConnected(processTimeoutMs));
    socket.write("{\"remoteNotification\": {\"badge\": 3, \"aps\": {\"alert\": \"hi\"}}}\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }, processTimeoutMs));
    // The app socket answers in compact JSON, unlike FakeDevice's reply with a space.
    EXPECT_EQ(socket.readLine().trimmed(), QByteArray("{\"opened\":true}"));
    EXPECT_EQ(badge(), 5);
}

TEST_F(SingleInstanceTest, AStartWithoutLinksAlsoLeavesTheRunningInstanceAlone)
{
    QProcess& first = launch({});
    ASSERT_TRUE(listening(first));
    // A second start without arguments also exits 0 and does not stop the first instance.
    QProcess& second = launch({});
    ASSERT_TRUE(second.waitForFinished(processTimeoutMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceIsTakenOver)
{
    QProcess& crashed = launch({});
    ASSERT_TRUE(listening(crashed));
    // After SIGKILL the old socket file remains under the same name, and the next start must still
    // come up listening on it.
    crashed.kill(); // SIGKILL: the socket file stays behind
    ASSERT_TRUE(crashed.waitForFinished(processTimeoutMs));

    QProcess& next = launch({});
    ASSERT_TRUE(listening(next)) << "the new start runs and listens";
}

// The app socket as a hostile but fair client meets it: every bad line and every link that is
// not ours gets {"opened":false} with its reason, the session goes on, and a real link still
// opens afterwards (the refused ones did not hold the scene's guard).
TEST_F(SingleInstanceTest, HostileLinesAndLinksAreRefusedWithAReasonAndTheSessionGoesOn)
{
    FakeDevice device(deviceSocket);
    QProcess& first = launch({});
    ASSERT_TRUE(listening(first));
    struct Case {
        const char* what;
        QByteArray line;
        const char* reason;
    };
    const auto link = [](const QByteArray& url) { return "{\"open\":\"" + url + "\"}"; };
    // Each case pairs a line with a substring that the refusal's error text must contain.
    const std::vector<Case> cases {
        { "a line over the limit", QByteArray(70 * 1024, 'x'), "line longer than" },
        { "binary", QByteArray("\x00\xff\xfe\x01{", 5), "not JSON" },
        { "nested deeply", QByteArray(20000, '[') + QByteArray(20000, ']'), "nested more than" },
        { "not an object", "[\"zylDeepLink://open=settings\"]", "not a JSON object" },
        { "an unknown message", "{\"launch\":\"x\"}", "unknown message" },
        { "javascript", link("javascript:alert(1)"), "scheme \"javascript\"" },
        { "file", link("file:///etc/passwd"), "scheme \"file\"" },
        { "empty", link(""), "empty" },
        { "no target", link("zylDeepLink://does-nothing"), "unknown host \"does-nothing\"" },
        { "an unknown host", link("zylDeepLink://evil.example.com/?open=settings"),
            "unknown host \"evil.example.com\"" },
        { "very long", link("zylDeepLink://open=settings/" + QByteArray(4000, 'a')), "longer than 2048" },
        { "not UTF-8", link("zylDeepLink://open=\xc3\x28"), "not JSON" },
    };
    QLocalSocket socket;
    socket.connectToServer(appSocket);
    ASSERT_TRUE(socket.waitForConnected(processTimeoutMs));
    // Reads and parses reply lines until count have arrived; a line that fails to parse becomes a
    // discarded JSON value. On timeout, resize pads with null values, so indexing below stays in
    // range.
    const auto answers = [&](int count) {
        std::vector<nlohmann::json> read;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                while (socket.canReadLine())
                    read.push_back(nlohmann::json::parse(socket.readLine().toStdString(), nullptr, false));
                return static_cast<int>(read.size()) >= count;
            },
            processTimeoutMs));
        read.resize(static_cast<std::size_t>(count));
        return read;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every refused line is followed by an activation, whose {"opened":true} reply shows that
        // the same connection still serves requests.
        socket.write(c.line + "\n{\"activate\":true}\n");
        const auto got = answers(2);
        EXPECT_EQ(got[0]["opened"], false) << got[0].dump();
        EXPECT_NE(got[0].value("error", std::string()).find(c.reason), std::string::npos) << got[0].dump();
        EXPECT_EQ(got[1], nlohmann::json({ { "opened", true } })) << "the session goes on";
    }
    socket.write(link("zylDeepLink://open=phoneSettings") + "\n");
    EXPECT_EQ(answers(1)[0], nlohmann::json({ { "opened", true } }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device.lines.isEmpty(); }, processTimeoutMs));
    // Exactly one device line means none of the refused links got through to the device.
    EXPECT_EQ(device.lines.size(), 1) << "only the real link reached the device";
    EXPECT_EQ(first.state(), QProcess::Running) << "nothing crashed";
}

// By default the sockets live in the private folder; another user cannot reach them, and SIGTERM
// ends the program cleanly, removing them.
TEST_F(SingleInstanceTest, DefaultSocketsArePrivateAndSigtermRemovesThem)
{
    lumetta::ipc::testing::OtherUser other;
    // Clearing appSocket makes launch drop the override, so the instance uses its default name
    // inside the run folder's own subfolder; that name ends with the current user id.
    appSocket.clear(); // the default name
    const QString folder = QString::fromStdString((home.path() / "run" / "lumetta").string());
    const QString app = folder + QStringLiteral("/lumetta-app-%1").arg(::getuid());
    const QString automation = folder + QStringLiteral("/automation");
    // The automation socket gets an explicit path in the same folder, and its appearing is taken
    // as the instance being up.
    QProcess& first = launch({}, { { QStringLiteral("LUMETTA_AUTOMATION_SOCKET"), automation } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(automation); }, processTimeoutMs));
    ASSERT_TRUE(QFileInfo::exists(app));
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folder is its user's only";
    // lstat inspects the socket file itself rather than anything a link might point to.
    ASSERT_EQ(::lstat(QFile::encodeName(app).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u) << "so is the socket";
    // The cross-user connection attempts run only when OtherUser can act as another user; the
    // permission checks above run regardless.
    if (other.skipReason().isEmpty()) {
        for (const QString& path : { app, automation }) {
            QByteArray output;
            // The helper connects to each path as the other user and sends an activation; the test
            // expects it to exit with 2 for both sockets.
            EXPECT_EQ(other.run({ "connect", path, R"({"activate":true})" }, &output), 2)
                << path.toStdString() << ": " << output.toStdString();
        }
    }

    // terminate sends SIGTERM, which must lead to a normal exit with code 0 and both socket files
    // removed.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(processTimeoutMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(app));
    EXPECT_FALSE(QFileInfo::exists(automation));
}

// Another user who takes the app socket's (overridden) name first gets neither the links nor
// the activation, and Lumetta still starts.
TEST_F(SingleInstanceTest, ANameAnotherUserTookFirstGetsNoLinkAndLumettaStillStarts)
{
    lumetta::ipc::testing::OtherUser other;
    // A non-empty skipReason means no other user is available, and the whole test is skipped.
    if (const QString reason = other.skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // A path both users can reach, which the other user's listener takes first.
    appSocket = other.sharedPath(QStringLiteral("lumetta-app-taken"));
    QByteArray ready;
    auto squatter = other.start({ "listen", appSocket }, &ready);
    ASSERT_TRUE(squatter);
    // The helper reports "listening" once its socket is bound, so the launch below finds the name
    // already taken.
    ASSERT_EQ(ready, "listening");

    FakeDevice device(deviceSocket);
    QProcess& started = launch({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    // The device receiving the link shows that the new start handled it itself instead of handing
    // it to the listener already on that name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !device.lines.isEmpty(); }, processTimeoutMs))
        << "Lumetta ran the link itself";
    EXPECT_EQ(started.state(), QProcess::Running);
    squatter->kill();
    squatter->waitForFinished();
    // The helper prints what it received, so empty output means no line reached it.
    EXPECT_EQ(squatter->readAllStandardOutput(), QByteArray()) << "the squatter got nothing";
}

} // namespace
