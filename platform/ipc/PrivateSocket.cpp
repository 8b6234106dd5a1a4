/*
 * Decides where local sockets live and checks what sits at a socket path and who is at a
 * connection's other end. The private folder is the user's runtime folder plus "/lumetta" when
 * that runtime folder is absolute and private; otherwise it is the device home's Sockets folder.
 * prepareSocketFolder creates and verifies only that private folder. inspectSocketFile runs before
 * a server listens and tells an absent path, a stale socket and a live one apart. The peer checks
 * read SO_PEERCRED from a connected descriptor.
 */
#include "platform/ipc/PrivateSocket.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumetta::ipc {
namespace {

std::string quoted(const QString& path)
{
    return '"' + path.toStdString() + '"';
}

// A folder of this user that no one else may enter.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat status { };
    // The mode must be exactly 0700, so a folder also open to group or others is not private.
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 0777) == 0700;
}

} // namespace

QString privateSocketFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/lumetta");
    const auto home = DeploymentSettings::current().deviceHome / "Sockets";
    return QString::fromStdString(home.string());
}

QString defaultSocketPath(const char* environmentVariable, const QString& name)
{
    const QByteArray overridden = qgetenv(environmentVariable);
    // An override still goes through fullSocketPath, so a bare name such as "dev" becomes the
    // temporary folder + "/dev".
    if (!overridden.isEmpty())
        return fullSocketPath(QString::fromLocal8Bit(overridden));
    return privateSocketFolder() + QLatin1Char('/') + name;
}

QString fullSocketPath(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

std::expected<void, std::string> prepareSocketFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString privateFolder = QDir::cleanPath(privateSocketFolder());
    // Only the private folder is made and has its owner and mode checked. Any other folder must
    // merely exist.
    if (QDir::cleanPath(folder) != privateFolder) {
        if (!QFileInfo(folder).isDir())
            return std::unexpected("no folder " + quoted(folder));
        return {};
    }
    // A result that tests true here is a failure and carries message().
    if (auto made = createPrivateDirectories(folder.toStdString()); made)
        return std::unexpected("cannot make " + quoted(folder) + ": " + made.message());
    // Checked after making as well, because the folder may already have existed with another owner
    // or mode.
    if (!isPrivateFolder(QFile::encodeName(folder)))
        return std::unexpected(quoted(folder) + " is not a folder of this user with mode 0700");
    return {};
}

std::expected<uid_t, std::string> peerUser(qintptr descriptor)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0
        || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::unexpected(std::string("cannot read the peer's credentials: ") + std::strerror(errno));
    return credentials.uid;
}

std::expected<void, std::string> checkPeerIsThisUser(qintptr descriptor)
{
    auto user = peerUser(descriptor);
    if (!user)
        return std::unexpected(user.error());
    if (*user != ::getuid())
        return std::unexpected(
            "the peer runs as uid " + std::to_string(*user) + ", not " + std::to_string(::getuid()));
    return {};
}

std::expected<SocketFileState, std::string> inspectSocketFile(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat status { };
    // lstat does not follow links, so a symbolic link at the path is reported as not a socket.
    if (::lstat(file.constData(), &status) != 0) {
        if (errno == ENOENT)
            return SocketFileState::absent;
        return std::unexpected("cannot examine " + quoted(path) + ": " + std::strerror(errno));
    }
    if (!S_ISSOCK(status.st_mode))
        return std::unexpected(quoted(path) + " is not a socket");
    if (status.st_uid != ::getuid())
        return std::unexpected(quoted(path) + " belongs to uid " + std::to_string(status.st_uid));

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for a terminating zero. The address is zero-filled, so copying the
    // bytes without one leaves it in place.
    if (static_cast<std::size_t>(file.size()) >= sizeof address.sun_path)
        return std::unexpected(quoted(path) + " is too long for a socket path");
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    // Nonblocking, so a busy server's backlog yields EAGAIN instead of a wait.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return std::unexpected(std::string("cannot make a socket: ") + std::strerror(errno));
    // A local connect is decided at once: refused when nobody listens, queued (or EAGAIN with a
    // full backlog) when someone does.
    const int connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // errno is saved before close(), which could overwrite it.
    const int error = connected == 0 ? 0 : errno;
    ::close(probe);
    if (error == 0 || error == EAGAIN || error == EINPROGRESS)
        return SocketFileState::answering;
    if (error == ECONNREFUSED)
        return SocketFileState::stale;
    // The file vanished between the lstat and the connect.
    if (error == ENOENT)
        return SocketFileState::absent;
    return std::unexpected("cannot probe " + quoted(path) + ": " + std::strerror(error));
}

} // namespace lumetta::ipc
