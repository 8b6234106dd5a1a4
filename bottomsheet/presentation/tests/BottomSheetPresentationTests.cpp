/*
 * Drives sheet presentations end to end in a test window, with a timer queue that the tests
 * advance or settle. The fixture presents a fixed-height screen through a
 * BottomSheetTransitioningDelegate that it keeps alive itself. A recorder stands in as the
 * presentation delegate. The screen logs when it appears and when it is deleted, which shows
 * whether a presentation really finished. The tests follow the transition state, the sheet's top
 * offset and the delegate's reports through animated and unanimated presentations, refused and
 * allowed drags, taps, dismissals by code, cut-short presentations, height updates, resizes and a
 * navigation stack.
 */
#include "bottomsheet/presentation/BottomSheetNavigationController.h"
#include "bottomsheet/view/tests/SheetFixture.h"

#include <string>

namespace lumetta {
namespace {

using testing::SheetTest;

// A screen whose view asks for a fixed height; it logs its appearance.
class SizedScreen : public ViewController {
public:
    // A null log turns off both log entries.
    SizedScreen(int height, std::vector<std::string>* log = nullptr)
        : height_(height)
        , log_(log)
    {
    }
    ~SizedScreen() override
    {
        if (log_ != nullptr)
            log_->push_back("deleted");
    }

protected:
    void loadView() override
    {
        class Sized : public QWidget {
        public:
            explicit Sized(int height)
                : height_(height)
            {
            }
            // 390 wide, the test window's width, and as tall as asked, which is the height the
            // sheet measures.
            QSize sizeHint() const override { return { 390, height_ }; }

        private:
            int height_;
        };
        setView(std::make_unique<Sized>(height_));
    }
    void viewDidAppear(bool) override
    {
        if (log_ != nullptr)
            log_->push_back("didAppear");
    }

private:
    int height_;
    std::vector<std::string>* log_;
};

// Records every call in order. The value of allow decides each should-dismiss question.
class DismissalRecorder final : public BottomSheetPresentationControllerDelegate {
public:
    bool bottomSheetPresentationControllerShouldDismiss(
        BottomSheetPresentationController&, DismissAction action) override
    {
        asked.push_back(action);
        return allow;
    }
    void bottomSheetPresentationControllerDidCancelDismiss(
        BottomSheetPresentationController&, DismissAction action) override
    {
        cancelled.push_back(action);
    }
    void bottomSheetPresentationControllerWillDismiss(
        BottomSheetPresentationController&, std::optional<DismissAction> action) override
    {
        willDismiss.push_back(action);
    }
    void bottomSheetPresentationControllerDidDismiss(
        BottomSheetPresentationController&, std::optional<DismissAction> action) override
    {
        didDismiss.push_back(action);
    }

    bool allow = true;
    std::vector<DismissAction> asked;
    std::vector<DismissAction> cancelled;
    std::vector<std::optional<DismissAction>> willDismiss;
    std::vector<std::optional<DismissAction>> didDismiss;
};

// Outlives the window (a base constructed before it), so screens may log while it closes.
struct ScreenLog {
    std::vector<std::string> log;
};

class PresentationTest : protected ScreenLog, public SheetTest {
protected:
    using State = BottomSheetPresentationController::TransitionState;

    ViewController* root = nullptr;
    DismissalRecorder dismissals;
    std::unique_ptr<BottomSheetTransitioningDelegate> transitioning;

    // The root screen is placed in the window, and the queue runs until idle so it is in place
    // before any presentation.
    PresentationTest()
    {
        auto screen = std::make_unique<ViewController>();
        root = screen.get();
        window.setRootViewController(std::move(screen));
        queue.runUntilIdle();
    }

    // Presents a screen as a sheet with heights [180, 480] (offsets 600 and 300).
    ViewController* presentSheet(bool animated, bool withDelegate, std::size_t startIndex = 0)
    {
        // The fixture holds the delegate because the screen holds it only weakly; without it the
        // presentation would lose its delegate.
        transitioning = std::make_unique<BottomSheetTransitioningDelegate>(std::vector<double> { 180, 480 },
            startIndex, BottomSheetView::HandleBackground::color(Qt::white), std::nullopt,
            withDelegate ? &dismissals : nullptr, nullptr);
        auto screen = std::make_unique<SizedScreen>(180, &log);
        screen->setModalPresentationStyle(ModalPresentationStyle::custom);
        screen->setTransitioningDelegate(transitioning.get());
        ViewController* presented = screen.get();
        root->present(std::move(screen), animated);
        return presented;
    }

    BottomSheetPresentationController* controller() const { return transitioning->presentationController(); }
    BottomSheetView* sheet() const
    {
        return controller() != nullptr ? controller()->bottomSheetView() : nullptr;
    }

