// The one-line JSON client against real local servers that answer, stay silent, hang up, talk
// nonsense or are not there.
#include "device/system/LocalJsonLine.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using lumetta::device::LocalJsonLine;
using nlohmann::json;

constexpr int waitMs = 5000;

enum class Peer { echo, silent, hangUp, nonsense, absent };

// A server that does `peer` with each line it reads; the lines it read are kept.
class Server {
public:
    Server(const QString& name, Peer peer)
    {
        if (peer == Peer::absent)
            return;
        QLocalServer::removeServer(name);
        EXPECT_TRUE(server_.listen(name));
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this, peer] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, peer] {
                    while (socket->canReadLine()) {
                        const QByteArray line = socket->readLine().trimmed();
                        lines.push_back(line);
                        if (peer == Peer::echo)
                            socket->write("{\"got\":" + line + "}\n");
                        else if (peer == Peer::nonsense)
                            socket->write("hello\n");
                        else if (peer == Peer::hangUp)
                            socket->disconnectFromServer();
                    }
                });
            }
        });
    }
    QList<QByteArray> lines;

private:
    QLocalServer server_;
};

QString uniqueName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("lumetta-line-test-%1-%2").arg(::getpid()).arg(counter++);
}

TEST(LocalJsonLineTest, EachOutcomeCompletesOnceAndNeverInsideTheCall)
{
    struct Case {
        Peer peer;
        const char* error; // null: an answer
    };
    const std::vector<Case> cases {
        { Peer::echo, nullptr },
        { Peer::silent, "within 300 ms" },
        { Peer::hangUp, "closed without an answer" },
        { Peer::nonsense, "not JSON" },
        { Peer::absent, "cannot connect to" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.peer));
        const QString name = uniqueName();
        Server server(name, c.peer);
        int calls = 0;
        LocalJsonLine::Answer answer;
        LocalJsonLine::send(name, json { { "open", "app-settings:" } }, 300, [&](LocalJsonLine::Answer a) {
            ++calls;
            answer = std::move(a);
        });
        EXPECT_EQ(calls, 0) << "completed inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, waitMs));
        if (c.error) {
            ASSERT_FALSE(answer);
            EXPECT_NE(answer.error().find(c.error), std::string::npos) << answer.error();
        } else {
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_EQ(*answer, json::parse(R"({"got": {"open": "app-settings:"}})"));
        }
        if (c.peer != Peer::absent) {
            EXPECT_EQ(server.lines, QList<QByteArray> { "{\"open\":\"app-settings:\"}" });
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
    }
}

TEST(LocalJsonLineTest, AcceptsTellsWhetherAnythingListensWithoutWriting)
{
    const QString name = uniqueName();
    std::optional<bool> before;
    LocalJsonLine::accepts(name, 300, [&](bool accepted) { before = accepted; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.has_value(); }, waitMs));
    EXPECT_FALSE(*before);

    Server server(name, Peer::echo);
    std::optional<bool> after;
    LocalJsonLine::accepts(name, 300, [&](bool accepted) { after = accepted; });
    EXPECT_FALSE(after.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.has_value(); }, waitMs));
    EXPECT_TRUE(*after);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.lines.isEmpty());
}

} // namespace
