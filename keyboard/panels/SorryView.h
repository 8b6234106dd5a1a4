#pragma once

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardShowable.h"
#include "shared/localization/BaseNibView.h"

#include <QLabel>
#include <QPushButton>

namespace lumetta {

// The failure panel: a backend request failed or the feature list came back empty. Both
// buttons return to the keyboard; the controller writes the description when it shows the panel.
//
// Built from code with the parameterless constructor; its layout is ":/ui/SorryView.ui", its colours
// come from keyboard::DynamicColor as they are at construction. Accessible names: "sorryView" for
// the panel, the field names below for the outlets. Main thread.
class SorryView : public BaseNibView {
    Q_OBJECT
public:
    explicit SorryView(QWidget* parent = nullptr);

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

public Q_SLOTS:
    // The return button: showKeyboard() on the delegate.
    void didTapShowKeyboard();
    // The main button: showKeyboard() on the delegate.
    void didTapShowKeyboardSecond();

private:
    WeakDelegate<KeyboardShowable> delegate_;
    QLabel* imageView_ = nullptr;
    QWidget* toolbarView_ = nullptr;
    QWidget* containerView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    KeyboardButton* keyboardButton_ = nullptr;
};

} // namespace lumetta
