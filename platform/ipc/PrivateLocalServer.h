#pragma once

// A QLocalServer that only its own user can use, shared by every socket Lumetta's programs open
// (the device's URL socket, Lumetta's single-instance and automation sockets).
//
// listen(name):
//  - the path is fullSocketPath(name); its folder is made first when it is the private folder
//    (PrivateSocket.h);
//  - a socket file of this user that nobody answers on (left by a process that died) is removed
//    and the name taken; a socket someone answers on is ListenFailure::inUse (a running
//    instance); another user's socket or a file that is not a socket is an error and left alone;
//  - the socket file gets mode 0600.
// Every accepted connection is checked with SO_PEERCRED: one from another user is closed at once
// without a byte read or written (counted in refusedPeers()); nextPendingConnection() hands out
// only this user's connections. close() and the destructor remove the socket file, so a program
// that quits cleanly (QuitOnSignals.h turns SIGTERM into a quit) leaves no socket behind.
//
// Main thread (Qt's local sockets).

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <deque>
#include <expected>
#include <string>

class QLocalSocket;

namespace lumetta::ipc {

struct ListenFailure {
    enum class Kind {
        inUse, // a server of this user answers on the name
        other, // the folder, a foreign or non-socket file, or the listen itself failed
    };
    Kind kind;
    std::string message; // "... answers on \"PATH\"" or the reason
};

class PrivateLocalServer : public QObject {
    Q_OBJECT
public:
    explicit PrivateLocalServer(QObject* parent = nullptr);
    ~PrivateLocalServer() override;

    std::expected<void, ListenFailure> listen(const QString& name);
    void close();
    bool isListening() const { return server_.isListening(); }

    // The next accepted connection of this user, parented to this server; nullptr when none.
    QLocalSocket* nextPendingConnection();
    QString fullServerName() const { return server_.fullServerName(); }
    int refusedPeers() const { return refusedPeers_; }

Q_SIGNALS:
    // One or more connections of this user are waiting in nextPendingConnection().
    void newConnection();

private:
    void admit();

    QLocalServer server_;
    std::deque<QLocalSocket*> admitted_;
    int refusedPeers_ = 0;
};

} // namespace lumetta::ipc
