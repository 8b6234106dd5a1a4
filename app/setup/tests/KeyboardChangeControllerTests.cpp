// The change screen: its texts with the globe key, the focused field, and the poll that goes home
// once the keyboard is in use.
#include "app/setup/KeyboardChangeController.h"
#include "app/setup/SetupSupport.h"
#include "app/setup/tests/SetupScreenTest.h"
#include "testing/AccessibleWidgets.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using namespace std::chrono_literals;

using lumetta::testing::pressAccessible;

// The time from the start of go-home until the home screen is the root.
constexpr Seconds homeTransition
    = setup::homePresentationDelay + ViewController::presentationDuration + setup::homeRootDelay;

class KeyboardChangeControllerTest : public SetupScreenTest {
protected:
    // Both states grant the permissions and differ only in whether the keyboard is in use, which
    // is what the poll checks.
    static constexpr KeyboardState inactive { .added = true, .fullAccess = true, .active = false };
    static constexpr KeyboardState active { .added = true, .fullAccess = true, .active = true };

    // The raw pointer stays valid only while the window or the presenting screen keeps the screen.
    KeyboardChangeController* show(bool cameFromSettings)
    {
        auto screen = std::make_unique<KeyboardChangeController>(cameFromSettings, services());
        KeyboardChangeController* raw = screen.get();
        if (cameFromSettings) {
            // As the settings screen opens it.
            showInActiveWindow(std::make_unique<ViewController>());
            window->rootViewController()->present(std::move(screen), true);
            // This second also passes on the test's clock, so the timings measured afterwards
            // start after the presentation began.
            queue.advance(1s);
        } else {
            showInActiveWindow(std::move(screen));
        }
        return raw;
    }

    bool homeIsRoot() const
    {
        // The test's screen factory yields OpenedScreen objects tagged with a kind, so the root is
        // recognised by that kind rather than by its type.
        auto* root = qobject_cast<OpenedScreen*>(window->rootViewController());
        return root != nullptr && root->kind == "HomeController";
    }
};

// In "Hold $ or $ <b>" only the first $ becomes an inline image, and the rest is HTML-escaped, so
// "<b>" stays literal text.
TEST_F(KeyboardChangeControllerTest, TheFirstDescriptionShowsTheGlobeKeyInPlaceOfTheFirstDollar)
{
    const QString withMarker
        = KeyboardChangeController::firstDescriptionText(QStringLiteral("Hold $ or $ <b>"));
    EXPECT_EQ(withMarker.count(QStringLiteral("<img ")), 1);
    QTextDocument document;
    document.setHtml(withMarker);
    // U+FFFC is the object replacement character that QTextDocument puts in plain text in place of
    // an image.
    EXPECT_EQ(document.toPlainText(), QStringLiteral(u"Hold \ufffc or $ <b>"))
        << "one image, the second $ stays";
    // The image source is taken from between the first pair of double quotes in the generated HTML
    // and looked up as a document resource.
    const QImage globe
        = document.resource(QTextDocument::ImageResource, QUrl(withMarker.section(QLatin1Char('"'), 1, 1)))
              .value<QImage>();
    EXPECT_FALSE(globe.isNull()) << "the inline image decodes";

    // Without a $ no image is added and only the escaping applies, so & becomes &amp;.
    EXPECT_EQ(KeyboardChangeController::firstDescriptionText(QStringLiteral("No marker & more")),
        QStringLiteral("No marker &amp; more"));
}

// No window is needed here: the screen is built and its parts are read directly.
TEST_F(KeyboardChangeControllerTest, ItLoadsItsTextsAndColours)
{
    KeyboardChangeController screen(false, services());
    const QString first = localized(u"KeyboardChange.FirstItem.title");
    ASSERT_TRUE(first.contains(QLatin1Char('$')));
    EXPECT_EQ(screen.firstDescriptionLabel()->text(), KeyboardChangeController::firstDescriptionText(first));
    EXPECT_EQ(screen.secondDescriptionLabel()->text(), localized(u"KeyboardChange.SecondItem.title"));
    EXPECT_EQ(screen.view()->palette().color(QPalette::Window), color(DynamicColor::appBackground));
    for (QLabel* label :
        { screen.titleLabel(), screen.firstDescriptionLabel(), screen.secondDescriptionLabel() })
        EXPECT_EQ(label->palette().color(QPalette::WindowText), color(DynamicColor::appTextPrimary));
    EXPECT_EQ(
        screen.skipButton()->palette().color(QPalette::ButtonText), color(DynamicColor::appAccentTitle));
    for (QWidget* dot : { screen.firstDotView(), screen.secondDotView() })
        EXPECT_EQ(dot->palette().color(QPalette::Window), color(DynamicColor::appAccentBackground));
    EXPECT_FALSE(screen.previewImageView()->pixmap().isNull());
    EXPECT_FALSE(screen.skipButton()->isHidden());

    // When the screen is opened from the settings, the skip button is hidden.
    KeyboardChangeController fromSettings(true, services());
    EXPECT_TRUE(fromSettings.skipButton()->isHidden());
}

