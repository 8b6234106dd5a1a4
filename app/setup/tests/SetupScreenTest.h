#pragma once

#include "app/common/AppStyle.h"
#include "app/common/tests/AppScreenTest.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"

#include <QPalette>
#include <QWidget>
#include <optional>

namespace lumetta::app::testing {

// The set-up screens' fixture: real colours and the English texts, and what finishing the
// onboarding leaves in the standard suite.
class SetupScreenTest : public AppScreenTest {
protected:
    void SetUp() override { DynamicColor::configureAppPalette(); }

    // The native boolean stored under `key` in the standard suite, if any.
    std::optional<bool> standardBool(std::string_view key) const
    {
        auto value = settings.userDefaults->value(key);
        if (!value || !*value)
            return std::nullopt;
        return (*value)->boolValue();
    }

    bool onboardingFinished() const
    {
        return standardBool("showOnboarding") == true && !storage.shouldShowOnboarding;
    }

    // The screen a window's root presents, when it is one the recording factory made.
    static OpenedScreen* presentedScreen(ViewController* from)
    {
        return from != nullptr ? qobject_cast<OpenedScreen*>(from->presentedViewController()) : nullptr;
    }

    // Shows `root` as AppScreenTest does, in a window that has the input focus, as the phone's
    // window has while the application runs.
    Window& showInActiveWindow(std::unique_ptr<ViewController> root)
    {
        Window& shown = showInWindow(std::move(root));
        QApplication::setActiveWindow(&shown);
        queue.runUntilIdle();
        return shown;
    }

    static QColor color(const Rgba& rgba) { return toQColor(rgba); }

    LanguageInstallation english { QStringLiteral("en") };
};

} // namespace lumetta::app::testing
