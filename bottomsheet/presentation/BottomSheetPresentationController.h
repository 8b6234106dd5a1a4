#pragma once

#include "bottomsheet/view/BottomSheetView.h"
#include "platform/ui/PresentationController.h"

#include <optional>
#include <vector>

namespace lumetta {

class BottomSheetPresentationController;

// Decides on and hears about the dismissals of a sheet presentation. A dismissal started by code
// (not by the sheet) reports an absent action.
class BottomSheetPresentationControllerDelegate {
public:
    virtual bool bottomSheetPresentationControllerShouldDismiss(
        BottomSheetPresentationController& controller, DismissAction action)
        = 0;
    virtual void bottomSheetPresentationControllerDidCancelDismiss(
        BottomSheetPresentationController& controller, DismissAction action)
        = 0;
    virtual void bottomSheetPresentationControllerWillDismiss(
        BottomSheetPresentationController& controller, std::optional<DismissAction> action)
        = 0;
    virtual void bottomSheetPresentationControllerDidDismiss(
        BottomSheetPresentationController& controller, std::optional<DismissAction> action)
        = 0;

protected:
    ~BottomSheetPresentationControllerDelegate() = default;
};

// What a sheet presentation is made with; the transitioning delegate hands it on.
struct BottomSheetConfiguration {
    std::vector<double> contentHeights;
    std::size_t startTargetIndex = 0;
    BottomSheetView::HandleBackground handleBackground = BottomSheetView::HandleBackground::color(Qt::white);
    std::optional<double> draggableHeight;
    bool useSafeAreaInsets = false;
    bool stretchOnResize = false;
};

// Presents a screen inside a BottomSheetView: the presentation controller of a custom
// presentation, its animator and interactive animator, and the sheet's dismissal delegate. The
// presented screen's view becomes the sheet's content; the sheet rises on presentation and falls
// on dismissal, whether asked for by code, by a drag past the lowest height or by a tap on the
// dim view.
//
// transitionState: absent → presenting (animator asked for) → absent (presented) → dismissing →
// absent. A presentation cut short by a dismissal request completes as cancelled and stays
// `presenting`; an unanimated one never leaves absent.
//
// Owned by the presented screen (the platform's custom presentation); owns the sheet. Delegates
// are held weakly. Main thread only.
class BottomSheetPresentationController : public PresentationController,
                                          public ViewControllerAnimatedTransitioning,
                                          public ViewControllerInteractiveTransitioning,
                                          public BottomSheetViewDismissalDelegate {
    Q_OBJECT
public:
    enum class TransitionState { presenting, dismissing };

    BottomSheetPresentationController(ViewController* presentedViewController,
        ViewController* presentingViewController, BottomSheetConfiguration configuration,
        BottomSheetPresentationControllerDelegate* presentationDelegate,
        BottomSheetViewAnimationDelegate* animationDelegate);
    ~BottomSheetPresentationController() override;

    std::optional<TransitionState> transitionState;
    std::vector<double> contentHeights;
    std::size_t startTargetIndex;
    BottomSheetView::HandleBackground handleBackground;
    bool useSafeAreaInsets;
    std::optional<double> draggableHeight;
    bool stretchOnResize;
    Vector2D dismissVelocity;
    std::optional<DismissAction> dismissAction;

    // Absent until the presentation begins; gone after the dismissal's teardown.
    BottomSheetView* bottomSheetView() const { return bottomSheetView_; }
    TransitionContext* transitionContext() const { return transitionContext_; }
    BottomSheetPresentationControllerDelegate* presentationDelegate() const
    {
        return presentationDelegate_.get();
    }
    BottomSheetViewAnimationDelegate* animationDelegate() const { return animationDelegate_.get(); }

    // Presentation hooks.
    QRect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void viewWillTransitionToSize(QSize size) override;

    // Animator: the sheet's spring sets the pace, so the duration is 0.
    Seconds transitionDuration(TransitionContext& context) override;
    void animateTransition(TransitionContext& context) override;
    void startInteractiveTransition(TransitionContext& context) override;

    void bottomSheetViewDidRequestDismiss(BottomSheetView& view, DismissAction action) override;

private:
    void makeBottomSheetView();
    // Completes the context's transition and clears the state unless that call changed it.
    void completeTransition(bool finished);

    QPointer<BottomSheetView> bottomSheetView_;
    WeakDelegate<BottomSheetPresentationControllerDelegate> presentationDelegate_;
    WeakDelegate<BottomSheetViewAnimationDelegate> animationDelegate_;
    QPointer<TransitionContext> transitionContext_;
};

} // namespace lumetta
