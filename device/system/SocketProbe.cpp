#include "device/system/SocketProbe.h"

#include "platform/ipc/PrivateSocket.h"

#include <QLocalSocket>
#include <QTimer>

namespace lumetta::device {
namespace {

// One probe; deletes itself once it has answered.
class Probe : public QObject {
public:
    Probe(const QString& name, int timeoutMs, std::function<void(bool)> callback)
        : callback_(std::move(callback))
    {
        // A program of another user that took the name is not the one the device looks for.
        connect(&socket_, &QLocalSocket::connected, this,
            [this] { finish(ipc::checkPeerIsThisUser(socket_.socketDescriptor()).has_value()); });
        connect(&socket_, &QLocalSocket::errorOccurred, this,
            [this](QLocalSocket::LocalSocketError) { finish(false); });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finish(false); });
        timer_.start(timeoutMs);
        // Connecting from the event loop keeps every outcome out of the caller's call.
        QTimer::singleShot(0, this, [this, name] { socket_.connectToServer(name); });
    }

private:
    void finish(bool accepted)
    {
        if (!callback_)
            return;
        auto callback = std::move(callback_);
        callback_ = nullptr;
        timer_.stop();
        socket_.disconnect(this);
        socket_.abort();
        deleteLater();
        callback(accepted);
    }

    std::function<void(bool)> callback_;
    QLocalSocket socket_;
    QTimer timer_;
};

} // namespace

void SocketProbe::accepts(const QString& name, int timeoutMs, std::function<void(bool)> callback)
{
    new Probe(name, timeoutMs, std::move(callback));
}

} // namespace lumetta::device
