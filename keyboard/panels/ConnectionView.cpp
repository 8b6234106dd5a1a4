#include "keyboard/panels/ConnectionView.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "shared/reachability/NetworkManager.h"
#include "shared/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

ConnectionView::ConnectionView(QWidget* parent)
    : ConnectionView(&ConnectionView::sharedPathStatus, parent)
{
}

ConnectionView::ConnectionView(std::function<PathStatus()> pathStatus, QWidget* parent)
    : BaseNibView(panels::keyboardNib(staticMetaObject), parent)
    , pathStatus_(pathStatus ? std::move(pathStatus) : &ConnectionView::sharedPathStatus)
{
    const auto parts = panels::StatusPanelParts::find(*this);
    imageView_ = parts.imageView;
    toolbarView_ = parts.toolbarView;
    containerView_ = parts.containerView;
    titleLabel_ = parts.titleLabel;
    descriptionLabel_ = parts.descriptionLabel;
    settingsButton_ = parts.settingsButton;
    keyboardButton_ = parts.keyboardButton;
    panels::nameParts(*this, QStringLiteral("connectionView"), parts, QStringLiteral("checkButton"));
    panels::applyAppearance(parts);
    if (imageView_ != nullptr)
        panels::illustrate(*imageView_, panels::nibImageName(*imageView_),
            toQColor(keyboard::DynamicColor::keyboardLabelPrimary));
    if (keyboardButton_ != nullptr)
        connect(keyboardButton_, &QAbstractButton::clicked, this, &ConnectionView::didTapShowKeyboard);
    if (settingsButton_ != nullptr)
        connect(settingsButton_, &QAbstractButton::clicked, this, &ConnectionView::didTapCheckConenction);
}

PathStatus ConnectionView::sharedPathStatus()
{
    return NetworkManager::shared().monitor.currentPath().status;
}

void ConnectionView::didTapShowKeyboard()
{
    panels::showKeyboard(delegate_);
}

void ConnectionView::didTapCheckConenction()
{
    // Only a satisfied path counts as connected; otherwise the panel simply stays.
    if (pathStatus_() == PathStatus::satisfied)
        panels::showKeyboard(delegate_);
}

} // namespace lumetta
