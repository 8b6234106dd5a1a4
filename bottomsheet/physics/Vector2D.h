#pragma once

#include <cmath>

namespace lumetta {

// A 2-D value of the sheet's physics: a displacement in points or a velocity in points per
// second, x to the right and y down (screen direction).
struct Vector2D {
    double x = 0;
    double y = 0;

    friend constexpr Vector2D operator+(Vector2D a, Vector2D b) { return { a.x + b.x, a.y + b.y }; }
    friend constexpr Vector2D operator-(Vector2D a, Vector2D b) { return { a.x - b.x, a.y - b.y }; }
    friend constexpr Vector2D operator-(Vector2D a) { return { -a.x, -a.y }; }
    friend constexpr Vector2D operator*(Vector2D a, double s) { return { a.x * s, a.y * s }; }
    friend constexpr bool operator==(Vector2D, Vector2D) = default;

    double length() const { return std::hypot(x, y); }
};

} // namespace lumetta
