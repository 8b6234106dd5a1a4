#pragma once

#include <QObject>
#include <QRectF>
#include <functional>

namespace lumetta {
class NotificationCenter;
}

namespace lumetta::app {

// Turns the Qt application's state and input-method changes into the notifications the screens
// observe (AppNotifications.h), posted on `center`:
//  - applicationWillEnterForegroundNotification when the application becomes active again after
//    having been active and left (not at the first activation, as at a launch);
//  - keyboardWillShowNotification with {"endFrame": {x, y, width, height}} when the on-screen
//    keyboard shows or moves while shown, keyboardWillHideNotification when it hides.
// `becameActive` runs on every activation, the first one included (the scene's badge reset).
//
// Main thread; `center` outlives the bridge. The handlers are public so a platform without these
// signals (offscreen) can be driven directly.
class ApplicationLifecycleBridge : public QObject {
    Q_OBJECT
public:
    explicit ApplicationLifecycleBridge(
        NotificationCenter& center, std::function<void()> becameActive = {}, QObject* parent = nullptr);

    // Follows QGuiApplication's applicationStateChanged and QInputMethod's visibility and rectangle.
    void connectToApplication();

    void applicationStateChanged(Qt::ApplicationState state);
    void inputMethodChanged(bool visible, const QRectF& keyboardRectangle);

private:
    NotificationCenter& center_;
    std::function<void()> becameActive_;
    bool wasActive_ = false;
    bool leftActive_ = false;
    bool keyboardShown_ = false;
    QRectF keyboardRectangle_;
};

} // namespace lumetta::app