    // A press and a release at the same point inside the dim view make one tap.
    void tapDimView()
    {
        QWidget& dim = sheet()->dimView();
        sendMouse(&dim, QEvent::MouseButtonPress, dim.mapToGlobal(QPointF(50, 50)));
        sendMouse(&dim, QEvent::MouseButtonRelease, dim.mapToGlobal(QPointF(50, 50)));
    }
};

// With no animator the state stays absent throughout. The sheet is built only when the
// presentation ends, already at offset 300 for index 1, with the dim view fully shown.
TEST_F(PresentationTest, AnUnanimatedPresentationShowsTheSheetAtOnceWithoutAnyTransitionState)
{
    ViewController* presented = presentSheet(false, true, 1);
    EXPECT_FALSE(controller()->transitionState) << "no animator was asked for";
    queue.runUntilIdle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(controller()->transitionState);
    EXPECT_EQ(sheet()->parentWidget(), controller()->containerView());
    EXPECT_EQ(sheet()->contentView(), presented->view());
    EXPECT_EQ(sheet()->topConstraint()->constant(), 300);
    EXPECT_FALSE(sheet()->isDimViewHidden());
    EXPECT_EQ(alpha(sheet()->dimView()), 1.0);
    EXPECT_EQ(log, (std::vector<std::string> { "didAppear" }));
    EXPECT_EQ(controller()->frameOfPresentedViewInContainerView(), QRect(0, 0, 390, 480));
}

// The sheet starts at the container's bottom, 800. The transition and the appearance wait until
// the spring settles at 600.
TEST_F(PresentationTest, AnAnimatedPresentationRisesAndEndsWhenTheSpringSettles)
{
    presentSheet(true, true);
    ASSERT_NE(controller(), nullptr);
    EXPECT_EQ(controller()->transitionState, State::presenting);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->topConstraint()->constant(), 800);
    queue.advance(Seconds(0.1));
    EXPECT_TRUE(log.empty()) << "the transition runs until the spring settles";
    EXPECT_EQ(controller()->transitionState, State::presenting);
    settle();
    EXPECT_EQ(sheet()->topConstraint()->constant(), 600);
    EXPECT_FALSE(controller()->transitionState);
    EXPECT_EQ(log, (std::vector<std::string> { "didAppear" }));
}

// Calling the hook again while presenting rebuilds the sheet. The old sheet is deleted, but the
// presented view survives in the new one.
TEST_F(PresentationTest, ANewSheetReplacesTheOldOneWithoutTakingThePresentedViewAlong)
{
    ViewController* presented = presentSheet(true, true);
    QPointer<BottomSheetView> first = sheet();
    QPointer<QWidget> view = presented->view();
    controller()->presentationTransitionWillBegin(); // makes the sheet again
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(sheet()->contentView(), view.data());
}

// Without a presentation delegate the tap dismisses at once with zero velocity. Settling then
// removes the screen, deletes it, and takes the sheet with its controller.
TEST_F(PresentationTest, ATapWithoutAPresentationDelegateDismissesWithAZeroVelocityFall)
{
    presentSheet(false, false);
    settle();
    QPointer<BottomSheetView> shown = sheet();
    tapDimView();
    EXPECT_EQ(controller()->transitionState, State::dismissing);
    EXPECT_EQ(controller()->dismissAction, DismissAction::tap());
    EXPECT_EQ(shown->springAnimator().initialVelocity, Vector2D {});
    queue.advance(Seconds(0.1));
    EXPECT_GT(shown->topConstraint()->constant(), 600) << "falling";
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "didAppear", "deleted" }));
    EXPECT_TRUE(shown.isNull()) << "the sheet goes with its presentation";
    EXPECT_TRUE(dismissals.willDismiss.empty());
}

// 700 is past the 650 bound, so the drag asks to dismiss. The refusal is reported as cancelled
// with the same action, and the sheet springs back to 600.
TEST_F(PresentationTest, ARefusedDragSpringsTheSheetBackAndKeepsTheScreen)
{
    ViewController* presented = presentSheet(false, true);
    settle();
    dismissals.allow = false;
    dragTo(sheet(), 700); // past the bound 650 below the lowest target
    ASSERT_EQ(dismissals.asked.size(), 1u);
    EXPECT_EQ(dismissals.asked[0].kind, DismissAction::Kind::drag);
    EXPECT_EQ(dismissals.cancelled, dismissals.asked);
    settle();
    EXPECT_EQ(sheet()->topConstraint()->constant(), 600);
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_FALSE(controller()->transitionState);
    EXPECT_FALSE(controller()->dismissAction);
}

