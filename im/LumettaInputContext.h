#pragma once

#include "im/KeyboardLoader.h"
#include "platform/runtime/MainQueue.h"
#include "platform/typing/KeyboardInputViewController.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <qpa/qplatforminputcontext.h>

namespace lumetta {

class QtMainQueue;

// The phone's text system for a Qt application started with QT_IM_MODULE=lumetta: when a text
// field gains focus the keyboard appears in a panel docked under the field's window, with the
// proxy of that field; moving to another field hands the keyboard the new field; leaving text
// fields dismisses it. Each appearance gets a new controller (settings are read at load).
//
// The panel is a frameless tool window that never accepts focus, so the field keeps it while keys
// are tapped. The globe key hands over to the system keyboard (the panel hides until the next
// field gains focus). GUI thread only.
class LumettaInputContext final : public QPlatformInputContext {
    Q_OBJECT
public:
    LumettaInputContext();
    ~LumettaInputContext() override;

    bool isValid() const override { return true; }
    void setFocusObject(QObject* object) override;
    void update(Qt::InputMethodQueries queries) override;
    void showInputPanel() override;
    void hideInputPanel() override;
    bool isInputPanelVisible() const override;
    QRectF keyboardRect() const override;

private:
    static bool acceptsText(QObject* object);
    void appear(QObject* field);
    void disappear();
    void dock();

    // The host may already run a main queue (a Lumetta program); otherwise the keyboard's timers
    // need one on this thread.
    std::unique_ptr<QtMainQueue> ownQueue_;
    std::unique_ptr<MainQueue::Installation> ownQueueInstallation_;
    KeyboardLoader loader_;
    std::unique_ptr<QWidget> panel_;
    std::unique_ptr<KeyboardInputViewController> controller_;
    QPointer<QObject> field_;
    QPointer<QWindow> dockedTo_; // the window the panel follows
    QMetaObject::Connection dockedMoves_[4];
    bool switchedAway_ = false;
};

} // namespace lumetta
