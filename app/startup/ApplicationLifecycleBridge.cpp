/*
 * Converts Qt's application-state and input-method signals into notifications posted on the shared
 * center. connectToApplication routes both kinds of signal to the two public handlers. Each
 * handler keeps a little state: whether the application has been active and has since left, and
 * whether the keyboard is shown and at which rectangle. A notification is therefore posted only on
 * a real transition. Nothing is posted until connectToApplication runs or a handler is called
 * directly.
 */
#include "app/startup/ApplicationLifecycleBridge.h"

#include "app/common/AppNotifications.h"
#include "platform/runtime/NotificationCenter.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace lumetta::app {

ApplicationLifecycleBridge::ApplicationLifecycleBridge(
    NotificationCenter& center, std::function<void()> becameActive, QObject* parent)
    : QObject(parent)
    , center_(center)
    , becameActive_(std::move(becameActive))
{
}

void ApplicationLifecycleBridge::connectToApplication()
{
    // Without a QGuiApplication nothing gets connected, and the handlers can only be driven
    // directly.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    connect(application, &QGuiApplication::applicationStateChanged, this,
        &ApplicationLifecycleBridge::applicationStateChanged);
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    // Both input-method signals feed one handler that reads the current visibility and rectangle,
    // so either change goes through the same transition check.
    auto follow = [this, inputMethod] {
        inputMethodChanged(inputMethod->isVisible(), inputMethod->keyboardRectangle());
    };
    connect(inputMethod, &QInputMethod::visibleChanged, this, follow);
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, follow);
    // The application may already be active before the connection is made; calling the handler
    // here still runs becameActive_ for that first activation.
    if (application->applicationState() == Qt::ApplicationActive)
        applicationStateChanged(Qt::ApplicationActive);
}

void ApplicationLifecycleBridge::applicationStateChanged(Qt::ApplicationState state)
{
    // leftActive_ is set only after an earlier activation, so inactive states before launch cause
    // no foreground notification later. Example: active, inactive, active posts it exactly once,
    // on the third call.
    if (state != Qt::ApplicationActive) {
        leftActive_ = wasActive_;
        return;
    }
    if (wasActive_ && !leftActive_)
        return; // no change
    if (leftActive_)
        center_.post(std::string(applicationWillEnterForegroundNotification));
    wasActive_ = true;
    leftActive_ = false;
    if (becameActive_)
        becameActive_();
}

void ApplicationLifecycleBridge::inputMethodChanged(bool visible, const QRectF& keyboardRectangle)
{
    // An empty rectangle counts as hidden. The hide notification goes out only if the keyboard had
    // been reported shown.
    if (!visible || keyboardRectangle.isEmpty()) {
        if (keyboardShown_)
            center_.post(std::string(keyboardWillHideNotification));
        keyboardShown_ = false;
        keyboardRectangle_ = {};
        return;
    }
    // An unchanged rectangle while shown posts nothing, so the two signals firing for one change
    // yield a single notification.
    if (keyboardShown_ && keyboardRectangle == keyboardRectangle_)
        return;
    keyboardShown_ = true;
    keyboardRectangle_ = keyboardRectangle;
    nlohmann::json frame { { "x", keyboardRectangle.x() }, { "y", keyboardRectangle.y() },
        { "width", keyboardRectangle.width() }, { "height", keyboardRectangle.height() } };
    center_.post(
        std::string(keyboardWillShowNotification), { { std::string(keyboardFrameEndUserInfoKey), frame } });
}

} // namespace lumetta::app
