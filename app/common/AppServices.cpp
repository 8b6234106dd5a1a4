/*
 * Builds the process's AppServices once, filling each handle from the platform's shared
 * singletons. shared() makes the object on first use, reads the deployment settings for the
 * keyboard pattern and the policy URLs, and lets addDevicePrompts wire the device prompts.
 * Platform tracking answers pass through appStatus into the application's own enum.
 * startAttribution and screens are left unset here for the application to fill.
 */
#include "app/common/AppServices.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/device/DevicePrompts.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/typing/UrlRouter.h"
#include "shared/analytics/HapticsManager.h"
#include "state/settings/ApplicationStorageManager.h"
#include "state/settings/UserDefaultsUtility.h"

namespace lumetta::app {
namespace {

// Each platform status maps to the application status of the same name; notDetermined, and any
// value outside the listed cases, falls through to notDetermined after the switch.
TrackingAuthorizationStatus appStatus(lumetta::TrackingAuthorizationStatus status)
{
    switch (status) {
    case lumetta::TrackingAuthorizationStatus::authorized:
        return TrackingAuthorizationStatus::authorized;
    case lumetta::TrackingAuthorizationStatus::denied:
        return TrackingAuthorizationStatus::denied;
    case lumetta::TrackingAuthorizationStatus::restricted:
        return TrackingAuthorizationStatus::restricted;
    case lumetta::TrackingAuthorizationStatus::notDetermined:
        break;
    }
    return TrackingAuthorizationStatus::notDetermined;
}

// The device's prompts, as the platform gives them.
void addDevicePrompts(AppServices& services)
{
    // Asks for alert, badge and sound; the wrapper checks the completion before calling it, so an
    // empty completion is allowed.
    services.requestNotificationAuthorization = [](std::function<void(bool)> completion) {
        DevicePrompts::shared().requestNotificationAuthorization(
            { NotificationOption::alert, NotificationOption::badge, NotificationOption::sound },
            [completion = std::move(completion)](bool granted) {
                if (completion)
                    completion(granted);
            });
    };
    services.requestReview = [] { DevicePrompts::shared().requestReview(); };
    // The answer is converted through appStatus before it reaches the completion.
    services.requestTrackingAuthorization = [](std::function<void(TrackingAuthorizationStatus)> completion) {
        DevicePrompts::shared().requestTrackingAuthorization(
            [completion = std::move(completion)](lumetta::TrackingAuthorizationStatus status) {
                if (completion)
                    completion(appStatus(status));
            });
    };
    // startAttribution is wired by the application (startup/AppWiring.h): its delegate is the
    // application delegate.
}

} // namespace

AppServices& AppServices::shared()
{
    // A function-local static, so its initialiser runs once, even when several threads call
    // shared() first at the same time.
    static AppServices* services = [] {
        const DeploymentSettings& deployment = DeploymentSettings::current();
        auto* made = new AppServices; // lives for the process, like the application object
        made->settings = &UserDefaultsUtility::userDefaultsManager();
        made->storage = &ApplicationStorageManager::shared();
        made->notificationCenter = &NotificationCenter::defaultCenter();
        // The pattern is computed once, here: a bundle identifier of "app.lumetta" gives
        // "app.lumetta.*".
        made->makeKeyboardStateContext = [pattern = deployment.appBundleId + ".*"] {
            // Each call makes a new context, so the keyboard's state is read afresh.
            return std::make_unique<KeyboardStateContext>(pattern, NotificationCenter::defaultCenter());
        };
        made->openUrl = [](const QString& url, std::function<void(bool)> completion) {
            UrlRouter::shared().open(url, std::move(completion));
        };
        made->canOpenUrl = [](const QString& url) { return UrlRouter::shared().canOpen(url); };
        made->impact = [] { HapticsManager::shared().impact(); };
        made->logEvent = [](AnalyticsEvent event, const AnalyticsParameters& parameters) {
            AnalyticsManager::shared().log(event, parameters);
        };
        // Both policy URLs are copied when the services are made.
        made->privacyPolicyUrl = QString::fromStdString(deployment.privacyUrl);
        made->termsOfUseUrl = QString::fromStdString(deployment.termsUrl);
        addDevicePrompts(*made);
        return made;
    }();
    return *services;
}

} // namespace lumetta::app
