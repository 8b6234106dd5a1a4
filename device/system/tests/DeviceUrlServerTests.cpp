// The device's URL socket with the real UrlRouter as its client, each test on a socket name of its
// own: links reach the handler as sent, the handler's answer reaches the router, and a connection's
// answers keep the order of its requests.
#include "device/system/DeviceUrlServer.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/ipc/tests/OtherUser.h"
#include "platform/typing/UrlRouter.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using lumetta::UrlRouter;
using lumetta::device::DeviceUrlServer;

constexpr int waitMs = 5000;

// One handler invocation: the link text, the sender's id, and the completion callback, kept so
// that a test can answer later.
struct Call {
    QString url;
    QString from;
    std::function<void(bool)> done;
};

using lumetta::Seconds;

class DeviceUrlServerTest : public ::testing::Test {
protected:
    DeviceUrlServerTest()
    {
        // The pid and a process-wide counter give each test a socket name of its own. Parallel
        // test processes and successive tests in one process never share a socket.
        static std::atomic<int> counter { 0 };
        name = QStringLiteral("lumetta-device-test-%1-%2").arg(::getpid()).arg(counter++);
    }

    // The router as the keyboard makes it, on this test's socket; no desktop opener to fall back on.
    std::unique_ptr<UrlRouter> router(const QString& bundleId = QStringLiteral("app.lumetta.keys"))
    {
        UrlRouter::Options options;
        options.deviceSocketName = name;
        options.bundleId = bundleId;
        // The router's device timeout equals waitMs, while open() waits twice as long, so a router
        // timeout is still reported as an answer.
        options.deviceTimeoutMs = waitMs;
        // The xdg paths don't exist, so the desktop fallback can't succeed. The router's answer is
        // then the device's answer, or false.
        options.xdgMime = QStringLiteral("/nonexistent/xdg-mime");
        options.xdgOpen = QStringLiteral("/nonexistent/xdg-open");
        return std::make_unique<UrlRouter>(options);
    }

    // Runs the router's asynchronous open and waits for its callback. An empty optional means no
    // answer came and fails the expectation.
    std::optional<bool> open(UrlRouter& r, const QString& url)
    {
        std::optional<bool> result;
        r.open(url, [&](bool opened) { result = opened; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2 * waitMs)) << url.toStdString();
        return result;
    }

    QString name;
    std::vector<Call> calls;
    // Records each request without answering. Tests answer later through the stored callback, in
    // any order they choose.
    DeviceUrlServer::Handler recording = [this](QString url, QString from, std::function<void(bool)> done) {
        calls.push_back({ url, from, std::move(done) });
    };
};

TEST_F(DeviceUrlServerTest, TheRoutersLinksReachTheHandlerAsSentAndItsAnswerComesBack)
{
    struct Case {
        QString url;
        bool answer;
    };
    const std::vector<Case> cases {
        { QStringLiteral("zylDeepLink://open=settings"), true },
        { QStringLiteral("zylDeepLink://open=phoneSettings"), true },
        { QStringLiteral("app-settings:"), true }, { QStringLiteral("app-settings:"), false },
        { QStringLiteral("zylDeepLink://open=settings"), false }, // no desktop handler either
    };
    // The answer for each call is picked by its position in `calls`. This relies on open() waiting
    // for each link before sending the next, so requests arrive one at a time and in order.
    DeviceUrlServer server([&](QString url, QString from, std::function<void(bool)> done) {
        calls.push_back({ url, from, {} });
        // Answered later, from the event loop, as the phone's pages do.
        const bool answer = cases[calls.size() - 1].answer;
        // The zero-delay timer defers the answer to a later event-loop pass, so the server must
        // accept answers that come after the handler returns.
        QTimer::singleShot(0, [done, answer] { done(answer); });
    });
    ASSERT_TRUE(server.listen(name));
    auto keyboard = router();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url.toStdString());
        EXPECT_EQ(open(*keyboard, cases[i].url), cases[i].answer);
        ASSERT_EQ(calls.size(), i + 1);
        EXPECT_EQ(calls[i].url, cases[i].url); // the text unchanged: no QUrl normalisation
        // The sender reported to the handler is the router's bundleId option, here the default.
        EXPECT_EQ(calls[i].from, QStringLiteral("app.lumetta.keys"));
    }
}

