/*
 * Assembles the production KeyboardExtensionServices from the process's shared instances. Settings
 * and the notification centre are held as pointers, and the assistant's services are copied from
 * AssistServices::shared(). Lambdas forward the deferred start-up calls and event logging to their
 * singletons.
 */
#include "keyboard/controller/KeyboardExtensionServices.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/analytics/AttributionStart.h"
#include "shared/reachability/NetworkManager.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/settings/UserDefaultsUtility.h"

namespace lumetta {

KeyboardExtensionServices KeyboardExtensionServices::shared()
{
    // Unlike AssistServices::shared(), this builds a new value on every call, and each lambda
    // looks up its singleton only when invoked.
    return KeyboardExtensionServices {
        .settings = &UserDefaultsUtility::userDefaultsManager(),
        .notificationCenter = &NotificationCenter::defaultCenter(),
        .assist = AssistServices::shared(),
        .startAttribution
        = [](std::weak_ptr<AttributionDelegate> delegate) { lumetta::startAttribution(std::move(delegate)); },
        .configureAnalytics = [] { AnalyticsClient::shared().configure(); },
        .fetchRemoteConfig = [] { RemoteConfigManager::shared().fetchRemoteConfig(); },
        .startNetworkMonitor = [] { NetworkManager::shared().start(); },
        .logEvent
        = [](AnalyticsEvent event,
              const AnalyticsParameters& parameters) { AnalyticsManager::shared().log(event, parameters); },
    };
}

} // namespace lumetta
