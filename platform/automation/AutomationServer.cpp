#include "platform/automation/AutomationServer.h"

#include "platform/automation/CommandLine.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <deque>

namespace lumetta::automation {

namespace {

using nlohmann::json;

std::string inQuotes(const QString& text)
{
    return '"' + text.toStdString() + '"';
}

// One client of the server: reads its lines and runs them one at a time, answering in order.
// A child of its socket, so it goes when the socket does.
class Connection : public QObject {
public:
    Connection(QLocalSocket* socket, const CommandHandler& handler)
        : QObject(socket)
        , socket_(socket)
        , handler_(handler)
    {
        connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        read();
    }

private:
    void read()
    {
        if (refused_ || closing_) {
            socket_->readAll();
            return;
        }
        bool overlong = false;
        while (!overlong && socket_->canReadLine()) {
            lines_.push_back(socket_->readLine());
            overlong = lines_.back().size() > AutomationServer::maxLineBytes + 1;
        }
        if (overlong || socket_->bytesAvailable() > AutomationServer::maxLineBytes) {
            // Lines before the long one are answered first, then the connection ends.
            if (overlong)
                lines_.pop_back();
            refused_ = true;
            socket_->readAll();
        }
        pump();
    }

    void pump()
    {
        if (pumping_)
            return;
        pumping_ = true;
        while (!busy_ && !lines_.empty()) {
            const QByteArray line = std::move(lines_.front());
            lines_.pop_front();
            auto command = parseCommandLine(line);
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
        if (refused_ && !busy_ && lines_.empty()) {
            refused_ = false;
            closing_ = true;
            socket_->write(answerLine(errorAnswer(
                "line longer than " + std::to_string(AutomationServer::maxLineBytes) + " bytes")));
            socket_->disconnectFromServer();
        }
    }

    void answered(const json& answer)
    {
        socket_->write(answerLine(answer));
        busy_ = false;
        pump(); // a no-op while pump() itself waits on a synchronous answer; it goes on after
    }

    QLocalSocket* socket_;
    const CommandHandler& handler_;
    std::deque<QByteArray> lines_;
    bool busy_ = false;
    bool pumping_ = false;
    bool refused_ = false; // an overlong line came: answer what came before it, then close
    bool closing_ = false;
};

} // namespace

AutomationServer::AutomationServer(CommandHandler handler, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
    , server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { acceptConnections(); });
}

AutomationServer::~AutomationServer()
{
    // Connections refer to the handler: close them before it goes.
    server_->close();
    for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>())
        delete socket;
}

std::expected<void, std::string> AutomationServer::listen(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(100)) {
        probe.abort();
        return std::unexpected("cannot listen on " + inQuotes(name) + ": another process is listening there");
    }
    QLocalServer::removeServer(name); // a socket file its process left behind
    if (!server_->listen(name))
        return std::unexpected(
            "cannot listen on " + inQuotes(name) + ": " + server_->errorString().toStdString());
    return {};
}

QString AutomationServer::fullServerName() const
{
    return server_->fullServerName();
}

void AutomationServer::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection())
        new Connection(socket, handler_);
}

} // namespace lumetta::automation
