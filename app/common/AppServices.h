#pragma once

#include "app/common/AppScreens.h"
#include "platform/typing/KeyboardStateContext.h"
#include "shared/analytics/AnalyticsManager.h"

#include <QString>
#include <functional>
#include <memory>

namespace lumetta {
class ApplicationStorageManager;
class NotificationCenter;
class UserDefaultsUtility;
} // namespace lumetta

namespace lumetta::app {

// The answer of the device's tracking-authorization prompt.
enum class TrackingAuthorizationStatus { notDetermined, restricted, denied, authorized };

// Everything a screen of the companion application reaches outside itself: the settings store,
// the first-run flags, the notification centre it observes, the keyboard's state, URL opening,
// tap feedback, analytics, the device's prompts, the policy pages, and the screens it may open.
//
// The application uses shared() (the process's instances; its `screens` are wired by startup/);
// tests build their own over a temporary device home. Pointed-to objects outlive every screen.
// Copy it freely: every member is a handle. Main thread.
struct AppServices {
    const UserDefaultsUtility* settings = nullptr; // shared and standard suites
    ApplicationStorageManager* storage = nullptr; // first-run flags of the standard suite
    NotificationCenter* notificationCenter = nullptr; // foreground and keyboard notifications

    // A fresh state context for the keyboard extension's bundle identifier pattern.
    std::function<std::unique_ptr<KeyboardStateContext>()> makeKeyboardStateContext;

    // Opens a URL the way the phone would (deep links, the phone's Settings page); the
    // completion, when given, says whether something opened it.
    std::function<void(const QString& url, std::function<void(bool opened)> completion)> openUrl;
    std::function<bool(const QString& url)> canOpenUrl;

    std::function<void()> impact; // one medium impact haptic
    std::function<void(AnalyticsEvent, const AnalyticsParameters&)> logEvent;

    // The device's prompts. Each answers once, on the main thread, never inside the call.
    std::function<void(std::function<void(bool granted)>)> requestNotificationAuthorization;
    std::function<void()> requestReview;
    std::function<void(std::function<void(TrackingAuthorizationStatus)>)> requestTrackingAuthorization;
    // Starts the install-attribution client as at launch; the argument is the tracking-consent
    // delay in seconds (0 for none).
    std::function<void(double trackingConsentDelaySeconds)> startAttribution;

    QString privacyPolicyUrl;
    QString termsOfUseUrl;

    AppScreens screens;

    // The process's services, made once from the process's shared instances. `screens` stays
    // empty until the application wires them (startup/).
    static AppServices& shared();
};

} // namespace lumetta::app
