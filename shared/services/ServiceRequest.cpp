/*
 * Helpers the service operations share. They read the endpoint row, language and user identifier
 * from storage and turn a row into a URL and headers, with empty text standing in for anything
 * missing.
 */
#include "shared/services/ServiceRequest.h"

#include "platform/http/ParameterEncoding.h"
#include "platform/http/Url.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"

namespace lumetta {

std::optional<ApiEndpointsModel> endpointRow(const UserDefaultsUtility& settings, EndPoints key)
{
    const auto record = settings.value(remoteConfigDataSetting);
    if (!record || !record->apiInfo)
        return std::nullopt;
    // A row with no key never equals `key`, so it is skipped, and the first matching row wins.
    for (const auto& row : *record->apiInfo) {
        if (row.key == key)
            return row;
    }
    return std::nullopt;
}

std::string endpointUrl(const std::optional<ApiEndpointsModel>& row)
{
    return row ? row->url.value_or("") : "";
}

HeaderList serviceHeaders(const std::optional<ApiEndpointsModel>& row)
{
    HeaderList headers { { "accept", "application/json" }, { "Content-Type", "application/json" } };
    headers.add(row ? row->tokenKey.value_or("") : "", row ? row->token.value_or("") : "");
    return headers;
}

std::string requestLanguage(const UserDefaultsUtility& settings)
{
    return settings.persistedLocaleId().value_or("en");
}

std::string requestUserId(const KeychainManager& keychain)
{
    return keychain.read(KeychainKey::userId).value_or("");
}

std::string userCreationUrl(std::string_view url, std::string_view userId)
{
    const auto parsed = Url::parse(url);
    if (!parsed)
        return "";
    const std::string& text = parsed->text();
    const auto fragmentStart = text.find('#');
    const std::string fragment = fragmentStart == std::string::npos ? "" : text.substr(fragmentStart);
    std::string base = text.substr(0, fragmentStart);
    if (const auto queryStart = base.find('?'); queryStart != std::string::npos)
        base.erase(queryStart);
    return base + "?user_id=" + escapeQueryComponent(userId) + fragment;
}

} // namespace lumetta
