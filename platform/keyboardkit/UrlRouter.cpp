/*
 * Routes a URL text by its scheme. Settings links go to a running device over a local socket, deep
 * links try the device and then the desktop, and other schemes go to the desktop through xdg-mime
 * and xdg-open. open() wraps the caller's completion so it fires once, later, on the main queue,
 * and it chains the attempts. canOpen() answers the same question synchronously. Options supply
 * the socket name, the timeout, the tool names and the sender id sent with each request.
 */
#include "platform/keyboardkit/UrlRouter.h"

#include "platform/json/Json.h"
#include "platform/runtime/MainQueue.h"

#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <unistd.h>

namespace lumetta {
namespace {

// Completes once, on the main queue, whatever path ends first.
struct OnceCompletion {
    UrlRouter::Completion completion;
    bool done = false;
    void operator()(bool opened)
    {
        if (done)
            return;
        done = true;
        if (completion)
            MainQueue::main().async([c = std::move(completion), opened] { c(opened); });
    }
};

} // namespace

QString UrlRouter::defaultDeviceSocketName()
{
    // A non-empty environment value wins. Otherwise the name ends in the real uid, so uid 1000
    // gets a name ending in -1000 and users on one machine do not share a socket.
    const QByteArray overridden = qgetenv("LUMETTA_DEVICE_SOCKET");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    return QStringLiteral("lumetta-device-%1").arg(::getuid());
}

UrlRouter::UrlRouter(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
{
}

UrlRouter::UrlRouter()
    : UrlRouter(Options {})
{
}

UrlRouter& UrlRouter::shared()
{
    static UrlRouter* router = new UrlRouter(); // lives for the process, like the application object
    return *router;
}

namespace {

// The scheme of a URL text in lower case, or empty when the text has none.
QString schemeOf(const QString& url)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const auto match = pattern.match(url);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

} // namespace

UrlRouter::Route UrlRouter::route(const QString& url)
{
    const QString scheme = schemeOf(url);
    if (scheme.isEmpty())
        return Route::none;
    if (scheme == QLatin1String("zyldeeplink"))
        return Route::deepLink;
    if (scheme == QLatin1String("app-settings"))
        return Route::phoneSettings;
    return Route::desktop;
}

void UrlRouter::open(const QString& url, Completion completion)
{
    // Every path ends in finish, which posts to the main queue, so the caller's completion never
    // runs inside open and runs at most once.
    auto once = std::make_shared<OnceCompletion>(OnceCompletion { std::move(completion) });
    auto finish = [once](bool opened) { (*once)(opened); };
    // If the router is gone when the device attempt ends, the desktop fallback is skipped and the
    // device result is reported.
    QPointer<UrlRouter> self(this);
    switch (route(url)) {
    case Route::none:
        finish(false);
        return;
    case Route::phoneSettings:
        openOnDevice(url, finish);
        return;
    case Route::deepLink:
        openOnDevice(url, [self, url, finish](bool opened) {
            if (opened || self.isNull())
                finish(opened);
            else
                self->openOnDesktop(url, finish);
        });
        return;
    case Route::desktop:
        openOnDesktop(url, finish);
        return;
    }
}

void UrlRouter::openOnDevice(const QString& url, std::function<void(bool)> done)
{
    auto* socket = new QLocalSocket(this);
    auto finished = std::make_shared<bool>(false);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // Whichever of timeout, socket error or answer comes first reports the result. The shared flag
    // turns later calls into no-ops, so the socket is aborted and deleted once.
    auto end = [socket, finished, done](bool opened) {
        if (*finished)
            return;
        *finished = true;
        socket->abort();
        socket->deleteLater();
        done(opened);
    };
    connect(timer, &QTimer::timeout, socket, [end] { end(false); });
    connect(
        socket, &QLocalSocket::errorOccurred, socket, [end](QLocalSocket::LocalSocketError) { end(false); });
    connect(socket, &QLocalSocket::connected, socket, [this, socket, url] {
        // Sends one JSON object per connection, holding the URL and the sender id, written as a
        // single newline-ended line.
        Json line { { "open", url.toStdString() }, { "from", options_.bundleId.toStdString() } };
        socket->write(QByteArray::fromStdString(dumpJson(line)) + '\n');
    });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, end] {
        if (!socket->canReadLine())
            return;
        auto answer = parseJson(socket->readLine().trimmed().toStdString());
        bool opened = false;
        if (answer && answer->is_object()) {
            auto it = answer->find("opened");
            // Only a boolean true counts. Malformed JSON, a non-object, or a missing or
            // non-boolean member reports false.
            opened = it != answer->end() && it->is_boolean() && it->get<bool>();
        }
        end(opened);
    });
    timer->start(options_.deviceTimeoutMs);
    socket->connectToServer(options_.deviceSocketName);
}

void UrlRouter::openOnDesktop(const QString& url, Completion completion)
{
    const QString mime = QStandardPaths::findExecutable(options_.xdgMime);
    const QString opener = QStandardPaths::findExecutable(options_.xdgOpen);
    if (mime.isEmpty() || opener.isEmpty()) {
        completion(false);
        return;
    }
    // xdg-open waits for some handlers to exit and falls back to a browser for unknown schemes,
    // so ask xdg-mime whether a handler exists and start the opener detached.
    const QString scheme = schemeOf(url);
    // file URLs skip the handler query, so success here only means the opener process started.
    if (scheme == QLatin1String("file")) {
        completion(QProcess::startDetached(opener, { url }));
        return;
    }
    // For https this queries x-scheme-handler/https. A zero exit with non-empty output means a
    // default handler is registered.
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    auto* query = new QProcess(this);
    connect(query, &QProcess::finished, this,
        [query, opener, url, completion](int code, QProcess::ExitStatus status) {
            const bool handled = status == QProcess::NormalExit && code == 0
                && !query->readAllStandardOutput().trimmed().isEmpty();
            query->deleteLater();
            completion(handled && QProcess::startDetached(opener, { url }));
        });
    connect(query, &QProcess::errorOccurred, this, [query, completion](QProcess::ProcessError error) {
        // A process that fails to start never emits finished, so only this handler reports it. A
        // crash still reaches finished and fails the NormalExit check there.
        if (error == QProcess::FailedToStart) {
            query->deleteLater();
            completion(false);
        }
    });
    query->start(mime, { QStringLiteral("query"), QStringLiteral("default"), type });
}

bool UrlRouter::canOpen(const QString& url)
{
    const Route r = route(url);
    if (r == Route::none)
        return false;
    if (r == Route::phoneSettings || r == Route::deepLink) {
        QLocalSocket probe;
        probe.connectToServer(options_.deviceSocketName);
        // This only checks that the device accepts a connection, blocking up to the timeout. Deep
        // links with no device fall through to the desktop check.
        if (probe.waitForConnected(options_.deviceTimeoutMs)) {
            probe.abort();
            return true;
        }
        if (r == Route::phoneSettings)
            return false;
    }
    const QString mime = QStandardPaths::findExecutable(options_.xdgMime);
    if (mime.isEmpty() || QStandardPaths::findExecutable(options_.xdgOpen).isEmpty())
        return false;
    if (schemeOf(url) == QLatin1String("file"))
        return true;
    QProcess query;
    query.start(mime,
        { QStringLiteral("query"), QStringLiteral("default"),
            QStringLiteral("x-scheme-handler/") + schemeOf(url) });
    return query.waitForFinished(options_.deviceTimeoutMs) && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace lumetta
