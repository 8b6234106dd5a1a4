#pragma once

#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <string>

namespace lumetta {

// Opens URLs for the keyboard and the companion application, the way the phone's system would:
//  - "zylDeepLink:" URLs (the companion application's deep links) go to the device when one runs,
//    else to the desktop's handler of x-scheme-handler/zyldeeplink;
//  - the application's phone-settings URL ("app-settings:") goes to the device's Settings page;
//    without a device nothing opens it;
//  - "http:", "https:" and "mailto:" URLs go to the desktop's opener (xdg-open), when a handler
//    is registered for them.
// Nothing else opens, and nothing is sent anywhere for: text that fails ipc::checkLinkText (empty,
// longer than ipc::maxLinkLength, not valid text), a deep link that fails ipc::parseDeepLink
// (unknown host or target, ...), any other scheme ("javascript:", "file:", ...).
//
// The device protocol: a local socket named deviceSocketName(), by default "lumetta-device-<uid>"
// in the private socket folder, or LUMETTA_DEVICE_SOCKET (platform/ipc/PrivateSocket.h); a name
// given in Options is taken as QLocalSocket takes it. The router checks that the socket's server
// runs as this user (SO_PEERCRED) before it writes one JSON line {"open": "<url>", "from":
// "<bundle id>"}; the device answers one line {"opened": true|false} (with "error" when it knows
// why). No answer within the time-out counts as not opened.
//
// URLs are taken as text: the deep links' authority ("open=settings") is not a host name QUrl
// accepts, and the text must reach the companion application unchanged.
//
// Every open completes exactly once, on the main thread, never inside the call; a URL nothing
// can open completes with false (openReportingWhy: with the reason) and shows nothing to the user.
// Main thread.
class UrlRouter : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool opened)>;
    using Outcome = std::expected<void, std::string>; // opened, or why not

    // The phone-settings URL of the application.
    static QString openSettingsUrlString() { return QStringLiteral("app-settings:"); }
    // "lumetta-device-<uid>" in the private socket folder unless LUMETTA_DEVICE_SOCKET names another.
    static QString defaultDeviceSocketName();

    struct Options {
        QString deviceSocketName = defaultDeviceSocketName();
        QString bundleId; // the sender, told to the device
        int deviceTimeoutMs = 2000;
        // The desktop's tools, found on PATH; a missing tool means the desktop opens nothing.
        QString xdgMime = QStringLiteral("xdg-mime");
        QString xdgOpen = QStringLiteral("xdg-open");
    };

    explicit UrlRouter(Options options, QObject* parent = nullptr);
    UrlRouter();

    void open(const QString& url, Completion completion = {});
    void openReportingWhy(const QString& url, std::function<void(const Outcome&)> completion);
    // Synchronous check used before offering a link (bounded by the device time-out).
    bool canOpen(const QString& url);

    const Options& options() const { return options_; }

    // The process's router, built on first use from the environment (main thread).
    static UrlRouter& shared();

private:
    enum class Route { deepLink, phoneSettings, desktop };
    static std::expected<Route, std::string> route(const QString& url);
    void openOnDevice(const QString& url, std::function<void(const Outcome&)> done);
    void openOnDesktop(const QString& url, std::function<void(const Outcome&)> done);

    Options options_;
};

// The keyboard extension's context: the way an extension opens URLs (through the router).
class ExtensionContext {
public:
    explicit ExtensionContext(UrlRouter& router)
        : router_(&router)
    {
    }
    void open(const QString& url, UrlRouter::Completion completion = {}) const
    {
        router_->open(url, std::move(completion));
    }

private:
    UrlRouter* router_;
};

} // namespace lumetta
