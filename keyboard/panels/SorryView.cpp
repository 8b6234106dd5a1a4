#include "keyboard/panels/SorryView.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/panels/StatusPanelParts.h"
#include "shared/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

SorryView::SorryView(QWidget* parent)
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
    panels::nameParts(*this, QStringLiteral("sorryView"), parts);
    panels::applyAppearance(parts);
    if (imageView_ != nullptr)
        panels::illustrate(*imageView_, panels::nibImageName(*imageView_),
            toQColor(keyboard::DynamicColor::keyboardLabelPrimary));
    if (keyboardButton_ != nullptr)
        connect(keyboardButton_, &QAbstractButton::clicked, this, &SorryView::didTapShowKeyboard);
    if (settingsButton_ != nullptr)
        connect(settingsButton_, &QAbstractButton::clicked, this, &SorryView::didTapShowKeyboardSecond);
}

void SorryView::didTapShowKeyboard()
{
    panels::showKeyboard(delegate_);
}

void SorryView::didTapShowKeyboardSecond()
{
    panels::showKeyboard(delegate_);
}

} // namespace lumetta
