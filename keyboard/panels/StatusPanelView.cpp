/*
 * Runs the shared panel setup in a fixed order: it registers classes and loads the interface file,
 * gathers the outlets, names and themes them, draws the illustration, then connects both buttons.
 * Every return to the keyboard goes through the weakly held delegate.
 */
#include "keyboard/panels/StatusPanelView.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

StatusPanelView::StatusPanelView(const QMetaObject& type, const QString& accessibleName,
    const QString& mainButtonName, const std::optional<QString>& artwork, QWidget* parent)
    : BaseNibView(panels::keyboardNib(type), parent)
    , parts_(panels::StatusPanelParts::find(*this))
{
    panels::nameParts(*this, accessibleName, parts_, mainButtonName);
    panels::applyAppearance(parts_);
    if (parts_.imageView != nullptr) {
        if (artwork) {
            // Storing the name on the label keeps nibImageName() in step with the full-colour
            // artwork actually drawn.
            parts_.imageView->setProperty("imageName", *artwork);
            panels::illustrate(*parts_.imageView, *artwork, std::nullopt);
        } else {
            panels::illustrate(*parts_.imageView, panels::nibImageName(*parts_.imageView),
                toQColor(keyboard::DynamicColor::keyboardLabelPrimary));
        }
    }
    if (parts_.keyboardButton != nullptr)
        connect(parts_.keyboardButton, &QAbstractButton::clicked, this, &StatusPanelView::didTapShowKeyboard);
    if (parts_.settingsButton != nullptr)
        connect(parts_.settingsButton, &QAbstractButton::clicked, this, [this] { mainAction(); });
}

void StatusPanelView::didTapShowKeyboard()
{
    showKeyboardOnDelegate();
}

void StatusPanelView::showKeyboardOnDelegate()
{
    panels::showKeyboard(delegate_);
}

} // namespace lumetta
