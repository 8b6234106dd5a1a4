/*
 * Sends one JSON command to a local socket server and passes a single JSON answer to a callback.
 * Each send creates a Request that owns itself. It connects, checks that the peer belongs to this
 * user, writes the command line and reads back the first line, which must be a JSON object. Every
 * failure (connect error, wrong peer, bad answer, early close, time-out) becomes an errorAnswer
 * through the same finish, which runs the callback once and deletes the request later.
 */
#include "platform/automation/AutomationClient.h"

#include "platform/automation/CommandLine.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/runtime/MainQueue.h"

#include <QLocalSocket>
#include <QPointer>

namespace lumetta::automation {

namespace {

using nlohmann::json;

// One request of AutomationClient::send: the socket, the time-out and the callback.
class Request : public QObject {
public:
    Request(QString name, std::move_only_function<void(json)> done)
        : name_(std::move(name))
        , done_(std::move(done))
    {
        connect(&socket_, &QLocalSocket::connected, this, [this] {
            // Commands go to this user's programs only, whoever else took the name.
            if (auto same = ipc::checkPeerIsThisUser(socket_.socketDescriptor()); !same)
                return finish(errorAnswer("not sending to " + inQuotes(name_) + ": " + same.error()));
            socket_.write(line_);
        });
        connect(&socket_, &QLocalSocket::readyRead, this, [this] { read(); });
        // Once the connection has been made, an error is handled like a close, so an answer line
        // already received is still read.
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
        // The time-out is given in seconds, so 2500 ms becomes 2.5; the QPointer lets it do
        // nothing when the request has already finished and been deleted.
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
    // wasConnected_ is set in read, so sent stays true after the socket has left the connected
    // state once data has arrived.
    bool sent() const { return socket_.state() == QLocalSocket::ConnectedState || wasConnected_; }

    void read()
    {
        wasConnected_ = true;
        // Waits for a whole line; only the first line is used, since finish follows it.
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
        // A line still buffered when the peer closes is read as the answer instead of being
        // reported as missing.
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
        // Disconnecting the socket's signals from this request before abort keeps abort's error
        // and disconnected signals from calling back into it.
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

// Returns at once; the request owns itself and answers through done from the event loop.
void AutomationClient::send(const QString& socketName, const nlohmann::json& command, int timeoutMs,
    std::move_only_function<void(nlohmann::json answer)> done)
{
    auto* request = new Request(socketName, std::move(done));
    request->start(command, timeoutMs);
}

} // namespace lumetta::automation
