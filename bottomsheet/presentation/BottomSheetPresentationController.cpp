/*
 * Runs a custom presentation inside a BottomSheetView, acting as presentation controller, animator
 * and the sheet's dismissal delegate. An animated presentation gets its state from the
 * transitioning delegate, builds the sheet in presentationTransitionWillBegin and raises it in
 * animateTransition; an unanimated one keeps no state and builds and shows the sheet when the
 * presentation ends. Dismissals come either from code or from the sheet's requests, which pass
 * through the presentation delegate before they start. Completion of both directions runs through
 * completeTransition, which clears the state afterwards.
 */
#include "bottomsheet/presentation/BottomSheetPresentationController.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace lumetta {

BottomSheetPresentationController::BottomSheetPresentationController(ViewController* presentedViewController,
    ViewController* presentingViewController, BottomSheetConfiguration configuration,
    BottomSheetPresentationControllerDelegate* presentationDelegate,
    BottomSheetViewAnimationDelegate* animationDelegate)
    : PresentationController(presentedViewController, presentingViewController)
    , contentHeights(std::move(configuration.contentHeights))
    , startTargetIndex(configuration.startTargetIndex)
    , handleBackground(configuration.handleBackground)
    , useSafeAreaInsets(configuration.useSafeAreaInsets)
    , draggableHeight(configuration.draggableHeight)
    , stretchOnResize(configuration.stretchOnResize)
    , presentationDelegate_(presentationDelegate)
    , animationDelegate_(animationDelegate)
{
}

BottomSheetPresentationController::~BottomSheetPresentationController()
{
    // If the sheet is already gone, data() is null and the delete does nothing.
    delete bottomSheetView_.data();
}

void BottomSheetPresentationController::makeBottomSheetView()
{
    QWidget* view = presentedView();
    // Without a presented view there is nothing to wrap, so no sheet is made.
    if (view == nullptr)
        return;
    if (!bottomSheetView_.isNull()) {
        // The earlier sheet holds the presented view: take it back before the sheet goes.
        if (bottomSheetView_->contentView() == view)
            view->setParent(nullptr);
        delete bottomSheetView_.data();
    }
    // The new sheet reports its dismiss requests back to this controller, and its dim view starts
    // out visible.
    bottomSheetView_ = new BottomSheetView(view, contentHeights, handleBackground, draggableHeight,
        useSafeAreaInsets, stretchOnResize, this, animationDelegate_.get());
    bottomSheetView_->setDimViewHidden(false);
}

// Takes the start height, fitting an automaticHeight entry to the container's width, and turns it
// into the visible height for this container, its window and, when asked for, the key window's
// bottom inset. For example, heights [180, 480] with start index 1 in a 390-wide container give a
// 390 × 480 frame; an out-of-range index gives an empty one.
QRect BottomSheetPresentationController::frameOfPresentedViewInContainerView() const
{
    QWidget* view = presentedView();
    QWidget* container = containerView();
    if (view == nullptr || container == nullptr || startTargetIndex >= contentHeights.size())
        return {};
    const double height = contentHeights[startTargetIndex];
    const double measured = height == automaticHeight ? fittingHeight(*view, container->width()) : height;
    const Window* key = Window::keyWindow();
    const SheetMetrics metrics { .containerHeight = static_cast<double>(container->height()),
        .screenHeight = static_cast<double>(container->window()->height()),
        .bottomInset = useSafeAreaInsets && key != nullptr ? key->safeAreaInsets().bottom() : 0.0 };
    return QRect(0, 0, container->width(), static_cast<int>(std::lround(visibleHeight(measured, metrics))));
}

void BottomSheetPresentationController::presentationTransitionWillBegin()
{
    // Only an animated presentation has its state set here, and animateTransition needs the sheet
    // to exist already.
    if (transitionState == TransitionState::presenting)
        makeBottomSheetView();
}

