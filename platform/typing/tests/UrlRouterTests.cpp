/*
 * Tests UrlRouter against a local-socket server that plays the device. Each router is built with
 * that server's name, a one-second device timeout and xdg tool names that cannot be found, so only
 * the socket route can open anything. The open helper checks that the callback never runs inside
 * the call, then pumps the queue until it does. The tests cover accepted and refused requests, an
 * absent device, rejected links with their reasons, and the device's reason being passed back.
 */
#include "platform/json/Json.h"
#include "platform/typing/UrlRouter.h"
#include "platform/typing/tests/TypingFixture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

namespace lumetta::testing {
namespace {

// A stand-in device: a local server that records each request line and answers as told.
class FakeDevice {
public:
    explicit FakeDevice(bool answer)
        : answer_(answer)
    {
        // The process id plus a per-instance counter keeps each server name unique. removeServer
        // clears a leftover socket of the same name so that listen can succeed.
        name = QStringLiteral("lumetta-test-device-%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++counter_);
        QLocalServer::removeServer(name);
        EXPECT_TRUE(server.listen(name));
        // Each connection gets a reply handler. It reads one line per call, records it trimmed,
        // and answers with one JSON line that says whether anything opened.
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
            QLocalSocket* socket = server.nextPendingConnection();
            auto reply = [this, socket] {
                // When only part of a line has arrived, returning leaves it buffered until the
                // next readyRead.
                if (!socket->canReadLine())
                    return;
                requests.push_back(socket->readLine().trimmed());
                socket->write(answer_ ? "{\"opened\": true}\n" : "{\"opened\": false}\n");
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, reply);
            reply(); // the line may have arrived with the connection
        });
    }
    QString name;
    QLocalServer server;
    // Request lines in arrival order, without surrounding whitespace.
    std::vector<QByteArray> requests;

private:
    bool answer_;
    // Shared by every FakeDevice in the process.
    static inline int counter_ = 0;
};

class UrlRouterTest : public VirtualTimeTest {
protected:
    UrlRouter::Options options(const QString& socket) const
    {
        UrlRouter::Options o;
        o.deviceSocketName = socket;
        o.bundleId = "app.lumetta.keys";
        // Bounds how long the router waits for a device that never answers.
        o.deviceTimeoutMs = 1000;
        o.xdgMime = "lumetta-no-such-xdg-mime"; // no desktop handler on a test machine
        o.xdgOpen = "lumetta-no-such-xdg-open";
        return o;
    }
    std::optional<bool> open(UrlRouter& router, const QString& url)
    {
        std::optional<bool> opened;
        // The callback stores the result; the pumping below stops once it is set.
        router.open(url, [&](bool ok) { opened = ok; });
        EXPECT_FALSE(opened.has_value());
        EXPECT_TRUE(pumpUntil(queue, [&] { return opened.has_value(); }));
        return opened;
    }
};

// Two opens send two request lines. The first line is JSON naming the URL under "open" and the
// bundle id under "from". canOpen also accepts another deep link while the device is listening.
TEST_F(UrlRouterTest, DeepLinkAndPhoneSettingsGoToTheRunningDevice)
{
    FakeDevice device(true);
    UrlRouter router(options(device.name));
    EXPECT_EQ(open(router, "zylDeepLink://open=settings"), true);
    EXPECT_EQ(open(router, UrlRouter::openSettingsUrlString()), true);
    ASSERT_EQ(device.requests.size(), 2u);
    auto first = parseJson(device.requests[0].toStdString());
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["open"], "zylDeepLink://open=settings");
    EXPECT_EQ((*first)["from"], "app.lumetta.keys");
    EXPECT_TRUE(router.canOpen("zylDeepLink://open=phoneSettings"));
}

TEST_F(UrlRouterTest, DeviceRefusalIsAFailure)
{
    FakeDevice device(false);
    UrlRouter router(options(device.name));
    EXPECT_EQ(open(router, UrlRouter::openSettingsUrlString()), false);
}

TEST_F(UrlRouterTest, NothingToOpenWithFailsQuietly)
{
    // No server ever listens on this name, and the xdg tools are missing, so every URL fails,
    // including https.
    UrlRouter router(options("lumetta-test-absent-" + QString::number(QCoreApplication::applicationPid())));
    for (const char* url :
        { "zylDeepLink://open=settings", "app-settings:", "https://example.invalid/x", "nonsense" })
        EXPECT_EQ(open(router, url), false) << url;
    EXPECT_FALSE(router.canOpen("zylDeepLink://open=settings"));
    EXPECT_FALSE(router.canOpen("app-settings:"));
}

// Links nothing may open: each completes with false and its reason, and the device hears nothing.
TEST_F(UrlRouterTest, HostileLinksOpenNothingSayWhyAndReachNoOne)
{
    FakeDevice device(true);
    UrlRouter router(options(device.name));
    struct Case {
        QString url;
        const char* reason;
    };
    const Case cases[] = {
        { QStringLiteral("javascript:alert(1)"), "nothing opens \"javascript:\" links" },
        { QStringLiteral("file:///etc/passwd"), "nothing opens \"file:\" links" },
        { QStringLiteral("data:text/html,<script>"), "nothing opens \"data:\" links" },
        { QString(), "empty" },
        { QStringLiteral("zylDeepLink://evil.example.com/?open=settings"),
            "unknown host \"evil.example.com\"" },
        { QStringLiteral("zylDeepLink://does-nothing"), "unknown host" },
        { QStringLiteral("zylDeepLink://open=settings/") + QString(3000, QLatin1Char('a')),
            "longer than 2048" },
        { QString::fromUtf8("zylDeepLink://open=\xff\xfesettings"), "not UTF-8" },
        { QStringLiteral("zylDeepLink://open=settings") + QChar(0xdc00), "not valid text" },
    };
    // The trace is cut to 60 characters so the 3000-character case does not flood the output.
    // Reasons are matched as substrings of the error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.left(60).toStdString());
        std::optional<UrlRouter::Outcome> outcome;
        router.openReportingWhy(c.url, [&](const UrlRouter::Outcome& o) { outcome = o; });
        EXPECT_FALSE(outcome.has_value()) << "never inside the call";
        ASSERT_TRUE(pumpUntil(queue, [&] { return outcome.has_value(); }));
        ASSERT_FALSE(*outcome);
        EXPECT_NE(outcome->error().find(c.reason), std::string::npos) << outcome->error();
        EXPECT_FALSE(router.canOpen(c.url));
    }
    // None of the rejected links produced a request line at the device.
    EXPECT_TRUE(device.requests.empty());
}

// A device refusal comes back as this exact error text.
TEST_F(UrlRouterTest, TheDevicesReasonComesBack)
{
    FakeDevice device(false);
    UrlRouter router(options(device.name));
    std::optional<UrlRouter::Outcome> outcome;
    router.openReportingWhy(
        UrlRouter::openSettingsUrlString(), [&](const UrlRouter::Outcome& o) { outcome = o; });
    ASSERT_TRUE(pumpUntil(queue, [&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(), "the device opened nothing");
}

} // namespace
} // namespace lumetta::testing