TEST_F(DeviceUrlServerTest, OnlyTheHandlersFirstAnswerCounts)
{
    // The first answer, false, must be the one the router sees; the second call to done is
    // ignored.
    DeviceUrlServer server([](QString, QString, std::function<void(bool)> done) {
        done(false);
        done(true);
    });
    ASSERT_TRUE(server.listen(name));
    auto app = router(QStringLiteral("app.lumetta"));
    EXPECT_EQ(open(*app, QStringLiteral("app-settings:")), false);
}

TEST_F(DeviceUrlServerTest, AnswersKeepTheOrderOfTheRequestsAndBadLinesAreRefused)
{
    DeviceUrlServer server(recording);
    ASSERT_TRUE(server.listen(name));
    QLocalSocket socket;
    socket.connectToServer(server.name());
    ASSERT_TRUE(socket.waitForConnected(waitMs));
    // Six lines are sent in one write. Only the first and last are valid requests, and the last
    // has no "from", which reaches the handler as an empty string.
    socket.write("{\"open\": \"zylDeepLink://open=settings\", \"from\": \"app.lumetta.keys\"}\n"
                 "not json\n"
                 "{\"open\": 5}\n"
                 "{\"open\": \"app-settings:\", \"from\": 7}\n"
                 "[\"app-settings:\"]\n"
                 "{\"open\": \"app-settings:\"}\n");
    // Only the two valid lines reach the handler. The four bad lines are answered by the server
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, waitMs));
    EXPECT_EQ(calls[1].url, QStringLiteral("app-settings:"));
    EXPECT_EQ(calls[1].from, QString());
    calls[1].done(true); // the later request is answered first
    calls[0].done(false);

    QList<QByteArray> answers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (socket.canReadLine())
                answers.push_back(socket.readLine().trimmed());
            return answers.size() >= 6;
        },
        waitMs));
    // The bytes must match exactly, in request order. The first answer, false, comes before the
    // error lines even though the sixth request was answered first.
    const QList<QByteArray> expected { "{\"opened\":false}", "{\"error\":\"not JSON\",\"opened\":false}",
        "{\"error\":\"no \\\"open\\\" string\",\"opened\":false}",
        "{\"error\":\"\\\"from\\\" is not a string\",\"opened\":false}",
        "{\"error\":\"not a JSON object\",\"opened\":false}", "{\"opened\":true}" };
    EXPECT_EQ(answers, expected);
}

// What a hostile client may send: each gets {"opened":false} with its reason, reaches no handler,
// and the next request on the same connection is served.
TEST_F(DeviceUrlServerTest, HostileRequestsAreRefusedWithAReasonAndTheSessionGoesOn)
{
    struct Case {
        const char* what;
        QByteArray line;
        const char* reason;
    };
    // The link is pasted in without escaping, so raw bytes such as invalid UTF-8 reach the server
    // as they are.
    const auto request = [](const QByteArray& url) { return "{\"open\":\"" + url + "\"}"; };
    const std::vector<Case> cases {
        { "over the line limit", QByteArray(DeviceUrlServer::Limits {}.maxLineBytes + 1, 'x'),
            "line longer than" },
        { "binary", QByteArray("\x00\x9f\xff{\x01", 5), "not JSON" },
        { "nested deeply", QByteArray(20000, '[') + QByteArray(20000, ']'), "nested more than" },
        { "a URL that is not UTF-8", request("zylDeepLink://open=\xc3\x28settings"), "not JSON" },
        { "an escaped control character", request("zylDeepLink://open=settings\\u0007"),
            "control characters" },
        { "a very long link", request("zylDeepLink://open=settings/" + QByteArray(5000, 'a')),
            "longer than 2048" },
        { "javascript", request("javascript:alert(1)"), "" }, // the device's handler decides: see below
        { "an unknown host", request("zylDeepLink://evil.example.com/?open=settings"), "unknown host" },
        { "no host", request("zylDeepLink://does-nothing"), "unknown host" },
        { "empty", request(""), "empty" },
    };
    // The handler opens only app-settings: and refuses everything else with a reason. Each
    // follow-up request therefore gets true, and each bad link that got through gets false.
    DeviceUrlServer server([&](QString url, QString, DeviceUrlServer::Reply done) {
        calls.push_back({ url, {}, {} });
        if (url == QStringLiteral("app-settings:"))
            done(true);
        else
            done(false, "nothing on the device opens it");
    });
    ASSERT_TRUE(server.listen(name));
    QLocalSocket socket;
    socket.connectToServer(server.name());
    ASSERT_TRUE(socket.waitForConnected(waitMs));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Each bad line is followed by a good request on the same connection to show the session
        // continues.
        socket.write(c.line + "\n{\"open\":\"app-settings:\"}\n");
        QList<nlohmann::json> answers;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                while (socket.canReadLine())
                    answers.push_back(nlohmann::json::parse(socket.readLine().toStdString()));
                return answers.size() >= 2;
            },
            waitMs));
        EXPECT_EQ(answers[0]["opened"], false);
        EXPECT_NE(answers[0].value("error", std::string()).find(c.reason), std::string::npos)
            << answers[0].dump();
        EXPECT_EQ(answers[1], nlohmann::json({ { "opened", true } })) << "the session goes on";
        // Only the link that passed the device's own checks (javascript:) reached the handler.
        EXPECT_EQ(calls.size(), std::string_view(c.reason).empty() ? 2u : 1u);
    }
}

