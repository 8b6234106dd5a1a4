/*
 * Implements the per-user single-instance handshake. start prepares the socket folder and takes a
 * lock file. It then tries forward to hand its links to a running instance, and otherwise listens
 * and becomes primary. On the primary side, acceptConnections gives each connection its own
 * LineReader and passes every complete line to answer. answer checks the JSON message and
 * dispatches to onUrl, onActivate or onRemoteNotification. Each request line gets exactly one
 * reply line, built by line and refusal.
 */
#include "app/startup/SingleInstance.h"

#include "platform/ipc/DeepLink.h"
#include "platform/ipc/LineReader.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/json/Json.h"
#include "platform/json/JsonParser.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <unistd.h>

namespace lumetta::app {
namespace {

QByteArray line(const Json& json)
{
    // The trailing newline ends the message for the receiver's line splitting.
    return QByteArray::fromStdString(dumpJson(json)) + '\n';
}

Json refusal(std::string why)
{
    return Json { { "opened", false }, { "error", std::move(why) } };
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , name_(std::move(name))
{
    // Connected in the constructor, so connections are accepted as soon as listen succeeds.
    connect(&server_, &ipc::PrivateLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    // The user id in the name gives each user a separate socket unless the variable overrides it.
    return ipc::defaultSocketPath("LUMETTA_APP_SOCKET", QStringLiteral("lumetta-app-%1").arg(::getuid()));
}

SingleInstance::Role SingleInstance::start(const QStringList& urls, int timeoutMs)
{
    const QString path = ipc::fullSocketPath(name_);
    if (auto folder = ipc::prepareSocketFolder(path); !folder) {
        qWarning().noquote() << "Lumetta: cannot use" << path << ":"
                             << QString::fromStdString(folder.error());
        return Role::failed;
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    // A lock older than 10000 ms, such as one left by a crashed start, is treated as stale and can
    // be taken over.
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(timeoutMs); // without it, go on: the listen decides

    // A socket held by another user's process makes this start run alone rather than take over
    // that name.
    switch (forward(urls, timeoutMs)) {
    case Forwarded::taken:
        return Role::forwarded;
    case Forwarded::foreign:
        return Role::failed;
    case Forwarded::nobody:
        break;
    }
    if (auto listening = server_.listen(name_); !listening) {
        qWarning().noquote() << "Lumetta:" << QString::fromStdString(listening.error().message);
        return Role::failed;
    }
    // The lock covers the forward attempt and the listen, so a concurrent start waiting on it
    // finds the server already listening.
    if (locked)
        lock.unlock();
    return Role::primary;
}

SingleInstance::Forwarded SingleInstance::forward(const QStringList& urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ipc::fullSocketPath(name_));
    if (!socket.waitForConnected(timeoutMs))
        return Forwarded::nobody;
    // Links go to this user's instance only: whoever else holds the name learns nothing.
    if (auto same = ipc::checkPeerIsThisUser(socket.socketDescriptor()); !same) {
        qWarning().noquote() << "Lumetta: not handing links to" << name_ << ":"
                             << QString::fromStdString(same.error());
        socket.abort();
        return Forwarded::foreign;
    }
    QByteArray messages;
    for (const QString& url : urls)
        messages += line(Json { { "open", url.toStdString() } });
    // activate is sent only when there are no links, so exactly one reply is awaited per line
    // written.
    if (urls.isEmpty())
        messages += line(Json { { "activate", true } });
    socket.write(messages);
    // Example: three links expect three reply lines; no links expect one.
    const int expected = urls.isEmpty() ? 1 : static_cast<int>(urls.size());
    int answered = 0;
    // Waiting for the answers makes sure the running instance got every link before this exits.
    while (answered < expected) {
        // Replies are counted, not read: their content does not change the result.
        while (socket.canReadLine()) {
            socket.readLine();
            ++answered;
        }
        // The loop ends on the full count or when nothing arrives within timeoutMs.
        if (answered >= expected || !socket.waitForReadyRead(timeoutMs))
            break;
    }
    socket.disconnectFromServer();
    return Forwarded::taken; // someone runs: this start does not, even when an answer was lost
}

void SingleInstance::acceptConnections()
{
    // One newConnection signal may cover several connections, so all pending ones are drained.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The reader is shared by every call of read for this connection, so a line split across
        // readyRead signals is joined.
        auto reader = std::make_shared<ipc::LineReader>();
        auto read = [this, socket = QPointer<QLocalSocket>(socket), reader] {
            if (!socket)
                return;
            for (const ipc::LineReader::Line& received : reader->feed(socket->readAll())) {
                // An overlong line gets a refusal stating the limit, and the lines after it are
                // still answered in order.
                const Json reply = received.overlong
                    ? refusal("line longer than " + std::to_string(reader->maxBytes()) + " bytes")
                    : answer(received.text);
                // Answering runs the handlers, after which the socket may already be gone.
                if (!socket)
                    return; // a handler closed it
                socket->write(line(reply));
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read(); // lines may have come with the connection
    }
}

Json SingleInstance::answer(const QByteArray& text)
{
    // Surrounding whitespace, such as a carriage return, is dropped before parsing.
    const QByteArray trimmed = text.trimmed();
    auto message
        = parseJsonText(std::string_view(trimmed.constData(), static_cast<std::size_t>(trimmed.size())));
    if (!message) {
        return refusal(message.error() == JsonTextError::tooDeep
                ? "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"
                : std::string("not JSON"));
    }
    if (!message->is_object())
        return refusal("not a JSON object");
    // open is checked first, then activate, then remoteNotification. A message carrying both open
    // and activate is handled only as a link.
    if (auto url = message->find("open"); url != message->end()) {
        if (!url->is_string())
            return refusal("\"open\" is not a string");
        if (!onUrl)
            return refusal("links are not taken here");
        // A link that is not one of ours is refused at the door: it never reaches the scene, so
        // it cannot hold the scene's one-second guard against the links that follow.
        const QString link = QString::fromStdString(url->get<std::string>());
        if (auto parsed = ipc::parseDeepLink(link); !parsed)
            return refusal(parsed.error());
        const Outcome opened = onUrl(link);
        return opened ? Json { { "opened", true } } : refusal(opened.error());
    }
    // Only the key's presence counts; its value is not read.
    if (message->contains("activate")) {
        if (onActivate)
            onActivate();
        return Json { { "opened", true } };
    }
    // A remoteNotification whose payload is not an object falls through to "unknown message".
    if (auto payload = message->find("remoteNotification");
        payload != message->end() && payload->is_object()) {
        if (onRemoteNotification)
            onRemoteNotification(*payload);
        return Json { { "opened", true } };
    }
    return refusal("unknown message");
}

// Filters by scheme only; whether a link opens anything is decided later by parseDeepLink and the
// scene.
QStringList deepLinkArguments(const QStringList& arguments)
{
    QStringList links;
    for (const QString& argument : arguments) {
        if (ipc::hasDeepLinkScheme(argument))
            links.push_back(argument);
    }
    return links;
}

} // namespace lumetta::app
