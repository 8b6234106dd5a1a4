#include "app/startup/AppWiring.h"

#include "app/home/HomeController.h"
#include "app/onboarding/GrowUsViewController.h"
#include "app/onboarding/HowToUseController.h"
#include "app/onboarding/TutorialController.h"
#include "app/onboarding/WebViewViewController.h"
#include "app/settings/LanguageController.h"
#include "app/settings/SettingsController.h"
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
    screens.settings = [&services] { return std::make_unique<SettingsController>(services); };
    screens.language = [&services] { return std::make_unique<LanguageController>(services); };
    screens.tutorial = [&services] { return std::make_unique<TutorialController>(services); };
    screens.howToUse = [&services] { return std::make_unique<HowToUseController>(services); };
    screens.growUs = [&services] { return std::make_unique<GrowUsViewController>(services); };
    screens.webPage
        = [&services](const WebPageRequest& request) { return makeWebViewViewController(services, request); };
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
