#pragma once

#include "platform/ipc/PrivateLocalServer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::app {

// Keeps `Lumetta` to one running instance per user. The first instance listens on a local
// socket; a later start connects to it, hands over its deep links and exits.
//
// Protocol: one JSON line per message, {"open": "<url>"} for each link or {"activate": true} when
// a start carried none; the device may also deliver {"remoteNotification": {<payload>}}. The
// running instance answers each line, in order, with {"opened": true} once its handler took it,
// or {"opened": false, "error": "<why>"}: a link that is not one of ours (ipc::parseDeepLink; it
// never reaches onUrl) or that opens nothing, a line longer than
// ipc::LineReader::defaultMaxBytes, binary or nested too deep, or a message it does not know. The
// connection goes on after a refusal.
//
// The socket is defaultName(): "lumetta-app-<uid>" in the private socket folder, or
// LUMETTA_APP_SOCKET when set (see platform/ipc/PrivateSocket.h). Only this user's connections
// are admitted, and a start hands its links only to an instance of this user: a name another
// user holds makes the start run alone (Role::failed). The check and the listen happen under a
// lock file beside the socket, so two starts at once cannot both become the running instance; a
// socket left by a crashed instance is replaced.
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
        failed, // no instance of this user answered and the socket could not be opened: run alone
    };
    using Outcome = std::expected<void, std::string>;

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    Role start(const QStringList& urls, int timeoutMs = 2000);

    // Called for each link a later start hands over (primary only); says whether it opened.
    std::function<Outcome(const QString& url)> onUrl;
    // Called when a later start carried no link (raise the window).
    std::function<void()> onActivate;
    // Called with the payload of a remote notification the device delivers.
    std::function<void(const nlohmann::json& payload)> onRemoteNotification;

    const QString& name() const { return name_; }
    QString fullServerName() const { return server_.fullServerName(); }

private:
    enum class Forwarded { nobody, taken, foreign };
    Forwarded forward(const QStringList& urls, int timeoutMs);
    void acceptConnections();
    nlohmann::json answer(const QByteArray& line);

    QString name_;
    ipc::PrivateLocalServer server_;
};

// The deep links among a program's arguments ("zylDeepLink:..." in any letter case).
QStringList deepLinkArguments(const QStringList& arguments);

} // namespace lumetta::app
