#pragma once

// Another local user for the tests of the local doors: runs lumetta_ipc_peer (LUMETTA_IPC_PEER)
// under `setpriv --reuid --regid --clear-groups` as the unprivileged user "nobody", and a shared
// folder that both users can write to, like /tmp. Needs root (as in CI); a test calls
// skipReason() first and skips when it is not empty. Main thread.

#include "platform/ipc/PrivateSocket.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumetta::ipc::testing {

// Leaves a socket file whose process is gone at `path` (bound, never listened on, closed), as a
// program killed outright does.
inline bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

class OtherUser {
public:
    OtherUser()
    {
        if (const passwd* nobody = ::getpwnam("nobody")) {
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
        }
        shared_.setAutoRemove(true);
        ::chmod(QFile::encodeName(shared_.path()).constData(), 01777);
    }

    QString skipReason() const
    {
        if (::getuid() != 0)
            return QStringLiteral("playing another user needs root");
        if (uid_ == 0)
            return QStringLiteral("no user \"nobody\"");
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return QStringLiteral("no setpriv");
        if (peer().isEmpty())
            return QStringLiteral("LUMETTA_IPC_PEER is not set");
        return {};
    }

    uid_t uid() const { return uid_; }
    // A folder every user may write to (sticky, like /tmp), for names given as overrides.
    QString sharedPath(const QString& name) const { return shared_.path() + QLatin1Char('/') + name; }

    // Runs the peer to its end (bind, connect); returns its exit code and keeps its output.
    int run(const QStringList& arguments, QByteArray* output = nullptr, int timeoutMs = 10000) const
    {
        QProcess process;
        process.start(QStringLiteral("setpriv"), setprivArguments(arguments));
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Starts the peer and returns at once, for a test that spins the event loop meanwhile.
    std::unique_ptr<QProcess> launch(const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("setpriv"), setprivArguments(arguments));
        return process;
    }

    // Starts the peer (listen) and returns once it printed its first line, or nullptr.
    std::unique_ptr<QProcess> start(const QStringList& arguments, QByteArray* firstLine) const
    {
        auto process = launch(arguments);
        if (!process->waitForStarted(5000))
            return nullptr;
        while (!process->canReadLine()) {
            if (!process->waitForReadyRead(5000))
                return nullptr;
        }
        *firstLine = process->readLine().trimmed();
        return process;
    }

private:
    static QString peer() { return qEnvironmentVariable("LUMETTA_IPC_PEER"); }

    QStringList setprivArguments(const QStringList& arguments) const
    {
        return QStringList { QStringLiteral("--reuid=%1").arg(uid_), QStringLiteral("--regid=%1").arg(gid_),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), peer() }
        + arguments;
    }

    uid_t uid_ = 0;
    gid_t gid_ = 0;
    QTemporaryDir shared_ { QDir::tempPath() + QStringLiteral("/lumetta-shared-XXXXXX") };
};

} // namespace lumetta::ipc::testing
