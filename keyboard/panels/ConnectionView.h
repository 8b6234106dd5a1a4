#pragma once

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardShowable.h"
#include "platform/network/PathStatus.h"
#include "shared/localization/BaseNibView.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace lumetta {

// The no-connection panel: the network path is not usable. The main button checks the latest
// path status the reachability monitor published (it does not ask for a fresh one) and returns
// to the keyboard only when it is satisfied; otherwise the panel stays, without a message.
//
// Built from code with the parameterless constructor; its layout is ":/ui/ConnectionView.ui", its colours
// come from keyboard::DynamicColor as they are at construction. Accessible names: "connectionView" for
// the panel, the field names below for the outlets (the main button, which checks the
// connection, is "checkButton"). Main thread.
class ConnectionView : public BaseNibView {
    Q_OBJECT
public:
    explicit ConnectionView(QWidget* parent = nullptr);
    // `pathStatus`: where the check reads the status; sharedPathStatus() by default.
    explicit ConnectionView(std::function<PathStatus()> pathStatus, QWidget* parent = nullptr);

    // The controller, held weakly: it must implement KeyboardShowable (Q_INTERFACES); anything
    // else, or an object that is gone, is no delegate.
    void setDelegate(QObject* delegate) { delegate_ = WeakDelegate<KeyboardShowable>(delegate); }
    KeyboardShowable* delegate() const { return delegate_.get(); }

    // Outlets of the interface file (null when the file lacks one).
    QLabel* imageView() const { return imageView_; }
    QWidget* toolbarView() const { return toolbarView_; }
    QWidget* containerView() const { return containerView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QPushButton* settingsButton() const { return settingsButton_; }
    KeyboardButton* keyboardButton() const { return keyboardButton_; }

    // The shared reachability monitor's latest status (NetworkManager::shared()).
    static PathStatus sharedPathStatus();

public Q_SLOTS:
    // The return button: showKeyboard() on the delegate.
    void didTapShowKeyboard();
    // The main button: showKeyboard() on the delegate when the path status is satisfied.
    void didTapCheckConenction();

private:
    WeakDelegate<KeyboardShowable> delegate_;
    QLabel* imageView_ = nullptr;
    QWidget* toolbarView_ = nullptr;
    QWidget* containerView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    KeyboardButton* keyboardButton_ = nullptr;
    std::function<PathStatus()> pathStatus_;
};

} // namespace lumetta
