/*
 * Builds and parses the JSON carried by the API: the failure envelope, decoders that turn a JSON
 * object into typed requests, and the remote-configuration document that lists the endpoint URLs
 * with the access token and the keyboard colour theme. Decoders stop at the first missing or
 * mistyped member and return its DecodingError. remoteConfigDocument composes endpointTable and
 * keyboardColors into one document.
 */
#include "backend/server/WireFormat.h"

#include "platform/remoteconfig/RemoteConfigDocument.h"

#include <array>
#include <utility>

namespace lumetta::wire {

Json failure(std::string_view responseMessage)
{
    // A failure envelope carries success false, the message and no data.
    return BaseResponseModel<std::string> { false, std::string(responseMessage), std::nullopt }.encode();
}

Decoded<SuggestedApp> SuggestedApp::decode(const Json& json)
{
    // Members are read in the order name, bundleId, iconURL, so only the first missing or mistyped
    // one is reported.
    auto name = requiredMember<std::string>(json, "name");
    if (!name)
        return std::unexpected(name.error());
    auto bundleId = requiredMember<std::string>(json, "bundleId");
    if (!bundleId)
        return std::unexpected(bundleId.error());
    auto iconURL = requiredMember<std::string>(json, "iconURL");
    if (!iconURL)
        return std::unexpected(iconURL.error());
    return SuggestedApp { std::move(*name), std::move(*bundleId), std::move(*iconURL) };
}

Json SuggestedApp::encode() const
{
    return Json { { "name", name }, { "bundleId", bundleId }, { "iconURL", iconURL } };
}

namespace {
// An absent member yields `fallback`; an error from optionalMember is passed on unchanged.
template <class T> Decoded<T> withDefault(const Json& json, std::string_view key, T fallback)
{
    auto value = optionalMember<T>(json, key);
    if (!value)
        return std::unexpected(value.error());
    return value->value_or(std::move(fallback));
}

// The message names the JSON kind actually found, through jsonKindName.
DecodingError notAnObject(const Json& json)
{
    return DecodingError { "Expected a JSON object but found " + jsonKindName(json) + "." };
}
} // namespace

Decoded<CategoryRequest> CategoryRequest::decode(const Json& json)
{
    if (!json.is_object())
        return std::unexpected(notAnObject(json));
    // A request without the language member gets "en".
    auto language = withDefault<std::string>(json, languageKey, "en");
    if (!language)
        return std::unexpected(language.error());
    return CategoryRequest { *language };
}

Decoded<SuggestionRequest> SuggestionRequest::decode(const Json& json)
{
    if (!json.is_object())
        return std::unexpected(notAnObject(json));
    auto language = withDefault<std::string>(json, languageKey, "en");
    if (!language)
        return std::unexpected(language.error());
    // Category and text are required; language falls back to "en" and the user identifier to an
    // empty string.
    auto category = requiredMember<std::string>(json, categoryKey);
    if (!category)
        return std::unexpected(category.error());
    auto text = requiredMember<std::string>(json, textKey);
    if (!text)
        return std::unexpected(text.error());
    auto userId = withDefault<std::string>(json, userIdKey, "");
    if (!userId)
        return std::unexpected(userId.error());
    return SuggestionRequest { *language, *category, *text, *userId };
}

std::vector<ApiEndpointsModel> endpointTable(
    std::string_view baseUrl, std::string_view tokenKey, std::string_view token)
{
    // Each row maps an endpoint to its path; the table gets one entry per row, in this order.
    constexpr std::array<std::pair<EndPoints, std::string_view>, 4> rows { {
        { EndPoints::lustrel, "/lustrel_result_v2" },
        { EndPoints::category, "/category" },
        { EndPoints::userCreation, "/user_creation" },
        { EndPoints::suggestedApps, "/suggested_apps" },
    } };
    std::vector<ApiEndpointsModel> table;
    table.reserve(rows.size());
    for (const auto& [key, path] : rows)
        table.push_back(ApiEndpointsModel {
            key, std::string(baseUrl) + std::string(path), std::string(tokenKey), std::string(token) });
    return table;
}

KeyboardColorsResponseModel keyboardColors()
{
    // The built-in theme, with a visible accent border on the selected chip and suggestion.
    KeyboardColorsResponseModel::Items light;
    // The light theme repeats one accent, 037AFF, for the selected borders, the button background
    // and the highlighted suggestion text.
    light.keyboardBackgroundPrimary = "CED0D5";
    light.keyboardBackgroundSecondry = "ABB0BA";
    light.keyboardLabelPrimary = "000000";
    light.keyboardCategoryBackgroundUnSelected = "CED0D5";
    light.keyboardCategoryBackgroundSelected = "FCFCFE";
    light.keyboardCategorySelectedBorder = "037AFF";
    light.keyboardSuggestionSelectedBorder = "037AFF";
    light.keyboardButtonTitleColor = "FFFFFF";
    light.keyboardButtonBackgroundColor = "037AFF";
    light.keyboardToolbarButtonBackground = "ABB0BA";
    light.keyboardToolbarButtonTitle = "000000";
    light.keyboardOpenKeyboardButtonbackgroundColor = "ABB0BA";
    light.keyboardOpenKeyboardButtonShadowColor = "000000";
    light.keyboardSuggestionTextColor = "000000";
    light.keyboardSuggestionTextHighlightedColor = "037AFF";

    KeyboardColorsResponseModel::Items dark;
    // The dark theme uses its own accent, 0A84FF, for borders and highlighted text, but keeps
    // 037AFF for the button background.
    dark.keyboardBackgroundPrimary = "313131";
    dark.keyboardBackgroundSecondry = "4A4A4A";
    dark.keyboardLabelPrimary = "FFFFFF";
    dark.keyboardCategoryBackgroundUnSelected = "606060";
    dark.keyboardCategoryBackgroundSelected = "808080";
    dark.keyboardCategorySelectedBorder = "0A84FF";
    dark.keyboardSuggestionSelectedBorder = "0A84FF";
    dark.keyboardButtonTitleColor = "FFFFFF";
    dark.keyboardButtonBackgroundColor = "037AFF";
    dark.keyboardToolbarButtonBackground = "#6F6F6F";
    dark.keyboardToolbarButtonTitle = "FFFFFF";
    dark.keyboardOpenKeyboardButtonbackgroundColor = "818181";
    dark.keyboardOpenKeyboardButtonShadowColor = "000000";
    dark.keyboardSuggestionTextColor = "FFFFFF";
    dark.keyboardSuggestionTextHighlightedColor = "0A84FF";
    return KeyboardColorsResponseModel { std::move(light), std::move(dark) };
}

std::string remoteConfigDocument(std::string_view baseUrl, std::string_view tokenKey, std::string_view token)
{
    // Each section is passed as dumped JSON text rather than as a Json value.
    return encodeRemoteConfigDocument({
        { "api_info", dumpJson(encodeJson(endpointTable(baseUrl, tokenKey, token))) },
        { "keyboard_colors", dumpJson(keyboardColors().encode()) },
    });
}

} // namespace lumetta::wire
