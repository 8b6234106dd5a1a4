#pragma once

#include "platform/ipc/PrivateLocalServer.h"
#include "platform/runtime/MainQueue.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace lumetta::device {

// The device's URL socket, where the keyboard and Lumetta (UrlRouter) ask the phone to open a URL.
//
// Protocol: one JSON line per request, {"open": "<url>", "from": "<bundle id>"}; one answer line
// per request, in request order on each connection: {"opened": true}, or {"opened": false} with
// "error": "<why>" when the reason is known. URL text is passed on as received (no QUrl round
// trip: "zylDeepLink://open=settings" must arrive unchanged).
//
// Refused with a reason, without reaching the handler, and the connection goes on: a line longer
// than Limits::maxLineBytes, one that is not JSON (binary, not UTF-8, nested too deep) or not such
// an object, a URL that fails ipc::checkLinkText, a deep link that fails ipc::parseDeepLink, and a
// request that finds Limits::maxPending earlier requests of its connection not answered yet.
//
// The socket is an ipc::PrivateLocalServer: only this user's connections are admitted.
//
// The handler may answer later; the reply may be called from the main thread at any time, and
// only its first call counts. A request the handler has not answered within
// Limits::requestTimeout (on MainQueue::main()) is answered {"opened": false, "error": "no
// answer ..."}, so every request is answered. An answer for a connection that has closed is
// dropped. Main thread.
class DeviceUrlServer : public QObject {
    Q_OBJECT
public:
    // The answer to one request. Copyable; only the first call of any copy counts.
    class Reply {
    public:
        explicit Reply(std::function<void(bool, std::string)> send)
            : send_(std::move(send))
        {
        }
        void operator()(bool opened) const { send_(opened, {}); }
        void operator()(bool opened, std::string error) const { send_(opened, std::move(error)); }

    private:
        std::function<void(bool, std::string)> send_;
    };
    using Handler = std::function<void(QString url, QString from, Reply reply)>;

    struct Limits {
        qsizetype maxLineBytes = 64 * 1024;
        std::size_t maxPending = 256; // requests of a connection whose answers are not written yet
        Seconds requestTimeout { 30.0 }; // longer than Lumetta's start and answer together
    };

    explicit DeviceUrlServer(Handler handler, QObject* parent = nullptr);
    DeviceUrlServer(Handler handler, Limits limits, QObject* parent = nullptr);
    ~DeviceUrlServer() override;

    // "lumetta-device-<uid>" in the private socket folder unless LUMETTA_DEVICE_SOCKET names
    // another (UrlRouter's name; see platform/ipc/PrivateSocket.h).
    static QString defaultSocketName();

    // Listens on `name`. A socket file nobody answers on (left by a crashed device) is removed
    // first; a name another running device answers on is an error ("another device is listening
    // on NAME"), and so is another user's socket or a failed listen.
    std::expected<void, std::string> listen(const QString& name = defaultSocketName());
    QString name() const { return server_.fullServerName(); }

private:
    void accept();

    Handler handler_;
    Limits limits_;
    ipc::PrivateLocalServer server_;
};

} // namespace lumetta::device
