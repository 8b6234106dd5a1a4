/*
 * Converts the keyboard colour theme between JSON and its model. A single table pairs each JSON
 * field name with the Items member it fills, and decode and encode both walk it, so the two
 * directions agree on names and order. Decoding stops at the first failing field and passes that
 * field's error up unchanged.
 */
#include "state/remoteconfig/KeyboardColorsResponseModel.h"

#include <array>
#include <utility>

namespace lumetta {
namespace {

using Items = KeyboardColorsResponseModel::Items;
using Member = std::optional<std::string> Items::*;

// Member names equal the field names, in the theme's order.
constexpr std::array<std::pair<const char*, Member>, 15> itemMembers { {
    { "keyboardBackgroundPrimary", &Items::keyboardBackgroundPrimary },
    { "keyboardBackgroundSecondry", &Items::keyboardBackgroundSecondry },
    { "keyboardLabelPrimary", &Items::keyboardLabelPrimary },
    { "keyboardCategoryBackgroundUnSelected", &Items::keyboardCategoryBackgroundUnSelected },
    { "keyboardCategoryBackgroundSelected", &Items::keyboardCategoryBackgroundSelected },
    { "keyboardCategorySelectedBorder", &Items::keyboardCategorySelectedBorder },
    { "keyboardSuggestionSelectedBorder", &Items::keyboardSuggestionSelectedBorder },
    { "keyboardButtonTitleColor", &Items::keyboardButtonTitleColor },
    { "keyboardButtonBackgroundColor", &Items::keyboardButtonBackgroundColor },
    { "keyboardToolbarButtonBackground", &Items::keyboardToolbarButtonBackground },
    { "keyboardToolbarButtonTitle", &Items::keyboardToolbarButtonTitle },
    { "keyboardOpenKeyboardButtonbackgroundColor", &Items::keyboardOpenKeyboardButtonbackgroundColor },
    { "keyboardOpenKeyboardButtonShadowColor", &Items::keyboardOpenKeyboardButtonShadowColor },
    { "keyboardSuggestionTextColor", &Items::keyboardSuggestionTextColor },
    { "keyboardSuggestionTextHighlightedColor", &Items::keyboardSuggestionTextHighlightedColor },
} };

} // namespace

Decoded<Items> Items::decode(const Json& json)
{
    // Anything but an object, such as an array or null, fails as a type mismatch against
    // "Dictionary".
    if (!json.is_object())
        return std::unexpected(detail::typeMismatch("Dictionary", json, ""));
    Items items;
    for (const auto& [name, member] : itemMembers) {
        // Only an error from optionalMember aborts the decode; any other result, including an
        // empty one, is stored in the member.
        auto value = optionalMember<std::string>(json, name);
        if (!value)
            return std::unexpected(value.error());
        items.*member = std::move(*value);
    }
    return items;
}

Json Items::encode() const
{
    Json json = Json::object();
    // Each member goes through encodeMember, so how an empty member appears in the JSON is decided
    // there.
    for (const auto& [name, member] : itemMembers)
        encodeMember(json, name, this->*member);
    return json;
}

Decoded<KeyboardColorsResponseModel> KeyboardColorsResponseModel::decode(const Json& json)
{
    // Both sets are required and light is checked first, so when both are missing the error
    // concerns light.
    auto light = requiredMember<Items>(json, "light");
    if (!light)
        return std::unexpected(light.error());
    auto dark = requiredMember<Items>(json, "dark");
    if (!dark)
        return std::unexpected(dark.error());
    return KeyboardColorsResponseModel { std::move(*light), std::move(*dark) };
}

Json KeyboardColorsResponseModel::encode() const
{
    return Json { { "light", light.encode() }, { "dark", dark.encode() } };
}

} // namespace lumetta
