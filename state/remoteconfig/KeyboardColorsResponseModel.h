/*
 * Declares the keyboard theme record decoded from the remote configuration: a light set and a dark
 * set of the same fifteen optional colour strings, with JSON decode and encode at both levels and
 * member-wise equality.
 */
#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace lumetta {

// The keyboard's colour theme as the remote configuration sends it: a light and a dark set,
// both required. Each colour is six hex digits, with or without "#".
struct KeyboardColorsResponseModel {
    // Every colour is optional, so a set may name only some colours; field names follow the JSON
    // keys, spelling included.
    struct Items {
        std::optional<std::string> keyboardBackgroundPrimary;
        std::optional<std::string> keyboardBackgroundSecondry;
        std::optional<std::string> keyboardLabelPrimary;
        std::optional<std::string> keyboardCategoryBackgroundUnSelected;
        std::optional<std::string> keyboardCategoryBackgroundSelected;
        std::optional<std::string> keyboardCategorySelectedBorder;
        std::optional<std::string> keyboardSuggestionSelectedBorder;
        std::optional<std::string> keyboardButtonTitleColor;
        std::optional<std::string> keyboardButtonBackgroundColor;
        std::optional<std::string> keyboardToolbarButtonBackground;
        std::optional<std::string> keyboardToolbarButtonTitle;
        std::optional<std::string> keyboardOpenKeyboardButtonbackgroundColor;
        std::optional<std::string> keyboardOpenKeyboardButtonShadowColor;
        std::optional<std::string> keyboardSuggestionTextColor;
        std::optional<std::string> keyboardSuggestionTextHighlightedColor;

        static Decoded<Items> decode(const Json& json);
        Json encode() const;
        // Compares all fifteen strings, so an absent colour differs from an empty one.
        bool operator==(const Items&) const = default;
    };

    Items light;
    Items dark;

    // Fails when either set is missing or does not decode.
    static Decoded<KeyboardColorsResponseModel> decode(const Json& json);
    Json encode() const;
    bool operator==(const KeyboardColorsResponseModel&) const = default;
};

} // namespace lumetta
