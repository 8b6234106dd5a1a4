// The private socket folder, the server that admits only its own user, and the signal that ends a
// program cleanly; another user is played by lumetta_ipc_peer under setpriv.
#include "platform/config/DeploymentSettings.h"
#include "platform/ipc/PrivateLocalServer.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/ipc/QuitOnSignals.h"
#include "platform/ipc/tests/OtherUser.h"
#include "testing/EventLoopSpin.h"
#include "testing/TemporaryHome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace lumetta::ipc {
namespace {

using lumetta::testing::ScopedEnvironment;
using lumetta::testing::spinUntil;

// The fallback folder, "Sockets" under the deployment's device home, that every test expects
// whenever the runtime folder is not used.
QString homeSockets()
{
    return QString::fromStdString((DeploymentSettings::current().deviceHome / "Sockets").string());
}

QString uniqueName()
{
    // The process id plus an atomic counter keeps names apart within a run and across test
    // processes sharing the folder, e.g. pid 4120 gives "lumetta-ipc-test-4120-0", then "-1".
    static std::atomic<int> counter { 0 };
    return QStringLiteral("lumetta-ipc-test-%1-%2").arg(::getpid()).arg(counter++);
}

mode_t modeOf(const QString& path)
{
    struct stat status { };
    // lstat reads the entry itself, not a symlink's target; on failure the expectation fails and
    // the zeroed status yields mode 0.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // Keeps the permission and special bits and drops the file type, so a socket with st_mode
    // 0140700 gives 0700.
    return status.st_mode & 07777;
}

TEST(PrivateSocketFolder, IsTheRuntimeFolderOnlyWhenItIsPrivateAndOurs)
{
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(runtime.path());
    struct Case {
        const char* what;
        std::optional<std::string> value;
        mode_t mode;
        bool expectRuntime;
    };
    // Only an absolute, existing folder at mode 0700 owned by us is used, giving runtime/lumetta;
    // unset, empty, group-open, world-open, relative and missing values all fall back to
    // homeSockets().
    const Case cases[] = {
        { "unset", std::nullopt, 0700, false },
        { "empty", std::string(), 0700, false },
        { "private and ours", path.toStdString(), 0700, true },
        { "open to the group", path.toStdString(), 0750, false },
        { "open to all", path.toStdString(), 0777, false },
        { "relative", std::string("run/user"), 0700, false },
        { "missing", path.toStdString() + "/missing", 0700, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same folder serves every case, so its mode is set afresh each time; the missing case
        // resets the parent to 0700 so only the absence decides.
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        ScopedEnvironment environment("XDG_RUNTIME_DIR", c.value);
        EXPECT_EQ(privateSocketFolder(), c.expectRuntime ? runtime.path() + "/lumetta" : homeSockets());
    }
    ::chmod(path.constData(), 0700);
}

TEST(PrivateSocketFolder, ARuntimeFolderOfAnotherUserIsNotUsed)
{
    testing::OtherUser other;
    if (const QString reason = other.skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(runtime.path());
    // A gid of -1 leaves the group unchanged; the folder stays private in mode but is no longer
    // ours, which alone must make it refused.
    ASSERT_EQ(::chown(path.constData(), other.uid(), static_cast<gid_t>(-1)), 0);
    ScopedEnvironment environment("XDG_RUNTIME_DIR", path.toStdString());
    EXPECT_EQ(privateSocketFolder(), homeSockets());
}

TEST(PrivateSocketPaths, DefaultsAreInThePrivateFolderAndOverridesAreTakenAsQtTakesThem)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    struct Case {
        std::optional<std::string> value;
        QString expected;
    };
    // Unset or empty gives the default name in the private folder; a bare name lands in
    // QDir::tempPath() as QLocalServer places it; an absolute path is kept unchanged.
    const Case cases[] = {
        { std::nullopt, homeSockets() + "/lumetta-x-0" },
        { std::string(), homeSockets() + "/lumetta-x-0" },
        { std::string("bare-name"), QDir::tempPath() + "/bare-name" },
        { std::string("/run/elsewhere/sock"), QStringLiteral("/run/elsewhere/sock") },
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment("LUMETTA_IPC_TEST_SOCKET", c.value);
        EXPECT_EQ(defaultSocketPath("LUMETTA_IPC_TEST_SOCKET", QStringLiteral("lumetta-x-0")), c.expected);
    }
}

class PrivateLocalServerTest : public ::testing::Test {
protected:
    // With the runtime folder unset, the private folder is homeSockets(), so every test's path
    // lies there.
    ScopedEnvironment runtime_ { "XDG_RUNTIME_DIR", std::nullopt };
    QString path = homeSockets() + QLatin1Char('/') + uniqueName();
};

TEST_F(PrivateLocalServerTest, ListensInAPrivateFolderAndRemovesItsSocketOnClose)
{
    PrivateLocalServer server;
    ASSERT_TRUE(server.listen(path).has_value());
    // listen creates the folder itself at 0700, and the socket file has no group or other bits.
    EXPECT_EQ(modeOf(homeSockets()), 0700u);
    EXPECT_EQ(modeOf(path) & 0077, 0u) << "the socket file is its user's only";
    EXPECT_EQ(server.fullServerName(), path);

    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(5000));
    // Checks the credentials of the server across the connected descriptor, as a client does
    // before trusting it.
    EXPECT_TRUE(checkPeerIsThisUser(client.socketDescriptor())) << "the client checks the server too";
    QLocalSocket* accepted = nullptr;
    // Runs the event loop until the server hands out the connection; once found, the "accepted ||"
    // part keeps it without asking again.
    ASSERT_TRUE(spinUntil([&] { return accepted || (accepted = server.nextPendingConnection()); }, 5000));

    server.close();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PrivateLocalServerTest, ReplacesAStaleSocketAndRefusesALiveOneOrAnyOtherFile)
{
    ASSERT_TRUE(prepareSocketFolder(path).has_value());
    ASSERT_TRUE(testing::leaveStaleSocket(path));
    // leaveStaleSocket leaves a socket file no process listens on, which inspectSocketFile reports
    // as stale.
    EXPECT_EQ(inspectSocketFile(path), SocketFileState::stale);
    PrivateLocalServer first;
    ASSERT_TRUE(first.listen(path).has_value()) << "a socket nobody answers on is replaced";
    EXPECT_EQ(inspectSocketFile(path), SocketFileState::answering);

    PrivateLocalServer second;
    // A live server holds the name, so the second listen fails with inUse and must neither take
    // nor delete it.
    auto refused = second.listen(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ListenFailure::Kind::inUse) << refused.error().message;
    EXPECT_TRUE(first.isListening());
    EXPECT_EQ(inspectSocketFile(path), SocketFileState::answering) << "the running one keeps its name";

    const QString plain = homeSockets() + QLatin1Char('/') + uniqueName();
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A regular file at the name is refused as other, with a message naming it not a socket, and
    // the file is kept.
    auto notSocket = second.listen(plain);
    ASSERT_FALSE(notSocket);
    EXPECT_EQ(notSocket.error().kind, ListenFailure::Kind::other);
    EXPECT_NE(notSocket.error().message.find("is not a socket"), std::string::npos)
        << notSocket.error().message;
    EXPECT_TRUE(QFileInfo(plain).isFile()) << "a file that is not a socket is left alone";
}

TEST_F(PrivateLocalServerTest, APrivateFolderOpenToOthersIsRefused)
{
    ASSERT_TRUE(prepareSocketFolder(path).has_value());
    ASSERT_EQ(::chmod(QFile::encodeName(homeSockets()).constData(), 0777), 0);
    PrivateLocalServer server;
    auto refused = server.listen(path);
    ::chmod(QFile::encodeName(homeSockets()).constData(), 0700);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("mode 0700"), std::string::npos) << refused.error().message;
}

