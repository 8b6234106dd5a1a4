#include "keyboard/panels/NothingRiseView.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "shared/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

NothingRiseView::NothingRiseView(QWidget* parent)
    : BaseNibView(panels::keyboardNib(staticMetaObject), parent)
{
    const auto parts = panels::StatusPanelParts::find(*this);
    imageView_ = parts.imageView;
    toolbarView_ = parts.toolbarView;
    containerView_ = parts.containerView;
    titleLabel_ = parts.titleLabel;
    descriptionLabel_ = parts.descriptionLabel;
    settingsButton_ = parts.settingsButton;
    keyboardButton_ = parts.keyboardButton;
    panels::nameParts(*this, QStringLiteral("nothingRiseView"), parts);
    panels::applyAppearance(parts);
    if (imageView_ != nullptr)
        panels::illustrate(*imageView_, panels::nibImageName(*imageView_),
            toQColor(keyboard::DynamicColor::keyboardLabelPrimary));
    if (keyboardButton_ != nullptr)
        connect(keyboardButton_, &QAbstractButton::clicked, this, &NothingRiseView::didTapShowKeyboard);
    if (settingsButton_ != nullptr)
        connect(settingsButton_, &QAbstractButton::clicked, this, &NothingRiseView::didTapShowKeyboardSecond);
}

void NothingRiseView::didTapShowKeyboard()
{
    panels::showKeyboard(delegate_);
}

void NothingRiseView::didTapShowKeyboardSecond()
{
    panels::showKeyboard(delegate_);
}

} // namespace lumetta
