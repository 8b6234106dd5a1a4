#pragma once

#include "state/remoteconfig/Rgba.h"

namespace lumetta::app {

// The companion application's fixed palette, type-level state only (no instances). Each colour
// starts white (appPlainBackground clear) until configureAppPalette() sets it at launch.
//
// Main thread only: written once at launch, read by the screens.
class DynamicColor {
public:
    DynamicColor() = delete;

    static inline Rgba appBackground = Rgba::white();
    static inline Rgba appCardBackground = Rgba::white();
    static inline Rgba appFill = Rgba::white();
    static inline Rgba appAccentBackground = Rgba::white();
    static inline Rgba appPlainBackground = Rgba::clear(); // never reassigned
    static inline Rgba appButtonTitle = Rgba::white();
    static inline Rgba appAccentTitle = Rgba::white();
    static inline Rgba appTextPrimary = Rgba::white();
    static inline Rgba appTextSecondary = Rgba::white();
    static inline Rgba appAccent = Rgba::white();
    static inline Rgba appRed = Rgba::white();
    static inline Rgba appOrange = Rgba::white();
    static inline Rgba appGreen = Rgba::white();
    static inline Rgba appFillLight = Rgba::white();

    // Sets every colour but appPlainBackground to its launch value. Called once, at launch.
    static void configureAppPalette();
};

} // namespace lumetta::app
