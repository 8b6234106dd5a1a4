/*
 * Tests the rating screen on the fixture's controllable queue. A second continue during the 4 s
 * delay adds neither a review request nor a second push. The overlay is hidden when the delay
 * ends, even after the screen has been replaced. Each new screen instance starts with its own
 * first-continue state.
 */
#include "OnboardingScreenTest.h"
#include "app/onboarding/GrowUsViewController.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/ViewTag.h"
#include "testing/AccessibleWidgets.h"

#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using namespace std::chrono_literals;

class GrowUsViewControllerTest : public OnboardingScreenTest {
protected:
    // The overlay counts as shown while a view with its tag is in the window.
    bool overlayShown() const { return viewWithTag(*window, LoadingOverlay::overlayTag) != nullptr; }
};

TEST_F(GrowUsViewControllerTest, TwoTapsWithinTheDelayOpenOneSetUpScreenAfterTheOverlay)
{
    GrowUsViewController& screen = showInStack(std::make_unique<GrowUsViewController>(services()));
    EXPECT_TRUE(screen.isFirstContinue());
    ASSERT_TRUE(pressControl("continueButton"));
    EXPECT_FALSE(screen.isFirstContinue()) << "cleared at once, not after the delay";
    queue.runUntilIdle();
    EXPECT_EQ(reviewRequests, 1);
    EXPECT_TRUE(overlayShown());

    // The first tap is at 0 s and the second at 2 s. At 3.9 s nothing has been pushed yet, and the
    // next 0.1 s reaches the 4 s delay.
    queue.advance(2s);
    ASSERT_TRUE(pressControl("continueButton"));
    queue.advance(1.9s);
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    queue.advance(0.1s);
    queue.advanceUntilIdle();
    EXPECT_FALSE(overlayShown());
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    ASSERT_NE(topOpened(), nullptr);
    EXPECT_EQ(topOpened()->kind, "KeyboardSetupController");
    EXPECT_EQ(topOpened()->arguments, "isOnboardingSession=1 cameFromSettings=0");
    EXPECT_EQ(reviewRequests, 1);

    // 10 s more is well past the 6 s mark a delay started by the second tap would have reached.
    queue.advance(10s);
    EXPECT_EQ(stack->viewControllers().size(), 2u) << "the second tap scheduled nothing";
}

TEST_F(GrowUsViewControllerTest, TheOverlayGoesAwayEvenWhenTheScreenIsGoneBeforeTheDelay)
{
    GrowUsViewController& screen = showInStack(std::make_unique<GrowUsViewController>(services()));
    screen.didTapContinue();
    queue.runUntilIdle();
    ASSERT_TRUE(overlayShown());
    // The screen leaves the window before the delay ends at 4 s; the test then checks at 5 s.
    window->setRootViewController(std::make_unique<ViewController>());
    queue.advance(5s);
    EXPECT_FALSE(overlayShown());
}

TEST_F(GrowUsViewControllerTest, ANewRatingScreenStartsFresh)
{
    GrowUsViewController& first = showInStack(std::make_unique<GrowUsViewController>(services()));
    first.didTapContinue();
    queue.advanceUntilIdle();
    GrowUsViewController& second = showInStack(std::make_unique<GrowUsViewController>(services()));
    EXPECT_TRUE(second.isFirstContinue());
    second.didTapContinue();
    queue.advanceUntilIdle();
    // One request comes from each instance, since the flag belongs to the screen and not to the
    // process.
    EXPECT_EQ(reviewRequests, 2);
}

} // namespace
} // namespace lumetta::app::testing
