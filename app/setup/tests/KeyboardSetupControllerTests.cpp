// The keyboard set-up screen: its steps after each state of the keyboard, its buttons, the way out
// of the onboarding and the way back to the screen that opened it.
#include "app/setup/KeyboardSetupController.h"
#include "app/setup/SetupSupport.h"
#include "app/setup/tests/SetupScreenTest.h"
#include "platform/typing/UrlRouter.h"
#include "platform/ui/NavigationController.h"
#include "testing/AccessibleWidgets.h"

#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using namespace std::chrono_literals;
using Case = KeyboardSetupItemCase;

using lumetta::testing::pressAccessible;

// What a step row shows, read back from its widgets.
Case shownCase(KeyboardSetupItemView* row)
{
    // The fail mark is checked before the success mark, so a row showing both reads as error; a
    // row showing neither reads as nutural, whatever else it shows.
    if (!row->failImageView()->isHidden())
        return Case::error;
    if (!row->successImageView()->isHidden())
        return Case::success;
    return Case::nutural;
}

// Builds the set-up screen in the two ways it is opened, and reads its three steps and three
// bottom buttons back as plain vectors, so each test compares one line of expected values.
class KeyboardSetupControllerTest : public SetupScreenTest {
protected:
    // The three keyboard states fed to setKeyboardState: missing sets only added, partly is added
    // without full access, granted has both.
    static constexpr KeyboardState missing { .added = false };
    static constexpr KeyboardState partly { .added = true, .fullAccess = false };
    static constexpr KeyboardState granted { .added = true, .fullAccess = true };

    // cameFromSettings is set before the screen is shown anywhere, so the first layout already
    // follows it.
    std::unique_ptr<KeyboardSetupController> make(bool isOnboardingSession, bool cameFromSettings = false)
    {
        auto screen = std::make_unique<KeyboardSetupController>(isOnboardingSession, services());
        screen->setCameFromSettings(cameFromSettings);
        return screen;
    }

    // As at launch: the root of a navigation stack with a hidden bar.
    KeyboardSetupController* showAsOnboardingRoot(bool isOnboardingSession = true)
    {
        auto screen = make(isOnboardingSession);
        // The raw pointer is taken before ownership moves into the navigation stack; it stays
        // valid while the window holds that stack.
        KeyboardSetupController* raw = screen.get();
        auto navigation = std::make_unique<NavigationController>(std::move(screen));
        navigation->setNavigationBarHidden(true, false);
        showInWindow(std::move(navigation));
        return raw;
    }

    // As the home and settings screens open it: presented over another screen.
    KeyboardSetupController* showFromSettings()
    {
        // A plain root gives the set-up screen something to be presented over.
        showInWindow(std::make_unique<ViewController>());
        auto screen = make(false, true);
        KeyboardSetupController* raw = screen.get();
        window->rootViewController()->present(std::move(screen), true);
        // One second lets the animated presentation end before a test reads visibility.
        queue.advance(1s);
        return raw;
    }

    // Posting this notification is how a test stands for the user returning from the phone's
    // Settings; the screen refreshes its steps on it.
    void comeBackToTheForeground() { center.post(std::string(applicationWillEnterForegroundNotification)); }

    // Always in row order: first, second, third.
    static std::vector<Case> steps(KeyboardSetupController* screen)
    {
        return { shownCase(screen->firstItemView()), shownCase(screen->secondItemView()),
            shownCase(screen->thirdItemView()) };
    }

    // Which of open, fix and bottom skip show.
    static std::vector<bool> buttons(KeyboardSetupController* screen)
    {
        // isVisible, unlike isHidden in shownCase, is true only when the widget and all its
        // ancestors are shown, so these read correctly only once the screen is in a window.
        return { screen->openButton()->isVisible(), screen->fixButton()->isVisible(),
            screen->bottomSkipButton()->isVisible() };
    }
};

// Each of the three rows starts nutural with no description; only the second has a highlight, and
// only the third has no right image.
TEST_F(KeyboardSetupControllerTest, TheStepsStartFromTheirConstantModels)
{
    struct Row {
        const KeyboardSetupItemViewModel& model;
        const char* title;
        const char* highlight;
        std::optional<QString> image;
        const char* number;
    };
    const Row rows[] = {
        { KeyboardSetupController::firstItemModel(), "KeyboardSetup.FirstItem.title", "",
            QStringLiteral("icon_keyboard_setup_gear"), "1" },
        { KeyboardSetupController::secondItemModel(), "KeyboardSetup.SecondItem.title",
            "KeyboardSetup.SecondItem.titleHighlight", QStringLiteral("icon_keyboard_setup_keyboard"), "2" },
        { KeyboardSetupController::thirdItemModel(), "KeyboardSetup.ThirdItem.title", "", std::nullopt, "3" },
    };
    for (const Row& row : rows) {
        // The trace labels a failure with its step number.
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.model.title, row.title);
        EXPECT_EQ(row.model.titleAttributedText, row.highlight);
        EXPECT_EQ(row.model.description, std::nullopt);
        EXPECT_EQ(row.model.rightImageName, row.image);
        EXPECT_EQ(row.model.itemNumber, row.number);
        EXPECT_EQ(row.model.leftCase, Case::nutural);
    }
}

