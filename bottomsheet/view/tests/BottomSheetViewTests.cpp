/*
 * Checks BottomSheetView's presentation, layout, dimming, dismissal, hiding and reloading in
 * SheetTest's 390 by 800 window. The fixture's queue drives animation frames, and its recorder
 * collects the positions, finishes and dismissals the sheet reports. Each expected geometry is
 * traced from the container height, the safe-area inset and the content heights.
 */
#include "bottomsheet/view/tests/SheetFixture.h"
#include "testing/AccessibleWidgets.h"

namespace lumetta {
namespace {

using testing::SheetTest;

// Content that asks for a fixed height.
class SizedContent : public QWidget {
public:
    explicit SizedContent(int height)
        : height_(height)
    {
    }
    // The height in the size hint is what an automatic height measures.
    QSize sizeHint() const override { return { 390, height_ }; }

private:
    int height_;
};

TEST_F(SheetTest, AnEmptyListOfHeightsMeansAutomatic)
{
    // The empty list of heights is replaced by a single automatic height.
    BottomSheetView sheet(new QLabel, {}, BottomSheetView::HandleBackground::color(Qt::white));
    EXPECT_EQ(sheet.contentHeights(), (std::vector<double> { automaticHeight }));
    EXPECT_EQ(sheet.currentTargetOffsetIndex(), 0u);
    EXPECT_EQ(sheet.topConstraint(), nullptr) << "absent until presented";
    EXPECT_TRUE(sheet.isDimViewHidden());
}

TEST_F(SheetTest, TheSafeAreaInsetRaisesTheSheetAndFillsItsContent)
{
    // A 20-point bottom inset.
    window.setSafeAreaInsets(QMargins(0, 0, 0, 20));
    BottomSheetView* sheet = makeSheet({ 300 }, true, std::nullopt, true);
    sheet->present(&window, 0, false);
    settle();
    // The 320 in the message is the 300 points of content plus the 20-point handle area above it,
    // which the content view's y of 20 confirms.
    EXPECT_EQ(sheet->targetOffsets(), (std::vector<double> { 460 })) << "800 − (20 + min(716, 320))";
    EXPECT_EQ(sheet->contentViewHeightConstraint().constant(), 300);
    EXPECT_EQ(sheet->geometry(), QRect(0, 460, 390, 340));
    EXPECT_EQ(sheet->contentView()->geometry(), QRect(0, 20, 390, 300)) << "content ends above the inset";
    EXPECT_EQ(sheet->handleArea().geometry(), QRect(0, 0, 390, 20));
    // The handle is centred horizontally: (390 − 25) / 2 = 182.5, placed at 182.
    EXPECT_EQ(sheet->handleView().geometry(), QRect(182, 8, 25, 4));
    EXPECT_EQ(sheet->shadowPath(), QRectF(0, 0, 390, 30));
}

TEST_F(SheetTest, AutomaticContentTallerThanTheScreenIsCapped)
{
    auto* sheet = new BottomSheetView(
        new SizedContent(2000), { automaticHeight }, BottomSheetView::HandleBackground::color(Qt::white));
    sheet->present(&window, 0, false);
    settle();
    // Content of 2000 points is held to the visible height of 716, which is 84 points short of the
    // container.
    EXPECT_EQ(sheet->visibleHeight(automaticHeight), 800 - 84);
    EXPECT_EQ(sheet->targetOffsets(), (std::vector<double> { 64 }));

    auto* small = new BottomSheetView(
        new SizedContent(250), { automaticHeight }, BottomSheetView::HandleBackground::color(Qt::white));
    small->present(&window, 0, false);
    settle();
    EXPECT_EQ(small->targetOffsets(), (std::vector<double> { 800 - 20 - 250 }))
        << "measured from its size hint";
}

TEST_F(SheetTest, AnUnanimatedPresentationShowsAtItsHeightAtOnceFullyDimmed)
{
    BottomSheetView* sheet = makeSheet({ heightFor(600), heightFor(300) }, true);
    sheet->setDimViewHidden(false);
    std::vector<bool> completions;
    sheet->present(&window, 1, false, [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(sheet->parentWidget(), &window);
    // Unanimated, the constraint takes the index-1 target of 300 at once.
    EXPECT_EQ(sheet->topConstraint()->constant(), 300);
    EXPECT_EQ(sheet->geometry().top(), 300);
    EXPECT_EQ(alpha(sheet->dimView()), 1.0);
    EXPECT_TRUE(sheet->dimView().isVisible());
    EXPECT_EQ(sheet->dimView().geometry(), window.rect());
    EXPECT_EQ(sheet->currentTargetOffsetIndex(), 1u);

    // Two frames: the completion reports true even though the sheet never had to move.
    queue.advance(frame * 2);
    EXPECT_EQ(completions, (std::vector<bool> { true })) << "already at rest: settles on the first frame";
    EXPECT_EQ(recorder.finishes, (std::vector<bool> { true }));

    // Presented again in the same container, the sheet keeps its place and index rather than
    // jumping to index 0.
    sheet->present(&window, 0, false);
    EXPECT_EQ(sheet->topConstraint()->constant(), 300)
        << "a second present in the same container does nothing";
}

TEST_F(SheetTest, AnAnimatedPresentationRisesFromBelowAndDimsAsItComes)
{
    BottomSheetView* sheet = makeSheet({ heightFor(600) }, true);
    sheet->setDimViewHidden(false);
    bool completed = false;
    sheet->present(&window, 0, true, [&](bool) { completed = true; });
    // An animated presentation starts at 800, the container's bottom, fully out of sight.
    EXPECT_EQ(sheet->topConstraint()->constant(), 800);
    EXPECT_EQ(alpha(sheet->dimView()), 0.0);

    queue.advance(Seconds(0.1));
    const double midway = sheet->topConstraint()->constant();
    EXPECT_LT(midway, 800);
    EXPECT_GT(midway, 600);
    // Dim alpha tracks the distance travelled: (800 − offset) / (800 − 600).
    EXPECT_NEAR(alpha(sheet->dimView()), (800 - midway) / 200, 1e-9);
    EXPECT_FALSE(completed);
    EXPECT_EQ(recorder.positions.back().y, midway) << "the animation delegate sees every frame";

    settle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(sheet->topConstraint()->constant(), 600);
    EXPECT_EQ(alpha(sheet->dimView()), 1.0);
}

TEST_F(SheetTest, APresentationWithAnInvalidIndexDoesNothing)
{
    BottomSheetView* sheet = makeSheet({ 300 }, true);
    // Index 1 does not exist for a single height, so the sheet is not parented and the test must
    // delete it.
    sheet->present(&window, 1, false);
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    EXPECT_EQ(sheet->topConstraint(), nullptr);
    delete sheet;
}

TEST_F(SheetTest, ATapOnTheDimViewAsksTheDelegateAndWithoutOneDoesNothing)
{
    // One pass with a dismissal delegate and one without it.
    for (const bool dismissable : { true, false }) {
        recorder.dismissals.clear();
        BottomSheetView* sheet = makeSheet({ 300 }, dismissable);
        sheet->setDimViewHidden(false);
        sheet->present(&window, 0, false);
        settle();
        QWidget& dim = sheet->dimView();
        sendMouse(&dim, QEvent::MouseButtonPress, dim.mapToGlobal(QPointF(50, 50)));
        // A 1-point slip between press and release still counts as a tap.
        sendMouse(&dim, QEvent::MouseButtonRelease, dim.mapToGlobal(QPointF(51, 50)));
        settle();
        EXPECT_EQ(recorder.dismissals,
            dismissable ? std::vector<DismissAction> { DismissAction::tap() }
                        : std::vector<DismissAction> {});
        EXPECT_EQ(sheet->topConstraint()->constant(), 480) << "the sheet itself stays";
        delete sheet;
    }
}

TEST_F(SheetTest, TheHandleIsAnAccessibleButtonThatAsksToDismiss)
{
    BottomSheetView* sheet = restingSheet({ 300 }, 0, true);
    QAccessibleInterface* handle = testing::findAccessible(&window, HandleView::accessibilityLabel);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->role(), QAccessible::Button);
    ASSERT_TRUE(testing::pressAccessible(&window, HandleView::accessibilityLabel));
    EXPECT_EQ(recorder.dismissals, (std::vector<DismissAction> { DismissAction::tap() }));

    // The handle's delegate is still the sheet, so activation reports handled even with no
    // dismissal delegate to ask.
    sheet->setDismissalDelegate(nullptr);
    EXPECT_TRUE(sheet->handleView().accessibilityActivate()) << "the sheet, its delegate, handles it";
    EXPECT_EQ(recorder.dismissals.size(), 1u) << "but without a dismissal delegate nothing is asked";
    sheet->handleView().setDelegate(nullptr);
    EXPECT_FALSE(sheet->handleView().accessibilityActivate());
}

TEST_F(SheetTest, HideFallsToTheBottomAndTearsDown)
{
    BottomSheetView* sheet = restingSheet({ 300 }, 0, true);
    QPointer<QWidget> content = sheet->contentView();
    QPointer<QWidget> dim = &sheet->dimView();
    std::vector<bool> completions;
    // Hidden with a downward velocity of 500 points per second.
    sheet->hide({ 0, 500 }, [&](bool finished) { completions.push_back(finished); });
    queue.advance(Seconds(0.1));
    EXPECT_GT(sheet->topConstraint()->constant(), 480);
    EXPECT_EQ(sheet->parentWidget(), &window);
    settle();
    EXPECT_EQ(completions, (std::vector<bool> { true }));
    EXPECT_EQ(sheet->parentWidget(), nullptr);
    // The dim view is destroyed while the content is only detached from the sheet.
    EXPECT_TRUE(dim.isNull());
    ASSERT_FALSE(content.isNull()) << "the content is handed back, not destroyed";
    EXPECT_EQ(content->parentWidget(), nullptr);
    EXPECT_EQ(sheet->springAnimator().state(), SpringAnimator::State::stopped);

    // Presented again, it works as the first time: one position update per frame.
    sheet->present(&window, 0, false);
    recorder.positions.clear();
    // One and a half frames must give exactly one update, so teardown and re-presentation have not
    // left a second frame source running.
    queue.advance(frame * 1.5);
    EXPECT_EQ(recorder.positions.size(), 1u);
    EXPECT_EQ(sheet->topConstraint()->constant(), 480);
    delete sheet;
    // The content no longer belongs to the sheet, so the test deletes it itself.
    delete content.data();
}

TEST_F(SheetTest, ReloadSpringsToTheNewHeights)
{
    BottomSheetView* sheet = restingSheet({ heightFor(600) }, 0, true);
    sheet->reload({ heightFor(600), heightFor(200) }, 1);
    settle();
    EXPECT_EQ(sheet->topConstraint()->constant(), 200);
    // Two target offsets give four translation targets.
    EXPECT_EQ(sheet->translationTargets().size(), 4u) << "bottom limit, two ranges, top limit";

    // Shrinking the container by 100 points and reloading with no arguments keeps the same content
    // heights.
    window.resize(390, 700); // the container shrinks: same content heights, offsets 100 lower
    sheet->reload();
    settle();
    // Each offset drops by 100: 600 becomes 500 and 200 becomes 100.
    EXPECT_EQ(sheet->targetOffsets(), (std::vector<double> { 500, 100 }));
    EXPECT_EQ(sheet->topConstraint()->constant(), 100);
    EXPECT_EQ(sheet->geometry(), QRect(0, 100, 390, 600));
}

} // namespace
} // namespace lumetta
