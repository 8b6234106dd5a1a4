#pragma once

#include <QString>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::device {

// One request, one answer, over a local socket: writes `request` as one JSON line and waits for
// one JSON line back (the device's and Lumetta's socket protocols).
//
// The callback runs exactly once, on the main thread, never inside the call. Errors: the socket
// cannot be reached ("cannot connect to <name>: ..."), no answer within `timeoutMs`, the peer
// closed without an answer, an answer that is not JSON. Main thread (needs its event loop).
class LocalJsonLine {
public:
    using Answer = std::expected<nlohmann::json, std::string>;

    static void send(const QString& name, const nlohmann::json& request, int timeoutMs,
        std::function<void(Answer)> callback);

    // Whether something accepts connections on `name` within `timeoutMs`; nothing is written.
    // Same guarantees as send().
    static void accepts(const QString& name, int timeoutMs, std::function<void(bool)> callback);
};

} // namespace lumetta::device
