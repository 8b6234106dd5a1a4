#pragma once

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardShowable.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "shared/localization/BaseNibView.h"

#include <QLabel>
#include <QPushButton>
#include <optional>

namespace lumetta {

// What the four status panels share: a top bar with the return-to-keyboard button, an
// illustration, a title, a description and a main action button, laid out in the interface file
// named after the panel's class, in the theme's colours (keyboard::DynamicColor as it is at
// construction). The return button calls showKeyboard() on the delegate; the main button runs
// the panel's own action (mainAction()).
//
// Accessible names: the panel's own name, each outlet's field name (the main button's name is
// the panel's choice). Built from code only. Main thread.
class StatusPanelView : public BaseNibView {
    Q_OBJECT
public:
    // The controller, held weakly: it must implement KeyboardShowable (Q_INTERFACES); anything
    // else, or an object that is gone, is no delegate.
    void setDelegate(QObject* delegate) { delegate_ = WeakDelegate<KeyboardShowable>::fromObject(delegate); }
    KeyboardShowable* delegate() const { return delegate_.get(); }

    // Outlets of the interface file (null when the file lacks one).
    QLabel* imageView() const { return parts_.imageView; }
    QWidget* toolbarView() const { return parts_.toolbarView; }
    QWidget* containerView() const { return parts_.containerView; }
    QLabel* titleLabel() const { return parts_.titleLabel; }
    QLabel* descriptionLabel() const { return parts_.descriptionLabel; }
    QPushButton* settingsButton() const { return parts_.settingsButton; }
    KeyboardButton* keyboardButton() const { return parts_.keyboardButton; }

public Q_SLOTS:
    // The return button: showKeyboard() on the delegate.
    void didTapShowKeyboard();

protected:
    // `artwork`: an image drawn as it is (full colour); absent, the image the interface file
    // names, tinted with the label colour.
    StatusPanelView(const QMetaObject& type, const QString& accessibleName, const QString& mainButtonName,
        const std::optional<QString>& artwork, QWidget* parent);

    // The main button's action.
    virtual void mainAction() = 0;
    // showKeyboard() on the delegate, when it still exists.
    void showKeyboardOnDelegate();

private:
    WeakDelegate<KeyboardShowable> delegate_;
    panels::StatusPanelParts parts_;
};

} // namespace lumetta
