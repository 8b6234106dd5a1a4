#include "keyboard/panels/StatusPanelView.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "shared/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

StatusPanelView::StatusPanelView(const QMetaObject& type, const QString& accessibleName,
    const QString& mainButtonName, const std::optional<QString>& artwork, QWidget* parent)
    : BaseNibView(panels::keyboardNib(type), parent)
{
    const auto parts = panels::StatusPanelParts::find(*this);
    imageView_ = parts.imageView;
    toolbarView_ = parts.toolbarView;
    containerView_ = parts.containerView;
    titleLabel_ = parts.titleLabel;
    descriptionLabel_ = parts.descriptionLabel;
    settingsButton_ = parts.settingsButton;
    keyboardButton_ = parts.keyboardButton;
    panels::nameParts(*this, accessibleName, parts, mainButtonName);
    panels::applyAppearance(parts);
    if (imageView_ != nullptr) {
        if (artwork) {
            imageView_->setProperty("imageName", *artwork);
            panels::illustrate(*imageView_, *artwork, std::nullopt);
        } else {
            panels::illustrate(*imageView_, panels::nibImageName(*imageView_),
                toQColor(keyboard::DynamicColor::keyboardLabelPrimary));
        }
    }
    if (keyboardButton_ != nullptr)
        connect(keyboardButton_, &QAbstractButton::clicked, this, &StatusPanelView::didTapShowKeyboard);
    if (settingsButton_ != nullptr)
        connect(settingsButton_, &QAbstractButton::clicked, this, [this] { mainAction(); });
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
