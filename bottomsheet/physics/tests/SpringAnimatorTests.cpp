/*
 * Runs SpringAnimator on a virtual-time queue, so frames arrive only when the test advances time.
 * The fixture records every value the animations deliver and every completion. springTo sets the
 * animator's fields as a sheet would: displacement as to − from and velocity negated. It then
 * calls start(). The tests cover the constants, integration order, the snap on settling, pause and
 * resume, completion reuse and re-entry, retargeting, sideways velocity, pixel scale,
 * invalidation, and destruction during a completion.
 */
#include "bottomsheet/physics/SheetGeometry.h"
#include "bottomsheet/physics/SpringAnimator.h"
#include "testing/VirtualTimeTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace lumetta {
namespace {

// One frame period at 60 Hz; advancing by it delivers exactly one value.
constexpr Seconds frame { 1.0 / 60.0 };

class SpringAnimatorTest : public testing::VirtualTimeTest {
protected:
    void SetUp() override
    {
        spring.animations.push_back([this](Vector2D value) { values.push_back(value); });
        spring.completion = [this](bool finished) { completions.push_back(finished); };
    }

    // As the sheet's animate(toOffset:velocity:) sets it up.
    void springTo(double from, double to, Vector2D velocity = {})
    {
        spring.fromPosition = { 0, from };
        spring.toPosition = { 0, to };
        spring.position = { 0, to - from };
        spring.initialVelocity = velocity;
        // Negated because `position` is target minus current: a current value moving at +v shrinks
        // the displacement at −v.
        spring.velocity = -velocity;
        spring.start();
    }

    std::size_t framesToSettle()
    {
        values.clear();
        // Ten seconds is far longer than any settle here, so the count is the number of frames
        // until the clock detaches.
        queue.advance(Seconds(10));
        return values.size();
    }

