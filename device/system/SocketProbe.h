#pragma once

#include <QString>
#include <functional>

namespace lumetta::device {

// Whether a program accepts connections on a local socket, without writing to it: how the device
// learns that the Lumetta it started is up.
//
// The callback runs exactly once, on the main thread, never inside the call: true once a
// connection is accepted by a program of this user (SO_PEERCRED), false when it is refused, the
// program is another user's, or `timeoutMs` passes first. Main thread (needs
// its event loop).
class SocketProbe {
public:
    static void accepts(const QString& name, int timeoutMs, std::function<void(bool)> callback);
};

} // namespace lumetta::device
