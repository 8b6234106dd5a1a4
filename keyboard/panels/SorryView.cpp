/*
 * Builds the failure panel with its interface file's tinted image; its main button returns to the
 * keyboard.
 */
#include "keyboard/panels/SorryView.h"

namespace lumetta {

SorryView::SorryView(QWidget* parent)
    : StatusPanelView(
        staticMetaObject, QStringLiteral("sorryView"), QStringLiteral("settingsButton"), std::nullopt, parent)
{
}

void SorryView::didTapShowKeyboardSecond()
{
    showKeyboardOnDelegate();
}

} // namespace lumetta
