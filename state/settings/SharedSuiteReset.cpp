#include "state/settings/SharedSuiteReset.h"

#include "state/settings/UserDefaultsUtility.h"

namespace lumetta {

StorageResult<bool> resetSharedSuiteAfterUpgrade(KeyValueSuite& standardSuite, KeyValueSuite& sharedSuite)
{
    auto marker = standardSuite.value(v2MigrationKey);
    if (!marker)
        return std::unexpected(marker.error());
    if (marker->has_value())
        return false;
    // One statement instead of listing the keys and removing each: a key the keyboard writes in
    // between cannot slip through.
    if (auto cleared = sharedSuite.removeAll(); !cleared)
        return std::unexpected(cleared.error());
    if (auto marked = standardSuite.setBool(v2MigrationKey, true); !marked)
        return std::unexpected(marked.error());
    return true;
}

StorageResult<bool> resetSharedSuiteAfterUpgrade()
{
    const auto& settings = UserDefaultsUtility::userDefaultsManager();
    return resetSharedSuiteAfterUpgrade(*settings.userDefaults, *settings.sharedSuite);
}

} // namespace lumetta
