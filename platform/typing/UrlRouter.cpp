/*
 * Sends a URL to whichever opener its scheme selects and reports one outcome for it. route() sorts
 * the text into deep link, phone settings or desktop. openReportingWhy wraps the caller's
 * completion in a shared OnceCompletion, so every path finishes at most once and on the main
 * queue, including a deep link that falls back from the device to the desktop. openOnDevice writes
 * one JSON line to a local socket and reads one answer line, with a timer bounding the exchange.
 * openOnDesktop asks xdg-mime for a scheme handler before it starts xdg-open detached, and canOpen
 * makes the same checks synchronously.
 */
#include "platform/typing/UrlRouter.h"

#include "platform/ipc/DeepLink.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/json/Json.h"
#include "platform/runtime/MainQueue.h"

#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <unistd.h>

namespace lumetta {
namespace {

using Outcome = UrlRouter::Outcome;

// Completes once, on the main queue, whatever path ends first.
struct OnceCompletion {
    // Moved into the posted task on the first call, so it is empty afterwards.
    std::function<void(const Outcome&)> completion;
    bool done = false;
    void operator()(const Outcome& outcome)
    {
        // Several paths can report for the same open, for example a time-out after a socket error;
        // only the first outcome counts.
        if (done)
            return;
        done = true;
        // The outcome is posted rather than called, so the completion runs after the caller
        // returns even when the result is known at once, as for a URL route() rejects.
        if (completion)
            MainQueue::main().async([c = std::move(completion), outcome] { c(outcome); });
    }
};

// Puts a reason on the error side of an Outcome, the form every failure path below reports.
Outcome failure(std::string why)
{
    return std::unexpected(std::move(why));
}

// The schemes the desktop may open for us; a guest never hands the desktop scripts or files.
bool desktopScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

} // namespace

// For uid 1000 the default name is "lumetta-device-1000"; the environment variable is handed to
// defaultSocketPath along with it.
QString UrlRouter::defaultDeviceSocketName()
{
    return ipc::defaultSocketPath(
        "LUMETTA_DEVICE_SOCKET", QStringLiteral("lumetta-device-%1").arg(::getuid()));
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
    // Never deleted, so the returned reference stays valid until the process exits.
    static UrlRouter* router = new UrlRouter(); // lives for the process, like the application object
    return *router;
}

std::expected<UrlRouter::Route, std::string> UrlRouter::route(const QString& url)
{
    // The scheme check comes first, so text that fails it never reaches the deep-link parser.
    const auto scheme = ipc::checkLinkText(url);
    if (!scheme)
        return std::unexpected(scheme.error());
    if (*scheme == QLatin1String("zyldeeplink")) {
        // The parsed link is discarded; only whether it parses decides the route.
        if (auto link = ipc::parseDeepLink(url); !link)
            return std::unexpected(link.error());
        return Route::deepLink;
    }
    if (*scheme == QLatin1String("app-settings"))
        return Route::phoneSettings;
    if (desktopScheme(*scheme))
        return Route::desktop;
    return std::unexpected("nothing opens \"" + scheme->toStdString() + ":\" links here");
}

void UrlRouter::open(const QString& url, Completion completion)
{
    // Reduces the outcome to a bool and drops the reason; an empty completion is allowed.
    openReportingWhy(url, [completion = std::move(completion)](const Outcome& outcome) {
        if (completion)
            completion(outcome.has_value());
    });
}

void UrlRouter::openReportingWhy(const QString& url, std::function<void(const Outcome&)> completion)
{
    // Shared because finish is copied into nested lambdas, such as the device-then-desktop
    // fallback, and all copies must see one done flag.
    auto once = std::make_shared<OnceCompletion>(OnceCompletion { std::move(completion) });
    auto finish = [once](const Outcome& outcome) { (*once)(outcome); };
    const auto routed = route(url);
    if (!routed) {
        finish(failure(routed.error()));
        return;
    }
    // If the router is destroyed before the device answers, the fallback is skipped and the
    // device's failure is reported.
    QPointer<UrlRouter> self(this);
    switch (*routed) {
    case Route::phoneSettings:
        openOnDevice(url, finish);
        return;
    case Route::deepLink:
        openOnDevice(url, [self, url, finish](const Outcome& opened) {
            if (opened || self.isNull())
                finish(opened);
            else
                self->openOnDesktop(url, [finish, device = opened.error()](const Outcome& desktop) {
                    // When both fail, the reasons join, e.g. "no device: ...; the desktop has no
                    // handler for x-scheme-handler/zyldeeplink".
                    finish(desktop ? desktop : failure(device + "; " + desktop.error()));
                });
        });
        return;
    case Route::desktop:
        openOnDesktop(url, finish);
        return;
    }
}

void UrlRouter::openOnDevice(const QString& url, std::function<void(const Outcome&)> done)
{
    // Parented to the router; end() releases it with deleteLater once the exchange is over.
    auto* socket = new QLocalSocket(this);
    // The timer, the error signal and the reply can each call end; the shared flag lets only the
    // first one through.
    auto finished = std::make_shared<bool>(false);
    // Owned by the socket, and every connection below uses the socket as context, so the timer and
    // handlers go when the socket is deleted.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    auto end = [socket, finished, done](const Outcome& outcome) {
        if (*finished)
            return;
        *finished = true;
        socket->abort();
        socket->deleteLater();
        done(outcome);
    };
    connect(timer, &QTimer::timeout, socket, [end] { end(failure("the device did not answer in time")); });
    connect(socket, &QLocalSocket::errorOccurred, socket, [socket, end](QLocalSocket::LocalSocketError) {
        end(failure("no device: " + socket->errorString().toStdString()));
    });
    // Peer credentials are checked before anything is written, so a socket held by another user
    // never receives the URL.
    connect(socket, &QLocalSocket::connected, socket, [this, socket, url, end] {
        // The link goes to this user's device only, whoever else took the name.
        if (auto same = ipc::checkPeerIsThisUser(socket->socketDescriptor()); !same)
            return end(failure("the device's socket is not this user's: " + same.error()));
        Json line { { "open", url.toStdString() }, { "from", options_.bundleId.toStdString() } };
        socket->write(QByteArray::fromStdString(dumpJson(line)) + '\n');
    });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, end] {
        // A partial line stays buffered until a later readyRead completes it.
        if (!socket->canReadLine())
            return;
        auto answer = parseJson(socket->readLine().trimmed().toStdString());
        if (!answer || !answer->is_object())
            return end(failure("the device answered something that is not a JSON object"));
        const auto opened = answer->find("opened");
        // Only a JSON boolean true counts as opened; 1 or "true" falls through to failure.
        if (opened != answer->end() && opened->is_boolean() && opened->get<bool>())
            return end({});
        const auto error = answer->find("error");
        end(failure(error != answer->end() && error->is_string() ? "the device: " + error->get<std::string>()
                                                                 : std::string("the device opened nothing")));
    });
    // Started before the connection attempt, so the time-out also covers connecting.
    timer->start(options_.deviceTimeoutMs);
    socket->connectToServer(options_.deviceSocketName);
}

