/*
 * Drives the gallery page end to end in the base fixture's 800-point-tall window. The fixture
 * installs a SheetGalleryController as the window's root view controller. Each test presses a
 * named button through accessibility, finds the visible BottomSheetView and checks its top
 * constraint against offsets worked out as container height minus top margin 20 minus visible
 * height. Drags and dim taps are sent as mouse events. The presented view controller shows whether
 * the sheet is still up.
 */
#include "bottomsheet/gallery/SheetGalleryController.h"
#include "bottomsheet/view/tests/SheetFixture.h"
#include "testing/AccessibleWidgets.h"

namespace lumetta {
namespace {

// The gallery page at the root of the 390 × 800 key window, driven as a user would: buttons
// pressed through accessibility, sheets dragged and tapped with mouse events.
class SheetGalleryTest : public testing::SheetTest {
protected:
    SheetGalleryController* gallery = nullptr;

    SheetGalleryTest()
    {
        auto page = std::make_unique<SheetGalleryController>();
        // The raw pointer is taken before the move, because `page` is empty once its controller is
        // handed to the window.
        gallery = page.get();
        window.setRootViewController(std::move(page));
        // Lets the work queued by installing the page run before any test presses a button.
        queue.runUntilIdle();
    }

    void press(const QString& name)
    {
        // ASSERT_TRUE here returns only from press, not from the calling test. The name is
        // streamed so a failed lookup says which button was missing.
        ASSERT_TRUE(testing::pressAccessible(&window, name)) << name.toStdString();
        settle();
    }

    BottomSheetView* shownSheet() const
    {
        // Returns the first visible sheet in findChildren order, so the tests rely on only one
        // sheet being shown at a time.
        for (auto* sheet : window.findChildren<BottomSheetView*>()) {
            if (sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }

    void tapDim(BottomSheetView* sheet)
    {
        QWidget& dim = sheet->dimView();
        // The point (40, 40) is in the dim view's own coordinates and is mapped to global
        // coordinates before sending. It lies above every resting top these tests reach, 220 being
        // the highest.
        sendMouse(&dim, QEvent::MouseButtonPress, dim.mapToGlobal(QPointF(40, 40)));
        sendMouse(&dim, QEvent::MouseButtonRelease, dim.mapToGlobal(QPointF(40, 40)));
        settle();
    }
};

TEST_F(SheetGalleryTest, TheTwoHeightSheetRestsLowDragsUpAndDismissesDown)
{
    press(SheetGalleryController::twoHeightsButtonName);
    BottomSheetView* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    // 800 − 20 − 260 = 520: the sheet rests at its lower, 260-point-high target.
    EXPECT_EQ(sheet->topConstraint()->constant(), 800 - 20 - 260);
    // The gap to the taller target is 520 − 220 = 300, and a quarter of that gives the full 75.
    // The bound is therefore 445, and 440 falls in the range that rests at 220.
    dragTo(sheet, 440); // past 520 − 75
    settle();
    EXPECT_EQ(sheet->topConstraint()->constant(), 800 - 20 - 560);
    tapDim(sheet);
    // Tapping the dim view dismisses this sheet, so nothing stays presented.
    EXPECT_EQ(gallery->presentedViewController(), nullptr);
}

TEST_F(SheetGalleryTest, TheNavigationSheetGrowsForTheTallerPageAndShrinksBack)
{
    press(SheetGalleryController::navigationButtonName);
    BottomSheetView* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    // 800 − 20 − 44 − 200 = 536 for the first page.
    EXPECT_EQ(sheet->topConstraint()->constant(), 800 - 20 - 44 - 200);
    press(SheetGalleryController::pushButtonName);
    // The taller pushed page moves the top up by 200, to 336.
    EXPECT_EQ(sheet->topConstraint()->constant(), 800 - 20 - 44 - 400);
    auto* back = sheet->findChild<QPushButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    // The button is clicked directly; settle() then lets the sheet shrink back to 536.
    back->click();
    settle();
    EXPECT_EQ(sheet->topConstraint()->constant(), 800 - 20 - 44 - 200);
}

TEST_F(SheetGalleryTest, TheRefusingSheetStaysUntilItsCloseButton)
{
    press(SheetGalleryController::refusingButtonName);
    BottomSheetView* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ViewController* presented = gallery->presentedViewController();
    tapDim(sheet);
    dragTo(sheet, 790);
    settle();
    // The dim tap and the drag to 790, far below the resting 520, are each counted as one refused
    // dismissal.
    EXPECT_EQ(gallery->refusedDismissals(), 2);
    EXPECT_EQ(gallery->presentedViewController(), presented);
    EXPECT_EQ(sheet->topConstraint()->constant(), 800 - 20 - 260) << "sprung back";

    // Only the close button removes this sheet.
    press(SheetGalleryController::closeButtonName);
    EXPECT_EQ(gallery->presentedViewController(), nullptr);
}

} // namespace
} // namespace lumetta