    // Scale 1.0: settling needs both displacement and velocity under one point.
    SpringAnimator spring { sheet::springDampingRatio, sheet::springFrequencyResponse, 1.0, queue };
    std::vector<Vector2D> values;
    std::vector<bool> completions;
};

TEST(SpringConstantsTest, StiffnessAndDampingFollowFromRatioAndResponse)
{
    struct Case {
        double ratio, response, stiffness, damping;
    };
    const Case cases[] = {
        { 0.8, 0.4, 246.7401, 25.1327 }, // the sheet's spring
        { 1.0, 1.0, 39.4784, 12.5664 },
        { 0.5, 0.25, 631.6547, 25.1327 },
    };
    VirtualTimeQueue queue;
    for (const auto& c : cases) {
        SpringAnimator spring(c.ratio, c.response, 1.0, queue);
        EXPECT_NEAR(spring.stiffness(), c.stiffness, 1e-4) << c.ratio << " " << c.response;
        EXPECT_NEAR(spring.damping(), c.damping, 1e-4) << c.ratio << " " << c.response;
        // A new animator has no clock and starts stopped.
        EXPECT_EQ(spring.state(), SpringAnimator::State::stopped);
        EXPECT_FALSE(spring.isRunning());
    }
}

TEST_F(SpringAnimatorTest, StepsPositionFirstThenVelocityAtTheNewPosition)
{
    springTo(0, 40);
    queue.advance(frame);
    ASSERT_EQ(values.size(), 1u);
    // Zero velocity: the first frame leaves the displacement where it was.
    EXPECT_NEAR(values[0].y, 0, 1e-9);
    queue.advance(frame);
    ASSERT_EQ(values.size(), 2u);
    // The velocity gained in frame 1 (−40·k·dt) moves it in frame 2: 40·k·dt².
    EXPECT_NEAR(values[1].y, 40 * spring.stiffness() / 3600, 1e-6);
    EXPECT_EQ(values[1].x, 0);
}

TEST_F(SpringAnimatorTest, SettlesOnceAndDeliversTheExactTarget)
{
    springTo(500, 460);
    queue.advance(Seconds(5));

    EXPECT_EQ(completions, std::vector<bool> { true });
    ASSERT_GT(values.size(), 2u);
    // Exact because the settling step zeroes `position` before the animations run.
    EXPECT_EQ(values.back(), (Vector2D { 0, 460 }));
    EXPECT_NE(values[values.size() - 2], values.back()); // the last frame snapped, it did not drift there
    // The frame before the snap was already within one point.
    EXPECT_LT(std::abs(values[values.size() - 2].y - 460), 1.0);
    EXPECT_LT(spring.velocity.length(), spring.scale());
    EXPECT_EQ(spring.state(), SpringAnimator::State::stopped);
    EXPECT_FALSE(spring.isRunning());

    const auto delivered = values.size();
    queue.advance(Seconds(2));
    EXPECT_EQ(values.size(), delivered) << "the clock is detached once settled";
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(SpringAnimatorTest, PauseHoldsWithoutCompletionAndStartResumes)
{
    springTo(600, 300);
    EXPECT_EQ(spring.state(), SpringAnimator::State::active);
    EXPECT_TRUE(spring.isRunning());
    queue.advance(frame * 5);
    ASSERT_EQ(values.size(), 5u);

    spring.pause();
    EXPECT_EQ(spring.state(), SpringAnimator::State::inactive);
    EXPECT_FALSE(spring.isRunning());
    queue.advance(Seconds(3));
    EXPECT_EQ(values.size(), 5u);
    EXPECT_TRUE(completions.empty());

    // From inactive with a clock already made, start() only unpauses it.
    spring.start();
    EXPECT_EQ(spring.state(), SpringAnimator::State::active);
    queue.advance(Seconds(5));
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(values.back(), (Vector2D { 0, 300 }));
    EXPECT_EQ(spring.state(), SpringAnimator::State::stopped);
}

TEST_F(SpringAnimatorTest, CompletionStaysInstalledForTheNextSettle)
{
    springTo(500, 460);
    queue.advance(Seconds(5));
    // After a settle the state is stopped, so start() restarts the existing clock.
    springTo(460, 200);
    queue.advance(Seconds(5));
    EXPECT_EQ(completions, (std::vector<bool> { true, true }));
    EXPECT_EQ(values.back(), (Vector2D { 0, 200 }));
}

TEST_F(SpringAnimatorTest, ACompletionMaySpringOnToANewTarget)
{
    spring.completion = [this](bool finished) {
        completions.push_back(finished);
        if (completions.size() == 1)
            springTo(460, 700);
    };
    springTo(500, 460);
    queue.advance(Seconds(10));
    EXPECT_EQ(completions, (std::vector<bool> { true, true }));
    EXPECT_EQ(values.back(), (Vector2D { 0, 700 }));
    // The frame that settled the first run delivered the value it settled at.
    const auto firstSettle = std::ranges::find(values, Vector2D { 0, 460 });
    EXPECT_NE(firstSettle, values.end());
}

TEST_F(SpringAnimatorTest, RetargetingARunningSpringKeepsItRunning)
{
    springTo(600, 300);
    queue.advance(frame * 6);
    const double current = values.back().y;
    // As a release re-targets: from the current value, with a new velocity; start() is a no-op.
    springTo(current, 500, { 0, 200 });
    EXPECT_EQ(spring.state(), SpringAnimator::State::active);
    queue.advance(Seconds(5));
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(values.back(), (Vector2D { 0, 500 }));
}

TEST_F(SpringAnimatorTest, HorizontalVelocityKeepsTheSpringAliveUntilItDecays)
{
    springTo(500, 460);
    const auto verticalOnly = framesToSettle();

    completions.clear();
    // The x velocity becomes −400, so x drifts away from 0 and must also fall under the scale
    // before the spring settles.
    springTo(500, 460, { 400, 0 });
    const auto withHorizontal = framesToSettle();

    EXPECT_GT(withHorizontal, verticalOnly);
    // This index is the frame on which the vertical-only run settled.
    EXPECT_NE(values[verticalOnly - 1].x, 0) << "still moving sideways when the vertical part is done";
    EXPECT_EQ(values.back(), (Vector2D { 0, 460 }));
    EXPECT_LT(spring.velocity.length(), spring.scale());
    EXPECT_EQ(completions, std::vector<bool> { true });
}

TEST_F(SpringAnimatorTest, AFinerPixelTakesLongerToSettle)
{
    springTo(800, 500);
    const auto onePoint = framesToSettle();
    // Both lengths must now be under a third of a point.
    spring.setScale(1.0 / 3.0);
    springTo(800, 500);
    EXPECT_GT(framesToSettle(), onePoint);
}

TEST_F(SpringAnimatorTest, InvalidateStopsFramesWithoutCompletion)
{
    springTo(600, 300);
    queue.advance(frame * 3);
    spring.invalidate();
    EXPECT_EQ(spring.state(), SpringAnimator::State::stopped);
    queue.advance(Seconds(2));
    // Only the three frames before invalidate() were delivered.
    EXPECT_EQ(values.size(), 3u);
    EXPECT_TRUE(completions.empty());
}

TEST_F(SpringAnimatorTest, ACompletionMayDestroyTheAnimator)
{
    auto owned = std::make_unique<SpringAnimator>(0.8, 0.4, 1.0, queue);
    int animationCalls = 0;
    owned->animations.push_back([&](Vector2D) { ++animationCalls; });
    // Destroys the animator inside its own step. The destroyed flag makes step return without
    // touching members.
    owned->completion = [&](bool) { owned.reset(); };
    owned->toPosition = { 0, 100 };
    // A 5-point displacement with zero velocity.
    owned->position = { 0, 5 };
    owned->start();
    queue.advance(Seconds(5));
    EXPECT_EQ(owned, nullptr);
    // The calls come from frames before the settle; on the settling frame the loop is skipped once
    // destroyed.
    EXPECT_GT(animationCalls, 0);
}

} // namespace
} // namespace lumetta