// The title-bar buttons and the bottom skip take the plain colours; open and fix take the accent
// colours.
TEST_F(KeyboardSetupControllerTest, ColoursComeFromThePalette)
{
    auto screen = make(true);
    EXPECT_EQ(screen->view()->palette().color(QPalette::Window), color(DynamicColor::appBackground));
    EXPECT_EQ(
        screen->titleLabel()->palette().color(QPalette::WindowText), color(DynamicColor::appTextPrimary));
    for (QAbstractButton* b : { screen->skipButton(), screen->backButton(), screen->bottomSkipButton() }) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), color(DynamicColor::appAccentTitle));
        EXPECT_EQ(b->palette().color(QPalette::Button), color(DynamicColor::appPlainBackground));
    }
    for (QAbstractButton* b : { screen->openButton(), screen->fixButton() }) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), color(DynamicColor::appButtonTitle));
        EXPECT_EQ(b->palette().color(QPalette::Button), color(DynamicColor::appAccentBackground));
    }
}

// On a first visit the steps stay unmarked and only open shows, while showing the screen sets the
// already-shown flag in storage and in the standard suite and records that the keyboard step was
// reached.
TEST_F(KeyboardSetupControllerTest, FirstVisitWithTheKeyboardMissingLeavesEveryStepUnmarked)
{
    setKeyboardState(missing);
    ASSERT_FALSE(storage.keyboardSettingsAlreadyShown);
    KeyboardSetupController* screen = showAsOnboardingRoot();

    EXPECT_EQ(steps(screen), (std::vector { Case::nutural, Case::nutural, Case::nutural }));
    EXPECT_EQ(buttons(screen), (std::vector { true, false, false }));
    EXPECT_TRUE(storage.keyboardSettingsAlreadyShown);
    // standardBool returns an optional, so a missing key fails this comparison as well as a false
    // one.
    EXPECT_EQ(standardBool("keyboardSettingsAlreadyShown"), true);
    EXPECT_TRUE(settings.onboardingKeyboardSetupReached());
}

TEST_F(KeyboardSetupControllerTest, AFailingThenAGrantedRefreshKeepTheFailingButtonsAndFixFinishes)
{
    setKeyboardState(missing);
    KeyboardSetupController* screen = showAsOnboardingRoot();
    // Saved to show that the open title changes later, even while the button is hidden.
    const QString openTitle = screen->openButton()->text();

    // Back from the phone's Settings without adding the keyboard.
    comeBackToTheForeground();
    // After the first return with the keyboard missing, steps 1 and 2 read success and step 3
    // error, with its description shown.
    EXPECT_EQ(steps(screen), (std::vector { Case::success, Case::success, Case::error }));
    EXPECT_FALSE(screen->thirdItemView()->descriptionLabel()->isHidden());
    EXPECT_EQ(screen->thirdItemView()->descriptionLabel()->text(),
        localized(u"KeyboardSetup.ThirdItem.description"));
    // The failing layout: open hidden, fix and bottom skip shown.
    EXPECT_EQ(buttons(screen), (std::vector { false, true, true }));

    // Added, but full access is still off: step 3 keeps failing.
    setKeyboardState(partly);
    comeBackToTheForeground();
    EXPECT_EQ(steps(screen), (std::vector { Case::success, Case::success, Case::error }));

    setKeyboardState(granted);
    comeBackToTheForeground();
    EXPECT_EQ(steps(screen), (std::vector { Case::success, Case::success, Case::success }));
    EXPECT_TRUE(screen->thirdItemView()->descriptionLabel()->isHidden());
    // Once the failing layout has appeared it is kept on later refreshes; only the step marks and
    // the open title follow the new state.
    EXPECT_EQ(buttons(screen), (std::vector { false, true, true })) << "the failing layout stays";
    EXPECT_NE(screen->openButton()->text(), openTitle);
    EXPECT_EQ(screen->openButton()->text(), localized(u"KeyboardSetup.Button.continue"));

    // pressAccessible finds the button by its accessible name and returns false when there is
    // none.
    ASSERT_TRUE(pressAccessible(screen->view(), "fixButton"));
    EXPECT_EQ(impacts, 1);
    // With full access granted, fix records one impact and one finished event, and no URL is
    // opened.
    EXPECT_TRUE(openedUrls.empty()) << "granted: fix finishes instead of opening Settings";
    EXPECT_EQ(events, (std::vector { AnalyticsEvent::keyboardSetupFinished }));
    EXPECT_TRUE(onboardingFinished());
}

