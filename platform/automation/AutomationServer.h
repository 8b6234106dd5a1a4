#pragma once

// The automation socket of a program: a QLocalServer on which each connection sends commands as
// JSON lines and reads one JSON answer line per command, in the order sent. A connection runs its
// commands one after another (the next starts when the previous has answered); connections are
// independent, so a pending waitFor on one does not hold up another.
//
// A line that is not JSON is answered with {"ok":false,"error":"bad JSON: ..."} and the connection
// stays open. A line longer than maxLineBytes is answered with an error and the connection is
// closed. The socket is readable by its user only.
//
// Main thread only. The handler is called on the main thread; answers for a connection that has
// closed are dropped.

#include "platform/automation/AutomationClient.h"
#include "platform/automation/AutomationCommands.h"

#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

class QLocalServer;

namespace lumetta::automation {

// Runs one command and answers it exactly once (AutomationCommands::run, or a host's own layer).
using CommandHandler = std::function<void(const nlohmann::json& command, Answer answer)>;

class AutomationServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxLineBytes = 1 << 20;

    explicit AutomationServer(CommandHandler handler, QObject* parent = nullptr);
    ~AutomationServer() override;

    // Listens on `name` (a socket name or path). A socket file left by a process that is gone is
    // removed first; one another process still listens on is an error, as is any listen failure:
    // "cannot listen on \"NAME\": <reason>".
    std::expected<void, std::string> listen(const QString& name);
    // The full path of the socket once listening.
    QString fullServerName() const;

private:
    void acceptConnections();

    CommandHandler handler_;
    QLocalServer* server_;
};

} // namespace lumetta::automation
