#include "state/remoteconfig/KeyboardDynamicColor.h"

#include "state/remoteconfig/ColorParsers.h"

#include <array>
#include <string>

namespace lumetta::keyboard {
namespace {

using Items = KeyboardColorsResponseModel::Items;

enum class Kind { platform, toolkit };

struct Slot {
    Rgba* color;
    std::optional<std::string> Items::*item;
    Kind kind;
};

// The theme's colours in order, each with its item and the parser of its type.
const std::array<Slot, 15> slots { {
    { &DynamicColor::keyboardBackgroundPrimary, &Items::keyboardBackgroundPrimary, Kind::platform },
    { &DynamicColor::keyboardBackgroundSecondry, &Items::keyboardBackgroundSecondry, Kind::platform },
    { &DynamicColor::keyboardLabelPrimary, &Items::keyboardLabelPrimary, Kind::platform },
    { &DynamicColor::keyboardCategoryBackgroundUnSelected, &Items::keyboardCategoryBackgroundUnSelected,
        Kind::platform },
    { &DynamicColor::keyboardCategoryBackgroundSelected, &Items::keyboardCategoryBackgroundSelected,
        Kind::platform },
    { &DynamicColor::keyboardCategorySelectedBorder, &Items::keyboardCategorySelectedBorder, Kind::platform },
    { &DynamicColor::keyboardSuggestionSelectedBorder, &Items::keyboardSuggestionSelectedBorder,
        Kind::platform },
    { &DynamicColor::keyboardButtonTitleColor, &Items::keyboardButtonTitleColor, Kind::platform },
    { &DynamicColor::keyboardButtonBackgroundColor, &Items::keyboardButtonBackgroundColor, Kind::platform },
    { &DynamicColor::keyboardToolbarButtonBackground, &Items::keyboardToolbarButtonBackground,
        Kind::toolkit },
    { &DynamicColor::keyboardToolbarButtonTitle, &Items::keyboardToolbarButtonTitle, Kind::toolkit },
    { &DynamicColor::keyboardOpenKeyboardButtonbackgroundColor,
        &Items::keyboardOpenKeyboardButtonbackgroundColor, Kind::platform },
    { &DynamicColor::keyboardOpenKeyboardButtonShadowColor, &Items::keyboardOpenKeyboardButtonShadowColor,
        Kind::platform },
    { &DynamicColor::keyboardSuggestionTextColor, &Items::keyboardSuggestionTextColor, Kind::platform },
    { &DynamicColor::keyboardSuggestionTextHighlightedColor, &Items::keyboardSuggestionTextHighlightedColor,
        Kind::platform },
} };

// Both "clear" colours are fully transparent black.
Rgba parse(Kind kind, const std::string& text)
{
    auto parsed = kind == Kind::platform ? color(text, 1) : toolkitColor(text);
    return parsed.value_or(Rgba::clear());
}

Items lightDefaults()
{
    Items d;
    d.keyboardBackgroundPrimary = "CED0D5";
    d.keyboardBackgroundSecondry = "ABB0BA";
    d.keyboardLabelPrimary = "000000";
    d.keyboardCategoryBackgroundUnSelected = "CED0D5";
    d.keyboardCategoryBackgroundSelected = "FCFCFE";
    d.keyboardButtonTitleColor = "FFFFFF";
    d.keyboardButtonBackgroundColor = "037AFF";
    d.keyboardToolbarButtonBackground = "ABB0BA";
    d.keyboardToolbarButtonTitle = "000000";
    d.keyboardOpenKeyboardButtonbackgroundColor = "ABB0BA";
    d.keyboardSuggestionTextColor = "000000";
    d.keyboardSuggestionTextHighlightedColor = "000000";
    return d;
}

Items darkDefaults()
{
    Items d;
    d.keyboardBackgroundPrimary = "313131";
    d.keyboardBackgroundSecondry = "4A4A4A";
    d.keyboardLabelPrimary = "FFFFFF";
    d.keyboardCategoryBackgroundUnSelected = "606060";
    d.keyboardCategoryBackgroundSelected = "808080";
    d.keyboardButtonTitleColor = "FFFFFF";
    d.keyboardButtonBackgroundColor = "037AFF";
    d.keyboardToolbarButtonBackground = "#6F6F6F";
    d.keyboardToolbarButtonTitle = "FFFFFF";
    d.keyboardOpenKeyboardButtonbackgroundColor = "818181";
    d.keyboardSuggestionTextColor = "FFFFFF";
    d.keyboardSuggestionTextHighlightedColor = "FFFFFF";
    return d;
}

} // namespace

void DynamicColor::configure(const std::optional<RemoteConfigData>& remoteConfig,
    std::optional<KeyboardAppearance> keyboardAppearance, UserInterfaceStyle userInterfaceStyle)
{
    bool dark = false;
    if (keyboardAppearance && *keyboardAppearance != KeyboardAppearance::defaultAppearance) {
        if (*keyboardAppearance == KeyboardAppearance::dark)
            dark = true;
        else if (*keyboardAppearance == KeyboardAppearance::light)
            dark = false;
        else
            return;
    } else {
        dark = userInterfaceStyle == UserInterfaceStyle::dark;
    }

    if (remoteConfig && remoteConfig->keyboardColors)
        applyRemote(dark ? remoteConfig->keyboardColors->dark : remoteConfig->keyboardColors->light, dark);
    else
        applyDefaults(dark);
}

void DynamicColor::applyRemote(const Items& items, bool dark)
{
    isDark = dark;
    for (const Slot& slot : slots)
        *slot.color = parse(slot.kind, (items.*slot.item).value_or(""));

    // The open-keyboard button's shadow: a light set may leave it out, a dark set cannot set it.
    const auto& shadow = items.keyboardOpenKeyboardButtonShadowColor;
    if (dark)
        keyboardOpenKeyboardButtonShadowColor = Rgba::clear().withAlpha(0.4);
    else if (!shadow || shadow->empty())
        keyboardOpenKeyboardButtonShadowColor = Rgba::black(0.4);
}

void DynamicColor::applyDefaults(bool dark)
{
    // Parsed like a remote set; the borders are left empty, so they come out transparent.
    applyRemote(dark ? darkDefaults() : lightDefaults(), dark);
    keyboardOpenKeyboardButtonShadowColor = dark ? Rgba::white().withAlpha(0.4) : Rgba::black(0.4);
}

} // namespace lumetta::keyboard
