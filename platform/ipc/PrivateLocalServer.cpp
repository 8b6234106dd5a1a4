/*
 * Wraps a QLocalServer so that listening first prepares the socket's folder and removes only a
 * stale socket of this user. Every incoming connection must also pass a peer-user check before
 * callers see it. admit() queues accepted sockets in admitted_, and they wait there until
 * nextPendingConnection() hands them out one at a time.
 */
#include "platform/ipc/PrivateLocalServer.h"

#include "platform/ipc/PrivateSocket.h"

#include <QFile>
#include <QLocalSocket>
#include <cstdio>

namespace lumetta::ipc {

PrivateLocalServer::PrivateLocalServer(QObject* parent)
    : QObject(parent)
{
    // Qt restricts the socket file to the owning user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &PrivateLocalServer::admit);
}

PrivateLocalServer::~PrivateLocalServer()
{
    close();
}

std::expected<void, ListenFailure> PrivateLocalServer::listen(const QString& name)
{
    const QString path = fullSocketPath(name);
    const auto fail = [&path](ListenFailure::Kind kind, const std::string& reason) {
        return std::unexpected(
            ListenFailure { kind, "cannot listen on \"" + path.toStdString() + "\": " + reason });
    };
    if (auto folder = prepareSocketFolder(path); !folder)
        return fail(ListenFailure::Kind::other, folder.error());
    auto state = inspectSocketFile(path);
    if (!state)
        return fail(ListenFailure::Kind::other, state.error());
    // A live server on the path means a running instance. It is reported as inUse so callers can
    // tell it apart from real failures.
    if (*state == SocketFileState::answering)
        return fail(ListenFailure::Kind::inUse, "another process of this user answers there");
    if (*state == SocketFileState::stale && !QFile::remove(path))
        return fail(ListenFailure::Kind::other, "cannot remove the stale socket file");
    if (!server_.listen(path))
        return fail(ListenFailure::Kind::other, server_.errorString().toStdString());
    return {};
}

void PrivateLocalServer::close()
{
    for (QLocalSocket* socket : admitted_)
        socket->deleteLater();
    admitted_.clear();
    server_.close(); // removes the socket file
}

QLocalSocket* PrivateLocalServer::nextPendingConnection()
{
    if (admitted_.empty())
        return nullptr;
    QLocalSocket* socket = admitted_.front();
    admitted_.pop_front();
    return socket;
}

void PrivateLocalServer::admit()
{
    bool any = false;
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // A refused socket is aborted before any byte is read or written. It is only counted and
        // logged.
        if (auto same = checkPeerIsThisUser(socket->socketDescriptor()); !same) {
            ++refusedPeers_;
            std::fprintf(stderr, "refused a connection on %s: %s\n",
                server_.fullServerName().toLocal8Bit().constData(), same.error().c_str());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Parenting ties an admitted socket's lifetime to the server until a caller takes it.
        // close() schedules deletion of any still queued.
        socket->setParent(this);
        admitted_.push_back(socket);
        any = true;
    }
    // Emitted once per batch, however many sockets admit() queued.
    if (any)
        Q_EMIT newConnection();
}

} // namespace lumetta::ipc
