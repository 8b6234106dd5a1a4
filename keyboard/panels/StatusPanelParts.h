#pragma once

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardShowable.h"
#include "shared/localization/BaseNibView.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <optional>

// What the four status panels share: finding their outlets, naming them for accessibility and
// automation, and dressing them in the theme. Main thread.
namespace lumetta::panels {

// The outlets of a status panel's interface file, found by object name; null where the file
// lacks one (every use checks).
struct StatusPanelParts {
    QLabel* imageView = nullptr;
    QWidget* toolbarView = nullptr;
    QWidget* containerView = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QPushButton* settingsButton = nullptr;
    KeyboardButton* keyboardButton = nullptr;

    static StatusPanelParts find(const BaseNibView& view);
};

// `type`, after the keyboard's widget classes were registered for interface files: pass it to
// BaseNibView's constructor, which loads the file.
const QMetaObject& keyboardNib(const QMetaObject& type);

// The panel's accessible name, each outlet's field name as its accessible name, and
// `mainButtonName` for the main action button.
void nameParts(QWidget& panel, const QString& panelName, const StatusPanelParts& parts,
    const QString& mainButtonName = QStringLiteral("settingsButton"));

// The theme's colours (keyboard::DynamicColor, read now) on the bars, texts and buttons, and
// the keyboard image on the return button. The illustration is left to illustrate().
void applyAppearance(const StatusPanelParts& parts);

// Draws the keyboard image `name` into `imageView` at the label's fixed size, tinted when a
// colour is given (template artwork). The interface file names the image in the label's
// "imageName" property.
void illustrate(QLabel& imageView, const QString& name, const std::optional<QColor>& tint);
QString nibImageName(const QLabel& imageView);

// showKeyboard() on the delegate, when it still exists.
void showKeyboard(const WeakDelegate<KeyboardShowable>& delegate);

} // namespace lumetta::panels
