// The automation socket over real local sockets: ordering, bad lines, time-outs, stale sockets.
#include "platform/automation/AutomationServer.h"
#include "platform/automation/CommandLine.h"
#include "platform/automation/tests/AutomationFixture.h"
#include "platform/ipc/tests/OtherUser.h"
#include "testing/TemporaryHome.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lumetta::automation::testing {
namespace {

using nlohmann::json;

// The process id keeps parallel test processes apart, and the atomic counter gives each call
// within one process a new name.
QString uniqueSocketName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("lumetta-automation-test-%1-%2").arg(::getpid()).arg(counter++);
}

class AutomationServerTest : public AutomationTest {
protected:
    // Each test's server listens on a fresh name. On failure, the expected value carries an error
    // string for the message.
    AutomationServerTest()
    {
        auto listening = server.listen(name);
        EXPECT_TRUE(listening.has_value()) << (listening ? "" : listening.error());
    }

    // A client connection that writes raw lines and reads answer lines.
    struct Client {
        // Blocks for up to 5 s of real time until the connection is made.
        explicit Client(const QString& name)
        {
            socket.connectToServer(name);
            EXPECT_TRUE(socket.waitForConnected(5000));
        }
        // The server reads newline-ended lines, so each send appends the newline itself.
        void send(const QByteArray& line) { socket.write(line + '\n'); }
        // The next answer, with virtual time left where it is.
        std::optional<json> answer()
        {
            // Only Qt events and real time run here; the virtual queue is not advanced, so an
            // answer that needs virtual time gives nullopt after 5 s. Each answer line is parsed
            // as JSON.
            if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000))
                return std::nullopt;
            return json::parse(socket.readLine().toStdString());
        }
        QLocalSocket socket;
    };

    // Lets Qt deliver socket traffic for a moment (no answer is expected to come from it).
    static void deliver() { QTest::qWait(50); }

    QString name = uniqueSocketName();
    // Each parsed line goes to the fixture's `commands`, and the answer callback is passed on
    // unchanged.
    AutomationServer server { [this](const json& command, Answer answer) {
        commands.run(command, std::move(answer));
    } };
};

TEST_F(AutomationServerTest, AnswersEachLineInOrderAndSurvivesABadOne)
{
    // All four lines are sent before any is read. The answers come back in send order, the bad
    // line gets its own error without closing the connection, and the tap lands before the second
    // read.
    Client client(name);
    client.send(R"({"cmd":"text","name":"Status"})");
    client.send("{not json");
    client.send(R"({"cmd":"tap","name":"Change"})");
    client.send(R"({"cmd":"text","name":"Status"})");
    EXPECT_EQ(client.answer(), json({ { "ok", true }, { "text", "Before" } }));
    const auto bad = client.answer();
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ((*bad)["ok"], false);
    EXPECT_TRUE((*bad)["error"].get<std::string>().starts_with("bad JSON: parse error")) << bad->dump();
    EXPECT_EQ(client.answer(), ok());
    EXPECT_EQ(client.answer(), json({ { "ok", true }, { "text", "After" } })) << "the tap landed first";
}

TEST_F(AutomationServerTest, ALineWaitsForTheOneBeforeItOnTheSameConnection)
{
    Client client(name);
    // The 1000 ms wait holds back the text line behind it: after real delivery nothing can be read
    // yet. Only advancing one virtual second releases both answers, still in order.
    client.send(R"({"cmd":"wait","ms":1000})");
    client.send(R"({"cmd":"text","name":"Status"})");
    deliver();
    EXPECT_FALSE(client.socket.canReadLine());
    queue.advance(Seconds(1.0));
    EXPECT_EQ(client.answer(), ok());
    EXPECT_EQ(client.answer(), json({ { "ok", true }, { "text", "Before" } }));
}

TEST_F(AutomationServerTest, AWaitOnOneConnectionDoesNotHoldUpAnother)
{
    Client waiting(name);
    Client other(name);
    waiting.send(R"({"cmd":"waitFor","name":"Never","timeoutMs":1000})");
    // Lets the waitFor reach the server and start before the other connection sends, so the check
    // shows a pending wait on one connection not blocking another. One virtual second then times
    // it out.
    deliver();
    other.send(R"({"cmd":"text","name":"Field"})");
    EXPECT_EQ(other.answer(), json({ { "ok", true }, { "text", "hello" } }));
    EXPECT_FALSE(waiting.socket.canReadLine());
    queue.advance(Seconds(1.0));
    EXPECT_EQ(waiting.answer(), failure("timed out after 1000 ms waiting for \"Never\""));
}

