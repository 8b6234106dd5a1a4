// The real Lumetta, started and driven by the device: launch, a link to the running application
// (whose phone-settings page comes back to the device's URL socket), remote notifications and the
// badge, stop. Each test has its own device home and socket names.
#include "device/system/DeviceUrlServer.h"
#include "device/system/LumettaProcess.h"
#include "device/system/SocketProbe.h"
#include "platform/ipc/PrivateSocket.h"
#include "testing/TemporaryHome.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using lumetta::device::DeviceUrlServer;
using lumetta::device::LumettaProcess;
using lumetta::device::SocketProbe;
using nlohmann::json;

constexpr int waitMs = 60000;

class LumettaProcessTest : public ::testing::Test {
protected:
    LumettaProcessTest()
    {
        static std::atomic<int> counter { 0 };
        deviceSocket = QStringLiteral("lumetta-dev-e2e-%1-%2").arg(::getpid()).arg(counter++);
        std::filesystem::create_directories(home.path() / "run");
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
    }

    LumettaProcess::Options options(QString program = LumettaProcess::defaultProgram())
    {
        LumettaProcess::Options o;
        o.program = std::move(program);
        o.home = QString::fromStdString(home.path().string());
        o.deviceSocketName = deviceSocket;
        o.startTimeoutMs = 45000; // a loaded test machine starts slowly
        // Nothing answers there, so the start-up requests fail at once; no session bus, no screen.
        o.environment.insert(QStringLiteral("LUMETTA_BACKEND_HOST"), QStringLiteral("127.0.0.1:9"));
        o.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        o.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        o.environment.insert(
            QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((home.path() / "run").string()));
        o.output = [this](const QByteArray& line) {
            output.push_back(line);
            std::fprintf(stderr, "%s\n", line.constData());
        };
        return o;
    }

    // Runs one operation to its end.
    template <class Operation> std::optional<bool> run(Operation operation)
    {
        std::optional<bool> result;
        int calls = 0;
        operation([&](bool ok) {
            ++calls;
            result = ok;
        });
        EXPECT_EQ(calls, 0) << "completed inside the call";
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, waitMs));
        EXPECT_LE(calls, 1);
        return result;
    }

    int badge() const
    {
        std::ifstream in(home.path() / "system.json");
        auto state = json::parse(in, nullptr, false);
        return state.is_object() ? state.value("badge", -1) : -1;
    }

    lumetta::testing::TemporaryHome home;
    QString deviceSocket;
    QList<QByteArray> output;
    QStringList opened; // the URLs the device was asked to open
    DeviceUrlServer device { [this](QString url, QString from, DeviceUrlServer::Reply done) {
        (void)from; // Lumetta's router names no sender
        opened.push_back(url);
        done(true);
    } };
};

TEST_F(LumettaProcessTest, LaunchOpenPushAndStopTheRealApplication)
{
    ASSERT_TRUE(device.listen(deviceSocket));
    std::ofstream(home.path() / "system.json") << R"({"badge": 4})";
    LumettaProcess lumetta(options());
    EXPECT_EQ(lumetta.appSocketName(), lumetta::ipc::fullSocketPath(deviceSocket) + "-app");
    EXPECT_EQ(lumetta.automationSocketName(), lumetta::ipc::fullSocketPath(deviceSocket) + "-automation");
    QSignalSpy exited(&lumetta, &LumettaProcess::exited);

    ASSERT_EQ(run([&](auto done) { lumetta.launch(done); }), true) << lumetta.lastError();
    EXPECT_TRUE(lumetta.running());
    // The scene became active in the device's home: the badge is cleared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == 0; }, waitMs));

    // Launching again activates the running application; no second process.
    EXPECT_EQ(run([&](auto done) { lumetta.launch(done); }), true) << lumetta.lastError();

    // Its phone-settings link comes back to the device as the settings page.
    ASSERT_EQ(
        run([&](auto done) { lumetta.open(QStringLiteral("zylDeepLink://open=phoneSettings"), done); }), true)
        << lumetta.lastError();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, waitMs));
    EXPECT_EQ(opened.first(), QStringLiteral("app-settings:"));

    // The application adds a top-level "badge" of a remote notification to the icon's badge; the
    // "aps" dictionary is not its to read. The answer comes once the application has handled it.
    ASSERT_EQ(run([&](auto done) { lumetta.push(json::parse(R"({"aps": {"badge": 3}})"), done); }), true)
        << lumetta.lastError();
    EXPECT_EQ(badge(), 0);
    ASSERT_EQ(
        run([&](auto done) { lumetta.push(json::parse(R"({"badge": 3, "aps": {"badge": 3}})"), done); }),
        true)
        << lumetta.lastError();
    EXPECT_EQ(badge(), 3);

    lumetta.stop();
    EXPECT_FALSE(lumetta.running());
    ASSERT_EQ(exited.count(), 1);
    std::optional<bool> listening;
    SocketProbe::accepts(lumetta.appSocketName(), 1000, [&](bool accepted) { listening = accepted; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening.has_value(); }, waitMs));
    EXPECT_FALSE(*listening);
}

