/*
 * Converts one endpoint-table row to and from JSON, and builds the built-in table, where each row
 * joins the backend host with a fixed path and carries the same access header.
 */
#include "shared/services/ApiEndpointsModel.h"

namespace lumetta {

Decoded<ApiEndpointsModel> ApiEndpointsModel::decode(const Json& json)
{
    // Members are checked in the order key, url, tokenKey, token. The first present member of the
    // wrong type, or a key that is not a coded form, fails the whole row.
    auto key = optionalMember<EndPoints>(json, "key");
    if (!key)
        return std::unexpected(key.error());
    auto url = optionalMember<std::string>(json, "url");
    if (!url)
        return std::unexpected(url.error());
    auto tokenKey = optionalMember<std::string>(json, "tokenKey");
    if (!tokenKey)
        return std::unexpected(tokenKey.error());
    auto token = optionalMember<std::string>(json, "token");
    if (!token)
        return std::unexpected(token.error());
    return ApiEndpointsModel { *key, *url, *tokenKey, *token };
}

Json ApiEndpointsModel::encode() const
{
    Json json = Json::object();
    encodeMember(json, "key", key);
    encodeMember(json, "url", url);
    encodeMember(json, "tokenKey", tokenKey);
    encodeMember(json, "token", token);
    return json;
}

std::vector<ApiEndpointsModel> defaultEndpointTable(
    const std::string& backendHost, const std::string& accessToken)
{
    const std::string base = "https://" + backendHost;
    auto row = [&](EndPoints key, const char* path) {
        return ApiEndpointsModel { key, base + path, std::string("access-token"), accessToken };
    };
    return {
        row(EndPoints::lustrel, "/lustrel_result_v2"),
        row(EndPoints::category, "/category"),
        row(EndPoints::userCreation, "/user_creation"),
        row(EndPoints::suggestedApps, "/suggested_apps"),
    };
}

} // namespace lumetta
