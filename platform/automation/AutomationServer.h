#pragma once

// The automation socket of a program: a QLocalServer on which each connection sends commands and
// reads one JSON answer line per command, in the order sent, framed by CommandFramer (its limit,
// its blank lines, its errors, answered as {"ok":false,"error":...}; the connection goes on). A
// connection runs its commands one after another (the next starts when the previous has
// answered); connections are independent, so a pending waitFor on one does not hold up another.
// The socket is an ipc::PrivateLocalServer: its folder and file are its user's only, and only its
// user's connections are admitted.
//
// Main thread only. The handler is called on the main thread; answers for a connection that has
// closed are dropped.

#include "platform/automation/AutomationClient.h"
#include "platform/automation/AutomationCommands.h"
#include "platform/automation/CommandFramer.h"

#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::ipc {
class PrivateLocalServer;
}

namespace lumetta::automation {

// Runs one command and answers it exactly once (AutomationCommands::run, or a host's own layer).
using CommandHandler = std::function<void(const nlohmann::json& command, Answer answer)>;

class AutomationServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxLineBytes = CommandFramer::maxLineBytes;

    explicit AutomationServer(CommandHandler handler, QObject* parent = nullptr);
    ~AutomationServer() override;

    // Listens on `name` (a socket name or path, see platform/ipc/PrivateSocket.h). A socket file
    // left by a process that is gone is removed first; one another process still listens on is an
    // error ("cannot listen on \"NAME\": another process is listening there"), as is another
    // user's socket, a file that is not a socket, or any listen failure.
    std::expected<void, std::string> listen(const QString& name);
    // The full path of the socket once listening.
    QString fullServerName() const;

private:
    void acceptConnections();

    CommandHandler handler_;
    ipc::PrivateLocalServer* server_;
};

} // namespace lumetta::automation
