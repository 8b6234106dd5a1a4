#include "state/remoteconfig/AppDynamicColor.h"

#include "state/remoteconfig/Palette.h"

#include <array>

namespace lumetta::app {
namespace {

using C = DynamicColor;

// One mode: each colour's text stands for light and dark alike.
constexpr PaletteColor fixed(Rgba* color, std::string_view text, double alpha = 1)
{
    return { color, text, text, ColorReading::platform, alpha };
}

// appPlainBackground is not here: it stays clear.
const std::array palette {
    fixed(&C::appFill, "747480"),
    fixed(&C::appBackground, "F2F2F7"),
    fixed(&C::appAccentBackground, "007AFF"),
    fixed(&C::appButtonTitle, "FFFFFF"),
    fixed(&C::appTextPrimary, "000000"),
    fixed(&C::appTextSecondary, "3C3C43", 0.6),
    fixed(&C::appAccent, "007AFF"),
    fixed(&C::appAccentTitle, "007AFF"),
    fixed(&C::appCardBackground, "FFFFFF"),
    fixed(&C::appFillLight, "767680", 0.12),
    fixed(&C::appRed, "FF7474"),
    fixed(&C::appOrange, "FF9500"),
    fixed(&C::appGreen, "34C759"),
};

} // namespace

void DynamicColor::configureAppPalette()
{
    applyPalette(palette, false);
}

} // namespace lumetta::app
