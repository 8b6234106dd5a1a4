/*
 * Bundles the process-wide settings store, keychain and request facade for service calls that are
 * given no environment.
 */
#include "shared/services/ServiceEnvironment.h"

#include "PalloApi/Pallo.h"
#include "state/keychain/KeychainManager.h"
#include "state/settings/UserDefaultsUtility.h"

namespace lumetta {

ServiceEnvironment ServiceEnvironment::shared()
{
    return { UserDefaultsUtility::userDefaultsManager(), KeychainManager::shared(), Pallo::shared() };
}

} // namespace lumetta