TEST_F(LumettaProcessTest, ALinkStartsTheApplicationWithItAndAnotherDevicesApplicationIsNotUsed)
{
    ASSERT_TRUE(device.listen(deviceSocket));
    auto lumetta = std::make_unique<LumettaProcess>(options());
    ASSERT_EQ(
        run([&](auto done) { lumetta->open(QStringLiteral("zylDeepLink://open=phoneSettings"), done); }),
        true)
        << lumetta->lastError();
    EXPECT_TRUE(lumetta->running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, waitMs));
    EXPECT_EQ(opened.first(), QStringLiteral("app-settings:"));

    // A second device on other sockets starts an application of its own.
    auto otherOptions = options();
    otherOptions.deviceSocketName = deviceSocket + QStringLiteral("-2");
    LumettaProcess other(otherOptions);
    ASSERT_EQ(run([&](auto done) { other.launch(done); }), true) << other.lastError();
    EXPECT_TRUE(other.running());
    EXPECT_TRUE(lumetta->running());

    // The destructor stops its process.
    const QString socket = lumetta->appSocketName();
    lumetta.reset();
    std::optional<bool> listening;
    SocketProbe::accepts(socket, 1000, [&](bool accepted) { listening = accepted; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listening.has_value(); }, waitMs));
    EXPECT_FALSE(*listening);
}

// 3,000 links on one connection of the device's URL socket, handed to the running application:
// every one is answered (those beyond the bound at once, as busy), with a reason whenever nothing
// opened, and the socket still answers a later request.
TEST_F(LumettaProcessTest, ABurstOfLinksIsAnsweredInFullAndTheSocketStaysUsable)
{
    ASSERT_TRUE(device.listen(deviceSocket));
    LumettaProcess lumetta(options());
    ASSERT_EQ(run([&](auto done) { lumetta.launch(done); }), true) << lumetta.lastError();
    DeviceUrlServer urls([&](QString url, QString, DeviceUrlServer::Reply reply) {
        lumetta.open(
            url, [&lumetta, reply](bool ok) { reply(ok, ok ? std::string() : lumetta.lastError()); });
    });
    ASSERT_TRUE(urls.listen(deviceSocket + QStringLiteral("-links")));

    constexpr int burst = 3000;
    QLocalSocket socket;
    socket.connectToServer(urls.name());
    ASSERT_TRUE(socket.waitForConnected(waitMs));
    QByteArray lines;
    for (int i = 0; i < burst; ++i)
        lines += "{\"open\":\"zylDeepLink://open=phoneSettings\"}\n";
    QElapsedTimer elapsed;
    elapsed.start();
    socket.write(lines);
    std::vector<json> answers;
    const auto readUntil = [&](std::size_t count) {
        return QTest::qWaitFor(
            [&] {
                while (socket.canReadLine())
                    answers.push_back(json::parse(socket.readLine().toStdString(), nullptr, false));
                return answers.size() >= count;
            },
            waitMs);
    };
    ASSERT_TRUE(readUntil(burst)) << answers.size() << " answers";
    std::fprintf(stderr, "%d links answered in %lld ms\n", burst, static_cast<long long>(elapsed.elapsed()));
    int opened = 0;
    int busy = 0;
    for (const json& answer : answers) {
        ASSERT_TRUE(answer.is_object() && answer["opened"].is_boolean()) << answer.dump();
        if (answer["opened"].get<bool>()) {
            ++opened;
            continue;
        }
        ASSERT_TRUE(answer.contains("error")) << answer.dump();
        busy += answer["error"].get<std::string>().starts_with("Lumetta is busy") ? 1 : 0;
    }
    std::fprintf(stderr, "%d opened, %d refused as busy\n", opened, busy);
    EXPECT_GE(opened, 1);
    EXPECT_GT(busy, 0) << "beyond the bound, refused at once";

    QLocalSocket later;
    later.connectToServer(urls.name());
    ASSERT_TRUE(later.waitForConnected(waitMs));
    later.write("{\"open\":\"app-settings:\"}\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.canReadLine(); }, waitMs))
        << "a later request is answered";
    EXPECT_TRUE(lumetta.running()) << "nothing crashed";
}

TEST_F(LumettaProcessTest, AProgramThatCannotStartOrEndsEarlyFailsWithItsReason)
{
    LumettaProcess missing(options(QString::fromStdString((home.path() / "no-such-program").string())));
    EXPECT_EQ(run([&](auto done) { missing.launch(done); }), false);
    EXPECT_NE(missing.lastError().find("cannot start"), std::string::npos) << missing.lastError();
    EXPECT_FALSE(missing.running());

    // A program that prints and exits before it ever listens; its output reaches the device's
    // stderr, prefixed, the unfinished last line included.
    const auto script = home.path() / "early-exit";
    std::ofstream(script) << "#!/bin/sh\necho out line\necho err line >&2\nprintf partial\nexit 3\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    LumettaProcess early(options(QString::fromStdString(script.string())));
    EXPECT_EQ(run([&](auto done) { early.push(json::object(), done); }), false);
    EXPECT_NE(early.lastError().find("exited with code 3"), std::string::npos) << early.lastError();
    EXPECT_TRUE(output.contains("Lumetta: out line"));
    EXPECT_TRUE(output.contains("Lumetta: err line"));
    EXPECT_TRUE(output.contains("Lumetta: partial"));
}

} // namespace
