/*
 * Collects a status panel's outlets by object name, names them for accessibility and paints them
 * from keyboard::DynamicColor. The panel constructor calls these in that order, then draws the
 * illustration. keyboardNib must run before the interface file loads. Every helper that takes the
 * parts struct skips null outlets, so a file lacking a widget still works. Colours are read at
 * call time, so a later theme change does not repaint an existing panel.
 */
#include "keyboard/panels/StatusPanelParts.h"

#include "keyboard/common/KeyboardNibClasses.h"
#include "keyboard/common/KeyboardStyle.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <algorithm>

namespace lumetta::panels {

namespace {

using keyboard::DynamicColor;

// The pixmap and the button's icon size both use this value, so the drawn icon is not rescaled.
constexpr QSize returnIconSize { 20, 20 };
// Used when the label's minimum size is empty, that is when its width or height is zero or less.
constexpr QSize defaultIllustrationSize { 160, 120 };

// Accepts null, so nameParts() can pass outlets the interface file lacks.
void name(QWidget* widget, const QString& accessibleName)
{
    if (widget != nullptr)
        widget->setAccessibleName(accessibleName);
}

// Formats a colour in the style-sheet rgba() form with all four channels as 0–255 integers; opaque
// red gives rgba(255, 0, 0, 255).
QString css(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// A filled, rounded pill. The palette carries the same colours, so code that reads them (and
// styles that ignore the sheet) sees the theme too.
void styleMainButton(QPushButton& button)
{
    setTitleColor(button, DynamicColor::keyboardButtonTitleColor);
    setBackgroundColor(button, DynamicColor::keyboardButtonBackgroundColor);
    button.setAutoFillBackground(false);
    const QColor background = toQColor(DynamicColor::keyboardButtonBackgroundColor);
    const QColor title = toQColor(DynamicColor::keyboardButtonTitleColor);
    // The pressed background is the normal one darkened by darker(125), which divides its value by
    // 1.25; a value of 200 becomes 160.
    button.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                                        " border-radius: 12px; padding: 0px 22px; }"
                                        "QPushButton:pressed { background-color: %3; }")
                             .arg(css(background), css(title), css(background.darker(125))));
}

} // namespace

// BaseNibView::outlet can only find widgets after the base constructor has loaded the file, which
// is why StatusPanelView fills parts_ right after its base.
StatusPanelParts StatusPanelParts::find(const BaseNibView& view)
{
    return {
        .imageView = view.outlet<QLabel>("imageView"),
        .toolbarView = view.outlet<QWidget>("toolbarView"),
        .containerView = view.outlet<QWidget>("containerView"),
        .titleLabel = view.outlet<QLabel>("titleLabel"),
        .descriptionLabel = view.outlet<QLabel>("descriptionLabel"),
        .settingsButton = view.outlet<QPushButton>("settingsButton"),
        .keyboardButton = view.outlet<KeyboardButton>("keyboardButton"),
    };
}

// This is called inside the BaseNibView base-initializer argument, so the keyboard's widget
// classes are registered before the file is loaded by the base constructor.
const QMetaObject& keyboardNib(const QMetaObject& type)
{
    registerKeyboardNibClasses();
    return type;
}

void nameParts(
    QWidget& panel, const QString& panelName, const StatusPanelParts& parts, const QString& mainButtonName)
{
    panel.setAccessibleName(panelName);
    name(parts.imageView, QStringLiteral("imageView"));
    name(parts.toolbarView, QStringLiteral("toolbarView"));
    name(parts.containerView, QStringLiteral("containerView"));
    name(parts.titleLabel, QStringLiteral("titleLabel"));
    name(parts.descriptionLabel, QStringLiteral("descriptionLabel"));
    // The main button's name is chosen by the panel (ConnectionView passes checkButton), and
    // automation looks the button up by that name.
    name(parts.settingsButton, mainButtonName);
    name(parts.keyboardButton, QStringLiteral("keyboardButton"));
}

void applyAppearance(const StatusPanelParts& parts)
{
    // The toolbar and the container get two different background shades.
    if (parts.toolbarView != nullptr)
        setBackgroundColor(*parts.toolbarView, DynamicColor::keyboardBackgroundPrimary);
    if (parts.containerView != nullptr)
        setBackgroundColor(*parts.containerView, DynamicColor::keyboardBackgroundSecondry);
    // The title and the description share the primary label colour.
    for (QLabel* label : { parts.titleLabel, parts.descriptionLabel }) {
        if (label != nullptr)
            setTextColor(*label, DynamicColor::keyboardLabelPrimary);
    }
    if (parts.settingsButton != nullptr)
        styleMainButton(*parts.settingsButton);
    if (KeyboardButton* button = parts.keyboardButton; button != nullptr) {
        setBackgroundColor(*button, DynamicColor::keyboardOpenKeyboardButtonbackgroundColor);
        setTitleColor(*button, DynamicColor::keyboardLabelPrimary);
        // The return icon is tinted with the same colour as the button's title.
        button->setIcon(tintedKeyboardImage(QStringLiteral("icon_keyboard_return"),
            toQColor(DynamicColor::keyboardLabelPrimary), returnIconSize));
        button->setIconSize(returnIconSize);
        button->applyShadowStyle();
    }
}

QString nibImageName(const QLabel& imageView)
{
    // If the property is unset, the invalid QVariant converts to an empty string.
    return imageView.property("imageName").toString();
}

void illustrate(QLabel& imageView, const QString& name, const std::optional<QColor>& tint)
{
    // For example, a label with a 0×0 minimum size is drawn at 160×120.
    const QSize size = imageView.minimumSize().isEmpty() ? defaultIllustrationSize : imageView.minimumSize();
    // The ratio is floored at 2: a 1.0 display still asks for a 2.0 pixmap, while a 3.0 display
    // keeps 3.0.
    const qreal ratio = std::max<qreal>(2.0, imageView.devicePixelRatioF());
    imageView.setPixmap(keyboardPixmap(name, size, ratio, tint));
}

void showKeyboard(const WeakDelegate<KeyboardShowable>& delegate)
{
    // The weak delegate yields null once the controller is destroyed, so the tap then does
    // nothing.
    if (KeyboardShowable* showable = delegate.get())
        showable->showKeyboard();
}

} // namespace lumetta::panels
