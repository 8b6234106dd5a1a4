/*
 * Turns content heights into the sheet's resting top offsets, the drag zones between them and the
 * dim alpha. A content height is capped to a visible height and converted to a top offset.
 * targetOffsets does this for every height and sorts the results descending. translationTargets
 * and dimViewAlpha both take that descending list: the first splits the offset axis into zones
 * around a current index, the second fades the dim by the distance below the lowest target.
 * targetContaining picks the zone for a finger offset.
 */
#include "bottomsheet/physics/SheetGeometry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace lumetta {

double visibleHeight(double contentHeight, const SheetMetrics& metrics)
{
    // With an 800-point screen the cap is 800 − 64 − 20 = 716. Content 300 with inset 20 shows
    // 320.
    return std::min(
        metrics.screenHeight - sheet::screenReserve - sheet::topMargin, contentHeight + metrics.bottomInset);
}

double offsetForContentHeight(double contentHeight, const SheetMetrics& metrics)
{
    // Container 800, visible 320: 800 − 340 = 460. A 200-point container with 300 of content gives
    // −120, which is raised to 20.
    return std::max(sheet::topMargin,
        metrics.containerHeight - (sheet::topMargin + visibleHeight(contentHeight, metrics)));
}

std::vector<double> targetOffsets(
    std::span<const double> contentHeights, const SheetMetrics& metrics, double fittingHeight)
{
    std::vector<double> offsets;
    offsets.reserve(contentHeights.size());
    for (double height : contentHeights)
        offsets.push_back(
            offsetForContentHeight(height == automaticHeight ? fittingHeight : height, metrics));
    // Sorted descending so front() is the lowest sheet, which both minimumContentHeight and
    // dimViewAlpha read.
    std::ranges::sort(offsets, std::greater<>());
    return offsets;
}

double minimumContentHeight(std::span<const double> targetOffsets, const SheetMetrics& metrics)
{
    if (targetOffsets.empty())
        return 0;
    // Example: 800 − 660 − 20 − 20 = 100 for a lowest target of 660 with a 20-point inset.
    return metrics.containerHeight - targetOffsets.front() - sheet::topMargin - metrics.bottomInset;
}

namespace {

double margin(double a, double b)
{
    // A quarter of the gap, capped: a gap of 300 gives 75, a gap of 200 gives 50.
    return std::min(sheet::marginCap, std::abs(a - b) * sheet::marginFraction);
}

double rubberBandRadius(double offset)
{
    // A radius of a quarter of the offset itself, capped at 75: offset 64 gives 16, offset 520
    // gives 75.
    return std::min(sheet::marginCap, std::abs(offset) * sheet::marginFraction);
}

} // namespace

std::vector<TranslationTarget> translationTargets(
    std::span<const double> t, std::size_t k, double containerHeight, bool dismissable)
{
    const std::size_t n = t.size();
    if (n == 0)
        return {};

    // Margins m0…mn and bounds B0…Bn: below the current target a bound sits under its target,
    // above it over the neighbour below, so the hysteresis follows the resting height.
    std::vector<double> bounds(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        // The lowest target's margin is measured to the container's bottom only when dismissable;
        // otherwise it is 0, so the bottom limit starts right at t[0].
        const double m = i == 0 ? (dismissable ? margin(t[0], containerHeight) : 0) : margin(t[i - 1], t[i]);
        // Example: t = {520, 220}, container 800, dismissable, k = 0. Then B0 = 520 + 70 = 590 and
        // B1 = 520 − 75 = 445, giving zones [445, 590) and [220, 445). With k = 1, B1 = 220 + 75 =
        // 295 instead.
        bounds[i] = i <= k ? t[i] + m : t[i - 1] - m;
    }
    // The top range ends exactly at the top target, so the top rubber band starts there.
    bounds[n] = t[n - 1];

    std::vector<TranslationTarget> targets;
    targets.reserve(n + 2);
    // Holds offsets at or past B0. If dismissable it rests at the container height, off screen,
    // and follows the finger. Otherwise it rests at t[0] behind a rubber band.
    targets.push_back(LimitTarget {
        .targetOffset = dismissable ? containerHeight : t[0],
        .bound = bounds[0],
        .behavior = dismissable ? TranslationBehavior::linear()
                                : TranslationBehavior::rubberBand(rubberBandRadius(t[0])),
        .isBottomTarget = true,
        .compare = LimitTarget::Compare::atOrBelow,
    });
    for (std::size_t i = 0; i < n; ++i)
        targets.push_back(RangeTarget { .targetOffset = t[i], .lower = bounds[i + 1], .upper = bounds[i] });
    targets.push_back(LimitTarget {
        .targetOffset = t[n - 1],
        .bound = t[n - 1],
        .behavior = TranslationBehavior::rubberBand(rubberBandRadius(t[n - 1])),
        .isBottomTarget = false,
        .compare = LimitTarget::Compare::above,
    });
    // Because each margin is at most a quarter of its gap, the bounds descend. The ranges
    // therefore tile [t[n−1], B0) with no gap or overlap between the two limits.
    return targets;
}

const TranslationTarget* targetContaining(std::span<const TranslationTarget> targets, double offset)
{
    const auto found
        = std::ranges::find_if(targets, [offset](const auto& target) { return target.contains(offset); });
    // The first match wins. The limits and half-open ranges do not overlap, so at most one zone
    // matches anyway.
    return found == targets.end() ? nullptr : &*found;
}

std::optional<double> dimViewAlpha(double offset, double currentTop, double currentAlpha,
    double containerHeight, std::span<const double> targetOffsets)
{
    if (targetOffsets.empty())
        return std::nullopt;
    // A smaller offset is a higher sheet: moving up while already fully dim needs no change.
    if (offset <= currentTop && currentAlpha == 1)
        return std::nullopt;
    const double span = containerHeight - targetOffsets.front();
    // A container too short for the lowest target to sit above its bottom is fully dimmed.
    if (span <= 0)
        return 1.0;
    // Clamped: the spring's overshoot past the bottom while hiding must not give a negative alpha.
    return std::clamp((containerHeight - offset) / span, 0.0, 1.0);
}

} // namespace lumetta
