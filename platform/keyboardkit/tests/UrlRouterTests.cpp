/*
 * Tests that UrlRouter sends settings links and deep links to a device, and that it treats a
 * refusal or a missing device as failure. Each test starts a local server in place of the device
 * and points the router's options at it. The options use tool names that cannot be found, so the
 * desktop fallback always fails and results depend on the device alone.
 */
#include "platform/json/Json.h"
#include "platform/keyboardkit/UrlRouter.h"
#include "platform/keyboardkit/tests/KeyboardKitFixture.h"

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
        // The process id plus a counter keeps names distinct across concurrent runs and across
        // several devices in one run. removeServer clears a leftover socket of the same name.
        name = QStringLiteral("lumetta-test-device-%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++counter_);
        QLocalServer::removeServer(name);
        EXPECT_TRUE(server.listen(name));
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
            QLocalSocket* socket = server.nextPendingConnection();
            // Records and answers one complete line per call; a partial line waits for more data.
            auto reply = [this, socket] {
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
    std::vector<QByteArray> requests;

private:
    bool answer_;
    static inline int counter_ = 0;
};

class UrlRouterTest : public VirtualTimeTest {
protected:
    UrlRouter::Options options(const QString& socket) const
    {
        UrlRouter::Options o;
        o.deviceSocketName = socket;
        o.bundleId = "app.lumetta.keys";
        o.deviceTimeoutMs = 1000;
        o.xdgMime = "lumetta-no-such-xdg-mime"; // no desktop handler on a test machine
        o.xdgOpen = "lumetta-no-such-xdg-open";
        return o;
    }
    std::optional<bool> open(UrlRouter& router, const QString& url)
    {
        std::optional<bool> opened;
        router.open(url, [&](bool ok) { opened = ok; });
        // open must not complete synchronously, because the completion is posted to the main
        // queue. The queue is then pumped until the completion arrives.
        EXPECT_FALSE(opened.has_value());
        EXPECT_TRUE(pumpUntil(queue, [&] { return opened.has_value(); }));
        return opened;
    }
};

TEST_F(UrlRouterTest, DeepLinkAndPhoneSettingsGoToTheRunningDevice)
{
    FakeDevice device(true);
    UrlRouter router(options(device.name));
    // A mixed-case scheme still routes to the device, because schemes are compared in lower case.
    EXPECT_EQ(open(router, "zylDeepLink://open=settings"), true);
    EXPECT_EQ(open(router, UrlRouter::openSettingsUrlString()), true);
    ASSERT_EQ(device.requests.size(), 2u);
    auto first = parseJson(device.requests[0].toStdString());
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["open"], "zylDeepLink://open=settings");
    EXPECT_EQ((*first)["from"], "app.lumetta.keys");
    // canOpen only checks that the device accepts a connection, so the fake's answer plays no part
    // here.
    EXPECT_TRUE(router.canOpen("zylDeepLink://open=phoneSettings"));
}

TEST_F(UrlRouterTest, DeviceRefusalIsAFailure)
{
    FakeDevice device(false);
    UrlRouter router(options(device.name));
    // Settings links have no desktop fallback, so the device's refusal is the final answer.
    EXPECT_EQ(open(router, UrlRouter::openSettingsUrlString()), false);
}

TEST_F(UrlRouterTest, NothingToOpenWithFailsQuietly)
{
    UrlRouter router(options("lumetta-test-absent-" + QString::number(QCoreApplication::applicationPid())));
    for (const char* url :
        { "zylDeepLink://open=settings", "app-settings:", "https://example.invalid/x", "nonsense" })
        EXPECT_EQ(open(router, url), false) << url;
    // With no listening socket, canOpen fails for both device routes, because the desktop tools
    // are absent too.
    EXPECT_FALSE(router.canOpen("zylDeepLink://open=settings"));
    EXPECT_FALSE(router.canOpen("app-settings:"));
}

} // namespace
} // namespace lumetta::testing