void UrlRouter::openOnDesktop(const QString& url, std::function<void(const Outcome&)> done)
{
    const QString mime = QStandardPaths::findExecutable(options_.xdgMime);
    const QString opener = QStandardPaths::findExecutable(options_.xdgOpen);
    // A tool missing from PATH means no desktop open at all.
    if (mime.isEmpty() || opener.isEmpty()) {
        done(failure("no desktop opener"));
        return;
    }
    // xdg-open waits for some handlers to exit and falls back to a browser for unknown schemes,
    // so ask xdg-mime whether a handler exists and start the opener detached.
    const QString scheme = ipc::checkLinkText(url).value_or(QString());
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    auto* query = new QProcess(this);
    connect(query, &QProcess::finished, this,
        [query, opener, url, type, done](int code, QProcess::ExitStatus status) {
            // xdg-mime prints the default handler's desktop file; a clean exit with empty output
            // means no handler is registered.
            const bool handled = status == QProcess::NormalExit && code == 0
                && !query->readAllStandardOutput().trimmed().isEmpty();
            query->deleteLater();
            if (!handled)
                return done(failure("the desktop has no handler for " + type.toStdString()));
            // Success means only that the opener process started, not that a handler actually
            // showed the link.
            done(QProcess::startDetached(opener, { url }) ? Outcome {}
                                                          : failure("the desktop opener did not start"));
        });
    connect(query, &QProcess::errorOccurred, this, [query, done](QProcess::ProcessError error) {
        // Only FailedToStart is handled here: in that case finished never fires, while a crash
        // still emits finished with CrashExit and is reported there.
        if (error == QProcess::FailedToStart) {
            query->deleteLater();
            done(failure("xdg-mime did not start"));
        }
    });
    query->start(mime, { QStringLiteral("query"), QStringLiteral("default"), type });
}

bool UrlRouter::canOpen(const QString& url)
{
    const auto routed = route(url);
    if (!routed)
        return false;
    // A deep link with no reachable device goes on to the desktop check below; phone settings has
    // no fallback.
    if (*routed == Route::phoneSettings || *routed == Route::deepLink) {
        QLocalSocket probe;
        probe.connectToServer(options_.deviceSocketName);
        // Blocks for up to deviceTimeoutMs, and the xdg-mime wait below can take as long again.
        if (probe.waitForConnected(options_.deviceTimeoutMs)
            && ipc::checkPeerIsThisUser(probe.socketDescriptor())) {
            probe.abort();
            return true;
        }
        if (*routed == Route::phoneSettings)
            return false;
    }
    const QString mime = QStandardPaths::findExecutable(options_.xdgMime);
    if (mime.isEmpty() || QStandardPaths::findExecutable(options_.xdgOpen).isEmpty())
        return false;
    QProcess query;
    query.start(mime,
        { QStringLiteral("query"), QStringLiteral("default"),
            QStringLiteral("x-scheme-handler/") + ipc::checkLinkText(url).value_or(QString()) });
    return query.waitForFinished(options_.deviceTimeoutMs) && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace lumetta
