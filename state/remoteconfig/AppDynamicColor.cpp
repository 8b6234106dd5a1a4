#include "state/remoteconfig/AppDynamicColor.h"

#include "state/remoteconfig/ColorParsers.h"

#include <string_view>

namespace lumetta::app {
namespace {

// The values are fixed and non-empty, so the parser always answers.
Rgba hex(std::string_view text, double alpha = 1)
{
    return color(text, alpha).value_or(Rgba::clear());
}

} // namespace

void DynamicColor::configureAppPalette()
{
    appFill = hex("747480");
    appBackground = hex("F2F2F7");
    appAccentBackground = hex("007AFF");
    appButtonTitle = hex("FFFFFF");
    appTextPrimary = hex("000000");
    appTextSecondary = hex("3C3C43", 0.6);
    appAccent = hex("007AFF");
    appAccentTitle = hex("007AFF");
    appCardBackground = hex("FFFFFF");
    appFillLight = hex("767680").withAlpha(0.12);
    appRed = hex("FF7474");
    appOrange = hex("FF9500");
    appGreen = hex("34C759");
}

} // namespace lumetta::app
