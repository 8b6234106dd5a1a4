// The probe against a real local server: nothing listening, then a server that must not be
// written to.
#include "device/system/SocketProbe.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using lumetta::device::SocketProbe;

constexpr int waitMs = 5000;

TEST(SocketProbeTest, TellsWhetherAnythingListensWithoutWriting)
{
    const QString name = QStringLiteral("lumetta-probe-test-%1").arg(::getpid());
    QLocalServer::removeServer(name);
    std::optional<bool> before;
    SocketProbe::accepts(name, 300, [&](bool accepted) { before = accepted; });
    EXPECT_FALSE(before.has_value()) << "answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.has_value(); }, waitMs));
    EXPECT_FALSE(*before);

    QLocalServer server;
    ASSERT_TRUE(server.listen(name));
    QByteArray written;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection())
            QObject::connect(
                socket, &QLocalSocket::readyRead, socket, [&, socket] { written += socket->readAll(); });
    });
    std::optional<bool> after;
    SocketProbe::accepts(name, 300, [&](bool accepted) { after = accepted; });
    EXPECT_FALSE(after.has_value()) << "answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.has_value(); }, waitMs));
    EXPECT_TRUE(*after);
    QCoreApplication::processEvents();
    EXPECT_TRUE(written.isEmpty());
}

} // namespace