TEST_F(AutomationServerTest, HostileLinesGetAnErrorAndTheSessionGoesOn)
{
    struct Case {
        const char* what;
        QByteArray line;
        std::string error; // the start of the error text
    };
    // The over-limit line is `maxLineBytes` + 10 bytes. The nesting limit is 512 levels, tried
    // with 100000 brackets and with 600 inside an object's value.
    const std::vector<Case> cases {
        { "over the limit", QByteArray(AutomationServer::maxLineBytes + 10, 'x'),
            "line longer than " + std::to_string(AutomationServer::maxLineBytes) + " bytes" },
        { "binary", QByteArray("\x00\x01\xff\xfe{\x80", 6), "bad JSON: " },
        { "not UTF-8 in a string", QByteArray("{\"cmd\":\"text\",\"name\":\"\xc3\x28\"}"), "bad JSON: " },
        { "nested deeply", QByteArray(100000, '[') + QByteArray(100000, ']'),
            "bad JSON: nested more than 512 levels deep" },
        { "nested deeply in an object", "{\"cmd\":" + QByteArray(600, '[') + QByteArray(600, ']') + "}",
            "bad JSON: nested more than 512 levels deep" },
    };
    Client client(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid line follows each bad one: its answer proves the session goes on, and the socket
        // is still connected at the end.
        client.send(c.line);
        client.send(R"({"cmd":"text","name":"Status"})");
        const auto refused = client.answer();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ((*refused)["ok"], false);
        EXPECT_TRUE((*refused)["error"].get<std::string>().starts_with(c.error)) << refused->dump();
        EXPECT_EQ(client.answer(), json({ { "ok", true }, { "text", "Before" } })) << "the session goes on";
    }
    EXPECT_EQ(client.socket.state(), QLocalSocket::ConnectedState);
}

TEST_F(AutomationServerTest, AStaleSocketIsReplacedButALiveServerOrAnotherFileIsNot)
{
    lumetta::testing::TemporaryHome home;
    const QString path = QString::fromStdString((home.path() / "automation.sock").string());
    // Leaves a socket file at the path that nobody listens on. `listen` replaces it, and the full
    // server name is that path.
    ASSERT_TRUE(ipc::testing::leaveStaleSocket(path));
    AutomationServer replacing([](const json&, Answer answer) { answer(ok()); });
    auto replaced = replacing.listen(path);
    ASSERT_TRUE(replaced.has_value()) << replaced.error();
    EXPECT_EQ(replacing.fullServerName(), path);

    // A second server on the name this test's server already serves is refused with the exact
    // message, and the first server still answers.
    AutomationServer second([](const json&, Answer answer) { answer(ok()); });
    const auto refused = second.listen(name);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
        "cannot listen on \"" + name.toStdString() + "\": another process is listening there");
    Client stillServed(name);
    stillServed.send(R"({"cmd":"text","name":"Status"})");
    EXPECT_EQ(stillServed.answer(), json({ { "ok", true }, { "text", "Before" } }));

    // A regular file at the path is refused as "not a socket" and is left in place.
    const QString plain = QString::fromStdString((home.path() / "notes.txt").string());
    std::ofstream(plain.toStdString()) << "not a socket";
    const auto notSocket = second.listen(plain);
    ASSERT_FALSE(notSocket.has_value());
    EXPECT_NE(notSocket.error().find("is not a socket"), std::string::npos) << notSocket.error();
    EXPECT_TRUE(QFileInfo(plain).isFile());
}

class AutomationClientTest : public AutomationServerTest {
protected:
    // Sends and lets Qt and virtual time run until the answer has come.
    std::optional<json> send(const QString& to, const json& command, int timeoutMs = 5000)
    {
        // `calls` shows the callback runs at most once. It must not have run by the time `send`
        // returns, even on a failure. After waiting up to 5 s, `deliver` gives a late second call
        // 50 ms to show up.
        int calls = 0;
        std::optional<json> answer;
        AutomationClient::send(to, command, timeoutMs, [&](json a) {
            ++calls;
            answer = std::move(a);
        });
        EXPECT_FALSE(answer.has_value()) << "never inside send()";
        QTest::qWaitFor([&] { return answer.has_value(); }, 5000);
        deliver();
        EXPECT_LE(calls, 1);
        return answer;
    }
};

TEST_F(AutomationClientTest, SendsACommandAndReturnsTheAnswer)
{
    EXPECT_EQ(send(name, { { "cmd", "text" }, { "name", "Field" } }),
        json({ { "ok", true }, { "text", "hello" } }));
    EXPECT_EQ(send(name, { { "cmd", "launch" } }), failure("unknown command \"launch\""));
}

TEST_F(AutomationClientTest, ASocketNobodyListensOnIsAnError)
{
    const QString nobody = uniqueSocketName();
    // Nobody listens on a fresh name, so the error starts with the connect failure for that name.
    const auto answer = send(nobody, { { "cmd", "tree" } });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["ok"], false);
    EXPECT_TRUE((*answer)["error"].get<std::string>().starts_with(
        "cannot connect to \"" + nobody.toStdString() + "\": "))
        << answer->dump();
}

