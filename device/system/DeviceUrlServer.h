#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <string>

namespace lumetta::device {

// The device's URL socket, where the keyboard and Lumetta (UrlRouter) ask the phone to open a URL.
//
// Protocol: one JSON line per request, {"open": "<url>", "from": "<bundle id>"}; one answer line
// {"opened": true|false} per request, in request order on each connection. A line that is not such
// an object is answered {"opened": false} without reaching the handler. URL text is passed on as
// received (no QUrl round trip: "zylDeepLink://open=settings" must arrive unchanged).
//
// The handler may answer later; `done` may be called from the main thread at any time, and only
// its first call counts. An answer for a connection that has closed is dropped.
// Main thread.
class DeviceUrlServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QString url, QString from, std::function<void(bool opened)> done)>;

    explicit DeviceUrlServer(Handler handler, QObject* parent = nullptr);
    ~DeviceUrlServer() override;

    // "lumetta-device-<uid>" unless LUMETTA_DEVICE_SOCKET names another (UrlRouter's name).
    static QString defaultSocketName();

    // Listens on `name`. A socket file nobody answers on (left by a crashed device) is removed
    // first; a name another running device answers on is an error, and so is a failed listen.
    std::expected<void, std::string> listen(const QString& name = defaultSocketName());
    QString name() const { return server_.serverName(); }

private:
    void accept();

    Handler handler_;
    QLocalServer server_;
};

} // namespace lumetta::device
