/*
 * Tests the language screen by pressing its rows as automation would, then checking the stored
 * language list, the row models, the drawn check marks and the alert shown when the keyboard lacks
 * full access. Each test presents a fresh LanguageController over a plain root through the fixture
 * and taps rows by their accessible names. After each tap the test drains the main queue, so the
 * store, the haptic and any alert are done before the assertions run. selectedRows reads the
 * controller's models and checkMarks reads the visible cells, so a model and a view that disagree
 * show up as a failure.
 */
#include "SettingsScreenTest.h"
#include "app/settings/LanguageController.h"
#include "testing/AccessibleWidgets.h"

#include <QFontMetrics>
#include <climits>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

class LanguageControllerTest : public SettingsScreenTest {
protected:
    // The returned reference points into the screen that the fixture has just presented, so it is
    // usable only while that screen stays presented.
    LanguageController& show() { return present(std::make_unique<LanguageController>(services())); }

    void tap(const char* language)
    {
        // An ASSERT inside a void helper returns from the helper only, not from the test. The
        // streamed name shows which tap found no button.
        ASSERT_TRUE(pressControl(QString::fromLatin1(language))) << language;
        // Draining the queue here means the caller sees the tap's full effect: the stored list,
        // the redrawn marks and any presented alert.
        queue.advanceUntilIdle();
    }

    // Reads the models in screen order and keeps only the selected ones. This can differ from
    // settings.languageTypes(), which keeps the order of the taps.
    static std::vector<LanguageType> selectedRows(const LanguageController& screen)
    {
        std::vector<LanguageType> selected;
        for (const LanguageCellModel& model : screen.languageDatas())
            if (model.isSelected)
                selected.push_back(model.type);
        return selected;
    }

    // Check marks as the rows show them, in screen order.
    static std::vector<bool> checkMarks(const LanguageController& screen)
    {
        std::vector<bool> marks;
        // Only section 0 is read; the language list has no other section.
        for (int row = 0; row < screen.tableView()->numberOfRows(0); ++row) {
            auto* cell = qobject_cast<LanguageCell*>(screen.tableView()->cellForRow({ 0, row }));
            // A row whose cell is missing or is not a LanguageCell counts as unchecked, so the
            // vector still has one entry per row. isVisibleTo(cell) checks the mark against its
            // own cell, so it does not depend on the window being shown.
            marks.push_back(cell != nullptr && cell->checkImageView()->isVisibleTo(cell));
        }
        return marks;
    }
};

using L = LanguageType;

TEST_F(LanguageControllerTest, ListsTheFiveLanguagesInTheirFixedOrderWithEnglishSelectedByDefault)
{
    LanguageController& screen = show();
    EXPECT_EQ(screen.titleLabel()->text(), localized(u"KeyboardLanguages.title"));
    // The screen's fixed row order, whatever order the languages were selected in.
    const LanguageType order[] = { L::english, L::deutsch, L::franch, L::portuguese, L::spanish };
    ASSERT_EQ(screen.languageDatas().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen.languageDatas()[i].type, order[i]);
        // By default only row 0, english, is selected.
        EXPECT_EQ(screen.languageDatas()[i].isSelected, i == 0);
        auto* cell = qobject_cast<LanguageCell*>(screen.tableView()->cellForRow({ 0, int(i) }));
        ASSERT_NE(cell, nullptr);
        // Each row title is the localized text of the language's displayNameKey.
        EXPECT_EQ(cell->titleLabel()->text(), localized(QString::fromLatin1(order[i].displayNameKey())));
        EXPECT_FALSE(cell->flagImageView()->pixmap().isNull());
        // The row button is named by caseName, and that name is what tap() presses, for example
        // "franch".
        EXPECT_EQ(screen.tableView()->rowButton({ 0, int(i) })->accessibleName(),
            QString::fromLatin1(order[i].caseName()));
    }
    // localizedName and flagImageName are checked for one case only, the one whose case name
    // differs from its display name.
    EXPECT_EQ(localizedName(L::franch), "French");
    EXPECT_EQ(flagImageName(L::franch), "icon_keyboard_france");
    EXPECT_EQ(checkMarks(screen), (std::vector<bool> { true, false, false, false, false }));
}

TEST_F(LanguageControllerTest, TheLastLanguageCannotBeRemovedAndNothingIsShown)
{
    LanguageController& screen = show();
    // English is the only selected language, so this tap would empty the list; the list stays as
    // it is.
    tap("english");
    EXPECT_EQ(settings.languageTypes(), std::vector<LanguageType> { L::english });
    EXPECT_EQ(selectedRows(screen), std::vector<LanguageType> { L::english });
    EXPECT_EQ(screen.presentedViewController(), nullptr);
    // The count is 1 even though nothing changed, so the haptic does not depend on whether the
    // toggle is refused.
    EXPECT_EQ(impacts, 1) << "the tap itself is still felt";
}

