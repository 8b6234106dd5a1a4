/*
 * Fills a LaunchServices bundle with the process's shared instances, or closures over them, and
 * runs the application's launch sequence through it, then answers notification and attribution
 * callbacks. AppDelegate keeps the bundle as its only state and calls through its slots. It skips
 * each empty closure and null pointer, except settings, which must be set because the launch reads
 * it unconditionally. The delegate should be owned by a shared_ptr, as make arranges, because
 * didFinishLaunching hands weak_from_this to the attribution client.
 */
#include "app/startup/AppDelegate.h"

#include "PalloApi/PalloApiSettings.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsServiceSettings.h"
#include "platform/analytics/CrashReporter.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/device/DevicePrompts.h"
#include "platform/json/Json.h"
#include "platform/runtime/Console.h"
#include "shared/analytics/AttributionStart.h"
#include "shared/reachability/NetworkManager.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/settings/SharedSuiteReset.h"
#include "state/settings/UserDefaultsUtility.h"

#include <cstdio>
#include <limits>

namespace lumetta::app {

LaunchServices LaunchServices::shared()
{
    LaunchServices services;
    services.settings = &UserDefaultsUtility::userDefaultsManager();
    services.device = &DevicePrompts::shared();
    services.palloApiSettings = &PalloApiSettings::shared();
    services.fetchRemoteConfig = [] { RemoteConfigManager::shared().fetchRemoteConfig(); };
    services.startReachability = [] { NetworkManager::shared().start(); };
    services.configureAnalytics = [] {
        AnalyticsClient::shared().configure();
        // Crash reporting: a record left by the last run goes out first, then this run is watched.
        const auto& deployment = DeploymentSettings::current();
        // The crash record is located by the current deployment's bundle id; the same record is
        // first sent and then installed for this run.
        const auto record = DeviceHome::current().crashRecord(deployment.appBundleId);
        CrashReporter::sendPendingReport(record, AnalyticsClient::shared());
        CrashReporter::install(record, LUMETTA_VERSION);
    };
    services.startAttribution
        = [](std::weak_ptr<AttributionDelegate> delegate) { lumetta::startAttribution(std::move(delegate)); };
    // The token is appended to the process log as an attribution pushToken event whose JSON object
    // holds the token; a failed append is reported, not thrown.
    services.setAttributionPushToken = [](const std::string& token) {
        OrderedJson parameters = OrderedJson::object();
        parameters["token"] = token;
        if (auto written
            = AnalyticsServiceSettings::processLog()->append({ "attribution", "pushToken", parameters });
            !written)
            reportEventLogFailure(written.error());
    };
    return services;
}

std::shared_ptr<AppDelegate> AppDelegate::make(LaunchServices services)
{
    // The empty Key tag is passed in, and the object is created inside a shared_ptr, so
    // weak_from_this works.
    return std::make_shared<AppDelegate>(Key {}, std::move(services));
}

AppDelegate::AppDelegate(Key, LaunchServices services)
    : services_(std::move(services))
{
}

bool AppDelegate::didFinishLaunching()
{
    // Before anything reads the shared suite; a failed reset is tried again at the next launch.
    if (auto reset
        = resetSharedSuiteAfterUpgrade(*services_.settings->userDefaults, *services_.settings->sharedSuite);
        !reset)
        std::fprintf(stderr, "Lumetta: the shared settings could not be reset after the upgrade\n");

    if (services_.startReachability)
        services_.startReachability();
    // The palette is the one step that runs whatever the bundle holds.
    DynamicColor::configureAppPalette();
    if (services_.configureAnalytics)
        services_.configureAnalytics();
    if (services_.device)
        services_.device->registerForRemoteNotifications();

    if (services_.palloApiSettings) {
        // The fetch closure is handed over before configure, so it is in place once configure has
        // run.
        services_.palloApiSettings->setRemoteConfigFetch(services_.fetchRemoteConfig);
        services_.palloApiSettings->configure();
    }

    // The attribution client starts only once attCompleted reports true, and it receives a weak
    // pointer to this delegate.
    if (services_.settings->attCompleted() && services_.startAttribution)
        services_.startAttribution(weak_from_this());
    return true;
}

SceneConfiguration AppDelegate::configurationForConnecting(const QString& sessionRole) const
{
    return { QStringLiteral("Default Configuration"), sessionRole };
}

bool AppDelegate::openUrl(const QString&) const
{
    return true;
}

bool AppDelegate::continueUserActivity() const
{
    return true;
}

NotificationPresentationOptions AppDelegate::willPresentNotification(const nlohmann::json& userInfo) const
{
    Console::print(dumpJson(userInfo));
    NotificationPresentationOptions options;
    options.banner = true;
    options.sound = true;
    return options;
}

void AppDelegate::didReceiveNotificationResponse(
    const nlohmann::json& userInfo, const std::function<void()>& completion) const
{
    Console::print(dumpJson(userInfo));
    if (completion)
        completion();
}

void AppDelegate::didReceiveRemoteNotification(const nlohmann::json& userInfo) const
{
    // Any payload that is not an object, and any delegate without a device, leave the badge alone.
    if (!userInfo.is_object() || services_.device == nullptr)
        return;
    auto badge = userInfo.find("badge");
    if (badge == userInfo.end() || !badge->is_number_integer())
        return;
    const auto delta = badge->get<std::int64_t>();
    // The range check keeps the cast to int from wrapping: 3000000000 is ignored, while negative
    // values pass and lower the badge.
    if (delta < std::numeric_limits<int>::min() || delta > std::numeric_limits<int>::max())
        return;
    if (auto added = services_.device->addToApplicationIconBadgeNumber(static_cast<int>(delta)); !added)
        std::fprintf(stderr, "Lumetta: the badge could not be changed: %s\n", added.error().c_str());
}

void AppDelegate::didRegisterForRemoteNotifications(const std::string& deviceToken)
{
    // The device has no push service of its own: its messaging client answers with the device
    // token itself as the registration token.
    messagingDidReceiveRegistrationToken(deviceToken);
}

void AppDelegate::messagingDidReceiveRegistrationToken(const std::string& token) const
{
    if (services_.setAttributionPushToken)
        services_.setAttributionPushToken(token);
}

// Attribution updates are accepted and ignored.
void AppDelegate::attributionChanged(const OrderedJson&) { }

} // namespace lumetta::app
