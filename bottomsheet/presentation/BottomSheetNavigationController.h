#pragma once

#include "bottomsheet/presentation/BottomSheetTransitioningDelegate.h"
#include "platform/ui/NavigationController.h"

namespace lumetta {

// A navigation stack that presents itself as a bottom sheet (present it with any presenter; its
// modal style is custom and it is its own transitioning delegate's owner). The sheet's height
// follows the screen on top of the stack: after each push or pop it springs to the height that
// screen needs (its fitting height plus the bar when shown). Always dismissable by a drag or a
// tap on the dim view. Main thread only.
class BottomSheetNavigationController : public NavigationController, private NavigationControllerDelegate {
    Q_OBJECT
public:
    BottomSheetNavigationController(std::unique_ptr<ViewController> rootViewController,
        BottomSheetView::HandleBackground handleBackground,
        std::optional<double> draggableHeight = std::nullopt, bool useSafeAreaInsets = false,
        bool stretchOnResize = false);

    BottomSheetTransitioningDelegate* bottomSheetTransitioningDelegate() const
    {
        return bottomSheetTransitioningDelegate_.get();
    }
    // The size of this stack's view the first time it is asked for, then kept.
    QSize initialViewSize();
    // The sheet height for `controller`: the bar's height when shown, plus the controller's view's
    // fitting height.
    double height(ViewController& controller);

protected:
    void viewDidLoad() override;

private:
    void navigationControllerDidShow(
        NavigationController& navigationController, ViewController& shown, bool animated) override;

    std::unique_ptr<BottomSheetTransitioningDelegate> bottomSheetTransitioningDelegate_;
    std::optional<QSize> initialViewSize_;
};

} // namespace lumetta
