/*
 * Checks the sheet's drag physics: how each translation behavior bends an offset and a release
 * velocity past a bound, and how translationTargets splits a list of target offsets into zones
 * that targetContaining maps to a landing target. Offsets grow downward, so a larger offset sits
 * lower on screen, and every case uses an 800-point container. The expected numbers fix the rules:
 * a rubber band draws bound ± radius·(1 − e^(−d/radius)) for a pull of d past the bound and scales
 * the velocity by e^(−d/radius), and two ranges meet a quarter of the gap away from the resting
 * target.
 */
#include "bottomsheet/physics/SheetGeometry.h"
#include "bottomsheet/physics/TranslationTarget.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace lumetta {
namespace {

// Each case pulls 100 points past a bound of 500 with the same velocity, so the rubber band draws
// 500 ± 75·(1 − e^(−4/3)) ≈ 500 ± 55.2302 and keeps e^(−4/3) ≈ 0.2636 of the velocity, whichever
// side it is pulled to.
TEST(TranslationBehaviorTest, OffsetAndVelocityPastABound)
{
    const Vector2D velocity { 100, -200 };
    const double pulled = std::exp(-100.0 / 75.0); // 100 points past with radius 75
    struct Case {
        const char* name;
        TranslationBehavior behavior;
        double offset, bound, drawn;
        Vector2D released;
    };
    // At the bound the pull is 0 and e^0 = 1, so nothing changes. Linear passes offset and
    // velocity through. Stop pins the offset to the bound and zeroes the velocity.
    const Case cases[] = {
        { "rubber band below", TranslationBehavior::rubberBand(75), 600, 500, 555.2302, velocity * pulled },
        { "rubber band above", TranslationBehavior::rubberBand(75), 400, 500, 444.7698, velocity * pulled },
        { "rubber band at the bound", TranslationBehavior::rubberBand(75), 500, 500, 500, velocity },
        { "linear", TranslationBehavior::linear(), 600, 500, 600, velocity },
        { "stop", TranslationBehavior::stop(), 600, 500, 500, { 0, 0 } },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.behavior.translatedOffset(c.offset, c.bound), c.drawn, 1e-4) << c.name;
        const auto released = c.behavior.translatedVelocity(velocity, c.offset, c.bound);
        EXPECT_NEAR(released.x, c.released.x, 1e-9) << c.name;
        EXPECT_NEAR(released.y, c.released.y, 1e-9) << c.name;
    }
}

// Margins [50, 75, 0] for targets [600, 300] in an 800-point container, dismissable.
TEST(TranslationTargetsTest, TwoTargetsDismissableRestingAtTheLowest)
{
    const std::vector<double> offsets { 600, 300 };
    const auto targets = translationTargets(offsets, 0, 800, true);
    ASSERT_EQ(targets.size(), 4u);

    // The zones come out ordered from the bottom of the screen up: the dismiss limit, one range
    // per target, then the top limit.
    const auto& bottom = std::get<LimitTarget>(targets[0].target());
    EXPECT_EQ(bottom.targetOffset, 800);
    // 650 is the lowest target 600 plus the 50-point bottom margin; any release at or below it
    // lands at the container height, 800.
    EXPECT_EQ(bottom.bound, 650);
    EXPECT_EQ(bottom.behavior, TranslationBehavior::linear());
    EXPECT_TRUE(bottom.isBottomTarget);
    EXPECT_EQ(bottom.compare, LimitTarget::Compare::atOrBelow);

    const auto& lower = std::get<RangeTarget>(targets[1].target());
    EXPECT_EQ(lower.targetOffset, 600);
    // 525 lies a quarter of the 300-point gap above the resting 600 (600 − 75), so a short drag up
    // still returns to 600.
    EXPECT_EQ(lower.lower, 525);
    EXPECT_EQ(lower.upper, 650);
    EXPECT_FALSE(lower.isBottomTarget);

    const auto& upper = std::get<RangeTarget>(targets[2].target());
    EXPECT_EQ(upper.targetOffset, 300);
    EXPECT_EQ(upper.lower, 300);
    EXPECT_EQ(upper.upper, 525);

    const auto& top = std::get<LimitTarget>(targets[3].target());
    EXPECT_EQ(top.targetOffset, 300);
    EXPECT_EQ(top.bound, 300);
    EXPECT_EQ(top.behavior, TranslationBehavior::rubberBand(75));
    EXPECT_FALSE(top.isBottomTarget);
    EXPECT_EQ(top.compare, LimitTarget::Compare::above);
}