TEST_F(AutomationClientTest, ANameAnotherUserTookFirstIsNotSpokenTo)
{
    ipc::testing::OtherUser other;
    // Skipped where a second user cannot be used. The process started as the other user listens on
    // the shared path and reports "listening".
    if (const QString reason = other.skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const QString taken = other.sharedPath(uniqueSocketName());
    QByteArray ready;
    auto squatter = other.start({ "listen", taken }, &ready);
    ASSERT_TRUE(squatter);
    ASSERT_EQ(ready, "listening");

    // The client refuses to send to a name another user took first. The squatter's empty output
    // after it is killed confirms no command reached it.
    const auto answer = send(taken, { { "cmd", "tap" }, { "name", "Change" } });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["ok"], false);
    EXPECT_TRUE((*answer)["error"].get<std::string>().starts_with("not sending to \"" + taken.toStdString()))
        << answer->dump();
    squatter->kill();
    squatter->waitForFinished();
    EXPECT_EQ(squatter->readAllStandardOutput(), QByteArray()) << "the squatter got no command";
}

// A server that takes lines and either never answers, closes, or answers nonsense.
class ScriptedServer {
public:
    // `silent` only records lines, `close` drops the connection after the first line, and
    // `nonsense` answers with a line that is not an answer object.
    enum class Behaviour { silent, close, nonsense };
    ScriptedServer(const QString& name, Behaviour behaviour)
    {
        // Removes any leftover socket of that name before listening.
        QLocalServer::removeServer(name);
        EXPECT_TRUE(server_.listen(name));
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this, behaviour] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, behaviour] {
                    // Acts only once a whole line is buffered, and takes one line for each
                    // readyRead.
                    if (!socket->canReadLine())
                        return;
                    lines.push_back(socket->readLine());
                    if (behaviour == Behaviour::close)
                        socket->disconnectFromServer();
                    else if (behaviour == Behaviour::nonsense)
                        socket->write("[1,2]\n");
                });
            }
        });
    }
    // Public, so tests can see exactly what the client sent.
    std::vector<QByteArray> lines;

private:
    QLocalServer server_;
};

TEST_F(AutomationClientTest, AServerThatNeverAnswersTimesOutOnTheMainQueue)
{
    const QString silentName = uniqueSocketName();
    ScriptedServer silent(silentName, ScriptedServer::Behaviour::silent);
    int calls = 0;
    std::optional<json> answer;
    // The 500 ms timeout is counted on the virtual queue. The client writes the command as a
    // single compact JSON line.
    AutomationClient::send(silentName, { { "cmd", "tree" } }, 500, [&](json a) {
        ++calls;
        answer = std::move(a);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.lines.empty(); }, 5000));
    EXPECT_EQ(silent.lines.front(), QByteArray("{\"cmd\":\"tree\"}\n"));
    // At 0.499 s nothing has come; at 0.5 s the timeout answer arrives. Further delivery and idle
    // time bring no second call.
    queue.advance(Seconds(0.499));
    EXPECT_FALSE(answer.has_value());
    queue.advance(Seconds(0.001));
    EXPECT_EQ(answer, failure("no answer from \"" + silentName.toStdString() + "\" within 500 ms"));
    deliver();
    queue.advanceUntilIdle();
    EXPECT_EQ(calls, 1);
}

TEST_F(AutomationClientTest, AServerThatClosesOrAnswersNonsenseIsAnError)
{
    struct Case {
        ScriptedServer::Behaviour behaviour;
        std::string error;
    };
    for (const Case& c :
        { Case { ScriptedServer::Behaviour::close, "closed the connection without answering" },
            Case { ScriptedServer::Behaviour::nonsense, "bad answer from" } }) {
        const QString scriptedName = uniqueSocketName();
        ScriptedServer scripted(scriptedName, c.behaviour);
        const auto answer = send(scriptedName, { { "cmd", "tree" } });
        ASSERT_TRUE(answer.has_value()) << c.error;
        EXPECT_EQ((*answer)["ok"], false);
        EXPECT_NE((*answer)["error"].get<std::string>().find(c.error), std::string::npos) << answer->dump();
    }
}

TEST(CommandLineTest, BadAndTooDeepJsonAreExplained)
{
    EXPECT_EQ(parseCommandLine("{\"cmd\":\"tree\"}\r\n"), json({ { "cmd", "tree" } }));
    const auto bad = parseCommandLine("{\"cmd\":");
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().starts_with("bad JSON: parse error at line 1, column 8")) << bad.error();
    const auto deep = parseCommandLine(QByteArray(600, '[') + QByteArray(600, ']'));
    EXPECT_EQ(deep, std::unexpected(std::string("bad JSON: nested more than 512 levels deep")));
}

} // namespace
} // namespace lumetta::automation::testing
