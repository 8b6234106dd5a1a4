/*
 * Builds the full-access panel on StatusPanelView with an artwork name chosen by theme darkness,
 * so the base draws it untinted. Its main button sends the phone-settings link up the responder
 * chain.
 */
#include "keyboard/panels/AllowFullAccessView.h"

#include "keyboard/common/ResponderChain.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

namespace lumetta {

// Full-colour artwork in two variants, so it is not tinted.
AllowFullAccessView::AllowFullAccessView(QWidget* parent)
    : StatusPanelView(staticMetaObject, QStringLiteral("allowFullAccessView"),
        QStringLiteral("settingsButton"), permissionImageName(), parent)
{
}

QString AllowFullAccessView::permissionImageName()
{
    // isDark is read when called, and the constructor calls this once, so a panel keeps its
    // variant after a later theme change.
    return keyboard::DynamicColor::isDark ? QStringLiteral("allowPermissionImageDark")
                                          : QStringLiteral("allowPermissionImageLight");
}

void AllowFullAccessView::didTapGoToSettings()
{
    ResponderChain::openURL(*this, phoneSettingsURL);
}

} // namespace lumetta
