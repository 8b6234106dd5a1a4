/*
 * Hands each custom presentation a BottomSheetPresentationController built from the stored heights
 * and settings. It keeps only a weak handle to the newest controller, so it can later return that
 * same controller as the animator for both directions and as the interactive animator for
 * presentation. It also pushes height updates into a live presentation.
 */
#include "bottomsheet/presentation/BottomSheetTransitioningDelegate.h"

#include <algorithm>

namespace lumetta {

BottomSheetTransitioningDelegate::BottomSheetTransitioningDelegate(std::vector<double> contentHeights,
    std::size_t startTargetIndex, BottomSheetView::HandleBackground handleBackground,
    std::optional<double> draggableHeight, BottomSheetPresentationControllerDelegate* presentationDelegate,
    BottomSheetViewAnimationDelegate* animationDelegate, bool useSafeAreaInsets, bool stretchOnResize)
    : contentHeights_(std::move(contentHeights))
    , startTargetIndex_(startTargetIndex)
    , handleBackground_(handleBackground)
    , draggableHeight_(draggableHeight)
    , useSafeAreaInsets_(useSafeAreaInsets)
    , stretchOnResize_(stretchOnResize)
    , presentationDelegate_(presentationDelegate)
    , animationDelegate_(animationDelegate)
{
}

BottomSheetPresentationController* BottomSheetTransitioningDelegate::presentationController() const
{
    // Null before the first presentation, and null again once the platform releases the
    // controller.
    return weakPresentationController_ ? weakPresentationController_->value.data() : nullptr;
}

std::unique_ptr<PresentationController> BottomSheetTransitioningDelegate::presentationController(
    ViewController& presented, ViewController* presenting)
{
    // The controller gets a copy of the heights and start index as they are now; later changes
    // reach it only through updateContentHeights.
    auto controller = std::make_unique<BottomSheetPresentationController>(&presented, presenting,
        BottomSheetConfiguration { .contentHeights = contentHeights_,
            .startTargetIndex = startTargetIndex_,
            .handleBackground = handleBackground_,
            .draggableHeight = draggableHeight_,
            .useSafeAreaInsets = useSafeAreaInsets_,
            .stretchOnResize = stretchOnResize_ },
        presentationDelegate_.get(), animationDelegate_.get());
    weakPresentationController_ = WeakRef<BottomSheetPresentationController> { controller.get() };
    return controller;
}

ViewControllerAnimatedTransitioning* BottomSheetTransitioningDelegate::animationControllerForPresented(
    ViewController&, ViewController&)
{
    // One controller animates both ways. Setting its state here tells animateTransition which way
    // to go and keeps presentationTransitionDidEnd from building the sheet a second time.
    BottomSheetPresentationController* controller = presentationController();
    if (controller != nullptr)
        controller->transitionState = BottomSheetPresentationController::TransitionState::presenting;
    return controller;
}

ViewControllerAnimatedTransitioning* BottomSheetTransitioningDelegate::animationControllerForDismissed(
    ViewController&)
{
    BottomSheetPresentationController* controller = presentationController();
    if (controller != nullptr)
        controller->transitionState = BottomSheetPresentationController::TransitionState::dismissing;
    return controller;
}

ViewControllerInteractiveTransitioning*
BottomSheetTransitioningDelegate::interactionControllerForPresentation(ViewControllerAnimatedTransitioning&)
{
    return presentationController();
}

void BottomSheetTransitioningDelegate::updateContentHeights(std::vector<double> contentHeights)
{
    const double previous
        = startTargetIndex_ < contentHeights_.size() ? contentHeights_[startTargetIndex_] : 0;
    contentHeights_ = std::move(contentHeights);
    // The first equal height wins, so with duplicates the index points at the earliest. For
    // example, start 1 in [180, 480] remembers 480; [100, 480] keeps index 1, and [380, 100] falls
    // back to 0.
    const auto found = std::ranges::find(contentHeights_, previous);
    startTargetIndex_
        = found == contentHeights_.end() ? 0 : static_cast<std::size_t>(found - contentHeights_.begin());

    BottomSheetPresentationController* controller = presentationController();
    // With no live presentation only the stored values change, and they apply to the next
    // presentation.
    if (controller == nullptr)
        return;
    controller->contentHeights = contentHeights_;
    controller->startTargetIndex = startTargetIndex_;
    if (BottomSheetView* sheet = controller->bottomSheetView())
        sheet->reload(contentHeights_, startTargetIndex_);
}

} // namespace lumetta
