/*
 * Tests the settings screen: its two sections with their rows, headers and disclosure marks, the
 * switches built from the declared shared settings, and the screen each row opens. It also checks
 * that a switch writes only its own setting, or turns back off under the unavailable alert when
 * the keyboard lacks permission. Each test presents a new SettingsController over a plain root and
 * presses controls by accessible name. A screen that a row opens is checked through OpenedScreen's
 * kind and arguments, and impacts counts haptic calls.
 */
#include "SettingsScreenTest.h"
#include "app/common/AppStyle.h"
#include "app/settings/SettingsCells.h"
#include "app/settings/SettingsController.h"
#include "state/settings/SharedSettings.h"
#include "testing/AccessibleWidgets.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <type_traits>
#include <variant>

namespace lumetta::app::testing {
namespace {

class SettingsControllerTest : public SettingsScreenTest {
protected:
    SettingsController& show() { return present(std::make_unique<SettingsController>(services())); }

    // Returns null when the row is not a switch cell. Callers that dereference it directly rely on
    // rows 1 to 3 being switches.
    static SettingsSwitchCell* switchCell(SettingsController& screen, int row)
    {
        return qobject_cast<SettingsSwitchCell*>(screen.tableView()->cellForRow({ 0, row }));
    }
};

TEST_F(SettingsControllerTest, ListsTheSectionsAndRowsInOrderWithTheirHeaders)
{
    SettingsController& screen = show();
    SectionedTableView* table = screen.tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(screen.titleLabel()->text(), "Settings");

    // Where a row sits, and whether its cell is expected to be a switch cell or a title cell.
    struct Row {
        IndexPath at;
        bool isSwitch;
    };
    // Section 0 holds languages, three switches and how-to-install; section 1 holds privacy and
    // terms.
    const Row rows[] = {
        { { 0, 0 }, false },
        { { 0, 1 }, true },
        { { 0, 2 }, true },
        { { 0, 3 }, true },
        { { 0, 4 }, false },
        { { 1, 0 }, false },
        { { 1, 1 }, false },
    };
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 5);
    EXPECT_EQ(table->numberOfRows(1), 2);
    // Two of the titles are literal texts rather than catalogue lookups.
    const QString expectedTitles[] = { localized(u"Settings.KeyboardSettings.languages"),
        localized(u"Settings.KeyboardSettings.autoCorrection"), "Voice Tap", "Haptic Tap",
        localized(u"Settings.KeyboardSettings.howToInstall"), localized(u"Settings.Support.Privacy"),
        localized(u"Settings.Support.Terms") };
    int i = 0;
    for (const Row& row : rows) {
        QWidget* cell = table->cellForRow(row.at);
        SCOPED_TRACE(expectedTitles[i].toStdString());
        ASSERT_NE(cell, nullptr);
        if (row.isSwitch) {
            auto* switchCell = qobject_cast<SettingsSwitchCell*>(cell);
            ASSERT_NE(switchCell, nullptr);
            EXPECT_EQ(switchCell->titleLabel()->text(), expectedTitles[i]);
            EXPECT_NE(switchCell->switchButton(), nullptr);
        } else {
            auto* titleCell = qobject_cast<SettingsTitleCell*>(cell);
            ASSERT_NE(titleCell, nullptr);
            EXPECT_EQ(titleCell->titleLabel()->text(), expectedTitles[i]);
            // The disclosure mark is re-drawn as a template in appTextSecondary.
            ASSERT_NE(titleCell->disclosureButton(), nullptr);
            // The 8×14 pixmap is reduced to the colour of its most opaque pixel, which must be the
            // secondary text colour.
            const QPixmap mark = titleCell->disclosureButton()->icon().pixmap(QSize(8, 14));
            EXPECT_EQ(inkColour(mark).rgb(), toQColor(DynamicColor::appTextSecondary).rgb());
        }
        ++i;
    }
    // Guards that the localized titles above are real texts, not the keys echoed back.
    EXPECT_NE(localized(u"Settings.KeyboardSettings.languages"), "Settings.KeyboardSettings.languages")
        << "the English catalogue is installed";

    const char* headerKeys[] = { "Settings.keyboardSettings", "Settings.support" };
    for (int section = 0; section < 2; ++section) {
        auto* header = qobject_cast<QLabel*>(table->headerView(section));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->text(), localized(QString::fromLatin1(headerKeys[section])));
        // Each header label is 32 high, with 8 px top and bottom margins and 16 px side margins.
        EXPECT_EQ(header->height(), 32);
        EXPECT_EQ(header->font().pixelSize(), 13);
        EXPECT_TRUE(header->wordWrap());
        EXPECT_EQ(header->contentsMargins(), QMargins(16, 8, 16, 8));
        EXPECT_EQ(header->palette().color(QPalette::WindowText).rgb(),
            toQColor(DynamicColor::appTextSecondary).rgb());
        // Neither section has a footer.
        EXPECT_EQ(table->footerView(section), nullptr);
    }
    // The header lies above its section's first row.
    EXPECT_LT(table->headerView(0)->geometry().bottom(), table->rowButton({ 0, 0 })->geometry().top());
    // Section 0's last row ends before section 1's header starts.
    EXPECT_LT(table->rowButton({ 0, 4 })->geometry().bottom(), table->headerView(1)->geometry().top());
}

