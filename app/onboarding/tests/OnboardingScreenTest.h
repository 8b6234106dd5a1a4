#pragma once

#include "app/common/tests/AppScreenTest.h"
#include "platform/ui/NavigationController.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "testing/AccessibleWidgets.h"

#include <QAbstractButton>

namespace lumetta::app::testing {

// The onboarding folder's fixture: the application's palette and English texts, and the onboarding
// screens shown the way the application shows them, in a navigation stack with a hidden bar.
class OnboardingScreenTest : public AppScreenTest {
protected:
    void SetUp() override { DynamicColor::configureAppPalette(); }

    template <class Screen> Screen& showInStack(std::unique_ptr<Screen> screen)
    {
        Screen* raw = screen.get();
        auto navigation = std::make_unique<NavigationController>(std::move(screen));
        navigation->setNavigationBarHidden(true, false);
        stack = navigation.get();
        showInWindow(std::move(navigation));
        return *raw;
    }

    // The screen on top of the stack as the recording factory made it, or null.
    OpenedScreen* topOpened() const { return qobject_cast<OpenedScreen*>(stack->topViewController()); }

    // Presses the visible button named `name` as automation does (its accessible press action),
    // its click landed when this returns.
    bool pressControl(const QString& name)
    {
        QAccessibleInterface* found = lumetta::testing::findAccessible(window.get(), name);
        return found != nullptr && qobject_cast<QAbstractButton*>(found->object()) != nullptr
            && lumetta::testing::pressAccessible(window.get(), name);
    }

    NavigationController* stack = nullptr;
    LanguageInstallation english { QStringLiteral("en") };
};

} // namespace lumetta::app::testing
