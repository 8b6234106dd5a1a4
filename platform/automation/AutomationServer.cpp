/*
 * Serves the automation commands on a private local socket. Each accepted socket gets a Connection
 * that splits its bytes into frames with CommandFramer, queues them, and passes the commands one
 * at a time to the server's shared handler. A command starts only after the previous answer has
 * been written, so answers come back in command order. Framing errors are written in their place
 * in the queue. Connections keep a reference to the server's handler, so the destructor deletes
 * the sockets, and their Connections with them, before that handler is destroyed.
 */
#include "platform/automation/AutomationServer.h"

#include "platform/automation/CommandLine.h"
#include "platform/ipc/PrivateLocalServer.h"

#include <QLocalSocket>
#include <QPointer>
#include <deque>

namespace lumetta::automation {

namespace {

using nlohmann::json;

// One client of the server: reads its lines and runs them one at a time, answering in order.
// A child of its socket, so it goes when the socket does.
class Connection : public QObject {
public:
    // The socket is the parent, and read() runs at once so that bytes which arrived before these
    // connections were made are not left unread.
    Connection(QLocalSocket* socket, const CommandHandler& handler)
        : QObject(socket)
        , socket_(socket)
        , handler_(handler)
    {
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::readChannelFinished, this, [this] { finish(); });
        // Deleting the socket also deletes this Connection, its child. Later answers then find the
        // QPointer null and are dropped.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        read();
    }

private:
    void read()
    {
        for (CommandFramer::Frame& frame : framer_.feed(socket_->readAll()))
            frames_.push_back(std::move(frame));
        pump();
    }

    // Runs when the peer stops sending, so an unterminated last line still counts as a command.
    void finish()
    {
        for (CommandFramer::Frame& frame : framer_.finish())
            frames_.push_back(std::move(frame));
        pump();
    }

    void pump()
    {
        // A handler may answer synchronously inside handler_(). answered() then calls pump() again
        // while this loop is still running. The guard makes that inner call return at once. The
        // outer while loop sees busy_ cleared and goes on, so the stack does not deepen with each
        // queued command.
        if (pumping_)
            return;
        pumping_ = true;
        while (!busy_ && !frames_.empty()) {
            const CommandFramer::Frame command = std::move(frames_.front());
            frames_.pop_front();
            // An error frame is answered on the spot and does not set busy_, so the next frame
            // follows straight away.
            if (!command) {
                socket_->write(answerLine(errorAnswer(command.error())));
                continue;
            }
            busy_ = true;
            handler_(*command, [self = QPointer<Connection>(this)](json answer) {
                if (self)
                    self->answered(answer);
            });
        }
        pumping_ = false;
    }

    void answered(const json& answer)
    {
        socket_->write(answerLine(answer));
        busy_ = false;
        pump(); // a no-op while pump() itself waits on a synchronous answer; it goes on after
    }

    QLocalSocket* socket_;
    // A reference to AutomationServer::handler_; it must not outlive the server.
    const CommandHandler& handler_;
    CommandFramer framer_;
    std::deque<CommandFramer::Frame> frames_;
    bool busy_ = false;
    bool pumping_ = false;
};

} // namespace

AutomationServer::AutomationServer(CommandHandler handler, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
    , server_(new ipc::PrivateLocalServer(this))
{
    connect(server_, &ipc::PrivateLocalServer::newConnection, this, [this] { acceptConnections(); });
}

AutomationServer::~AutomationServer()
{
    // Connections refer to the handler: close them before it goes.
    server_->close();
    // Deletes each QLocalSocket child of the server; each socket takes its Connection with it.
    for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>())
        delete socket;
}

std::expected<void, std::string> AutomationServer::listen(const QString& name)
{
    auto listening = server_->listen(name);
    if (listening)
        return {};
    // Only the in-use failure gets its own message; every other failure passes on
    // PrivateLocalServer's message unchanged.
    if (listening.error().kind == ipc::ListenFailure::Kind::inUse)
        return std::unexpected("cannot listen on " + inQuotes(name) + ": another process is listening there");
    return std::unexpected(listening.error().message);
}

QString AutomationServer::fullServerName() const
{
    return server_->fullServerName();
}

void AutomationServer::acceptConnections()
{
    // Accepts every pending socket; one newConnection signal may stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection())
        new Connection(socket, handler_);
}

} // namespace lumetta::automation
