#include "app/startup/AppWiring.h"

#include "shared/analytics/AttributionStart.h"

namespace lumetta::app {

void wireScreens(AppServices& services)
{
    [[maybe_unused]] AppScreens& screens = services.screens;
    // One line per screen, as its folder joins the program (add its library to startup's LIBS):
    //   screens.home = [&services] { return std::make_unique<HomeController>(services); };
    //
    // Not part of this program yet, so left unset (an unset entry opens nothing):
    //   screens.home            HomeController            (app/home)
    //   screens.settings        SettingsController        (app/settings)
    //   screens.language        LanguageController        (app/settings)
    //   screens.tutorial        TutorialController        (app/onboarding)
    //   screens.howToUse        HowToUseController        (app/onboarding)
    //   screens.growUs          GrowUsViewController      (app/onboarding)
    //   screens.webPage         WebViewViewController     (app/onboarding), from the WebPageRequest
    //   screens.keyboardSetup   KeyboardSetupController   (app/setup), isOnboardingSession and
    //                                                     cameFromSettings set before it shows
    //   screens.keyboardChange  KeyboardChangeController  (app/setup), cameFromSettings likewise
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