// Appearing while the keyboard is not in use ends the onboarding at once, gives the text field
// focus and starts the poll.
TEST_F(KeyboardChangeControllerTest, OnScreenItEndsTheOnboardingAndFocusesTheField)
{
    setKeyboardState(inactive);
    KeyboardChangeController* screen = show(false);
    EXPECT_TRUE(onboardingFinished());
    EXPECT_EQ(window->focusWidget(), screen->textField());
    EXPECT_TRUE(screen->isPolling());
}

// Ten milliseconds before and after homeTransition bracket the go-home chain, which shows that the
// first check runs at appearance rather than one poll interval later.
TEST_F(KeyboardChangeControllerTest, TheFirstCheckRunsAtOnce)
{
    setKeyboardState(active);
    show(false);
    queue.advance(homeTransition - 10ms);
    EXPECT_FALSE(homeIsRoot());
    queue.advance(20ms);
    EXPECT_TRUE(homeIsRoot()) << "the check at appearance started the way home";
}

// After 1 s on screen the keyboard becomes active; the test then checks the stop, the presentation
// and the root change in 20 ms windows around each expected time.
TEST_F(KeyboardChangeControllerTest, SwitchingToTheKeyboardGoesHomeAtTheNextCheck)
{
    setKeyboardState(inactive);
    KeyboardChangeController* screen = show(false);
    QPointer<KeyboardChangeController> watched(screen);
    queue.advance(1s);
    setKeyboardState(active);

    // The next check is at 2.8 s; the home screen is presented 1.0 s after it.
    queue.advance(KeyboardChangeController::pollInterval - 1s - 10ms);
    EXPECT_TRUE(screen->isPolling());
    queue.advance(20ms);
    EXPECT_FALSE(screen->isPolling()) << "the check saw the keyboard and stopped the poll";
    EXPECT_EQ(window->focusWidget(), nullptr) << "editing ended";
    // Presentation starts homePresentationDelay after the check, so 20 ms earlier nothing is
    // presented yet.
    queue.advance(setup::homePresentationDelay - 20ms);
    EXPECT_EQ(presentedScreen(screen), nullptr);
    queue.advance(20ms);
    ASSERT_NE(presentedScreen(screen), nullptr);
    EXPECT_EQ(presentedScreen(screen)->kind, "HomeController");
    // Once the presentation and homeRootDelay have passed, the home screen replaces the root.
    queue.advance(ViewController::presentationDuration + setup::homeRootDelay + 10ms);
    EXPECT_TRUE(homeIsRoot());
    queue.runUntilIdle();
    // Draining the queue lets the old root and the screens above it go, and the change screen goes
    // with them.
    EXPECT_TRUE(watched.isNull()) << "the change screen is released, and its timer with it";
    EXPECT_TRUE(onboardingFinished());
}

// From the settings, a keyboard in use sends nobody home: after four poll intervals the screen is
// still presented with nothing above it, and it is still polling.
TEST_F(KeyboardChangeControllerTest, OpenedFromSettingsItStaysWhenTheKeyboardIsInUse)
{
    setKeyboardState(active);
    KeyboardChangeController* screen = show(true);
    queue.advance(KeyboardChangeController::pollInterval * 4);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), screen);
    EXPECT_EQ(presentedScreen(screen), nullptr);
    EXPECT_TRUE(screen->isPolling());
    EXPECT_FALSE(homeIsRoot());
}

// Pressing skip stops the poll and ends editing at once; the home screen becomes the root after
// the full transition.
TEST_F(KeyboardChangeControllerTest, SkipGoesHomeAndStopsThePoll)
{
    setKeyboardState(inactive);
    KeyboardChangeController* screen = show(false);
    ASSERT_TRUE(pressAccessible(screen->view(), "skipButton"));
    EXPECT_FALSE(screen->isPolling());
    EXPECT_EQ(window->focusWidget(), nullptr);
    queue.advance(homeTransition + 10ms);
    EXPECT_TRUE(homeIsRoot());
}

} // namespace
} // namespace lumetta::app::testing
