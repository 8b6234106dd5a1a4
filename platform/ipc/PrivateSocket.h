#pragma once

// Where Lumetta's local sockets live and who may be at their other end.
//
// A socket's default place is a folder only its user can enter, so no other local user can take
// its name first or reach it:
//  - $XDG_RUNTIME_DIR/lumetta when XDG_RUNTIME_DIR is a folder owned by this user with mode 0700;
//  - else <device home>/Sockets.
// The folder is made (0700) by the first server that listens in it, and its owner and mode are
// checked every time a server listens there.
//
// A name given in an environment variable (LUMETTA_DEVICE_SOCKET, ...) or by a caller is taken as
// QLocalServer takes it: an absolute path, or a bare name in the system's temporary folder. Such a
// place may be shared with other users, which is why both ends also check the peer's user
// (SO_PEERCRED) on every connection.
//
// Functions only; safe from any thread.

#include <QString>
#include <expected>
#include <string>
#include <sys/types.h>

namespace lumetta::ipc {

// The private folder described above (not created here).
QString privateSocketFolder();

// The socket path a program uses by default: the value of `environmentVariable` when it is set
// and not empty (see fullSocketPath), else privateSocketFolder() + "/" + name.
QString defaultSocketPath(const char* environmentVariable, const QString& name);

// The file QLocalServer and QLocalSocket use for `name`: `name` itself when it is absolute, else
// the system's temporary folder + "/" + name.
QString fullSocketPath(const QString& name);

// Makes the private folder when `path` is in it, and checks that the folder holding `path` is
// there. Errors: the folder cannot be made, belongs to another user, or is open to others (only
// checked for the private folder, which must be 0700).
std::expected<void, std::string> prepareSocketFolder(const QString& path);

// The user at the other end of a connected local socket.
std::expected<uid_t, std::string> peerUser(qintptr descriptor);

// Succeeds when the other end of a connected local socket runs as this process's user:
// "the peer runs as uid N, not M" otherwise.
std::expected<void, std::string> checkPeerIsThisUser(qintptr descriptor);

// What is at a socket path before a server listens there.
enum class SocketFileState {
    absent,
    stale, // a socket file of this user that nobody answers on: safe to remove
    answering, // a server of this user answers there: a running instance
};
// Errors: the path is something other than a socket, or a socket of another user (never
// removed: it is not ours), or cannot be examined.
std::expected<SocketFileState, std::string> inspectSocketFile(const QString& path);

} // namespace lumetta::ipc
