#pragma once

#include "state/remoteconfig/RemoteConfigData.h"
#include "state/settings/Setting.h"

#include <optional>

namespace lumetta {

// Where both programs keep the last remote configuration: the shared settings suite's
// "remoteConfigData", absent until the manager stores a record. Read and write it with
// UserDefaultsUtility::value and setValue; the settings store itself knows nothing of the record.
inline const Setting<std::optional<RemoteConfigData>> remoteConfigDataSetting { "remoteConfigData",
    std::nullopt };

} // namespace lumetta