TEST_F(DeviceUrlServerTest, ASocketLeftByACrashedDeviceIsReplacedAndALiveOneIsNot)
{
    // A socket file nobody listens on any more.
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    // Binding creates the socket file, and closing without unlinking leaves it in place with no
    // listener. The path matches where a bare server name is placed, under the temporary
    // directory.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address is zero-initialised and at most size minus one bytes are copied, so the path
    // stays nul-terminated.
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    DeviceUrlServer server([](QString, QString, std::function<void(bool)> done) { done(true); });
    auto listened = server.listen(name);
    ASSERT_TRUE(listened) << listened.error();
    auto app = router(QStringLiteral("app.lumetta"));
    EXPECT_EQ(open(*app, QStringLiteral("app-settings:")), true);

    // A second server on a socket that is still answering is refused, and the first keeps serving.
    DeviceUrlServer second([](QString, QString, std::function<void(bool)> done) { done(false); });
    auto refused = second.listen(name);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("another device"), std::string::npos) << refused.error();
    EXPECT_EQ(open(*app, QStringLiteral("app-settings:")), true) << "the first device still answers";
}

// A handler that never answers and a connection that sends more than the bound: every request is
// still answered, the bounded ones at once (behind the earlier ones) and the rest at their deadline.
class DeviceUrlServerTimeTest : public lumetta::testing::VirtualTimeTest {
protected:
    // Lets anything the server has written reach the client: one pass flushes the server's
    // socket, the next reads it on the client's. Both live in this thread, so this is the whole
    // of what could arrive; no wall-clock wait.
    static void deliverWrittenBytes()
    {
        // The event loop runs a fixed number of times; no timer is involved.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    QString name = QStringLiteral("lumetta-device-time-test-%1").arg(::getpid());
};

TEST_F(DeviceUrlServerTimeTest, EveryRequestIsAnsweredByItsDeadlineAndABurstBeyondTheBoundAtOnce)
{
    int handled = 0;
    DeviceUrlServer::Limits limits;
    // At most three requests may wait for the handler at once, each for ten virtual seconds. This
    // handler never answers.
    limits.maxPending = 3;
    limits.requestTimeout = Seconds(10.0);
    DeviceUrlServer server([&](QString, QString, DeviceUrlServer::Reply) { ++handled; }, limits);
    ASSERT_TRUE(server.listen(name));
    QLocalSocket socket;
    socket.connectToServer(server.name());
    ASSERT_TRUE(socket.waitForConnected(waitMs));
    QByteArray burst;
    for (int i = 0; i < 5; ++i)
        burst += "{\"open\":\"app-settings:\"}\n";
    socket.write(burst);
    // The handler is reached three times. The fourth and fifth requests are over the bound and
    // answered by the server without it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled == 3; }, waitMs));
    deliverWrittenBytes();
    // The answers to requests four and five are ready, but they wait behind the first three, which
    // are still pending.
    EXPECT_FALSE(socket.canReadLine()) << "answers keep their order: the first is still waiting";

    // At 9.99 virtual seconds no deadline has passed, so nothing can be read yet.
    queue.advance(Seconds(9.99));
    deliverWrittenBytes();
    EXPECT_FALSE(socket.canReadLine());
    // The last 0.01 s reaches the ten-second deadline. The three pending requests time out, and
    // all five answers are released in order.
    queue.advance(Seconds(0.01));
    QList<nlohmann::json> answers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (socket.canReadLine())
                answers.push_back(nlohmann::json::parse(socket.readLine().toStdString()));
            return answers.size() >= 5;
        },
        waitMs));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(answers[i]["opened"], false);
        EXPECT_NE(answers[i]["error"].get<std::string>().find(
                      i < 3 ? "no answer within 10 s" : "too many requests"),
            std::string::npos)
            << answers[i].dump();
    }
    // The two requests over the bound never reach the handler.
    EXPECT_EQ(handled, 3);
}

