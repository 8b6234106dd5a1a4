#include "shared/services/ServiceEnvironment.h"

#include "PalloApi/Pallo.h"
#include "shared/keychain/KeychainManager.h"
#include "shared/settings/UserDefaultsUtility.h"

namespace lumetta {

ServiceEnvironment ServiceEnvironment::shared()
{
    return { UserDefaultsUtility::userDefaultsManager(), KeychainManager::shared(), Pallo::shared() };
}

} // namespace lumetta
