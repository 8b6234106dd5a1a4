#include "device/system/DeviceUrlServer.h"

#include "platform/json/Json.h"

#include <QLocalSocket>
#include <QPointer>
#include <deque>
#include <memory>
#include <optional>
#include <unistd.h>

namespace lumetta::device {
namespace {

// The answers of one connection, written in request order as they become known.
struct Answers {
    QPointer<QLocalSocket> socket;
    std::deque<std::optional<bool>> pending;
    std::size_t answered = 0; // requests before `pending` that are already written

    void set(std::size_t index, bool opened)
    {
        if (index < answered || index - answered >= pending.size())
            return;
        auto& slot = pending[index - answered];
        if (slot)
            return; // only the first answer counts
        slot = opened;
        while (!pending.empty() && pending.front()) {
            const bool value = *pending.front();
            pending.pop_front();
            ++answered;
            if (socket)
                socket->write(value ? "{\"opened\":true}\n" : "{\"opened\":false}\n");
        }
    }
};

struct Request {
    QString url;
    QString from;
};

std::optional<Request> parseRequest(const QByteArray& line)
{
    auto json = parseJson(line.toStdString());
    if (!json || !json->is_object())
        return std::nullopt;
    auto url = json->find("open");
    if (url == json->end() || !url->is_string())
        return std::nullopt;
    Request request { QString::fromStdString(url->get<std::string>()), {} };
    if (auto from = json->find("from"); from != json->end()) {
        if (!from->is_string())
            return std::nullopt;
        request.from = QString::fromStdString(from->get<std::string>());
    }
    return request;
}

} // namespace

DeviceUrlServer::DeviceUrlServer(Handler handler, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &DeviceUrlServer::accept);
}

DeviceUrlServer::~DeviceUrlServer() = default;

QString DeviceUrlServer::defaultSocketName()
{
    const QByteArray overridden = qgetenv("LUMETTA_DEVICE_SOCKET");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStringLiteral("lumetta-device-%1").arg(::getuid());
}

std::expected<void, std::string> DeviceUrlServer::listen(const QString& name)
{
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return std::unexpected("another device is listening on " + name.toStdString());
        }
    }
    QLocalServer::removeServer(name); // nobody answers: a crashed device's socket file
    if (!server_.listen(name))
        return std::unexpected(
            "cannot listen on " + name.toStdString() + ": " + server_.errorString().toStdString());
    return {};
}

void DeviceUrlServer::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto answers = std::make_shared<Answers>();
        answers->socket = socket;
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, answers] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                const std::size_t index = answers->answered + answers->pending.size();
                answers->pending.emplace_back();
                auto request = parseRequest(line);
                if (!request || !handler_) {
                    answers->set(index, false);
                    continue;
                }
                // The handler may answer at once or later; the answers object outlives the socket.
                handler_(request->url, request->from,
                    [answers, index](bool opened) { answers->set(index, opened); });
            }
        });
    }
}

} // namespace lumetta::device
