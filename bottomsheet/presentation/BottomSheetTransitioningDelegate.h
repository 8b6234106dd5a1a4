#pragma once

#include "bottomsheet/presentation/BottomSheetPresentationController.h"
#include "bottomsheet/presentation/WeakRef.h"

namespace lumetta {

// Presents a screen as a bottom sheet: set it as the screen's transitioning delegate with the
// modal style `custom`. It makes a BottomSheetPresentationController for each presentation and
// keeps only a weak reference to the last one (the platform's presentation owns it), which serves
// as the animator for both directions and as the interactive animator for presenting.
//
// The screen holds this delegate weakly: the caller keeps it alive for the presentation's life.
// Main thread only.
class BottomSheetTransitioningDelegate : public ViewControllerTransitioningDelegate {
    Q_OBJECT
public:
    BottomSheetTransitioningDelegate(std::vector<double> contentHeights, std::size_t startTargetIndex,
        BottomSheetView::HandleBackground handleBackground,
        std::optional<double> draggableHeight = std::nullopt,
        BottomSheetPresentationControllerDelegate* presentationDelegate = nullptr,
        BottomSheetViewAnimationDelegate* animationDelegate = nullptr, bool useSafeAreaInsets = false,
        bool stretchOnResize = false);

    const std::vector<double>& contentHeights() const { return contentHeights_; }
    std::size_t startTargetIndex() const { return startTargetIndex_; }
    BottomSheetPresentationController* presentationController() const;

    // Replaces the heights; the start index follows the old start height into the new list (0 when
    // it is not there), and a live presentation's sheet springs to it.
    void updateContentHeights(std::vector<double> contentHeights);

    std::unique_ptr<PresentationController> presentationController(
        ViewController& presented, ViewController* presenting) override;
    ViewControllerAnimatedTransitioning* animationControllerForPresented(
        ViewController& presented, ViewController& presenting) override;
    ViewControllerAnimatedTransitioning* animationControllerForDismissed(ViewController& dismissed) override;
    ViewControllerInteractiveTransitioning* interactionControllerForPresentation(
        ViewControllerAnimatedTransitioning& animator) override;

private:
    std::vector<double> contentHeights_;
    std::size_t startTargetIndex_;
    BottomSheetView::HandleBackground handleBackground_;
    std::optional<double> draggableHeight_;
    bool useSafeAreaInsets_;
    bool stretchOnResize_;
    std::optional<WeakRef<BottomSheetPresentationController>> weakPresentationController_;
    WeakDelegate<BottomSheetPresentationControllerDelegate> presentationDelegate_;
    WeakDelegate<BottomSheetViewAnimationDelegate> animationDelegate_;
};

} // namespace lumetta
