// The process's manager, over the shared settings store.
#include "platform/config/DeploymentSettings.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/settings/UserDefaultsUtility.h"

namespace lumetta {

RemoteConfigManager& RemoteConfigManager::shared()
{
    static RemoteConfigManager* const instance = [] {
        const auto& settings = DeploymentSettings::current();
        // The client keeps its sets in the folder of the same program the settings store serves.
        RemoteConfig::configureDefaultInstance(UserDefaultsUtility::currentBundleId());
        RemoteConfigRecordStore store {
            [] { return UserDefaultsUtility::userDefaultsManager().remoteConfigData(); },
            // A failed write leaves the previous record, which the read-back after it then finds.
            [](const RemoteConfigData& record) {
                (void)UserDefaultsUtility::userDefaultsManager().setRemoteConfigData(record);
            },
        };
        // Never destroyed: fetches may still be running while the process exits.
        return new RemoteConfigManager(RemoteConfig::defaultInstance(), std::move(store),
            RemoteConfigData::builtInDefault(settings.backendHost, settings.accessToken));
    }();
    return *instance;
}

} // namespace lumetta