// Between the languages row and how-to-install, one switch per declaration of the table that has a
// row, in the table's order, with the declared title, named by its key and bound to its setting.
TEST_F(SettingsControllerTest, ShowsASwitchPerDeclaredSettingWithItsTitle)
{
    // Collects the declared bool settings that have a row, in declaration order. Any other type
    // with a row fails the test.
    std::vector<const Setting<bool>*> declaredRows;
    // Each entry is a variant of setting pointers. The templated lambda receives the concrete
    // Setting<T> and branches on T at compile time.
    for (const auto& entry : SharedSettings::declared().entries())
        std::visit(
            [&]<class T>(const Setting<T>* setting) {
                if (!setting->row)
                    return;
                if constexpr (std::is_same_v<T, bool>)
                    declaredRows.push_back(setting);
                else
                    ADD_FAILURE() << setting->key << ": the screen shows switches only";
            },
            entry);
    // Without this guard an empty declaration list would let the loop below pass trivially.
    ASSERT_FALSE(declaredRows.empty());

    SettingsController& screen = show();
    // The two extra rows are languages, at the top, and how-to-install, at the bottom.
    ASSERT_EQ(screen.tableView()->numberOfRows(0), int(declaredRows.size()) + 2);
    for (std::size_t i = 0; i < declaredRows.size(); ++i) {
        const Setting<bool>& setting = *declaredRows[i];
        const QString key = QString::fromUtf8(setting.key.data(), qsizetype(setting.key.size()));
        const QString title
            = QString::fromUtf8(setting.row->title.data(), qsizetype(setting.row->title.size()));
        SCOPED_TRACE(key.toStdString());
        // The offset of one skips the languages row at row 0.
        SettingsSwitchCell* cell = switchCell(screen, int(i) + 1);
        ASSERT_NE(cell, nullptr);
        // The row's localized flag decides whether its title is a catalogue key or a literal text.
        if (setting.row->localized) {
            EXPECT_EQ(cell->titleLabel()->text(), localized(title));
            EXPECT_NE(localized(title), title) << "the catalogue has the row's text";
        } else {
            EXPECT_EQ(cell->titleLabel()->text(), title);
        }
        // The cell carries key + "Row" and the switch carries key alone, so pressControl(key)
        // presses the switch and not the row.
        EXPECT_EQ(cell->accessibleName(), key + "Row");
        EXPECT_EQ(cell->switchButton()->accessibleName(), key);

        EXPECT_FALSE(cell->switchButton()->isChecked());
        ASSERT_TRUE(pressControl(key));
        queue.runUntilIdle();
        // Every declared switch starts off, and pressing it turns on its own setting.
        EXPECT_TRUE(settings.value(setting)) << "the switch writes its own setting";
    }
}

TEST_F(SettingsControllerTest, SwitchesShowTheStoredValues)
{
    // Only tapHaptic is stored as true, so only row 3's switch starts on.
    ASSERT_TRUE(settings.setTapHaptic(true));
    SettingsController& screen = show();
    EXPECT_FALSE(switchCell(screen, 1)->switchButton()->isChecked());
    EXPECT_FALSE(switchCell(screen, 2)->switchButton()->isChecked());
    EXPECT_TRUE(switchCell(screen, 3)->switchButton()->isChecked());
}

TEST_F(SettingsControllerTest, EachSwitchStoresItsOwnPropertyWhenPermitted)
{
    struct Case {
        int row;
        // A pointer to the getter that reads the row's setting back.
        bool (UserDefaultsUtility::*read)() const;
    };
    const Case cases[] = {
        { 1, &UserDefaultsUtility::autoCorrection },
        { 2, &UserDefaultsUtility::tapVoice },
        { 3, &UserDefaultsUtility::tapHaptic },
    };
    SettingsController& screen = show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SwitchControl* control = switchCell(screen, c.row)->switchButton();
        control->click();
        queue.runUntilIdle();
        EXPECT_TRUE(control->isChecked());
        EXPECT_TRUE((settings.*c.read)());
        for (const Case& other : cases)
            EXPECT_EQ((settings.*other.read)(), other.row <= c.row) << "only the row's own property changes";
        // A permitted toggle presents nothing.
        EXPECT_EQ(presentedOver(screen), nullptr);
    }
    SwitchControl* voice = switchCell(screen, 2)->switchButton();
    // A second click turns the same setting back off.
    voice->click();
    queue.runUntilIdle();
    EXPECT_FALSE(settings.tapVoice());
    EXPECT_FALSE(voice->isChecked());
}

