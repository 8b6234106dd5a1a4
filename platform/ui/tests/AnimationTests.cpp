#include "platform/ui/Animation.h"
#include "testing/VirtualTimeTest.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

class AnimationTest : public testing::VirtualTimeTest {
protected:
    QWidget widget;
    LayoutConstraint constraint { 16.0 };
    std::vector<bool> completions;

    // Frame times are multiples of 1/60 s and carry rounding: step a hair past the target time.
    void advanceTo(double seconds) { queue.advance(Seconds(seconds + 1e-6) - queue.now()); }

    AnimationCompletion record()
    {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST(AnimationCurveTest, EaseInOutIsSymmetricAndSlowAtTheEnds)
{
    EXPECT_DOUBLE_EQ(animationCurveValue(AnimationCurve::easeInOut, 0.0), 0.0);
    EXPECT_NEAR(animationCurveValue(AnimationCurve::easeInOut, 0.5), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(animationCurveValue(AnimationCurve::easeInOut, 1.0), 1.0);
    EXPECT_LT(animationCurveValue(AnimationCurve::easeInOut, 0.1), 0.1);
    EXPECT_GT(animationCurveValue(AnimationCurve::easeInOut, 0.9), 0.9);
    EXPECT_LT(animationCurveValue(AnimationCurve::easeIn, 0.5), 0.5);
    EXPECT_GT(animationCurveValue(AnimationCurve::easeOut, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(animationCurveValue(AnimationCurve::linear, 0.25), 0.25);
}

TEST_F(AnimationTest, ConstantFollowsTheCurveAndCompletesOnceAtTheEnd)
{
    animate(
        0.3s, [&](AnimationChanges& c) { c.constant(constraint, 116.0); }, record());
    EXPECT_EQ(constraint.constant(), 16.0) << "nothing moves before the first frame";

    advanceTo(0.05); // 3 frames: progress 1/6 on the ease-in-out curve
    EXPECT_NEAR(
        constraint.constant(), 16.0 + 100.0 * animationCurveValue(AnimationCurve::easeInOut, 1.0 / 6), 1e-6);
    advanceTo(0.15); // half time
    EXPECT_NEAR(constraint.constant(), 66.0, 1e-6);
    EXPECT_TRUE(completions.empty());

    advanceTo(0.3);
    EXPECT_DOUBLE_EQ(constraint.constant(), 116.0);
    EXPECT_EQ(completions, std::vector<bool> { true });
    queue.advance(1s);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationTest, AlphaAndGeometryMoveTogether)
{
    widget.setGeometry(0, 0, 100, 100);
    animate(0.2s,
        [&](AnimationChanges& c) {
            c.alpha(widget, 0.0);
            c.geometry(widget, QRect(100, 200, 300, 100));
        },
        record(), { AnimationCurve::linear });
    advanceTo(0.1);
    EXPECT_NEAR(alpha(widget), 0.5, 1e-6);
    EXPECT_EQ(widget.geometry(), QRect(50, 100, 200, 100));
    advanceTo(0.2);
    EXPECT_DOUBLE_EQ(alpha(widget), 0.0);
    EXPECT_EQ(widget.geometry(), QRect(100, 200, 300, 100));
    EXPECT_TRUE(widget.testAttribute(Qt::WA_TransparentForMouseEvents))
        << "an invisible view takes no clicks";
    EXPECT_EQ(completions, std::vector<bool> { true });

    setAlpha(widget, 1.0);
    EXPECT_FALSE(widget.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(AnimationTest, DelayHoldsTheValueUntilItIsOver)
{
    animate(0.2s, 0.5s, [&](AnimationChanges& c) { c.constant(constraint, 216.0); }, record(),
        { AnimationCurve::linear });
    queue.advance(0.5s - 1ms);
    EXPECT_DOUBLE_EQ(constraint.constant(), 16.0);
    advanceTo(0.6);
    EXPECT_NEAR(constraint.constant(), 116.0, 1e-6);
    EXPECT_TRUE(completions.empty());
    advanceTo(0.7);
    EXPECT_DOUBLE_EQ(constraint.constant(), 216.0);
    EXPECT_EQ(completions, std::vector<bool> { true });
}

TEST_F(AnimationTest, SecondAnimationTakesOverFromTheShownValue)
{
    std::vector<bool> second;
    animate(0.2s, [&](AnimationChanges& c) { c.constant(constraint, 216.0); }, record(),
        { AnimationCurve::linear });
    advanceTo(0.1);
    ASSERT_NEAR(constraint.constant(), 116.0, 1e-6);

    animate(
        0.2s, [&](AnimationChanges& c) { c.constant(constraint, 16.0); },
        [&](bool finished) { second.push_back(finished); }, { AnimationCurve::linear });
    advanceTo(0.2);
    EXPECT_NEAR(constraint.constant(), 66.0, 1e-3) << "from 116 back to 16, half way";
    EXPECT_EQ(completions, std::vector<bool> { false }) << "the first one was taken over";
    advanceTo(0.32); // it began between frames: it ends at the first frame after 0.3
    EXPECT_DOUBLE_EQ(constraint.constant(), 16.0);
    EXPECT_EQ(second, std::vector<bool> { true });
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationTest, DestroyedTargetEndsTheAnimationUnfinished)
{
    auto doomed = std::make_unique<LayoutConstraint>(0.0);
    animate(
        0.2s, [&](AnimationChanges& c) { c.constant(*doomed, 10.0); }, record());
    queue.advance(0.05s);
    doomed.reset();
    queue.advance(0.3s);
    EXPECT_EQ(completions, std::vector<bool> { false });
}

TEST_F(AnimationTest, ZeroDurationAppliesAfterTheDelayAndNoChangesStillComplete)
{
    animate(
        0s, 0.1s, [&](AnimationChanges& c) { c.constant(constraint, 40.0); }, record());
    advanceTo(0.09);
    EXPECT_DOUBLE_EQ(constraint.constant(), 16.0);
    advanceTo(0.11);
    EXPECT_DOUBLE_EQ(constraint.constant(), 40.0);
    EXPECT_EQ(completions, std::vector<bool> { true });

    animate(
        0.3s, [](AnimationChanges&) {}, record());
    advanceTo(0.11 + 0.28);
    EXPECT_EQ(completions.size(), 1u);
    advanceTo(0.11 + 0.31);
    EXPECT_EQ(completions, (std::vector<bool> { true, true }));
}

TEST_F(AnimationTest, UnderdampedSpringOvershootsAndSettlesOnTheTarget)
{
    double highest = 0.0;
    LayoutConstraint offset(0.0, [&](double value) { highest = std::max(highest, value); });
    animate(0.5s, [&](AnimationChanges& c) { c.constant(offset, 100.0); }, record(),
        { AnimationCurve::spring, 0.5 });
    advanceTo(0.5);
    EXPECT_GT(highest, 105.0) << "a damping ratio of 0.5 swings past the target";
    EXPECT_DOUBLE_EQ(offset.constant(), 100.0);
    EXPECT_EQ(completions, std::vector<bool> { true });

    for (double t = 0.0; t <= 1.0; t += 0.05)
        EXPECT_LE(animationCurveValue(AnimationCurve::spring, t, 1.0), 1.0)
            << "critically damped: no overshoot";
    EXPECT_NEAR(animationCurveValue(AnimationCurve::spring, 0.999, 0.5), 1.0, 0.01) << "settled by the end";
}

TEST_F(AnimationTest, ConstraintAppliesItsValueThroughItsApplyFunction)
{
    QWidget spacer;
    LayoutConstraint height(10.0, [&](double value) { spacer.setFixedHeight(static_cast<int>(value)); });
    EXPECT_EQ(spacer.height(), 10);
    animate(0.3s, [&](AnimationChanges& c) { c.constant(height, 50.0); });
    queue.advanceUntilIdle();
    EXPECT_EQ(spacer.height(), 50);
}

} // namespace
} // namespace lumetta