TEST(TranslationTargetsTest, WhereAReleaseLands)
{
    struct Case {
        const char* name;
        std::vector<double> offsets;
        std::size_t current;
        bool dismissable;
        double release;
        double landsAt;
        bool isBottom;
    };
    // A range holds its lower bound but not its upper, so 375 belongs to the 600 range and 650
    // falls to the bottom limit. When the sheet is not dismissable, that limit lands on the lowest
    // target but still reports itself as the bottom target.
    const Case cases[] = {
        // Resting at 600: bounds [650, 525, 300].
        { "short drag up springs back", { 600, 300 }, 0, true, 530, 600, false },
        { "past the quarter goes up", { 600, 300 }, 0, true, 520, 300, false },
        { "at the bottom bound dismisses", { 600, 300 }, 0, true, 650, 800, true },
        { "past the bottom bound dismisses", { 600, 300 }, 0, true, 660, 800, true },
        { "just above the bottom bound stays", { 600, 300 }, 0, true, 649.9, 600, false },
        // Resting at 300: bounds [650, 375, 300].
        { "short drag down springs back", { 600, 300 }, 1, true, 370, 300, false },
        { "past the quarter goes down", { 600, 300 }, 1, true, 380, 600, false },
        { "the lower bound belongs to the range below", { 600, 300 }, 1, true, 375, 600, false },
        { "above the tallest springs back", { 600, 300 }, 1, true, 250, 300, false },
        // Not dismissable: the bottom zone rubber-bands back to the lowest target.
        { "not dismissable springs back", { 600, 300 }, 0, false, 660, 600, true },
        { "single target pulled down", { 500 }, 0, false, 600, 500, true },
        { "single target pulled up", { 500 }, 0, false, 420, 500, false },
    };
    for (const auto& c : cases) {
        const auto targets = translationTargets(c.offsets, c.current, 800, c.dismissable);
        const auto* target = targetContaining(targets, c.release);
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_EQ(target->targetOffset(), c.landsAt) << c.name;
        EXPECT_EQ(target->isBottomTarget(), c.isBottom) << c.name;
    }
}

TEST(TranslationTargetsTest, RubberBandPositions)
{
    struct Case {
        const char* name;
        double target, drag, drawn, velocityFactor;
    };
    // The expected factors give radius 75 for a target at 500 and radius 50 for one at 200: 500 +
    // 75·(1 − e^(−4/3)) ≈ 555.2 and 200 + 50·(1 − e^(−2)) ≈ 243.2.
    const Case cases[] = {
        { "500 pulled to 600, radius 75", 500, 600, 555.2, std::exp(-100.0 / 75.0) },
        { "200 pulled to 300, radius 50", 200, 300, 243.2, std::exp(-2.0) },
    };
    for (const auto& c : cases) {
        const auto targets = translationTargets(std::vector<double> { c.target }, 0, 800, false);
        const auto* target = targetContaining(targets, c.drag);
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_NEAR(target->translatedOffset(c.drag), c.drawn, 0.05) << c.name;
        // Released slower the further it was pulled.
        const auto released = target->translatedVelocity({ 0, 1000 }, c.drag);
        EXPECT_NEAR(released.y, 1000 * c.velocityFactor, 1e-9) << c.name;
    }
}

TEST(TranslationTargetsTest, AboveTheTallestTargetTheSheetStaysWithin75Points)
{
    const std::vector<double> offsets { 600, 400 }; // radius min(75, 100) = 75
    const auto targets = translationTargets(offsets, 1, 800, true);
    double previous = 400;
    // Each further pull is drawn strictly higher, yet never more than 75 points above 400, so the
    // sheet approaches 325 without passing it.
    for (double above : { 10.0, 75.0, 150.0, 300.0, 10000.0 }) {
        const auto* target = targetContaining(targets, 400 - above);
        ASSERT_NE(target, nullptr);
        const double drawn = target->translatedOffset(400 - above);
        EXPECT_LT(drawn, previous) << above;
        EXPECT_GE(drawn, 400 - 75) << above;
        previous = drawn;
    }
    // A drag to 100 is 300 points above 400, which is four radii of 75, so it is drawn at 400 −
    // 75·(1 − e^(−4)).
    EXPECT_NEAR(targetContaining(targets, 100)->translatedOffset(100), 400 - 75 * (1 - std::exp(-4.0)), 1e-9);
}

TEST(TranslationTargetsTest, EveryOffsetFallsInExactlyOneZoneOrder)
{
    // The lists cover one target, two targets, and a duplicated 460 beside a target near the top,
    // at every resting index and in both dismiss modes.
    const std::vector<std::vector<double>> lists { { 500 }, { 600, 300 }, { 700, 460, 460, 64 } };
    for (const auto& offsets : lists) {
        for (std::size_t current = 0; current < offsets.size(); ++current) {
            for (bool dismissable : { false, true }) {
                const auto targets = translationTargets(offsets, current, 800, dismissable);
                ASSERT_EQ(targets.size(), offsets.size() + 2);
                // Sweeps from 100 above the container's top to 200 below its bottom in half-point
                // steps, so any gap wider than half a point between zones shows up as a null
                // lookup.
                for (double offset = -100; offset <= 1000; offset += 0.5)
                    ASSERT_NE(targetContaining(targets, offset), nullptr)
                        << offset << " in " << offsets.size() << " targets at " << current;
            }
        }
    }
}

// An empty list yields no zones at all, not even the two limits, so every lookup returns null.
TEST(TranslationTargetsTest, NoTargetsNoZones)
{
    const auto targets = translationTargets({}, 0, 800, true);
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(targetContaining(targets, 400), nullptr);
}

} // namespace
} // namespace lumetta
