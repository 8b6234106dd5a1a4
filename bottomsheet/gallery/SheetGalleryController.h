#pragma once

#include "bottomsheet/presentation/BottomSheetNavigationController.h"

#include <memory>

namespace lumetta {

// The bottom sheet's gallery page: three buttons, each presenting one kind of sheet over it.
//  - "Two heights": a page resting at 260 points that drags up to 560.
//  - "Navigation": a navigation sheet whose "Push a taller page" grows it by 200 points.
//  - "Refuses dismissal": a sheet whose delegate refuses drags and taps; its Close button
//    dismisses it by code.
// A screen of its own, so any host (this gallery program, the device's component gallery) can
// show it. Controls carry stable accessible names (the constants below). Main thread only.
class SheetGalleryController : public ViewController, private BottomSheetPresentationControllerDelegate {
    Q_OBJECT
public:
    static constexpr double lowHeight = 260;
    static constexpr double highHeight = 560;
    static constexpr int navigationRootHeight = 200;
    static constexpr int navigationPushedHeight = 400;

    static const QString twoHeightsButtonName;
    static const QString navigationButtonName;
    static const QString refusingButtonName;
    static const QString pushButtonName;
    static const QString closeButtonName;

    SheetGalleryController();
    ~SheetGalleryController() override;

    void presentTwoHeights(bool animated = true);
    void presentNavigation(bool animated = true);
    void presentRefusing(bool animated = true);

    // Dismissal requests the refusing sheet turned down.
    int refusedDismissals() const { return refusedDismissals_; }

protected:
    void loadView() override;

private:
    bool bottomSheetPresentationControllerShouldDismiss(
        BottomSheetPresentationController&, DismissAction) override;
    void bottomSheetPresentationControllerDidCancelDismiss(
        BottomSheetPresentationController&, DismissAction) override;
    void bottomSheetPresentationControllerWillDismiss(
        BottomSheetPresentationController&, std::optional<DismissAction>) override
    {
    }
    void bottomSheetPresentationControllerDidDismiss(
        BottomSheetPresentationController&, std::optional<DismissAction>) override
    {
    }

    std::unique_ptr<BottomSheetTransitioningDelegate> twoHeightsDelegate_;
    std::unique_ptr<BottomSheetTransitioningDelegate> refusingDelegate_;
    int refusedDismissals_ = 0;
};

} // namespace lumetta
