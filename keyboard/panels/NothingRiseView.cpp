/*
 * Builds the nothing-to-work-on panel with its interface file's tinted image; its main button
 * returns to the keyboard.
 */
#include "keyboard/panels/NothingRiseView.h"

namespace lumetta {

NothingRiseView::NothingRiseView(QWidget* parent)
    : StatusPanelView(staticMetaObject, QStringLiteral("nothingRiseView"), QStringLiteral("settingsButton"),
        std::nullopt, parent)
{
}

void NothingRiseView::didTapShowKeyboardSecond()
{
    showKeyboardOnDelegate();
}

} // namespace lumetta
