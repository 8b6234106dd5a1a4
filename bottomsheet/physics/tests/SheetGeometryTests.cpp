/*
 * Table tests for the sheet geometry functions, mostly with an 800-point container and screen and
 * a 20-point bottom inset. Each case gives the inputs and the expected value. The comments show
 * the arithmetic that produces it, so a changed constant points to the cases it moves.
 */
#include "bottomsheet/physics/SheetGeometry.h"

#include <gtest/gtest.h>
#include <vector>

namespace lumetta {
namespace {

TEST(SheetGeometryTest, VisibleHeightAndOffset)
{
    struct Case {
        const char* name;
        double contentHeight;
        SheetMetrics metrics;
        double visible, offset;
    };
    const Case cases[] = {
        // 800 − 84 = 716 against 300 + 20; 800 − 340.
        { "fits", 300, { 800, 800, 20 }, 320, 460 },
        { "no inset", 300, { 800, 800, 0 }, 300, 480 },
        // Taller than the screen allows: capped at screen − 84, the top stays 64 + 20 clear.
        { "capped", 2000, { 800, 800, 20 }, 716, 64 },
        // A container shorter than the sheet: never above the top margin.
        { "short container", 300, { 200, 800, 0 }, 300, 20 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(visibleHeight(c.contentHeight, c.metrics), c.visible) << c.name;
        EXPECT_DOUBLE_EQ(offsetForContentHeight(c.contentHeight, c.metrics), c.offset) << c.name;
    }
}

TEST(SheetGeometryTest, TargetOffsetsSortLowestFirstAndMeasureAutomaticHeights)
{
    const SheetMetrics metrics { 800, 800, 20 };
    // The automatic entry is fitted with 2000, which is capped at 716 and so rests at 64.
    const std::vector<double> heights { 300, automaticHeight, 100, 300 };
    // 300 → 460, automatic (fits 2000) → 64, 100 → 660; duplicates stay.
    EXPECT_EQ(targetOffsets(heights, metrics, 2000), (std::vector<double> { 660, 460, 460, 64 }));
    EXPECT_EQ(
        targetOffsets(std::vector<double> { automaticHeight }, metrics, 180), (std::vector<double> { 580 }));
    EXPECT_TRUE(targetOffsets({}, metrics, 100).empty());
}

TEST(SheetGeometryTest, MinimumContentHeightFillsTheLowestTarget)
{
    const SheetMetrics metrics { 800, 800, 20 };
    // 800 − 660 − 20 − 20: the content at the 100-point target.
    EXPECT_DOUBLE_EQ(minimumContentHeight(std::vector<double> { 660, 460 }, metrics), 100);
    EXPECT_DOUBLE_EQ(minimumContentHeight({}, metrics), 0);
}

TEST(SheetGeometryTest, DimAlpha)
{
    // The lowest target is 600, so the fade spans 800 − 600 = 200 points.
    const std::vector<double> offsets { 600, 300 };
    struct Case {
        const char* name;
        double offset, currentTop, currentAlpha;
        std::optional<double> alpha;
    };
    // "Moving up from part dim" still computes a value because alpha 0.25 is not 1. "Overshooting"
    // gives −30 / 200, clamped to 0.
    const Case cases[] = {
        { "at the lowest target", 600, 650, 0.5, 1.0 },
        { "above the lowest target", 300, 650, 0.5, 1.0 },
        { "half way to the bottom", 700, 600, 1.0, 0.5 },
        { "at the container's bottom", 800, 700, 0.5, 0.0 },
        { "overshooting the bottom", 830, 800, 0.0, 0.0 },
        { "moving up while fully dim", 500, 600, 1.0, std::nullopt },
        { "moving up from part dim", 700, 750, 0.25, 0.5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(dimViewAlpha(c.offset, c.currentTop, c.currentAlpha, 800, offsets), c.alpha) << c.name;
    // Without targets the result is empty before any other test.
    EXPECT_EQ(dimViewAlpha(700, 800, 0, 800, {}), std::nullopt) << "no targets";
}

} // namespace
} // namespace lumetta