TEST_F(LanguageControllerTest, SelectionOrderIsStoredAndRemovalKeepsTheRest)
{
    LanguageController& screen = show();
    tap("spanish");
    tap("deutsch");
    // Starting from the default {english}, each newly selected language is appended: spanish, then
    // deutsch, giving {english, spanish, deutsch}.
    EXPECT_EQ(settings.languageTypes(), (std::vector<LanguageType> { L::english, L::spanish, L::deutsch }));
    tap("english");
    // Removing english keeps the other entries in their stored order.
    EXPECT_EQ(settings.languageTypes(), (std::vector<LanguageType> { L::spanish, L::deutsch }));
    EXPECT_EQ(selectedRows(screen), (std::vector<LanguageType> { L::deutsch, L::spanish }))
        << "rows keep screen order";
    // deutsch is row 1 and spanish is row 4 in the fixed order, so only those two marks are drawn.
    EXPECT_EQ(checkMarks(screen), (std::vector<bool> { false, true, false, false, true }));
    tap("english");
    tap("franch");
    tap("portuguese");
    EXPECT_EQ(settings.languageTypes(),
        (std::vector<LanguageType> { L::spanish, L::deutsch, L::english, L::franch, L::portuguese }))
        << "all five can be selected";
    // Six taps (spanish, deutsch, english, english, franch, portuguese) produce one impact each.
    EXPECT_EQ(impacts, 6);
    // After a tap the table does not leave the row highlighted.
    EXPECT_FALSE(screen.tableView()->indexPathForSelectedRow().has_value());

    // A new screen reads the same truth from the store.
    LanguageController& again = show();
    // The second screen is built from the store alone, so all five marks are drawn.
    EXPECT_EQ(checkMarks(again), (std::vector<bool> { true, true, true, true, true }));
}

TEST_F(LanguageControllerTest, WithoutPermissionTheAlertShowsAndTheListStays)
{
    // Added and active but without full access, which is enough to refuse the toggle.
    setKeyboardState({ .added = true, .fullAccess = false, .active = true });
    LanguageController& screen = show();
    tap("spanish");
    EXPECT_EQ(settings.languageTypes(), std::vector<LanguageType> { L::english });
    EXPECT_EQ(selectedRows(screen), std::vector<LanguageType> { L::english });
    // A refused toggle gives no haptic, unlike the removal of the last language in the test above.
    EXPECT_EQ(impacts, 0);
    auto* alert = qobject_cast<AlertController*>(screen.presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), localized(u"Settings.Unavailable.title"));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title(), "Dismiss");
}

TEST_F(LanguageControllerTest, AnUndecodableStoredListCountsAsTheDefaultUntilTheNextToggleOverwritesIt)
{
    // Stores data under the key that does not decode as a language list.
    ASSERT_TRUE(settings.sharedSuite->setData("selectedLanguages", "[{\"klingon\":{}}"));
    LanguageController& screen = show();
    // The screen treats data it cannot decode as the default list, {english}.
    EXPECT_EQ(selectedRows(screen), std::vector<LanguageType> { L::english });
    tap("spanish");
    // The first toggle writes a list built from that default, {english, spanish}, in place of the
    // stored data.
    EXPECT_EQ(settings.languageTypes(), (std::vector<LanguageType> { L::english, L::spanish }));
}

TEST_F(LanguageControllerTest, FooterHeightIsTheTextWrappedAtTableWidthLess48Plus16)
{
    LanguageController& screen = show();
    SectionedTableView* table = screen.tableView();
    // Matches the label's font, which is checked below as 13 px.
    QFont font;
    font.setPixelSize(13);
    const QString text = localized(u"KeyboardLanguages.Description");
    // Guards against measuring the bare key, which would pass even without a catalogue entry.
    ASSERT_NE(text, "KeyboardLanguages.Description");

    int previous = 0;
    // Widths go down, so each footer should be taller than the one before.
    for (int width : { 390, 200, 120 }) {
        SCOPED_TRACE(width);
        window->resize(width, 844);
        queue.advanceUntilIdle();
        ASSERT_EQ(table->width(), width);
        // The wrap width is the table width less 48. At 390 the text wraps at 342 px, and the
        // footer is that height plus 16, which equals the 8 px top and bottom margins checked
        // below.
        const int wrapped = QFontMetrics(font)
                                .boundingRect(QRect(0, 0, width - 48, INT_MAX), Qt::TextWordWrap, text)
                                .height();
        QWidget* footer = table->footerView(0);
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->height(), wrapped + 16);
        // The static footerHeight must give the same value as the laid-out footer for the same
        // width.
        EXPECT_EQ(LanguageController::footerHeight(width), wrapped + 16);
        EXPECT_GT(footer->height(), previous) << "a narrower table wraps into more lines";
        previous = footer->height();
        // QRect::bottom() is top + height - 1, hence the + 1 for the footer to start directly
        // after row 4.
        EXPECT_EQ(footer->geometry().top(), table->rowButton({ 0, 4 })->geometry().bottom() + 1)
            << "the footer follows the last row";
    }
    auto* label = qobject_cast<QLabel*>(table->footerView(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->contentsMargins(), QMargins(8, 8, 8, 8));
    EXPECT_EQ(table->headerView(0), nullptr);
    // The negative top inset moves the whole content up by 20.
    EXPECT_EQ(table->contentInsetTop(), -20);
    EXPECT_EQ(table->rowButton({ 0, 0 })->geometry().top(), SectionedTableView::groupedTopPadding - 20)
        << "the content starts 20 higher than the grouped style puts it";
}

} // namespace
} // namespace lumetta::app::testing
