/*
 * Provides the base fixture for companion-application screen tests, giving each test a temporary
 * home with its own settings, first-run flags, notification centre and keyboard-state file.
 * services() returns an AppServices whose handles write what a screen asks for into the fixture's
 * fields, and whose completions answer later through the virtual-time queue, never inside the
 * call. recordingScreens() stands an OpenedScreen in for every screen, holding as text the
 * arguments it was asked with. showInWindow hosts the screen under test, and TearDown destroys
 * that window before draining the queue.
 */
#pragma once

#include "app/common/AppNotifications.h"
#include "app/common/AppServices.h"
#include "platform/config/DeviceHome.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "state/settings/ApplicationStorageManager.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"

#include <QApplication>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace lumetta::app::testing {

// A screen made by the recording screen factory: it stands for the real screen of that kind in
// tests of the screen that opens it, and says how it was asked for.
class OpenedScreen : public ViewController {
    Q_OBJECT
public:
    OpenedScreen(QString kind, QString arguments)
        : kind(std::move(kind))
        , arguments(std::move(arguments))
    {
        // The kind also becomes the object name.
        setObjectName(this->kind);
    }
    const QString kind; // "HomeController", "KeyboardSetupController", ...
    const QString arguments; // "isOnboardingSession=0 cameFromSettings=1", the web page's title and URL, ...
};

// Base fixture for the companion application's screens: virtual time, a temporary device home
// with its own settings suites, first-run flags, notification centre and keyboard state (written
// to system.json), and services that record what a screen asks of the outside: URLs opened,
// haptics, analytics events, prompts, and the screens it opens (as OpenedScreen).
class AppScreenTest : public lumetta::testing::VirtualTimeTest {
protected:
    struct KeyboardState {
        bool added = false;
        bool fullAccess = false;
        bool active = false;
    };

    // Overwrites system.json on each call: added and active with no full access gives
    // {"keyboards": ["app.lumetta.keys"],"fullAccess": [],"activeKeyboard": "app.lumetta.keys"},
    // and an inactive keyboard writes "system" as the active one.
    void setKeyboardState(KeyboardState state) const
    {
        // This identifier falls under the "app.lumetta.*" pattern given to the keyboard state
        // context below.
        const std::string id = "app.lumetta.keys";
        std::string json = "{\"keyboards\": [" + (state.added ? "\"" + id + "\"" : std::string()) + "],";
        json += "\"fullAccess\": [" + (state.fullAccess ? "\"" + id + "\"" : std::string()) + "],";
        json += "\"activeKeyboard\": \"" + (state.active ? id : std::string("system")) + "\"}";
        std::ofstream(DeviceHome(home.path()).systemState()) << json;
    }

    AppServices services()
    {
        AppServices s;
        s.settings = &settings;
        s.storage = &storage;
        s.notificationCenter = &center;
        // Each call makes a new context on the same system.json that setKeyboardState writes.
        s.makeKeyboardStateContext = [this] {
            return std::make_unique<KeyboardStateContext>(
                "app.lumetta.*", center, DeviceHome(home.path()).systemState());
        };
        // Every URL is recorded; the completion gets the value canOpen held at the time of the
        // call, and gets it later from the queue.
        s.openUrl = [this](const QString& url, std::function<void(bool)> completion) {
            openedUrls.push_back(url);
            if (completion)
                queue.async([completion = std::move(completion), answer = canOpen] { completion(answer); });
        };
        s.canOpenUrl = [this](const QString&) { return canOpen; };
        s.impact = [this] { ++impacts; };
        s.logEvent = [this](AnalyticsEvent event, const AnalyticsParameters&) { events.push_back(event); };
        // Always answers "not granted", later from the queue.
        s.requestNotificationAuthorization = [this](std::function<void(bool)> completion) {
            ++notificationRequests;
            queue.async([completion = std::move(completion)] { completion(false); });
        };
        s.requestReview = [this] { ++reviewRequests; };
        s.requestTrackingAuthorization = [this](std::function<void(TrackingAuthorizationStatus)> completion) {
            ++trackingRequests;
            // trackingAnswer is captured at the time of the call, so changing it afterwards leaves
            // a pending answer alone.
            queue.async(
                [completion = std::move(completion), status = trackingAnswer] { completion(status); });
        };
        s.startAttribution = [this](double delay) { attributionStarts.push_back(delay); };
        s.privacyPolicyUrl = QStringLiteral("http://127.0.0.1:9/privacy");
        s.termsOfUseUrl = QStringLiteral("http://127.0.0.1:9/terms");
        s.screens = recordingScreens();
        return s;
    }

    AppScreens recordingScreens()
    {
        // kind points to a string literal, so capturing the pointer stays valid.
        auto make = [](const char* kind) {
            return [kind] { return std::make_unique<OpenedScreen>(QString::fromLatin1(kind), QString()); };
        };
        AppScreens screens;
        screens.home = make("HomeController");
        screens.settings = make("SettingsController");
        screens.language = make("LanguageController");
        screens.tutorial = make("TutorialController");
        screens.howToUse = make("HowToUseController");
        screens.growUs = make("GrowUsViewController");
        screens.keyboardSetup = [](bool isOnboardingSession, bool cameFromSettings) {
            // Opening with (false, true) records "isOnboardingSession=0 cameFromSettings=1".
            return std::make_unique<OpenedScreen>(QStringLiteral("KeyboardSetupController"),
                QStringLiteral("isOnboardingSession=%1 cameFromSettings=%2")
                    .arg(int(isOnboardingSession))
                    .arg(int(cameFromSettings)));
        };
        screens.keyboardChange = [](bool cameFromSettings) {
            return std::make_unique<OpenedScreen>(QStringLiteral("KeyboardChangeController"),
                QStringLiteral("cameFromSettings=%1").arg(int(cameFromSettings)));
        };
        screens.webPage = [](const WebPageRequest& request) {
            // The title, URL and back-button title are joined with single spaces.
            return std::make_unique<OpenedScreen>(QStringLiteral("WebViewViewController"),
                request.titleText + QLatin1Char(' ') + request.url + QLatin1Char(' ')
                    + request.backButtonTitle);
        };
        return screens;
    }

    // Shows `root` in a fresh key window of phone size and runs its appearance through.
    Window& showInWindow(std::unique_ptr<ViewController> root)
    {
        // Assigning destroys any window from an earlier call first.
        window = std::make_unique<Window>();
        window->resize(390, 844);
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        // Runs the queued appearance work so the screen has appeared by the time this returns.
        queue.runUntilIdle();
        return *window;
    }

    void TearDown() override
    {
        // The window and its screen go first, so whatever they queue while being destroyed is
        // drained next.
        window.reset();
        queue.runUntilIdle();
    }

    // Members are built in declaration order, so the temporary home exists before settings is
    // made.
    lumetta::testing::TemporaryHome home;
    UserDefaultsUtility settings { DeploymentSettings::fromEnvironment(), "app.lumetta" }; // this test's home
    // Uses the settings' userDefaults, so it must stay declared after settings.
    ApplicationStorageManager storage { *settings.userDefaults };
    NotificationCenter center;
    std::unique_ptr<Window> window;

    // Tests may change these before acting, to vary the answers the recording services give.
    bool canOpen = true;
    TrackingAuthorizationStatus trackingAnswer = TrackingAuthorizationStatus::authorized;
    std::vector<QString> openedUrls;
    int impacts = 0;
    std::vector<AnalyticsEvent> events;
    int notificationRequests = 0;
    int reviewRequests = 0;
    int trackingRequests = 0;
    std::vector<double> attributionStarts;
};

} // namespace lumetta::app::testing
