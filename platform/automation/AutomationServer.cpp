#include "platform/automation/AutomationServer.h"

#include "platform/automation/CommandLine.h"
#include "platform/runtime/MainQueue.h"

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

// One request of AutomationClient::send: the socket, the time-out and the callback.
class Request : public QObject {
public:
    Request(QString name, std::move_only_function<void(json)> done)
        : name_(std::move(name))
        , done_(std::move(done))
    {
        connect(&socket_, &QLocalSocket::connected, this, [this] { socket_.write(line_); });
        connect(&socket_, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(&socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
            if (error == QLocalSocket::PeerClosedError || sent())
                return closed();
            finish(errorAnswer(
                "cannot connect to " + inQuotes(name_) + ": " + socket_.errorString().toStdString()));
        });
        connect(&socket_, &QLocalSocket::disconnected, this, [this] { closed(); });
    }

    void start(const json& command, int timeoutMs)
    {
        line_ = answerLine(command);
        QPointer<Request> self(this);
        MainQueue::main().asyncAfter(Seconds(timeoutMs / 1000.0), [self, timeoutMs] {
            if (self) {
                self->finish(errorAnswer("no answer from " + inQuotes(self->name_) + " within "
                    + std::to_string(timeoutMs) + " ms"));
            }
        });
        // Connecting may fail at once; the caller hears of it only after send() has returned.
        QMetaObject::invokeMethod(
            this, [this] { socket_.connectToServer(name_); }, Qt::QueuedConnection);
    }

private:
    bool sent() const { return socket_.state() == QLocalSocket::ConnectedState || wasConnected_; }

    void read()
    {
        wasConnected_ = true;
        if (!socket_.canReadLine())
            return;
        const QByteArray line = socket_.readLine();
        auto answer = parseCommandLine(line);
        if (!answer)
            return finish(errorAnswer("bad answer from " + inQuotes(name_) + ": " + answer.error()));
        if (!answer->is_object())
            return finish(errorAnswer("bad answer from " + inQuotes(name_) + ": not a JSON object"));
        finish(std::move(*answer));
    }

    void closed()
    {
        if (socket_.canReadLine())
            return read();
        finish(errorAnswer(inQuotes(name_) + " closed the connection without answering"));
    }

    void finish(json answer)
    {
        if (!done_)
            return;
        auto done = std::move(done_);
        done_ = nullptr;
        socket_.disconnect(this);
        socket_.abort();
        deleteLater();
        done(std::move(answer));
    }

    QString name_;
    QByteArray line_;
    QLocalSocket socket_;
    bool wasConnected_ = false;
    std::move_only_function<void(json)> done_;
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

void AutomationClient::send(const QString& socketName, const nlohmann::json& command, int timeoutMs,
    std::move_only_function<void(nlohmann::json answer)> done)
{
    auto* request = new Request(socketName, std::move(done));
    request->start(command, timeoutMs);
}

} // namespace lumetta::automation
