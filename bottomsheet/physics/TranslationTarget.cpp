/*
 * Evaluates the drag behaviours and zones declared with these types. A TranslationBehavior maps a
 * finger offset past a bound to the offset drawn, and scales the release velocity by the matching
 * factor. TranslationTarget dispatches over its variant with std::visit. A range target passes
 * offset and velocity through unchanged, and a limit target hands both to its behaviour together
 * with its bound.
 */
#include "bottomsheet/physics/TranslationTarget.h"

#include <cmath>

namespace lumetta {

double TranslationBehavior::translatedOffset(double offset, double bound) const
{
    switch (kind_) {
    case Kind::rubberBand: {
        // A zero radius, such as rubberBandRadius of offset 0, would divide by zero, so the sheet
        // is held at the bound.
        if (radius_ <= 0)
            return bound;
        const double side = offset < bound ? -1.0 : 1.0;
        // Example: radius 75 and a finger 75 past the bound draws 75 · (1 − e⁻¹) ≈ 47.4 past it; a
        // finger any distance past stays under 75.
        return bound + side * radius_ * (1 - std::exp(-std::abs(offset - bound) / radius_));
    }
    case Kind::linear:
        return offset;
    case Kind::stop:
        return bound;
    }
    // Reached only if kind_ holds a value outside the enumerators.
    return offset;
}

Vector2D TranslationBehavior::translatedVelocity(Vector2D velocity, double offset, double bound) const
{
    switch (kind_) {
    case Kind::rubberBand:
        if (radius_ <= 0)
            return {};
        // The same exponential factor as the offset's slope: 75 past with radius 75 keeps e⁻¹ ≈
        // 0.37 of the velocity.
        return velocity * std::exp(-std::abs(offset - bound) / radius_);
    case Kind::linear:
        return velocity;
    case Kind::stop:
        return {};
    }
    return velocity;
}

namespace {

// Lets one std::visit take a separate lambda per variant alternative.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

double TranslationTarget::targetOffset() const
{
    return std::visit([](const auto& target) { return target.targetOffset; }, target_);
}

bool TranslationTarget::isBottomTarget() const
{
    return std::visit([](const auto& target) { return target.isBottomTarget; }, target_);
}

bool TranslationTarget::contains(double offset) const
{
    return std::visit(
        Overloaded {
            [&](const RangeTarget& range) { return offset >= range.lower && offset < range.upper; },
            [&](const LimitTarget& limit) {
                // The bottom limit includes its bound and the top excludes it, matching the
                // ranges' [lower, upper). A bound offset therefore belongs to exactly one zone.
                return limit.compare == LimitTarget::Compare::atOrBelow ? offset >= limit.bound
                                                                        : offset < limit.bound;
            },
        },
        target_);
}

double TranslationTarget::translatedOffset(double offset) const
{
    return std::visit(
        Overloaded {
            [&](const RangeTarget&) { return offset; },
            [&](const LimitTarget& limit) { return limit.behavior.translatedOffset(offset, limit.bound); },
        },
        target_);
}

Vector2D TranslationTarget::translatedVelocity(Vector2D velocity, double offset) const
{
    return std::visit(Overloaded {
                          [&](const RangeTarget&) { return velocity; },
                          [&](const LimitTarget& limit) {
                              return limit.behavior.translatedVelocity(velocity, offset, limit.bound);
                          },
                      },
        target_);
}

} // namespace lumetta
