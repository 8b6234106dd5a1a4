/*
 * Exercises dragging the sheet, starting with the velocity tracker on its own. Drags go through
 * SheetTest's helpers, which send mouse or touch events to the sheet while the queue advances
 * time. Parameterised cases pin down the hysteresis between two targets and the rubber band past
 * the outermost target. Other cases cover spring velocity on release, pausing a running spring,
 * the draggable height, cancelled touches and presses without motion.
 */
#include "bottomsheet/view/tests/SheetFixture.h"

#include <cmath>

namespace lumetta {
namespace {

using testing::SheetTest;

TEST(VelocityTrackerTest, MeasuresTheLastTenthOfASecondAndReadsZeroAfterARest)
{
    VelocityTracker tracker;
    // An empty tracker reads zero.
    EXPECT_EQ(tracker.velocity(), Vector2D {});
    // 1 s at 100 pt/s, then the last 50 ms at 1000 pt/s down: only the recent motion counts.
    for (int i = 0; i <= 10; ++i)
        tracker.addSample(Seconds(i * 0.1), { 0, i * 10.0 });
    for (int i = 1; i <= 5; ++i)
        tracker.addSample(Seconds(1.0 + i * 0.01), { 0, 100 + i * 10.0 });
    // Velocity is (150 − 100) / (1.05 − 1.0) = 1000 points per second down.
    const Vector2D recent = tracker.velocity();
    // The window reaches back to t = 0.95 s... but the oldest sample inside it is t = 1.0 s.
    EXPECT_NEAR(recent.y, 1000, 1e-6);
    EXPECT_NEAR(recent.x, 0, 1e-9);

    // 1.3 s is 0.25 s after the previous sample, outside the window, so only the newest counts and
    // dt is zero.
    tracker.addSample(Seconds(1.3), { 0, 150 }); // held still, then lifted
    EXPECT_EQ(tracker.velocity(), Vector2D {});
}

// Two targets [600, 300] in an 800-point container, dismissable: margins [50, 75, 0].
struct ReleaseCase {
    std::size_t restingIndex; // 0 rests at 600, 1 at 300
    // Where the finger holds the sheet at release.
    double releaseOffset;
    std::optional<double> landsAt; // absent: the delegate is asked to dismiss
};

class ReleaseTest : public SheetTest, public ::testing::WithParamInterface<ReleaseCase> { };

TEST_P(ReleaseTest, ReleaseLandsWhereTheHysteresisSays)
{
    const ReleaseCase c = GetParam();
    BottomSheetView* sheet = restingSheet({ heightFor(600), heightFor(300) }, c.restingIndex, true);
    ASSERT_EQ(sheet->targetOffsets(), (std::vector<double> { 600, 300 }));
    ASSERT_EQ(sheet->topConstraint()->constant(), c.restingIndex == 0 ? 600 : 300);

    // The drag stops without releasing, so the sheet can be checked at the finger's offset.
    dragTo(sheet, c.releaseOffset, false);
    EXPECT_NEAR(sheet->topConstraint()->constant(), c.releaseOffset, 1e-9) << "a range follows the finger";
    // Letting 0.2 s pass before the release makes the release velocity zero, so the landing
    // depends on position alone.
    queue.advance(Seconds(0.2));
    sendMouse(sheet, QEvent::MouseButtonRelease, sheet->mapToGlobal(QPointF(100, 10)));
    settle();

    if (!c.landsAt) {
        ASSERT_EQ(recorder.dismissals.size(), 1u);
        EXPECT_EQ(recorder.dismissals[0].kind, DismissAction::Kind::drag);
        EXPECT_EQ(recorder.dismissals[0].velocity, Vector2D {}) << "the finger rested before lifting";
        EXPECT_NEAR(sheet->topConstraint()->constant(), c.releaseOffset, 1e-9) << "the delegate decides";
        return;
    }
    EXPECT_TRUE(recorder.dismissals.empty());
    EXPECT_EQ(sheet->topConstraint()->constant(), *c.landsAt);
    EXPECT_EQ(sheet->currentTargetOffsetIndex(), *c.landsAt == 600 ? 0u : 1u);
    EXPECT_EQ(recorder.finishes, (std::vector<bool> { true }));
}

// From 600, 530 is 70 up and stays, 520 is 80 up and moves to 300, and 660 is 60 down and asks to
// dismiss; from 300, 370 is 70 down and stays, and 380 is 80 down and returns to 600.
INSTANTIATE_TEST_SUITE_P(TwoTargets, ReleaseTest,
    ::testing::Values(ReleaseCase { 0, 530, 600 }, ReleaseCase { 0, 520, 300 },
        ReleaseCase { 0, 660, std::nullopt }, ReleaseCase { 1, 370, 300 }, ReleaseCase { 1, 380, 600 }));

TEST_F(SheetTest, TheHysteresisFollowsTheNewRestingHeight)
{
    BottomSheetView* sheet = restingSheet({ heightFor(600), heightFor(300) }, 0, true);
    // The first drag moves the resting target to 300, which the second drag then measures from.
    dragTo(sheet, 520);
    settle();
    ASSERT_EQ(sheet->topConstraint()->constant(), 300);
    // Resting at 300 now: 380 is past its lower bound 375, back to 600.
    dragTo(sheet, 380);
    settle();
    EXPECT_EQ(sheet->topConstraint()->constant(), 600);
}

struct RubberBandCase {
    double target;
    double fingerOffset;
    double drawnAt;
};

class RubberBandTest : public SheetTest, public ::testing::WithParamInterface<RubberBandCase> { };

TEST_P(RubberBandTest, PastTheOutermostTargetTheSheetLagsTheFingerAndSpringsBack)
{
    const RubberBandCase c = GetParam();
    // One target and no dismissal, so the sheet rubber-bands on both sides.
    BottomSheetView* sheet = restingSheet({ heightFor(c.target) }, 0, false);
    dragTo(sheet, c.fingerOffset, false);
    EXPECT_NEAR(sheet->topConstraint()->constant(), c.drawnAt, 0.05);
    queue.advance(Seconds(0.2));
    sendMouse(sheet, QEvent::MouseButtonRelease, sheet->mapToGlobal(QPointF(100, 10)));
    settle();
    EXPECT_TRUE(recorder.dismissals.empty()) << "without a dismissal delegate nothing is asked";
    EXPECT_EQ(sheet->topConstraint()->constant(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Worked, RubberBandTest,
    ::testing::Values(RubberBandCase { 500, 600, 555.2 }, // radius 75
        RubberBandCase { 200, 300, 243.2 }, // radius 50
        RubberBandCase { 500, 200, 500 - 75 * (1 - std::exp(-4.0)) })); // 300 above: under 75

TEST_F(SheetTest, DraggingFarAboveTheTallestTargetStaysWithin75Points)
{
    BottomSheetView* sheet = restingSheet({ heightFor(500) }, 0, false);
    dragTo(sheet, 500 - 300, false);
    const double drawn = sheet->topConstraint()->constant();
    // 300 points of pull gives 75(1 − e^(−4)) ≈ 73.6, between the two bounds.
    EXPECT_GT(drawn, 500 - 75);
    EXPECT_LT(drawn, 500 - 73);
    // QRect::bottom is the last row, top + height − 1, hence the + 1.
    EXPECT_EQ(sheet->geometry().bottom() + 1, 800) << "the sheet stays on the container's bottom";
}

TEST_F(SheetTest, AReleaseSettlesOnceAndTheLastUpdateIsTheExactTarget)
{
    BottomSheetView* sheet = restingSheet({ heightFor(600), heightFor(300) }, 0, true);
    dragTo(sheet, 560); // 40 points above 600, inside its zone
    settle();
    EXPECT_EQ(recorder.finishes, (std::vector<bool> { true }));
    ASSERT_FALSE(recorder.positions.empty());
    // The last reported position is the exact target, not one near it.
    EXPECT_EQ(recorder.positions.back().y, 600);
    EXPECT_EQ(sheet->topConstraint()->constant(), 600);
    EXPECT_FALSE(sheet->springAnimator().isRunning());
}

TEST_F(SheetTest, AHorizontalReleaseVelocityKeepsTheSpringAlive)
{
    BottomSheetView* sheet = restingSheet({ heightFor(600) }, 0, true);
    // A quick sideways flick: 100 points right in 50 ms, released at once (2000 pt/s).
    drag(sheet, QPointF(100, 10), QPointF(100, 0), 3, false);
    // The sideways velocity is handed to the spring even though the target does not change.
    EXPECT_NEAR(sheet->springAnimator().initialVelocity.x, 2000, 1e-6);
    EXPECT_EQ(sheet->springAnimator().initialVelocity.y, 0);

    queue.advance(Seconds(0.25));
    EXPECT_TRUE(sheet->springAnimator().isRunning()) << "the sideways motion has not decayed yet";
    EXPECT_TRUE(recorder.finishes.empty());
    for (const Vector2D& position : recorder.positions)
        EXPECT_EQ(position.y, 600) << "nothing moves vertically";
    settle();
    EXPECT_EQ(recorder.finishes, (std::vector<bool> { true }));

    EXPECT_EQ(sheet->topConstraint()->constant(), 600);
}

TEST_F(SheetTest, ADragPausesARunningSpringWithoutCompletingIt)
{
    BottomSheetView* sheet = makeSheet({ heightFor(600) }, true);
    bool completed = false;
    sheet->present(&window, 0, true, [&](bool) { completed = true; });
    queue.advance(Seconds(0.1));
    ASSERT_TRUE(sheet->springAnimator().isRunning());
    // Grabbing the sheet 10 points below where the spring has carried it.
    dragTo(sheet, sheet->topConstraint()->constant() + 10, false);
    EXPECT_EQ(sheet->springAnimator().state(), SpringAnimator::State::inactive);
    const double held = sheet->topConstraint()->constant();
    // A full second with no motion checks that the paused spring does not resume.
    queue.advance(Seconds(1));
    EXPECT_EQ(sheet->topConstraint()->constant(), held) << "the finger holds the sheet";
    EXPECT_FALSE(completed);
    sendMouse(sheet, QEvent::MouseButtonRelease, sheet->mapToGlobal(QPointF(100, 10)));
    settle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(sheet->topConstraint()->constant(), 600);
}

TEST_F(SheetTest, TouchesBelowTheDraggableHeightDoNotStartADrag)
{
    // A draggable height of 44.
    BottomSheetView* sheet = makeSheet({ heightFor(300) }, true, 44.0);
    sheet->present(&window, 0, false);
    settle();
    ASSERT_EQ(sheet->panGesture().draggableHeight, 44.0);

    struct Case {
        double touchY;
        bool drags;
    };
    // y 70 lies outside the draggable area and y 30 inside it.
    for (const Case c : { Case { 70, false }, Case { 30, true } }) {
        const QPointF start = sheet->mapToGlobal(QPointF(100, c.touchY));
        sendTouch(sheet, QEvent::TouchBegin, start);
        for (int i = 1; i <= 5; ++i) {
            queue.advance(frame);
            sendTouch(sheet, QEvent::TouchUpdate, start + QPointF(0, -10.0 * i));
        }
        EXPECT_EQ(sheet->topConstraint()->constant() != 300, c.drags) << "touch at " << c.touchY;
        sendTouch(sheet, QEvent::TouchEnd, start + QPointF(0, -50));
        settle();
        // Either way the sheet ends at its single target of 300.
        EXPECT_EQ(sheet->topConstraint()->constant(), 300);
    }
}

TEST_F(SheetTest, ATouchDragReleasedFastDownAsksToDismissWithItsVelocity)
{
    BottomSheetView* sheet = restingSheet({ heightFor(600) }, 0, true);
    const QPointF start = sheet->mapToGlobal(QPointF(100, 10));
    sendTouch(sheet, QEvent::TouchBegin, start);
    for (int i = 1; i <= 6; ++i) {
        queue.advance(frame);
        sendTouch(sheet, QEvent::TouchUpdate, start + QPointF(0, 20.0 * i));
    }
    // The release comes at the last position with no time passing, so the velocity is still that
    // of the drag.
    sendTouch(sheet, QEvent::TouchEnd, start + QPointF(0, 120));
    ASSERT_EQ(recorder.dismissals.size(), 1u);
    EXPECT_EQ(recorder.dismissals[0].kind, DismissAction::Kind::drag);
    EXPECT_NEAR(recorder.dismissals[0].velocity.y, 1200, 1) << "20 points a frame at 60 Hz";
}

TEST_F(SheetTest, ACancelledTouchSpringsBackAndAPressWithoutMotionIsNoDrag)
{
    BottomSheetView* sheet = restingSheet({ heightFor(600), heightFor(300) }, 0, true);
    const QPointF start = sheet->mapToGlobal(QPointF(100, 10));
    sendTouch(sheet, QEvent::TouchBegin, start);
    for (int i = 1; i <= 5; ++i) {
        queue.advance(frame);
        sendTouch(sheet, QEvent::TouchUpdate, start + QPointF(0, -10.0 * i));
    }
    // Five moves of 10 points up take the sheet from 600 to 550.
    ASSERT_EQ(sheet->topConstraint()->constant(), 550);
    // A cancel carries no points, so the recogniser ends at its last tracked position.
    QTouchEvent cancel(QEvent::TouchCancel, touchScreen());
    QApplication::sendEvent(sheet, &cancel);
    settle();
    EXPECT_EQ(sheet->topConstraint()->constant(), 600) << "cancelled where 600 still holds the sheet";

    // A press and release at one spot with no move between them never passes slop.
    sendMouse(sheet, QEvent::MouseButtonPress, start);
    queue.advance(Seconds(0.1));
    sendMouse(sheet, QEvent::MouseButtonRelease, start);
    settle();
    EXPECT_EQ(sheet->panGesture().state(), PanGestureRecognizer::State::failed);
    ASSERT_FALSE(recorder.positions.empty());
    EXPECT_EQ(recorder.positions.back().y, 600) << "the press moved nothing";
    EXPECT_TRUE(recorder.dismissals.empty());
}

} // namespace
} // namespace lumetta
