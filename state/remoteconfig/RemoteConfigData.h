#pragma once

#include "shared/services/ApiEndpointsModel.h"
#include "state/remoteconfig/KeyboardColorsResponseModel.h"

#include <optional>
#include <vector>

namespace lumetta {

// The remote-configuration record kept in the shared suite under "remoteConfigData": the
// endpoint table and the keyboard colours. Absent fields are left out of the JSON.
struct RemoteConfigData {
    std::optional<std::vector<ApiEndpointsModel>> apiInfo;
    std::optional<KeyboardColorsResponseModel> keyboardColors;

    static Decoded<RemoteConfigData> decode(const Json& json);
    Json encode() const;
    bool operator==(const RemoteConfigData&) const = default;

    // The record stored before anything was fetched: the built-in endpoint table, no colours.
    static RemoteConfigData builtInDefault(const std::string& backendHost, const std::string& accessToken);
};

} // namespace lumetta
