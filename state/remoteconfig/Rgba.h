#pragma once

namespace lumetta {

// A colour as the core keeps it: red, green, blue and alpha, each 0...1 (sRGB). The UI layer
// turns it into its own colour type.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static constexpr Rgba white() { return { 1, 1, 1, 1 }; }
    static constexpr Rgba black(double alpha = 1) { return { 0, 0, 0, alpha }; }
    // The platform's clear colour: black, fully transparent.
    static constexpr Rgba clear() { return { 0, 0, 0, 0 }; }

    constexpr Rgba withAlpha(double newAlpha) const { return { red, green, blue, newAlpha }; }
    bool operator==(const Rgba&) const = default;
};

} // namespace lumetta
