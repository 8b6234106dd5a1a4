#include "app/startup/SingleInstance.h"

#include "platform/json/Json.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <unistd.h>

namespace lumetta::app {
namespace {

QByteArray line(const Json& json)
{
    return QByteArray::fromStdString(dumpJson(json)) + '\n';
}

QString lockFilePath(const QString& name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder + QLatin1Char('/') + safe + QStringLiteral(".lock");
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , name_(std::move(name))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    const QByteArray overridden = qgetenv("LUMETTA_APP_SOCKET");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStringLiteral("lumetta-app-%1").arg(::getuid());
}

SingleInstance::Role SingleInstance::start(const QStringList& urls, int timeoutMs)
{
    QLockFile lock(lockFilePath(name_));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(timeoutMs); // without it, go on: the listen decides

    if (forward(urls, timeoutMs))
        return Role::forwarded;
    QLocalServer::removeServer(name_); // a socket no instance answers on is stale
    if (!server_.listen(name_)) {
        qWarning().noquote() << "Lumetta: cannot listen on" << name_ << ":" << server_.errorString();
        return Role::failed;
    }
    if (locked)
        lock.unlock();
    return Role::primary;
}

bool SingleInstance::forward(const QStringList& urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray messages;
    for (const QString& url : urls)
        messages += line(Json { { "open", url.toStdString() } });
    if (urls.isEmpty())
        messages += line(Json { { "activate", true } });
    socket.write(messages);
    const int expected = urls.isEmpty() ? 1 : static_cast<int>(urls.size());
    int answered = 0;
    // Waiting for the answers makes sure the running instance got every link before this exits.
    while (answered < expected) {
        while (socket.canReadLine()) {
            socket.readLine();
            ++answered;
        }
        if (answered >= expected || !socket.waitForReadyRead(timeoutMs))
            break;
    }
    socket.disconnectFromServer();
    return true; // someone runs: this start does not, even when an answer was lost
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer<QLocalSocket>(socket)] {
            while (socket && socket->canReadLine()) {
                auto message = parseJson(socket->readLine().trimmed().toStdString());
                bool handled = false;
                if (message && message->is_object()) {
                    if (auto url = message->find("open"); url != message->end() && url->is_string()) {
                        handled = true;
                        if (onUrl)
                            onUrl(QString::fromStdString(url->get<std::string>()));
                    } else if (message->contains("activate")) {
                        handled = true;
                        if (onActivate)
                            onActivate();
                    } else if (auto payload = message->find("remoteNotification");
                               payload != message->end() && payload->is_object()) {
                        handled = true;
                        if (onRemoteNotification)
                            onRemoteNotification(*payload);
                    }
                }
                if (socket)
                    socket->write(line(Json { { "opened", handled } }));
            }
        });
    }
}

QStringList deepLinkArguments(const QStringList& arguments)
{
    QStringList links;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("zyldeeplink:"), Qt::CaseInsensitive))
            links.push_back(argument);
    }
    return links;
}

} // namespace lumetta::app
