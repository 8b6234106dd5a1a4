#pragma once

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardShowable.h"
#include "shared/localization/BaseNibView.h"

#include <QLabel>
#include <QPushButton>

namespace lumetta {

// The panel asking for full access, which the keyboard needs for the network. Its artwork follows
// the theme's darkness; the main button opens the phone's settings for the application through
// the deep link phoneSettingsURL, sent up the responder chain.
//
// Built from code with the parameterless constructor; its layout is ":/ui/AllowFullAccessView.ui", its
// colours come from keyboard::DynamicColor as they are at construction. Accessible names:
// "allowFullAccessView" for the panel, the field names below for the outlets. Main thread.
class AllowFullAccessView : public BaseNibView {
    Q_OBJECT
public:
    explicit AllowFullAccessView(QWidget* parent = nullptr);

    // The controller, held weakly: it must implement KeyboardShowable (Q_INTERFACES); anything
    // else, or an object that is gone, is no delegate.
    void setDelegate(QObject* delegate) { delegate_ = WeakDelegate<KeyboardShowable>(delegate); }
    KeyboardShowable* delegate() const { return delegate_.get(); }

    // Outlets of the interface file (null when the file lacks one).
    QWidget* toolbarView() const { return toolbarView_; }
    QWidget* containerView() const { return containerView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QPushButton* settingsButton() const { return settingsButton_; }
    KeyboardButton* keyboardButton() const { return keyboardButton_; }
    QLabel* imageView() const { return imageView_; }

    static inline const QString phoneSettingsURL = QStringLiteral("zylDeepLink://open=phoneSettings");
    // "allowPermissionImageDark" while keyboard::DynamicColor::isDark, else
    // "allowPermissionImageLight".
    static QString permissionImageName();

public Q_SLOTS:
    // The return button: showKeyboard() on the delegate.
    void didTapShowKeyboard();
    // The main button: opens phoneSettingsURL through ResponderChain::openURL from this panel.
    void didTapGoToSettings();

private:
    WeakDelegate<KeyboardShowable> delegate_;
    QWidget* toolbarView_ = nullptr;
    QWidget* containerView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    KeyboardButton* keyboardButton_ = nullptr;
    QLabel* imageView_ = nullptr;
};

} // namespace lumetta