// Another user: cannot enter the private folder, cannot take a name there, and is refused by a
// server whose socket it can reach, while this user's own client is admitted.
TEST_F(PrivateLocalServerTest, AnotherUserCannotReachTakeOrTalkOnOurSockets)
{
    testing::OtherUser other;
    if (const QString reason = other.skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    PrivateLocalServer server;
    ASSERT_TRUE(server.listen(path).has_value());
    QByteArray output;
    // Exit code 2 from the peer means it could not connect: the 0700 folder keeps the other user
    // from even reaching the socket.
    EXPECT_EQ(other.run({ "connect", path, R"({"open":"zylDeepLink://open=settings"})" }, &output), 2)
        << output.toStdString();
    EXPECT_EQ(other.run({ "bind", homeSockets() + "/taken-first" }, &output), 2) << output.toStdString();

    // A name in a folder everyone can write to, made reachable to all: the peer check still holds.
    const QString shared = other.sharedPath(uniqueName());
    PrivateLocalServer open;
    ASSERT_TRUE(open.listen(shared).has_value());
    // Opening the socket file to all removes the filesystem barrier, leaving only the server's
    // peer check to refuse the other user.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    int admitted = 0;
    QObject::connect(&open, &PrivateLocalServer::newConnection, &open, [&] {
        while (open.nextPendingConnection())
            ++admitted;
    });
    // The server's loop must run while the peer waits for an answer.
    auto peer = other.launch({ "connect", shared, R"({"activate":true})" });
    ASSERT_TRUE(spinUntil([&] { return peer->state() == QProcess::NotRunning; }, 10000));
    // Exit 1 means the server closed the connection before any answer line, and refusedPeers
    // counts that one refusal.
    EXPECT_EQ(peer->exitCode(), 1) << "closed without an answer: "
                                   << peer->readAllStandardOutput().toStdString();
    EXPECT_EQ(open.refusedPeers(), 1);
    EXPECT_EQ(admitted, 0);

    QLocalSocket mine;
    mine.connectToServer(shared);
    ASSERT_TRUE(mine.waitForConnected(5000));
    // Our own client at the same reachable path is admitted, which the newConnection handler
    // counts.
    EXPECT_TRUE(spinUntil([&] { return admitted == 1; }, 5000));
}

TEST_F(PrivateLocalServerTest, ASocketOfAnotherUserIsNeitherUsedNorRemoved)
{
    testing::OtherUser other;
    if (const QString reason = other.skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const QString shared = other.sharedPath(uniqueName());
    QByteArray ready;
    // The peer binds the shared name first, opens it to all and prints "listening" before the
    // tests go on.
    auto squatter = other.start({ "listen", shared }, &ready);
    ASSERT_TRUE(squatter);
    ASSERT_EQ(ready, "listening");

    // The file belongs to another uid, so inspection fails with that reason rather than reporting
    // stale or answering.
    auto state = inspectSocketFile(shared);
    ASSERT_FALSE(state);
    EXPECT_NE(state.error().find("belongs to uid"), std::string::npos) << state.error();
    PrivateLocalServer server;
    auto refused = server.listen(shared);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ListenFailure::Kind::other);
    // Another user's socket is neither replaced nor removed.
    EXPECT_TRUE(QFileInfo::exists(shared));

    QLocalSocket client;
    client.connectToServer(shared);
    ASSERT_TRUE(client.waitForConnected(5000));
    // The client checks the peer right after connecting, and the error names the other user's uid.
    auto same = checkPeerIsThisUser(client.socketDescriptor());
    ASSERT_FALSE(same) << "a client learns the server is someone else before it says anything";
    EXPECT_NE(same.error().find(std::to_string(other.uid())), std::string::npos) << same.error();
    squatter->kill();
    squatter->waitForFinished();
}

TEST(QuitOnSignals, SigtermEndsTheEventLoopAndTheServerRemovesItsSocket)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    const QString path = homeSockets() + QLatin1Char('/') + uniqueName();
    int received = 0;
    {
        // Both live in this block so their destructors run before the checks below: the server
        // removes its socket and the SIGTERM action goes back to default.
        QuitOnSignals quit;
        PrivateLocalServer server;
        ASSERT_TRUE(server.listen(path).has_value());
        // A zero-delay timer fires only once exec() runs, so the signal arrives while the loop is
        // running.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // If the signal never ends the loop, the watchdog ends it with 7 after 10 s, turning a
        // hang into a failure.
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [] { QCoreApplication::exit(7); });
        watchdog.start(10000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop ended by the signal, not the watchdog";
        received = quit.received();
    }
    EXPECT_EQ(received, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    // sigaction with a null new action only reads the current SIGTERM action.
    struct sigaction current { };
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "the default action is back";
}

} // namespace
} // namespace lumetta::ipc
