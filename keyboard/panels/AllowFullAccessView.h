#pragma once

#include "keyboard/panels/StatusPanelView.h"

namespace lumetta {

// The panel asking for full access, which the keyboard needs for the network. Its artwork follows
// the theme's darkness; the main button opens the phone's settings for the application through
// the deep link phoneSettingsURL, sent up the responder chain. Layout
// ":/ui/AllowFullAccessView.ui"; accessible name "allowFullAccessView".
class AllowFullAccessView final : public StatusPanelView {
    Q_OBJECT
public:
    static inline const QString phoneSettingsURL = QStringLiteral("zylDeepLink://open=phoneSettings");

    explicit AllowFullAccessView(QWidget* parent = nullptr);

    // "allowPermissionImageDark" in a dark theme (DynamicColor::isDark), else
    // "allowPermissionImageLight".
    static QString permissionImageName();

public Q_SLOTS:
    // The main button: opens phoneSettingsURL through the responder chain.
    void didTapGoToSettings();

protected:
    void mainAction() override { didTapGoToSettings(); }
};

} // namespace lumetta
