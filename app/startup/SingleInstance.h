#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

class QLockFile;

namespace lumetta::app {

// Keeps `Lumetta` to one running instance per user. The first instance listens on a local
// socket; a later start connects to it, hands over its deep links and exits.
//
// Protocol: one JSON line per message, {"open": "<url>"} for each link or {"activate": true} when
// a start carried none; the device may also deliver {"remoteNotification": {<payload>}}. The
// running instance answers each line with {"opened": true|false} once it has handed it to its
// handler (false for a line it does not understand). The socket is named defaultName(): "lumetta-app-<uid>",
// or LUMETTA_APP_SOCKET when set. The check and the listen happen under a lock file beside the socket, so two
// starts at once cannot both become the running instance, and a socket left by a crashed instance is
// replaced.
//
// Automation commands do not travel here: a primary instance started with
// LUMETTA_AUTOMATION_SOCKET listens for them on that socket of its own (see main.cpp).
//
// Main thread. start() blocks for at most `timeoutMs` while it talks to a running instance.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary, // this process runs the application and now listens
        forwarded, // a running instance took the links: exit
        failed, // no instance answered and the socket could not be opened: run alone
    };

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    Role start(const QStringList& urls, int timeoutMs = 2000);

    // Called for each link a later start hands over (primary only).
    std::function<void(const QString& url)> onUrl;
    // Called when a later start carried no link (raise the window).
    std::function<void()> onActivate;
    // Called with the payload of a remote notification the device delivers.
    std::function<void(const nlohmann::json& payload)> onRemoteNotification;

    const QString& name() const { return name_; }

private:
    bool forward(const QStringList& urls, int timeoutMs);
    void acceptConnections();

    QString name_;
    QLocalServer server_;
};

// The deep links among a program's arguments ("zylDeepLink:..." in any letter case).
QStringList deepLinkArguments(const QStringList& arguments);

} // namespace lumetta::app
