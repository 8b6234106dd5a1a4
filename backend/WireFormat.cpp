/*
 * Builds and reads the JSON the backend exchanges with clients. Responses are wrapped by
 * envelope(), and each item type supplies its own encode(). The request decoders first check that
 * the body is an object, then read members in a fixed order and return the first member error as
 * the unexpected value. The endpoint table and the two colour themes are built separately, then
 * embedded by remoteConfigDocument as serialized JSON text inside string members rather than as
 * nested objects.
 */
#include "backend/WireFormat.h"

#include <array>
#include <utility>

namespace lumetta::wire {

Json envelope(bool result, std::string_view responseMessage, Json data)
{
    Json out = Json::object();
    out["result"] = result;
    out["responseMessage"] = std::string(responseMessage);
    out["data"] = std::move(data);
    return out;
}

Json CategoryItem::encode() const
{
    return Json { { "feature", feature }, { "name", name }, { "iconURL", iconURL } };
}

Json SuggestionItem::encode() const
{
    return Json { { "response", response }, { "match", match } };
}

Json SuggestedApp::encode() const
{
    return Json { { "name", name }, { "bundleId", bundleId }, { "iconURL", iconURL } };
}

namespace {
// An error from optionalMember is passed on unchanged, and an empty optional becomes `fallback`.
template <class T> Decoded<T> withDefault(const Json& json, std::string_view key, T fallback)
{
    auto value = optionalMember<T>(json, key);
    if (!value)
        return std::unexpected(value.error());
    return value->value_or(std::move(fallback));
}

DecodingError notAnObject(const Json& json)
{
    return DecodingError { "Expected a JSON object but found " + jsonKindName(json) + "." };
}
} // namespace

Decoded<CategoryRequest> CategoryRequest::decode(const Json& json)
{
    // A non-object body is rejected before any member is read, and the message names its JSON
    // kind.
    if (!json.is_object())
        return std::unexpected(notAnObject(json));
    auto language = withDefault<std::string>(json, languageKey, "en");
    if (!language)
        return std::unexpected(language.error());
    return CategoryRequest { *language };
}

Decoded<SuggestionRequest> SuggestionRequest::decode(const Json& json)
{
    if (!json.is_object())
        return std::unexpected(notAnObject(json));
    // Members are checked in this order, so a body lacking both category and text reports only
    // category.
    auto language = withDefault<std::string>(json, languageKey, "en");
    if (!language)
        return std::unexpected(language.error());
    auto category = requiredMember<std::string>(json, categoryKey);
    if (!category)
        return std::unexpected(category.error());
    auto text = requiredMember<std::string>(json, textKey);
    if (!text)
        return std::unexpected(text.error());
    // A missing user_id decodes to the empty string.
    auto userId = withDefault<std::string>(json, userIdKey, "");
    if (!userId)
        return std::unexpected(userId.error());
    return SuggestionRequest { *language, *category, *text, *userId };
}

Json endpointTable(std::string_view baseUrl, std::string_view tokenKey, std::string_view token)
{
    // Coded keys: the suggestion operation travels as "textLustrel".
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> rows { {
        { "textLustrel", "/lustrel_result_v2" },
        { "category", "/category" },
        { "userCreation", "/user_creation" },
        { "suggestedApps", "/suggested_apps" },
    } };
    Json table = Json::array();
    // Every row carries the same tokenKey and token. The url joins baseUrl and the path with no
    // separator, so a trailing slash on baseUrl would put two slashes in every url.
    for (const auto& [key, path] : rows) {
        table.push_back(
            Json { { "key", std::string(key) }, { "url", std::string(baseUrl) + std::string(path) },
                { "tokenKey", std::string(tokenKey) }, { "token", std::string(token) } });
    }
    return table;
}

// Both themes set the same fifteen keys, and a key added to one theme is not filled in for the
// other.
Json keyboardColors()
{
    // The built-in theme, with a visible accent border on the selected chip and suggestion.
    Json light = Json::object();
    light["keyboardBackgroundPrimary"] = "CED0D5";
    light["keyboardBackgroundSecondry"] = "ABB0BA";
    light["keyboardLabelPrimary"] = "000000";
    light["keyboardCategoryBackgroundUnSelected"] = "CED0D5";
    light["keyboardCategoryBackgroundSelected"] = "FCFCFE";
    light["keyboardCategorySelectedBorder"] = "037AFF";
    light["keyboardSuggestionSelectedBorder"] = "037AFF";
    light["keyboardButtonTitleColor"] = "FFFFFF";
    light["keyboardButtonBackgroundColor"] = "037AFF";
    light["keyboardToolbarButtonBackground"] = "ABB0BA";
    light["keyboardToolbarButtonTitle"] = "000000";
    light["keyboardOpenKeyboardButtonbackgroundColor"] = "ABB0BA";
    light["keyboardOpenKeyboardButtonShadowColor"] = "000000";
    light["keyboardSuggestionTextColor"] = "000000";
    light["keyboardSuggestionTextHighlightedColor"] = "037AFF";

    Json dark = Json::object();
    dark["keyboardBackgroundPrimary"] = "313131";
    dark["keyboardBackgroundSecondry"] = "4A4A4A";
    dark["keyboardLabelPrimary"] = "FFFFFF";
    dark["keyboardCategoryBackgroundUnSelected"] = "606060";
    dark["keyboardCategoryBackgroundSelected"] = "808080";
    dark["keyboardCategorySelectedBorder"] = "0A84FF";
    dark["keyboardSuggestionSelectedBorder"] = "0A84FF";
    dark["keyboardButtonTitleColor"] = "FFFFFF";
    dark["keyboardButtonBackgroundColor"] = "037AFF";
    dark["keyboardToolbarButtonBackground"] = "#6F6F6F";
    dark["keyboardToolbarButtonTitle"] = "FFFFFF";
    dark["keyboardOpenKeyboardButtonbackgroundColor"] = "818181";
    dark["keyboardOpenKeyboardButtonShadowColor"] = "000000";
    dark["keyboardSuggestionTextColor"] = "FFFFFF";
    dark["keyboardSuggestionTextHighlightedColor"] = "0A84FF";
    return Json { { "light", light }, { "dark", dark } };
}

Json remoteConfigDocument(std::string_view baseUrl, std::string_view tokenKey, std::string_view token)
{
    Json parameters = Json::object();
    // dumpJson turns each part into a string, so clients get api_info and keyboard_colors as JSON
    // text that must be parsed a second time.
    parameters["api_info"] = dumpJson(endpointTable(baseUrl, tokenKey, token));
    parameters["keyboard_colors"] = dumpJson(keyboardColors());
    return Json { { "parameters", parameters } };
}

} // namespace lumetta::wire
