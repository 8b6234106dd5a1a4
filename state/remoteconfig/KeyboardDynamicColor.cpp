/*
 * Applies the keyboard theme to DynamicColor's static colours. configure picks light or dark mode
 * from the host field's appearance or the interface style. It then applies either the remote
 * record's set for that mode or the built-in texts, through the shared palette table. The
 * open-keyboard button's shadow is decided after the table, so its own rule overrides whatever the
 * table produced.
 */
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include "state/remoteconfig/Palette.h"

#include <array>
#include <string>

namespace lumetta::keyboard {
namespace {

using C = DynamicColor;
using Items = KeyboardColorsResponseModel::Items;

constexpr PaletteColor themed(Rgba* color, std::optional<std::string> Items::*item, std::string_view light,
    std::string_view dark, ColorReading reading = ColorReading::platform)
{
    // Themed colours always have alpha 1; the item member ties each colour to its field in the
    // remote set.
    return { color, light, dark, reading, 1, item };
}

// The theme's colours in order, each with its remote item and its built-in light and dark text.
// The borders and the shadow have no built-in text, so they come out transparent (the shadow is
// then set apart).
const std::array palette {
    themed(&C::keyboardBackgroundPrimary, &Items::keyboardBackgroundPrimary, "CED0D5", "313131"),
    themed(&C::keyboardBackgroundSecondry, &Items::keyboardBackgroundSecondry, "ABB0BA", "4A4A4A"),
    themed(&C::keyboardLabelPrimary, &Items::keyboardLabelPrimary, "000000", "FFFFFF"),
    themed(&C::keyboardCategoryBackgroundUnSelected, &Items::keyboardCategoryBackgroundUnSelected, "CED0D5",
        "606060"),
    themed(&C::keyboardCategoryBackgroundSelected, &Items::keyboardCategoryBackgroundSelected, "FCFCFE",
        "808080"),
    themed(&C::keyboardCategorySelectedBorder, &Items::keyboardCategorySelectedBorder, "", ""),
    themed(&C::keyboardSuggestionSelectedBorder, &Items::keyboardSuggestionSelectedBorder, "", ""),
    themed(&C::keyboardButtonTitleColor, &Items::keyboardButtonTitleColor, "FFFFFF", "FFFFFF"),
    themed(&C::keyboardButtonBackgroundColor, &Items::keyboardButtonBackgroundColor, "037AFF", "037AFF"),
    themed(&C::keyboardToolbarButtonBackground, &Items::keyboardToolbarButtonBackground, "ABB0BA", "#6F6F6F",
        ColorReading::toolkit),
    themed(&C::keyboardToolbarButtonTitle, &Items::keyboardToolbarButtonTitle, "000000", "FFFFFF",
        ColorReading::toolkit),
    themed(&C::keyboardOpenKeyboardButtonbackgroundColor, &Items::keyboardOpenKeyboardButtonbackgroundColor,
        "ABB0BA", "818181"),
    themed(&C::keyboardOpenKeyboardButtonShadowColor, &Items::keyboardOpenKeyboardButtonShadowColor, "", ""),
    themed(&C::keyboardSuggestionTextColor, &Items::keyboardSuggestionTextColor, "000000", "FFFFFF"),
    themed(&C::keyboardSuggestionTextHighlightedColor, &Items::keyboardSuggestionTextHighlightedColor,
        "000000", "FFFFFF"),
};

} // namespace

void DynamicColor::configure(const std::optional<RemoteConfigData>& remoteConfig,
    std::optional<KeyboardAppearance> keyboardAppearance, UserInterfaceStyle userInterfaceStyle)
{
    bool dark = false;
    // An absent or default appearance defers to the interface style. For example, an absent
    // appearance with dark style gives dark, while a light appearance with dark style gives light.
    if (keyboardAppearance && *keyboardAppearance != KeyboardAppearance::defaultAppearance) {
        // Any appearance other than dark or light returns before isDark or any colour changes, so
        // the previous theme stays.
        if (*keyboardAppearance == KeyboardAppearance::dark)
            dark = true;
        else if (*keyboardAppearance == KeyboardAppearance::light)
            dark = false;
        else
            return;
    } else {
        dark = userInterfaceStyle == UserInterfaceStyle::dark;
    }

    // A record without keyboardColors falls back to the built-in texts for the chosen mode.
    if (remoteConfig && remoteConfig->keyboardColors)
        applyRemote(dark ? remoteConfig->keyboardColors->dark : remoteConfig->keyboardColors->light, dark);
    else
        applyDefaults(dark);
}

void DynamicColor::applyRemote(const Items& items, bool dark)
{
    isDark = dark;
    applyPalette(palette, dark, &items);

    // The open-keyboard button's shadow: a light set may leave it out, a dark set cannot set it.
    const auto& shadow = items.keyboardOpenKeyboardButtonShadowColor;
    // In dark mode the shadow is always clear at 0.4 alpha, whatever the set says. In light mode
    // the palette's result stands unless the item is absent or empty, in which case black at 0.4
    // replaces it.
    if (dark)
        keyboardOpenKeyboardButtonShadowColor = Rgba::clear().withAlpha(0.4);
    else if (!shadow || shadow->empty())
        keyboardOpenKeyboardButtonShadowColor = Rgba::black(0.4);
}

void DynamicColor::applyDefaults(bool dark)
{
    isDark = dark;
    applyPalette(palette, dark);
    // With no remote set, the shadow is white at 0.4 in dark mode and black at 0.4 in light mode.
    keyboardOpenKeyboardButtonShadowColor = dark ? Rgba::white().withAlpha(0.4) : Rgba::black(0.4);
}

} // namespace lumetta::keyboard
