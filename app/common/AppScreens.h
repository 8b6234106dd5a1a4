#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <functional>
#include <memory>

namespace lumetta::app {

// What a web-page screen shows, set by its opener before the view loads.
struct WebPageRequest {
    QString titleText;
    QString url;
    QString backButtonTitle;
};

// The screens one screen may open, each made new on every call. Screens reach each other only
// through these, so a folder of screens builds and tests without the others; the application
// wires the real screens (startup/AppWiring.h), and a test may record what was opened instead.
// An unset entry means the screen cannot be opened; callers then do nothing. Main thread.
struct AppScreens {
    using Make = std::function<std::unique_ptr<ViewController>()>;

    Make home; // HomeController
    Make settings; // SettingsController
    Make language; // LanguageController
    Make tutorial; // TutorialController
    Make howToUse; // HowToUseController
    Make growUs; // GrowUsViewController
    // KeyboardSetupController; `cameFromSettings` is set before the screen shows.
    std::function<std::unique_ptr<ViewController>(bool isOnboardingSession, bool cameFromSettings)>
        keyboardSetup;
    // KeyboardChangeController
    std::function<std::unique_ptr<ViewController>(bool cameFromSettings)> keyboardChange;
    // WebViewViewController
    std::function<std::unique_ptr<ViewController>(const WebPageRequest& request)> webPage;
};

} // namespace lumetta::app
