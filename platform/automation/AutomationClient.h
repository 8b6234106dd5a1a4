#pragma once

// The client side of a program's JSON-line socket: one request line out, one answer line back.
// It speaks to an automation socket (AutomationServer) and to any peer of the same framing, such
// as Lumetta's single-instance socket. Qt Core and Network only, so Qt-free-of-widgets code (the
// device's system services) uses it too.

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

namespace lumetta::automation {

class AutomationClient {
public:
    // Connects to `socketName`, sends `command` as one line and calls `done` exactly once, never
    // before send() returns, with the answer line's JSON, or with {"ok":false,"error":...} when
    // the socket cannot be reached ("cannot connect to \"NAME\": <reason>"), closes before
    // answering ("\"NAME\" closed the connection without answering"), answers with something that
    // is not a JSON object ("bad answer from \"NAME\": ..."), or does not answer within `timeoutMs`
    // ("no answer from \"NAME\" within T ms"; measured on MainQueue::main()), or is held by another
    // user ("not sending to \"NAME\": the peer runs as uid N, ..."; nothing is written to it).
    // Main thread only.
    static void send(const QString& socketName, const nlohmann::json& command, int timeoutMs,
        std::move_only_function<void(nlohmann::json answer)> done);
};

} // namespace lumetta::automation