// With the already-shown flag set beforehand, the steps are marked at the first showing, with no
// return from Settings needed.
TEST_F(KeyboardSetupControllerTest, ALaterVisitMarksTheStepsAtOnce)
{
    struct Row {
        KeyboardState state;
        std::vector<Case> steps;
    };
    const Row rows[] = {
        { missing, { Case::success, Case::success, Case::error } },
        { granted, { Case::success, Case::success, Case::success } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state.added);
        // Set on each pass because every pass shows a new root screen that reads the flag afresh.
        storage.keyboardSettingsAlreadyShown = true;
        setKeyboardState(row.state);
        KeyboardSetupController* screen = showAsOnboardingRoot();
        EXPECT_EQ(steps(screen), row.steps);
    }
}

// All steps succeed, yet the non-failing layout keeps open visible, now titled continue, and
// clicking it finishes the set-up with one event.
TEST_F(KeyboardSetupControllerTest, GrantedOnTheFirstVisitEveryStepIsDoneAndOpenContinues)
{
    setKeyboardState(granted);
    KeyboardSetupController* screen = showAsOnboardingRoot();
    EXPECT_EQ(steps(screen), (std::vector { Case::success, Case::success, Case::success }));
    EXPECT_EQ(buttons(screen), (std::vector { true, false, false }));
    EXPECT_EQ(screen->openButton()->text(), localized(u"KeyboardSetup.Button.continue"));

    screen->openButton()->click();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(onboardingFinished());
}

// Runs once with canOpen true and once with it false; in both passes open records one impact and
// no event, and the settings URL is opened only when canOpen is true.
TEST_F(KeyboardSetupControllerTest, OpenWithPermissionsMissingOpensThePhoneSettingsWhenItCan)
{
    for (const bool can : { true, false }) {
        SCOPED_TRACE(can);
        canOpen = can;
        // The counters and the flag are reset so that each pass starts as a first visit.
        openedUrls.clear();
        impacts = 0;
        storage.keyboardSettingsAlreadyShown = false;
        setKeyboardState(partly);
        KeyboardSetupController* screen = showAsOnboardingRoot();

        screen->openButton()->click();
        EXPECT_EQ(impacts, 1);
        EXPECT_EQ(
            openedUrls, can ? std::vector { UrlRouter::openSettingsUrlString() } : std::vector<QString> {});
        EXPECT_TRUE(events.empty());
        // The marks stay unchanged until the next foreground notification.
        EXPECT_EQ(steps(screen), (std::vector { Case::nutural, Case::nutural, Case::nutural }))
            << "the steps change only when the user comes back";
    }
}

// Finishing outside onboarding writes showOnboarding true, clears shouldShowOnboarding, presents
// the home screen over full screen after a delay, and later makes it the window's root.
TEST_F(KeyboardSetupControllerTest, FinishingGoesHomeAfterOneSecondAndMakesItTheRootAfterTheTransition)
{
    setKeyboardState(missing);
    KeyboardSetupController* screen = showAsOnboardingRoot(false);
    QPointer<ViewController> stack = window->rootViewController();
    QPointer<KeyboardSetupController> watched(screen);
    ASSERT_TRUE(screen->skipButton()->isVisible()) << "outside onboarding the skip button shows at once";

    ASSERT_TRUE(pressAccessible(screen->view(), "skipButton"));
    // Only one finished event is recorded after the second tap.
    screen->skipButton()->click(); // a second tap changes nothing
    EXPECT_EQ(events, (std::vector { AnalyticsEvent::keyboardSetupFinished }));
    EXPECT_EQ(standardBool("showOnboarding"), true);
    EXPECT_FALSE(storage.shouldShowOnboarding);

    // Ten milliseconds short of homePresentationDelay nothing is presented; the next ten
    // milliseconds reach the delay exactly and the home screen appears.
    queue.advance(setup::homePresentationDelay - 10ms);
    EXPECT_EQ(presentedScreen(stack), nullptr);
    queue.advance(10ms);
    OpenedScreen* home = presentedScreen(stack);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->kind, "HomeController");
    EXPECT_EQ(home->modalPresentationStyle(), ModalPresentationStyle::overFullScreen);

    // With D the home delay, P the presentation duration and R the root delay, the clock reaches
    // D+P+R-20ms here and D+P+R+10ms after the next advance, so the root swap falls within that
    // 30ms window.
    queue.advance(ViewController::presentationDuration + setup::homeRootDelay - 20ms);
    EXPECT_EQ(window->rootViewController(), stack.data()) << "not yet the root";
    queue.advance(30ms);
    EXPECT_EQ(window->rootViewController(), home);
    EXPECT_TRUE(home->view()->isVisible());
    // Running the queue until idle lets deferred deletions happen, so the QPointers can be checked
    // for null.
    queue.runUntilIdle();
    EXPECT_TRUE(watched.isNull()) << "the set-up screen left with the old root";
    EXPECT_TRUE(stack.isNull());
    EXPECT_EQ(events.size(), 1u);
}

