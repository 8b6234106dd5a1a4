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
        // Never destroyed: fetches may still be running while the process exits.
        return new RemoteConfigManager(RemoteConfig::defaultInstance(),
            RemoteConfigRecordStore::in(UserDefaultsUtility::userDefaultsManager()),
            RemoteConfigData::builtInDefault(settings.backendHost, settings.accessToken));
    }();
    return *instance;
}

} // namespace lumetta