// The will and did reports both carry the same drag action.
TEST_F(PresentationTest, AnAllowedDragDismissesAndReportsTheAction)
{
    presentSheet(false, true);
    settle();
    dragTo(sheet(), 700);
    settle();
    ASSERT_EQ(dismissals.willDismiss.size(), 1u);
    EXPECT_EQ(dismissals.willDismiss[0]->kind, DismissAction::Kind::drag);
    EXPECT_EQ(dismissals.didDismiss, dismissals.willDismiss);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The ignored tap still reaches the should-dismiss question and is allowed. It is then dropped
// because a dismissal is already running, so both reports keep the absent action.
TEST_F(PresentationTest, ADismissalByCodeReportsNoActionAndIgnoresFurtherRequests)
{
    ViewController* presented = presentSheet(false, true);
    settle();
    presented->dismiss(true);
    ASSERT_EQ(controller()->transitionState, State::dismissing);
    controller()->bottomSheetViewDidRequestDismiss(*sheet(), DismissAction::tap()); // ignored
    settle();
    EXPECT_EQ(dismissals.willDismiss, (std::vector<std::optional<DismissAction>> { std::nullopt }));
    EXPECT_EQ(dismissals.didDismiss, (std::vector<std::optional<DismissAction>> { std::nullopt }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The drag velocity becomes the fall's starting velocity. The presentation completes as cancelled,
// so the screen is deleted without ever appearing and the presenter can present again.
TEST_F(PresentationTest, ADismissalDuringThePresentationCutsItShort)
{
    presentSheet(true, false);
    queue.advance(Seconds(0.1));
    BottomSheetPresentationController* cutShort = controller();
    cutShort->bottomSheetViewDidRequestDismiss(*sheet(), DismissAction::drag({ 0, 300 }));
    EXPECT_EQ(sheet()->springAnimator().initialVelocity, (Vector2D { 0, 300 }));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the presentation completed as cancelled";
    EXPECT_EQ(log, (std::vector<std::string> { "deleted" })) << "it never appeared";

    presentSheet(false, false); // the presenter is free again
    settle();
    EXPECT_NE(root->presentedViewController(), nullptr);
}

// [100, 480] still holds 480 at index 1, so the top stays at 300. [380, 100] loses it, so the
// index falls back to 0 and the sheet moves to the 380 height's offset, 400.
TEST_F(PresentationTest, UpdateContentHeightsKeepsTheStartHeightOrFallsBackToTheFirst)
{
    presentSheet(false, true, 1); // start height 480
    settle();
    transitioning->updateContentHeights({ 100, 480 });
    EXPECT_EQ(transitioning->startTargetIndex(), 1u);
    settle();
    EXPECT_EQ(sheet()->topConstraint()->constant(), 300);

    transitioning->updateContentHeights({ 380, 100 });
    EXPECT_EQ(transitioning->startTargetIndex(), 0u) << "480 is gone";
    EXPECT_EQ(controller()->contentHeights, (std::vector<double> { 380, 100 }));
    EXPECT_EQ(controller()->startTargetIndex, 0u);
    settle();
    EXPECT_EQ(sheet()->topConstraint()->constant(), 400);
    EXPECT_EQ(sheet()->currentTargetOffsetIndex(), 1u) << "400 is the second offset, [680, 400] descending";
}

// An out-of-range index still yields a sheet, built when the presentation ends, but no frame and
// no top constraint.
TEST_F(PresentationTest, AnInvalidStartIndexGivesAnEmptyFrameAndNoSheet)
{
    presentSheet(false, true, 5);
    queue.runUntilIdle();
    EXPECT_EQ(controller()->frameOfPresentedViewInContainerView(), QRect());
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->topConstraint(), nullptr) << "present does nothing";
}

// A 700-point window moves the 180-high sheet's offset from 600 to 500.
TEST_F(PresentationTest, AWindowResizeReloadsTheSheet)
{
    presentSheet(false, true);
    settle();
    window.resize(390, 700);
    settle();
    EXPECT_EQ(sheet()->topConstraint()->constant(), 500);
}

// The stack's height is the bar plus the top screen's 200; pushing a 400-high screen raises the
// sheet by 200, and popping brings it back.
TEST_F(PresentationTest, TheNavigationSheetFollowsTheHeightOfItsTopScreen)
{
    auto navigation = std::make_unique<BottomSheetNavigationController>(
        std::make_unique<SizedScreen>(200), BottomSheetView::HandleBackground::color(Qt::white));
    BottomSheetNavigationController* stack = navigation.get();
    EXPECT_EQ(stack->bottomSheetTransitioningDelegate()->contentHeights(), (std::vector<double> { 244 }))
        << "the bar and the root screen";
    EXPECT_EQ(stack->modalPresentationStyle(), ModalPresentationStyle::custom);
    root->present(std::move(navigation), true);
    settle();
    BottomSheetView* navigationSheet
        = stack->bottomSheetTransitioningDelegate()->presentationController()->bottomSheetView();
    ASSERT_NE(navigationSheet, nullptr);
    EXPECT_EQ(navigationSheet->topConstraint()->constant(), 800 - 20 - 244);

    stack->pushViewController(std::make_unique<SizedScreen>(400), true);
    settle();
    EXPECT_EQ(navigationSheet->topConstraint()->constant(), 800 - 20 - 244 - 200);
    stack->popViewController(true);
    settle();
    EXPECT_EQ(navigationSheet->topConstraint()->constant(), 800 - 20 - 244);

    // Always dismissable: a tap on the dim view takes the whole stack away.
    QWidget& dim = navigationSheet->dimView();
    // With no presentation delegate on the stack, the tap dismisses it.
    sendMouse(&dim, QEvent::MouseButtonPress, dim.mapToGlobal(QPointF(50, 50)));
    sendMouse(&dim, QEvent::MouseButtonRelease, dim.mapToGlobal(QPointF(50, 50)));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace lumetta