// The window is shown without becoming the key window; finishing then only ends the onboarding,
// leaving the root in place with nothing presented.
TEST_F(KeyboardSetupControllerTest, WithoutAKeyWindowFinishingOnlyEndsTheOnboarding)
{
    setKeyboardState(missing);
    Window unkeyed;
    auto owned = make(false);
    KeyboardSetupController* screen = owned.get();
    unkeyed.setRootViewController(std::move(owned));
    unkeyed.show();
    ASSERT_EQ(Window::keyWindow(), nullptr);

    screen->skipButton()->click();
    queue.advance(3s);
    EXPECT_TRUE(onboardingFinished());
    EXPECT_EQ(unkeyed.rootViewController(), screen);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// In an onboarding session, skip stays hidden until skipRevealDelay has passed, and back is never
// shown.
TEST_F(KeyboardSetupControllerTest, TheOnboardingSkipButtonShowsOnlyAfterFiveSeconds)
{
    setKeyboardState(missing);
    KeyboardSetupController* screen = showAsOnboardingRoot(true);
    EXPECT_FALSE(screen->skipButton()->isVisible());
    EXPECT_FALSE(screen->backButton()->isVisible());
    queue.advance(KeyboardSetupController::skipRevealDelay - 10ms);
    EXPECT_FALSE(screen->skipButton()->isVisible());
    queue.advance(10ms);
    EXPECT_TRUE(screen->skipButton()->isVisible());
}

// The reveal is queued when the screen is built and is not cancelled when the screen is destroyed;
// when it runs, it must find the screen gone.
TEST_F(KeyboardSetupControllerTest, TheSkipRevealDoesNothingOnceTheScreenIsGone)
{
    auto screen = make(true);
    QPointer<QAbstractButton> skip = screen->skipButton();
    screen.reset();
    EXPECT_TRUE(skip.isNull());
    ASSERT_GT(queue.pendingCount(), 0u) << "the reveal is scheduled";
    queue.advance(KeyboardSetupController::skipRevealDelay); // a sanitizer build catches a late touch
    EXPECT_EQ(queue.pendingCount(), 0u) << "it ran, and found no screen";
}

// Opened from settings, back shows and skip never does; open stays the only bottom button even in
// a failing state, and finishing dismisses the screen without presenting home.
TEST_F(KeyboardSetupControllerTest, OpenedFromSettingsItGoesBackAndKeepsItsButtons)
{
    setKeyboardState(missing);
    storage.keyboardSettingsAlreadyShown = true;
    KeyboardSetupController* screen = showFromSettings();
    QPointer<KeyboardSetupController> watched(screen);

    EXPECT_TRUE(screen->backButton()->isVisible());
    EXPECT_FALSE(screen->skipButton()->isVisible());
    queue.advance(KeyboardSetupController::skipRevealDelay);
    EXPECT_FALSE(screen->skipButton()->isVisible()) << "no title-bar skip, even later";

    EXPECT_EQ(steps(screen), (std::vector { Case::success, Case::success, Case::error }));
    EXPECT_EQ(buttons(screen), (std::vector { true, false, false })) << "a failing state keeps the buttons";

    setKeyboardState(granted);
    comeBackToTheForeground();
    screen->openButton()->click();
    EXPECT_TRUE(onboardingFinished());
    // The extra second lets the dismissal animation end.
    queue.advance(1s);
    EXPECT_TRUE(watched.isNull()) << "dismissed";
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    // Waiting past the home delay shows that no home screen is presented.
    queue.advance(setup::homePresentationDelay + 1s);
    EXPECT_EQ(presentedScreen(window->rootViewController()), nullptr) << "no home screen";
}

// Back dismisses the screen and records no finished event.
TEST_F(KeyboardSetupControllerTest, TheBackButtonDismisses)
{
    KeyboardSetupController* screen = showFromSettings();
    QPointer<KeyboardSetupController> watched(screen);
    ASSERT_TRUE(pressAccessible(screen->view(), "backButton"));
    queue.advance(1s);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(events.empty()) << "going back does not finish the set-up";
}

} // namespace
} // namespace lumetta::app::testing
