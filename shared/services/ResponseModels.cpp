/*
 * Converts the category and suggestion items to and from JSON. Every member is optional, so a
 * missing member decodes as absent, and an absent member is left out when encoded.
 */
#include "shared/services/CategoryItemResponseModel.h"
#include "shared/services/SuggestionItemResponseModel.h"

namespace lumetta {

Decoded<CategoryItemResponseModel> CategoryItemResponseModel::decode(const Json& json)
{
    // Members are decoded in order, and the first present one that is not text fails the item, so
    // {} decodes to an item with nothing set.
    auto feature = optionalMember<std::string>(json, "feature");
    if (!feature)
        return std::unexpected(feature.error());
    auto name = optionalMember<std::string>(json, "name");
    if (!name)
        return std::unexpected(name.error());
    auto iconURL = optionalMember<std::string>(json, "iconURL");
    if (!iconURL)
        return std::unexpected(iconURL.error());
    return CategoryItemResponseModel { std::move(*feature), std::move(*name), std::move(*iconURL) };
}

Json CategoryItemResponseModel::encode() const
{
    Json json = Json::object();
    encodeMember(json, "feature", feature);
    encodeMember(json, "name", name);
    encodeMember(json, "iconURL", iconURL);
    return json;
}

Decoded<SuggestionItemResponseModel> SuggestionItemResponseModel::decode(const Json& json)
{
    // As for categories, a missing "response" or "match" is absent, and one that is not text fails
    // the suggestion.
    auto response = optionalMember<std::string>(json, "response");
    if (!response)
        return std::unexpected(response.error());
    auto match = optionalMember<std::string>(json, "match");
    if (!match)
        return std::unexpected(match.error());
    return SuggestionItemResponseModel { std::move(*response), std::move(*match) };
}

Json SuggestionItemResponseModel::encode() const
{
    Json json = Json::object();
    encodeMember(json, "response", response);
    encodeMember(json, "match", match);
    return json;
}

} // namespace lumetta
