#pragma once

#include "bottomsheet/physics/Vector2D.h"

#include <variant>

namespace lumetta {

// What a drag past a bound does. For offset x, bound a and radius r:
//  - rubberBand(r): drawn at a + s·r·(1 − e^(−|x − a|/r)) (s the side of a that x is on), so it
//    never goes more than r past the bound; the release velocity is scaled by e^(−|x − a|/r);
//  - linear: drawn at x, velocity unchanged;
//  - stop: drawn at a, velocity zero.
class TranslationBehavior {
public:
    enum class Kind { rubberBand, linear, stop };

    static constexpr TranslationBehavior rubberBand(double radius) { return { Kind::rubberBand, radius }; }
    static constexpr TranslationBehavior linear() { return { Kind::linear, 0 }; }
    static constexpr TranslationBehavior stop() { return { Kind::stop, 0 }; }

    Kind kind() const { return kind_; }
    double radius() const { return radius_; }

    double translatedOffset(double offset, double bound) const;
    Vector2D translatedVelocity(Vector2D velocity, double offset, double bound) const;

    friend constexpr bool operator==(TranslationBehavior, TranslationBehavior) = default;

private:
    constexpr TranslationBehavior(Kind kind, double radius)
        : kind_(kind)
        , radius_(radius)
    {
    }

    Kind kind_;
    double radius_;
};

// A zone of offsets [lower, upper) whose release rests at `targetOffset`; drawn where the finger
// is.
struct RangeTarget {
    double targetOffset = 0;
    double lower = 0; // included
    double upper = 0; // excluded
    bool isBottomTarget = false;
};

// The zone beyond a bound (at or below it for the bottom target, above it for the top one),
// drawn according to `behavior`.
struct LimitTarget {
    enum class Compare {
        atOrBelow, // offset >= bound
        above, // offset < bound
    };

    double targetOffset = 0;
    double bound = 0;
    TranslationBehavior behavior = TranslationBehavior::linear();
    bool isBottomTarget = false;
    Compare compare = Compare::atOrBelow;
};

// One zone of a drag: where the sheet rests when released in it, whether it is the bottom
// (dismissing) zone, which offsets it holds, and where the sheet is drawn and how fast it leaves
// for a finger offset there. A value; the list the sheet uses is rebuilt after each settle.
class TranslationTarget {
public:
    TranslationTarget(RangeTarget target)
        : target_(target)
    {
    }
    TranslationTarget(LimitTarget target)
        : target_(target)
    {
    }

    double targetOffset() const;
    bool isBottomTarget() const;
    bool contains(double offset) const;
    double translatedOffset(double offset) const;
    Vector2D translatedVelocity(Vector2D velocity, double offset) const;

    const std::variant<RangeTarget, LimitTarget>& target() const { return target_; }

private:
    std::variant<RangeTarget, LimitTarget> target_;
};

} // namespace lumetta