void BottomSheetPresentationController::presentationTransitionDidEnd(bool)
{
    QWidget* container = containerView();
    // Any state means an animator is handling the transition, so only an unanimated presentation
    // builds and shows the sheet here, without animation.
    if (transitionState || container == nullptr)
        return;
    makeBottomSheetView();
    if (!bottomSheetView_.isNull())
        bottomSheetView_->present(container, startTargetIndex, false);
}

void BottomSheetPresentationController::dismissalTransitionWillBegin()
{
    // dismissAction is set only by a sheet's request, so a dismissal started by code reports it
    // absent.
    if (auto* delegate = presentationDelegate())
        delegate->bottomSheetPresentationControllerWillDismiss(*this, dismissAction);
}

void BottomSheetPresentationController::dismissalTransitionDidEnd(bool)
{
    if (auto* delegate = presentationDelegate())
        delegate->bottomSheetPresentationControllerDidDismiss(*this, dismissAction);
}

void BottomSheetPresentationController::viewWillTransitionToSize(QSize size)
{
    PresentationController::viewWillTransitionToSize(size);
    // Reloading lets the sheet work out its offsets again for the new size.
    if (!bottomSheetView_.isNull())
        bottomSheetView_->reload();
}

Seconds BottomSheetPresentationController::transitionDuration(TransitionContext&)
{
    return Seconds(0);
}

void BottomSheetPresentationController::completeTransition(bool finished)
{
    // The state is read first because the context's completion may already change it; only a state
    // that is still unchanged is cleared.
    const auto before = transitionState;
    if (!transitionContext_.isNull())
        transitionContext_->completeTransition(finished);
    if (transitionState == before)
        transitionState.reset();
}

void BottomSheetPresentationController::animateTransition(TransitionContext& context)
{
    transitionContext_ = &context;
    // The sheet's completion may run after this controller is destroyed; the guarded pointer turns
    // that call into nothing.
    QPointer<BottomSheetPresentationController> self(this);
    if (transitionState == TransitionState::presenting) {
        if (bottomSheetView_.isNull())
            return;
        bottomSheetView_->present(context.containerView(), startTargetIndex, true, [self](bool finished) {
            if (!self.isNull())
                self->completeTransition(finished);
        });
    } else if (transitionState == TransitionState::dismissing) {
        if (bottomSheetView_.isNull()) {
            // Nothing to animate: the dismissal must still end.
            completeTransition(true);
            return;
        }
        // dismissVelocity stays zero unless a drag request set it, so taps and dismissals by code
        // fall from rest.
        bottomSheetView_->hide(dismissVelocity, [self](bool finished) {
            if (!self.isNull())
                self->completeTransition(finished);
        });
    }
}

void BottomSheetPresentationController::startInteractiveTransition(TransitionContext& context)
{
    animateTransition(context);
}

void BottomSheetPresentationController::bottomSheetViewDidRequestDismiss(
    BottomSheetView& view, DismissAction action)
{
    // With no presentation delegate every request goes ahead. A refusal springs the sheet back and
    // leaves the state and the action untouched.
    if (auto* delegate = presentationDelegate()) {
        if (!delegate->bottomSheetPresentationControllerShouldDismiss(*this, action)) {
            view.reload();
            delegate->bottomSheetPresentationControllerDidCancelDismiss(*this, action);
            return;
        }
    }
    // A request while the dismissal runs changes nothing, not even the action it reports.
    if (transitionState == TransitionState::dismissing)
        return;
    dismissAction = action;
    const Vector2D velocity = action.kind == DismissAction::Kind::drag ? action.velocity : Vector2D {};
    // When no transition is running, the controller stores the fall velocity and dismisses the
    // screen; the dismissal animator that follows reads that velocity in animateTransition.
    if (!transitionState) {
        dismissVelocity = velocity;
        if (ViewController* presented = presentedViewController())
            presented->dismiss(true);
        return;
    }
    // Presenting: the presentation is cut short and ends as cancelled.
    QPointer<TransitionContext> context = transitionContext_;
    // The context is held weakly, so a completion after it is gone does nothing. Completing with
    // false leaves the screen unpresented.
    view.hide(velocity, [context](bool) {
        if (!context.isNull())
            context->completeTransition(false);
    });
}

} // namespace lumetta
