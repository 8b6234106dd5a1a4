#pragma once

#include "bottomsheet/physics/TranslationTarget.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace lumetta {

// A content height meaning: as tall as the content needs (measured by the view).
inline constexpr double automaticHeight = -123456789;

// The sheet's fixed measures, in points. Offsets are of the sheet's top edge from the top of its
// container: a larger offset is a lower, smaller sheet.
namespace sheet {
inline constexpr double topMargin = 20; // the handle area; also the smallest top offset
inline constexpr double screenReserve = 64; // kept free above the tallest sheet, with topMargin
inline constexpr double marginCap = 75; // largest drag to change target; largest rubber band
inline constexpr double marginFraction = 0.25; // share of the gap between two targets to drag
inline constexpr double dimAlpha = 0.4; // alpha of the black dim colour
inline constexpr double springDampingRatio = 0.8;
inline constexpr double springFrequencyResponse = 0.4; // seconds
} // namespace sheet

// What the offsets depend on. `bottomInset` is the bottom safe-area inset when the sheet uses
// it, else 0.
struct SheetMetrics {
    double containerHeight = 0;
    double screenHeight = 0;
    double bottomInset = 0;
};

// The height the sheet shows for a measured content height (automaticHeight already replaced by
// the content's fitting height): content plus inset, capped so that the screen reserve and the
// handle area stay free.
double visibleHeight(double contentHeight, const SheetMetrics& metrics);

// The top offset at which a content height shows in full, never above the top margin.
double offsetForContentHeight(double contentHeight, const SheetMetrics& metrics);

// The resting offsets of `contentHeights`, largest (lowest sheet) first, duplicates kept; each
// automaticHeight entry stands for `fittingHeight`.
std::vector<double> targetOffsets(
    std::span<const double> contentHeights, const SheetMetrics& metrics, double fittingHeight);

// The least content height that fills the sheet at its lowest target (0 without targets).
double minimumContentHeight(std::span<const double> targetOffsets, const SheetMetrics& metrics);

// The zones a drag moves through, for `targetOffsets` in descending order resting at index
// `currentIndex`: the bottom limit (dismissal when `dismissable`, else a rubber band), one range
// per target, the top rubber band. Leaving the current target takes a quarter of the gap to its
// neighbour (at most 75 points) either way. Empty for no targets.
std::vector<TranslationTarget> translationTargets(std::span<const double> targetOffsets,
    std::size_t currentIndex, double containerHeight, bool dismissable);

// The first target containing `offset`, or null (only an incomplete list leaves a gap).
const TranslationTarget* targetContaining(std::span<const TranslationTarget> targets, double offset);

// The dim view's alpha for a sheet top at `offset`: full at and above the lowest target, fading
// to 0 at the container's bottom. Empty when it should stay as it is (the sheet moving up while
// already fully dim) or when there are no targets.
std::optional<double> dimViewAlpha(double offset, double currentTop, double currentAlpha,
    double containerHeight, std::span<const double> targetOffsets);

} // namespace lumetta