TEST_F(SettingsControllerTest, WithoutPermissionTheSwitchSnapsBackOffUnderTheUnavailableAlert)
{
    // Each refused state lacks either added or full access.
    const KeyboardState refused[] = {
        { .added = false, .fullAccess = false, .active = false },
        { .added = true, .fullAccess = false, .active = true },
        { .added = false, .fullAccess = true, .active = false },
    };
    for (const KeyboardState& state : refused) {
        SCOPED_TRACE(::testing::Message() << "added=" << state.added << " fullAccess=" << state.fullAccess);
        setKeyboardState(state);
        // Each state gets its own screen, presented over a new root.
        SettingsController& screen = show();
        SwitchControl* voice = switchCell(screen, 2)->switchButton();
        voice->click();
        queue.advanceUntilIdle();

        // The switch turns back off and the setting is never written.
        EXPECT_FALSE(voice->isChecked());
        EXPECT_FALSE(settings.tapVoice());
        auto* alert = qobject_cast<AlertController*>(presentedOver(screen));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), localized(u"Settings.Unavailable.title"));
        EXPECT_EQ(alert->message(), localized(u"Settings.Unavailable.description"));
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0].title(), "Dismiss");
        EXPECT_EQ(alert->actions()[0].style(), AlertAction::Style::cancel);
        // Dismissing the alert leaves the setting off.
        alert->performAction(0);
        queue.advanceUntilIdle();
        EXPECT_EQ(presentedOver(screen), nullptr);
        EXPECT_FALSE(settings.tapVoice());
    }
}

TEST_F(SettingsControllerTest, HowToInstallOpensTheChangeScreenWhenFullAccessIsOnElseTheSetUpScreen)
{
    struct Case {
        KeyboardState state;
        const char* kind;
        const char* arguments;
    };
    const Case cases[] = {
        { { .added = true, .fullAccess = true, .active = true }, "KeyboardChangeController",
            "cameFromSettings=1" },
        // Not the keyboard in use: full access alone decides.
        { { .added = true, .fullAccess = true, .active = false }, "KeyboardChangeController",
            "cameFromSettings=1" },
        { { .added = true, .fullAccess = false }, "KeyboardSetupController",
            "isOnboardingSession=0 cameFromSettings=1" },
        { { .added = false, .fullAccess = false }, "KeyboardSetupController",
            "isOnboardingSession=0 cameFromSettings=1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SettingsController& screen = show();
        // The state is changed after the screen loads, to prove that it is read when the row is
        // tapped.
        setKeyboardState(c.state); // read when the row is tapped, not when the screen loads
        // Reset so that the count covers only the row tap.
        impacts = 0;
        ASSERT_TRUE(pressControl("howToInstall"));
        queue.advanceUntilIdle();
        auto* opened = qobject_cast<OpenedScreen*>(presentedOver(screen));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->kind, c.kind);
        EXPECT_EQ(opened->arguments, c.arguments);
        EXPECT_EQ(impacts, 1);
        EXPECT_FALSE(screen.tableView()->indexPathForSelectedRow().has_value()) << "the row is deselected";
    }
}

TEST_F(SettingsControllerTest, RowsOpenTheirScreensWithAHapticEach)
{
    struct Case {
        const char* row;
        const char* kind; // null: nothing opens
        QString arguments;
    };
    const QString back = localized(u"WebView.BackButtonTitle.back");
    const Case cases[] = {
        { "languages", "LanguageController", QString() },
        { "privacy", "WebViewViewController",
            localized(u"WebView.Title.policy") + " http://127.0.0.1:9/privacy " + back },
        { "terms", "WebViewViewController",
            localized(u"WebView.Title.terms") + " http://127.0.0.1:9/terms " + back },
        { "autoCorrectionRow", nullptr, QString() }, // the row around the switch, not the switch
        { "tapHapticRow", nullptr, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SettingsController& screen = show();
        impacts = 0;
        ASSERT_TRUE(pressControl(c.row));
        queue.advanceUntilIdle();
        EXPECT_EQ(impacts, 1);
        auto* opened = qobject_cast<OpenedScreen*>(presentedOver(screen));
        if (c.kind == nullptr) {
            EXPECT_EQ(presentedOver(screen), nullptr);
            // Both switch settings stay at their default, off.
            EXPECT_FALSE(settings.autoCorrection());
            EXPECT_FALSE(settings.tapHaptic());
            continue;
        }
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->kind, c.kind);
        EXPECT_EQ(opened->arguments, c.arguments);
    }
}

TEST_F(SettingsControllerTest, BackButtonDismissesTheScreen)
{
    SettingsController& screen = show();
    ViewController* root = window->rootViewController();
    // The fixture presents the screen over the root, so the root is what must lose it.
    ASSERT_EQ(root->presentedViewController(), &screen);
    ASSERT_TRUE(pressControl("backButton"));
    queue.advanceUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace lumetta::app::testing
