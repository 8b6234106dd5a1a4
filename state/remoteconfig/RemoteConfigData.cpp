/*
 * Converts the remote-configuration record to and from JSON one optional field at a time, and
 * builds the default record, which holds only the built-in endpoint table.
 */
#include "state/remoteconfig/RemoteConfigData.h"

namespace lumetta {

Decoded<RemoteConfigData> RemoteConfigData::decode(const Json& json)
{
    auto apiInfo = optionalMember<std::vector<ApiEndpointsModel>>(json, "apiInfo");
    // A field that is present but does not decode fails the whole record instead of being dropped.
    if (!apiInfo)
        return std::unexpected(apiInfo.error());
    auto colors = optionalMember<KeyboardColorsResponseModel>(json, "keyboardColors");
    if (!colors)
        return std::unexpected(colors.error());
    return RemoteConfigData { std::move(*apiInfo), std::move(*colors) };
}

Json RemoteConfigData::encode() const
{
    Json json = Json::object();
    encodeMember(json, "apiInfo", apiInfo);
    encodeMember(json, "keyboardColors", keyboardColors);
    return json;
}

RemoteConfigData RemoteConfigData::builtInDefault(
    const std::string& backendHost, const std::string& accessToken)
{
    return RemoteConfigData { defaultEndpointTable(backendHost, accessToken), std::nullopt };
}

} // namespace lumetta
