#include "keyboard/panels/AllowFullAccessView.h"

#include "keyboard/common/ResponderChain.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "shared/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

AllowFullAccessView::AllowFullAccessView(QWidget* parent)
    : BaseNibView(panels::keyboardNib(staticMetaObject), parent)
{
    const auto parts = panels::StatusPanelParts::find(*this);
    toolbarView_ = parts.toolbarView;
    containerView_ = parts.containerView;
    titleLabel_ = parts.titleLabel;
    descriptionLabel_ = parts.descriptionLabel;
    settingsButton_ = parts.settingsButton;
    keyboardButton_ = parts.keyboardButton;
    imageView_ = parts.imageView;
    panels::nameParts(*this, QStringLiteral("allowFullAccessView"), parts);
    panels::applyAppearance(parts);
    // Full-colour artwork in two variants, so it is not tinted.
    if (imageView_ != nullptr) {
        imageView_->setProperty("imageName", permissionImageName());
        panels::illustrate(*imageView_, permissionImageName(), std::nullopt);
    }
    if (keyboardButton_ != nullptr)
        connect(keyboardButton_, &QAbstractButton::clicked, this, &AllowFullAccessView::didTapShowKeyboard);
    if (settingsButton_ != nullptr)
        connect(settingsButton_, &QAbstractButton::clicked, this, &AllowFullAccessView::didTapGoToSettings);
}

QString AllowFullAccessView::permissionImageName()
{
    return keyboard::DynamicColor::isDark ? QStringLiteral("allowPermissionImageDark")
                                          : QStringLiteral("allowPermissionImageLight");
}

void AllowFullAccessView::didTapShowKeyboard()
{
    panels::showKeyboard(delegate_);
}

void AllowFullAccessView::didTapGoToSettings()
{
    ResponderChain::openURL(*this, phoneSettingsURL);
}

} // namespace lumetta
