// Every screen of the application, wired as the program wires them, read the way a screen reader
// reads it: no name or text carries the markup that styles a label.
#include "app/common/AppNotifications.h"
#include "app/common/tests/AppScreenTest.h"
#include "app/startup/AppWiring.h"
#include "platform/ui/RichText.h"
#include "shared/localization/Localizable.h"
#include "testing/AccessibleMarkup.h"
#include "testing/AccessibleWidgets.h"

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using lumetta::testing::markupInAccessibleTexts;

// Builds the wired application services for each test, then shows screens in a window and walks
// their accessibility tree for text that still carries styling markup. The first test runs through
// a table of screen factories. For each row it clears the keyboard state, shows the screen, posts
// the foreground notification and advances virtual time one second. It then checks markup, checks
// rich-text labels and tears the window down before the next row. checkRichLabels adds a rule for
// labels in rich-text format: the accessible name must equal the plain text of the label's HTML
// and must not be empty.
class AccessibleTextTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        wired = services();
        // Tests read their screen factories from wired.screens, so this wiring must run before any
        // test body.
        wireScreens(wired);
    }

    // Rich-text labels under the window; each must be named by the words it shows.
    int checkRichLabels(const char* screen)
    {
        int rich = 0;
        // Only labels whose format is exactly Qt::RichText are counted and checked; plain or
        // auto-format labels are skipped, so a screen without rich labels returns 0.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->textFormat() != Qt::RichText)
                continue;
            ++rich;
            EXPECT_EQ(label->accessibleName(), plainTextOfHtml(label->text())) << screen;
            // Checked on its own because HTML with no visible words would pass the equality above,
            // with both sides empty.
            EXPECT_FALSE(label->accessibleName().isEmpty()) << screen;
        }
        return rich;
    }

    AppServices wired;
};

// One row of the screen table. make builds the screen from the wired factories. hasRichText marks
// rows that must contain at least one rich label, so the label check cannot pass with nothing
// walked.
struct ScreenCase {
    const char* name;
    std::function<std::unique_ptr<ViewController>(const AppScreens&)> make;
    bool hasRichText = false;
};

TEST_F(AccessibleTextTest, EveryScreenReadsAsPlainText)
{
    const ScreenCase screens[] = {
        { "tutorial", [](const AppScreens& s) { return s.tutorial(); } },
        { "howToUse", [](const AppScreens& s) { return s.howToUse(); } },
        { "growUs", [](const AppScreens& s) { return s.growUs(); } },
        { "keyboardSetup", [](const AppScreens& s) { return s.keyboardSetup(true, false); }, true },
        { "keyboardSetupFromSettings", [](const AppScreens& s) { return s.keyboardSetup(false, true); },
            true },
        { "keyboardChange", [](const AppScreens& s) { return s.keyboardChange(false); }, true },
        { "home", [](const AppScreens& s) { return s.home(); } },
        { "settings", [](const AppScreens& s) { return s.settings(); } },
        { "language", [](const AppScreens& s) { return s.language(); } },
        { "webPage",
            [](const AppScreens& s) {
                return s.webPage({ QStringLiteral("Terms of Use"), QStringLiteral("about:blank"),
                    QStringLiteral("Back") });
            } },
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Cleared per row so one screen's keyboard state cannot carry into the next.
        setKeyboardState({});
        showInWindow(screen.make(wired.screens));
        // Back from the phone's Settings with nothing done: the set-up steps fail and explain why.
        center.post(std::string(applicationWillEnterForegroundNotification));
        queue.advance(Seconds(1.0));

        int nodes = 0;
        const auto found = markupInAccessibleTexts(window.get(), &nodes);
        // A walk that visited three nodes or fewer would report no markup for lack of anything to
        // read, so the count guards that case.
        EXPECT_GT(nodes, 3) << "the walk reached the screen";
        for (const auto& line : found)
            ADD_FAILURE() << line;
        const int rich = checkRichLabels(screen.name);
        if (screen.hasRichText) {
            EXPECT_GT(rich, 0) << "the screen's styled labels were walked";
        }
        // Destroying the window and draining the queue before the next row keeps deferred work
        // from one screen from running against the next.
        window.reset();
        queue.runUntilIdle();
    }
}

TEST_F(AccessibleTextTest, AnInlineImageReadsAsItsAltText)
{
    showInWindow(wired.screens.keyboardChange(false));
    // Every '$' in the localized title becomes the word globe, so the lookup succeeds only if the
    // inline image is read as that word.
    const QString expected = localized(u"KeyboardChange.FirstItem.title").replace(QLatin1Char('$'), "globe");
    EXPECT_NE(lumetta::testing::findAccessible(window.get(), expected), nullptr) << expected.toStdString();
}

} // namespace
} // namespace lumetta::app::testing
