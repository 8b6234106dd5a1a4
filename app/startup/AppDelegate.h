#pragma once

#include "platform/analytics/AttributionClient.h"

#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta {
class DevicePrompts;
class KeyValueSuite;
class PalloApiSettings;
class UserDefaultsUtility;
} // namespace lumetta

namespace lumetta::app {

// What the launch sequence reaches. shared() gives the process's instances; tests build their own
// over a temporary device home. Pointed-to objects outlive the application delegate.
struct LaunchServices {
    const UserDefaultsUtility* settings = nullptr; // both suites; attCompleted
    DevicePrompts* device = nullptr; // icon badge, remote-notification registration
    PalloApiSettings* palloApiSettings = nullptr;
    // One remote-configuration fetch whose closures do nothing (RemoteConfigManager).
    std::function<void()> fetchRemoteConfig;
    std::function<void()> startReachability;
    std::function<void()> configureAnalytics; // analytics and crash reporting
    // The install-attribution client's start, with its delegate.
    std::function<void(std::weak_ptr<AttributionDelegate>)> startAttribution;
    // The attribution client's push token (from the messaging client).
    std::function<void(const std::string& token)> setAttributionPushToken;

    static LaunchServices shared();
};

// How a notification that arrives in the foreground is shown.
struct NotificationPresentationOptions {
    bool banner = false;
    bool sound = false;
    bool badge = false;
    bool list = false;
    bool operator==(const NotificationPresentationOptions&) const = default;
};

// What a scene session is connected with.
struct SceneConfiguration {
    QString name;
    QString sessionRole;
};

// The application delegate: runs the launch sequence and answers the notification centre, the
// remote-notification messaging client and the install-attribution client. It holds no state of
// its own; it is shared because the attribution client holds its delegate weakly.
//
// Main thread. Failures of the steps are not reported: each client goes on with what it has.
class AppDelegate final : public AttributionDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    static std::shared_ptr<AppDelegate> make(LaunchServices services);

    // The launch sequence, in this order: the shared suite's reset after an upgrade, the
    // reachability monitor, the palette, analytics and crash reporting, the notification
    // delegates and remote-notification registration, the request library's settings (whose
    // status-code handler fetches the remote configuration again after a failed backend
    // request), and the attribution client when attCompleted. Returns true.
    bool didFinishLaunching();

    SceneConfiguration configurationForConnecting(const QString& sessionRole) const;
    // Links are the scene's: both return true and do nothing else.
    bool openUrl(const QString& url) const;
    bool continueUserActivity() const;

    // User-notification centre: a notification arriving in the foreground is printed to the
    // console and shown with a banner and sound; a response is printed and completed at once.
    NotificationPresentationOptions willPresentNotification(const nlohmann::json& userInfo) const;
    void didReceiveNotificationResponse(
        const nlohmann::json& userInfo, const std::function<void()>& completion) const;
    // A remote notification whose payload holds an integer "badge" adds it to the icon's badge.
    void didReceiveRemoteNotification(const nlohmann::json& userInfo) const;

    // The device token goes to the messaging client, whose registration token goes to the
    // attribution client.
    void didRegisterForRemoteNotifications(const std::string& deviceToken);
    void messagingDidReceiveRegistrationToken(const std::string& token) const;

    // The attribution client's news is not used.
    void attributionChanged(const OrderedJson& attribution) override;

    struct Key { };
    AppDelegate(Key, LaunchServices services);

private:
    LaunchServices services_;
};

} // namespace lumetta::app
