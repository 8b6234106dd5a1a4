#pragma once

#include "keyboard/common/KeyboardShowable.h"
#include "keyboard/common/ResponderChain.h"
#include "platform/runtime/VirtualTimeQueue.h"
#include "platform/typing/UrlRouter.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"
#include "testing/EventLoopSpin.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <vector>

namespace lumetta::testing {

// The controller as the panels see it: counts showKeyboard().
class ShowKeyboardSpy : public QObject, public KeyboardShowable {
    Q_OBJECT
    Q_INTERFACES(lumetta::KeyboardShowable)
public:
    void showKeyboard() override { ++calls; }
    int calls = 0;
};

// A stand-in device: a local server that records each request line and answers "opened".
class FakeDevice {
public:
    FakeDevice()
    {
        name = QStringLiteral("lumetta-panels-test-%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++counter_);
        QLocalServer::removeServer(name);
        listening = server.listen(name);
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] {
            QLocalSocket* socket = server.nextPendingConnection();
            auto reply = [this, socket] {
                while (socket->canReadLine()) {
                    requests.push_back(socket->readLine().trimmed());
                    socket->write("{\"opened\": true}\n");
                }
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, reply);
            reply();
        });
    }
    QString name;
    bool listening = false;
    QLocalServer server;
    std::vector<QByteArray> requests;

private:
    static inline int counter_ = 0;
};

// The keyboard controller's part in the responder chain: records what it is asked to open and
// hands out extension contexts over a router that talks to a FakeDevice.
class UrlResponderSpy : public QObject, public UrlResponder {
    Q_OBJECT
    Q_INTERFACES(lumetta::UrlResponder)
public:
    explicit UrlResponderSpy(const QString& deviceSocket)
        : router_(options(deviceSocket))
    {
    }
    ExtensionContext extensionContext() const override
    {
        ++contextsMade;
        return ExtensionContext(router_);
    }
    bool openURL(const QString& url) override
    {
        opened.append(url);
        return false;
    }

    mutable int contextsMade = 0;
    QStringList opened;

private:
    static UrlRouter::Options options(const QString& deviceSocket)
    {
        UrlRouter::Options o;
        o.deviceSocketName = deviceSocket;
        o.bundleId = QStringLiteral("app.lumetta.keys");
        o.deviceTimeoutMs = 1000;
        o.xdgMime = QStringLiteral("lumetta-no-such-xdg-mime"); // no desktop handler in tests
        o.xdgOpen = QStringLiteral("lumetta-no-such-xdg-open");
        return o;
    }
    mutable UrlRouter router_;
};

// The accessible element named `name` under `root`, found the way automation finds it.
inline QAccessibleInterface* findAccessible(QAccessibleInterface* root, const QString& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = findAccessible(root->child(i), name))
            return found;
    }
    return nullptr;
}

// The built-in light theme, so each test starts from the same colours.
inline void applyLightTheme()
{
    keyboard::DynamicColor::configure(std::nullopt, KeyboardAppearance::light, UserInterfaceStyle::light);
}

} // namespace lumetta::testing
