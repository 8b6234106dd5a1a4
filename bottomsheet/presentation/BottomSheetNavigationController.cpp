/*
 * Builds a navigation stack that presents itself as a custom bottom sheet and keeps the sheet's
 * single height in step with the screen on top of the stack. The constructor measures the root
 * screen and owns the transitioning delegate. Once its view loads, the stack becomes its own
 * delegate, so each completed push or pop remeasures the shown screen and hands that height on.
 */
#include "bottomsheet/presentation/BottomSheetNavigationController.h"

namespace lumetta {

BottomSheetNavigationController::BottomSheetNavigationController(
    std::unique_ptr<ViewController> rootViewController, BottomSheetView::HandleBackground handleBackground,
    std::optional<double> draggableHeight, bool useSafeAreaInsets, bool stretchOnResize)
    : NavigationController(std::move(rootViewController))
{
    ViewController* root = topViewController();
    const double rootHeight = root != nullptr ? height(*root) : automaticHeight;
    // No presentation delegate is given, so every dismissal request goes ahead.
    bottomSheetTransitioningDelegate_
        = std::make_unique<BottomSheetTransitioningDelegate>(std::vector<double> { rootHeight }, 0,
            handleBackground, draggableHeight, nullptr, nullptr, useSafeAreaInsets, stretchOnResize);
    setTransitioningDelegate(bottomSheetTransitioningDelegate_.get());
    setModalPresentationStyle(ModalPresentationStyle::custom);
}

void BottomSheetNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    setDelegate(this);
}

QSize BottomSheetNavigationController::initialViewSize()
{
    // The first size is kept, so later measurements all use the same width.
    if (!initialViewSize_)
        initialViewSize_ = view()->size();
    return *initialViewSize_;
}

double BottomSheetNavigationController::height(ViewController& controller)
{
    // The bar here is never translucent: it counts whenever it shows.
    const double bar = isNavigationBarHidden() ? 0 : navigationBarHeight;
    return bar + fittingHeight(*controller.view(), initialViewSize().width());
}

void BottomSheetNavigationController::navigationControllerDidShow(
    NavigationController&, ViewController& shown, bool)
{
    // A one-element list means the previous height is either kept at index 0 or replaced, and the
    // live sheet springs to the result.
    bottomSheetTransitioningDelegate_->updateContentHeights({ height(shown) });
}

} // namespace lumetta
