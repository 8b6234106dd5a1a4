// The device's URL socket with the real UrlRouter as its client, each test on a socket name of its
// own: links reach the handler as sent, the handler's answer reaches the router, and a connection's
// answers keep the order of its requests.
#include "device/system/DeviceUrlServer.h"
#include "platform/keyboardkit/UrlRouter.h"
#include "testing/TemporaryHome.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using lumetta::UrlRouter;
using lumetta::device::DeviceUrlServer;

constexpr int waitMs = 5000;

struct Call {
    QString url;
    QString from;
    std::function<void(bool)> done;
};

class DeviceUrlServerTest : public ::testing::Test {
protected:
    DeviceUrlServerTest()
    {
        static std::atomic<int> counter { 0 };
        name = QStringLiteral("lumetta-device-test-%1-%2").arg(::getpid()).arg(counter++);
    }

    // The router as the keyboard makes it, on this test's socket; no desktop opener to fall back on.
    std::unique_ptr<UrlRouter> router(const QString& bundleId = QStringLiteral("app.lumetta.keys"))
    {
        UrlRouter::Options options;
        options.deviceSocketName = name;
        options.bundleId = bundleId;
        options.deviceTimeoutMs = waitMs;
        options.xdgMime = QStringLiteral("/nonexistent/xdg-mime");
        options.xdgOpen = QStringLiteral("/nonexistent/xdg-open");
        return std::make_unique<UrlRouter>(options);
    }

    std::optional<bool> open(UrlRouter& r, const QString& url)
    {
        std::optional<bool> result;
        r.open(url, [&](bool opened) { result = opened; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2 * waitMs)) << url.toStdString();
        return result;
    }

    QString name;
    std::vector<Call> calls;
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
    DeviceUrlServer server([&](QString url, QString from, std::function<void(bool)> done) {
        calls.push_back({ url, from, {} });
        // Answered later, from the event loop, as the phone's pages do.
        const bool answer = cases[calls.size() - 1].answer;
        QTimer::singleShot(0, [done, answer] { done(answer); });
    });
    ASSERT_TRUE(server.listen(name));
    auto keyboard = router();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url.toStdString());
        EXPECT_EQ(open(*keyboard, cases[i].url), cases[i].answer);
        ASSERT_EQ(calls.size(), i + 1);
        EXPECT_EQ(calls[i].url, cases[i].url); // the text unchanged: no QUrl normalisation
        EXPECT_EQ(calls[i].from, QStringLiteral("app.lumetta.keys"));
    }
}

TEST_F(DeviceUrlServerTest, OnlyTheHandlersFirstAnswerCounts)
{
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
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(waitMs));
    socket.write("{\"open\": \"zylDeepLink://open=settings\", \"from\": \"app.lumetta.keys\"}\n"
                 "not json\n"
                 "{\"open\": 5}\n"
                 "{\"open\": \"app-settings:\", \"from\": 7}\n"
                 "[\"app-settings:\"]\n"
                 "{\"open\": \"app-settings:\"}\n");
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
    const QList<QByteArray> expected { "{\"opened\":false}", "{\"opened\":false}", "{\"opened\":false}",
        "{\"opened\":false}", "{\"opened\":false}", "{\"opened\":true}" };
    EXPECT_EQ(answers, expected);
}

TEST_F(DeviceUrlServerTest, ASocketLeftByACrashedDeviceIsReplacedAndALiveOneIsNot)
{
    // A socket file nobody listens on any more.
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    DeviceUrlServer server([](QString, QString, std::function<void(bool)> done) { done(true); });
    auto listened = server.listen(name);
    ASSERT_TRUE(listened) << listened.error();
    auto app = router(QStringLiteral("app.lumetta"));
    EXPECT_EQ(open(*app, QStringLiteral("app-settings:")), true);

    DeviceUrlServer second([](QString, QString, std::function<void(bool)> done) { done(false); });
    auto refused = second.listen(name);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("another device"), std::string::npos) << refused.error();
    EXPECT_EQ(open(*app, QStringLiteral("app-settings:")), true) << "the first device still answers";
}

TEST_F(DeviceUrlServerTest, TheDefaultNameIsTheRoutersDefault)
{
    for (const std::optional<std::string>& value :
        { std::optional<std::string>(), std::optional<std::string>("dev-x") }) {
        lumetta::testing::ScopedEnvironment environment("LUMETTA_DEVICE_SOCKET", value);
        EXPECT_EQ(DeviceUrlServer::defaultSocketName(), UrlRouter::defaultDeviceSocketName());
    }
}

} // namespace
