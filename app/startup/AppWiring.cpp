#include "app/startup/AppWiring.h"

#include "app/home/HomeController.h"
#include "app/setup/KeyboardChangeController.h"
#include "app/setup/KeyboardSetupController.h"
#include "shared/analytics/AttributionStart.h"

namespace lumetta::app {

void wireScreens(AppServices& services)
{
    // Each screen gets a copy of the process's services, whose screens come back here.
    AppScreens& screens = services.screens;
    screens.home = [&services] { return std::make_unique<HomeController>(services); };
    screens.keyboardSetup = [&services](bool isOnboardingSession, bool cameFromSettings) {
        auto screen = std::make_unique<KeyboardSetupController>(isOnboardingSession, services);
        screen->setCameFromSettings(cameFromSettings);
        return screen;
    };
    screens.keyboardChange = [&services](bool cameFromSettings) {
        return std::make_unique<KeyboardChangeController>(cameFromSettings, services);
    };
    //   screens.settings        SettingsController        (app/settings)
    //   screens.language        LanguageController        (app/settings)
    //   screens.tutorial        TutorialController        (app/onboarding)
    //   screens.howToUse        HowToUseController        (app/onboarding)
    //   screens.growUs          GrowUsViewController      (app/onboarding)
    //   screens.webPage         WebViewViewController     (app/onboarding), from the WebPageRequest
}

void wireApplication(AppServices& services, std::weak_ptr<AttributionDelegate> attributionDelegate)
{
    wireScreens(services);
    // The client takes its settings at launch; the tracking-consent delay given afterwards does
    // not reach it, as with the log level, so it changes nothing here.
    services.startAttribution
        = [delegate = std::move(attributionDelegate)](double) { startAttribution(delegate); };
}

} // namespace lumetta::app
