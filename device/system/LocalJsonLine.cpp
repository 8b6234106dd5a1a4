/*
 * Sends one JSON request as a line over a local socket and returns the first JSON line that comes
 * back, or the reason none did. Each call creates a heap Exchange that owns its socket and a
 * single-shot timer. The connect, reply, error, disconnect and timeout handlers all lead into
 * finish(), which runs the callback at most once and then schedules the Exchange for deletion.
 * With no request, a successful connect is itself the answer; accepts() is built on this.
 */
#include "device/system/LocalJsonLine.h"

#include "platform/json/Json.h"

#include <QLocalSocket>
#include <QTimer>
#include <memory>
#include <optional>

namespace lumetta::device {
namespace {

// One socket's exchange; deletes itself when it has answered.
class Exchange : public QObject {
public:
    Exchange(QString name, std::optional<nlohmann::json> request, int timeoutMs,
        std::function<void(LocalJsonLine::Answer)> callback)
        : name_(std::move(name))
        , request_(std::move(request))
        , callback_(std::move(callback))
    {
        // Without a request the connection itself is the answer. It is reported as JSON null so
        // that the Answer holds a value. Otherwise the request goes out as one line ending in
        // '\n'.
        connect(&socket_, &QLocalSocket::connected, this, [this] {
            connected_ = true;
            if (!request_) {
                finish(nlohmann::json(nullptr));
                return;
            }
            socket_.write(QByteArray::fromStdString(dumpJson(*request_)) + '\n');
        });
        connect(&socket_, &QLocalSocket::readyRead, this, [this] {
            // A partial line waits for later data. Only the first full line is parsed, and
            // finish() drops anything after it.
            if (!socket_.canReadLine())
                return;
            const QByteArray line = socket_.readLine().trimmed();
            auto answer = parseJson(line.toStdString());
            if (!answer)
                finish(std::unexpected(
                    "the answer on " + name_.toStdString() + " is not JSON: " + line.toStdString()));
            else
                finish(std::move(*answer));
        });
        connect(&socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
            // connected_ separates a peer that went away after accepting from one that was never
            // reached. Only the second case includes the socket's error text.
            if (connected_)
                finish(std::unexpected(name_.toStdString() + " closed without an answer"));
            else
                finish(std::unexpected(
                    "cannot connect to " + name_.toStdString() + ": " + socket_.errorString().toStdString()));
        });
        connect(&socket_, &QLocalSocket::disconnected, this,
            [this] { finish(std::unexpected(name_.toStdString() + " closed without an answer")); });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this, timeoutMs] {
            finish(std::unexpected(
                "no answer on " + name_.toStdString() + " within " + std::to_string(timeoutMs) + " ms"));
        });
        timer_.start(timeoutMs);
        // Connecting from the event loop keeps every outcome out of the caller's call.
        QTimer::singleShot(0, this, [this] { socket_.connectToServer(name_); });
    }

private:
    void finish(LocalJsonLine::Answer answer)
    {
        // A second outcome, such as a timeout racing a reply, finds callback_ empty and is
        // ignored. The socket's signals are cut before abort(), so aborting cannot re-enter. The
        // callback runs last, after cleanup is scheduled.
        if (!callback_)
            return;
        auto callback = std::move(callback_);
        callback_ = nullptr;
        timer_.stop();
        socket_.disconnect(this);
        socket_.abort();
        deleteLater();
        callback(std::move(answer));
    }

    QString name_;
    std::optional<nlohmann::json> request_;
    std::function<void(LocalJsonLine::Answer)> callback_;
    QLocalSocket socket_;
    QTimer timer_;
    bool connected_ = false;
};

} // namespace

void LocalJsonLine::send(
    const QString& name, const nlohmann::json& request, int timeoutMs, std::function<void(Answer)> callback)
{
    // The Exchange has no parent and owns itself until finish() calls deleteLater().
    new Exchange(name, request, timeoutMs, std::move(callback));
}

void LocalJsonLine::accepts(const QString& name, int timeoutMs, std::function<void(bool)> callback)
{
    // Any value counts as accepted, including the JSON null that a bare connect yields; every
    // error counts as not accepted.
    new Exchange(name, std::nullopt, timeoutMs,
        [callback = std::move(callback)](Answer answer) { callback(answer.has_value()); });
}

} // namespace lumetta::device