// Another user can neither reach the device's socket nor, by taking an overridden name first,
// receive the keyboard's links.
TEST_F(DeviceUrlServerTest, AnotherUserCannotReachTheSocketNorReceiveTheKeyboardsLinks)
{
    lumetta::ipc::testing::OtherUser other;
    // The test is skipped when the helper reports it can't run as another user.
    if (const QString reason = other.skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    QTemporaryDir runtime; // 0700 and this user's: the private folder's parent
    lumetta::testing::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    // The override is unset, so the default name is built from XDG_RUNTIME_DIR.
    lumetta::testing::ScopedEnvironment noOverride("LUMETTA_DEVICE_SOCKET", std::nullopt);
    DeviceUrlServer server(recording);
    ASSERT_TRUE(server.listen(DeviceUrlServer::defaultSocketName()));
    // The default socket is the per-user path: the runtime folder, then lumetta, then
    // lumetta-device-<uid>.
    EXPECT_EQ(server.name(), runtime.path() + QStringLiteral("/lumetta/lumetta-device-%1").arg(::getuid()))
        << server.name().toStdString();
    QByteArray output;
    // The other user's connection attempt must end with exit status 2, and nothing may reach the
    // handler.
    EXPECT_EQ(other.run({ "connect", server.name(), R"({"open":"app-settings:"})" }, &output), 2)
        << output.toStdString();
    EXPECT_TRUE(calls.empty());

    const QString taken = other.sharedPath(name);
    QByteArray ready;
    // The other user listens first on a path both users can reach, and reports "listening" once
    // ready.
    auto squatter = other.start({ "listen", taken }, &ready);
    ASSERT_TRUE(squatter);
    ASSERT_EQ(ready, "listening");
    DeviceUrlServer late(recording);
    EXPECT_FALSE(late.listen(taken)) << "another user's socket is neither used nor removed";
    // The keyboard's router is pointed at the taken path. It must neither deliver the link nor
    // claim it can open it.
    name = taken;
    auto keyboard = router();
    EXPECT_EQ(open(*keyboard, QStringLiteral("zylDeepLink://open=settings")), false);
    EXPECT_FALSE(keyboard->canOpen(QStringLiteral("zylDeepLink://open=settings")));
    squatter->kill();
    squatter->waitForFinished();
    // The squatter's empty output shows that no link was written to it.
    EXPECT_EQ(squatter->readAllStandardOutput(), QByteArray()) << "the squatter got no link";
}

TEST_F(DeviceUrlServerTest, TheDefaultNameIsTheRoutersDefault)
{
    // The two names must agree both with the override unset and with it set to a value.
    for (const std::optional<std::string>& value :
        { std::optional<std::string>(), std::optional<std::string>("dev-x") }) {
        lumetta::testing::ScopedEnvironment environment("LUMETTA_DEVICE_SOCKET", value);
        EXPECT_EQ(DeviceUrlServer::defaultSocketName(), UrlRouter::defaultDeviceSocketName());
    }
}

} // namespace
