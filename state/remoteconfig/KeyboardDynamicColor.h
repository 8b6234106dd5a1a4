#pragma once

#include "platform/runtime/Appearance.h"
#include "state/remoteconfig/RemoteConfigData.h"
#include "state/remoteconfig/Rgba.h"

#include <optional>

namespace lumetta::keyboard {

// The host field's appearance (a value outside the three known ones applies nothing) and the
// keyboard view's interface style are the platform's own types from platform/runtime/Appearance.h.

// The keyboard extension's fifteen theme colours, type-level state only (no instances). Each
// starts white until configure() applies a theme. All platform colours except the two toolbar
// colours, which are toolkit colours.
//
// Main thread only: written once at keyboard load, read by the views.
class DynamicColor {
public:
    DynamicColor() = delete;

    static inline Rgba keyboardBackgroundPrimary = Rgba::white();
    static inline Rgba keyboardBackgroundSecondry = Rgba::white();
    static inline Rgba keyboardLabelPrimary = Rgba::white();
    static inline Rgba keyboardCategoryBackgroundUnSelected = Rgba::white();
    static inline Rgba keyboardCategoryBackgroundSelected = Rgba::white();
    static inline Rgba keyboardCategorySelectedBorder = Rgba::white();
    static inline Rgba keyboardSuggestionSelectedBorder = Rgba::white();
    static inline Rgba keyboardButtonTitleColor = Rgba::white();
    static inline Rgba keyboardButtonBackgroundColor = Rgba::white();
    static inline Rgba keyboardToolbarButtonBackground = Rgba::white(); // toolkit colour
    static inline Rgba keyboardToolbarButtonTitle = Rgba::white(); // toolkit colour
    static inline Rgba keyboardOpenKeyboardButtonbackgroundColor = Rgba::white();
    static inline Rgba keyboardOpenKeyboardButtonShadowColor = Rgba::white();
    static inline Rgba keyboardSuggestionTextColor = Rgba::white();
    static inline Rgba keyboardSuggestionTextHighlightedColor = Rgba::white();

    // True after a dark theme (remote or built-in) was applied, false after a light one.
    static inline bool isDark = false;

    // Applies a theme. The mode comes from the host field's appearance when it is dark or light,
    // from the interface style when the appearance is absent or default (dark style: dark, else
    // light); any other appearance applies nothing. The record's colours for that mode are used
    // when it has `keyboardColors`, the built-in ones otherwise.
    static void configure(const std::optional<RemoteConfigData>& remoteConfig,
        std::optional<KeyboardAppearance> keyboardAppearance, UserInterfaceStyle userInterfaceStyle);

private:
    static void applyRemote(const KeyboardColorsResponseModel::Items& items, bool dark);
    static void applyDefaults(bool dark);
};

} // namespace lumetta::keyboard
