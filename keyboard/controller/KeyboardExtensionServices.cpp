#include "keyboard/controller/KeyboardExtensionServices.h"

#include "keyboard/icons/ImageLoader.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/analytics/AttributionStart.h"
#include "shared/reachability/NetworkManager.h"
#include "shared/remoteconfig/RemoteConfigManager.h"
#include "shared/services/KeyboardApiService.h"
#include "shared/settings/UserDefaultsUtility.h"

namespace lumetta {

const AssistServices& AssistServices::shared()
{
    static const AssistServices services {
        .getCategories =
            [](ServiceCompletion<Categories> completion) {
                KeyboardApiService::getCategories(std::move(completion));
            },
        .getSuggestions =
            [](std::string feature, std::string text, ServiceCompletion<Suggestions> completion) {
                KeyboardApiService::getSuggestions(
                    std::move(feature), std::move(text), std::move(completion));
            },
        .pathStatus = [] { return NetworkManager::shared().monitor.currentPath().status; },
        .loadIcon = [](const std::string& url) { return ImageLoader::shared().load(url); },
    };
    return services;
}

KeyboardExtensionServices KeyboardExtensionServices::shared()
{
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
