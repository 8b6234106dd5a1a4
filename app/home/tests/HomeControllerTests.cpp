// The home screen: the keyboard's status and what a tap on it opens, the settings button, the
// try-it field with its buttons, and the field kept above the on-screen keyboard.
#include "app/common/AppStyle.h"
#include "app/common/tests/AppScreenTest.h"
#include "app/home/HomeController.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "testing/AccessibleWidgets.h"

#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using namespace std::chrono_literals;
using lumetta::testing::pressAccessible;
using Status = HomeController::KeyboardStatus;

// Each test builds its screen through show(). The fixture holds the three keyboard states the
// tests switch between and counts every state context the screen makes, so a test can tell whether
// reading the status took a fresh context.
class HomeControllerTest : public AppScreenTest {
protected:
    // Only added is set here. By the header's rule any state with added false reads as missing;
    // the status test's fourth case checks this with fullAccess true.
    static constexpr KeyboardState missing { .added = false };
    static constexpr KeyboardState partly { .added = true, .fullAccess = false };
    static constexpr KeyboardState ready { .added = true, .fullAccess = true };

    // The palette is configured before each test because the colour checks compare against the
    // app's DynamicColor values.
    void SetUp() override { DynamicColor::configureAppPalette(); }

    // The home screen as the root of an active key window; every state context it makes is
    // counted.
    HomeController* show(QSize size = QSize(390, 844))
    {
        // The factory is wrapped rather than replaced: each call bumps contextsMade and then
        // delegates to the captured original, so the screen still gets working contexts. The
        // original is captured by value because counting is moved into the screen below.
        AppServices counting = services();
        counting.makeKeyboardStateContext = [this, make = counting.makeKeyboardStateContext] {
            ++contextsMade;
            return make();
        };
        auto screen = std::make_unique<HomeController>(std::move(counting));
        HomeController* raw = screen.get();
        // The window is shown, resized, made active and then the queue is drained, so appearance
        // and any queued work have finished before the test inspects the screen.
        showInWindow(std::move(screen));
        // The default 390 by 844 matches the frame showKeyboard builds.
        window->resize(size);
        QApplication::setActiveWindow(window.get());
        queue.runUntilIdle();
        return raw;
    }

    // A null userInfo posts the notification with no extra information.
    void post(std::string_view name, nlohmann::json userInfo = nullptr)
    {
        center.post(std::string(name), std::move(userInfo));
    }
    void showKeyboard(double height)
    {
        // The end frame sits at the bottom of an 844-high screen; for example, height 300 gives y
        // 544.
        post(keyboardWillShowNotification,
            { { "endFrame",
                { { "x", 0 }, { "y", 844 - height }, { "width", 390 }, { "height", height } } } });
    }

    // Begins editing the try-it field as a tap on it would.
    static void beginEditing(HomeController* home)
    {
        // The click delivers the tap's mouse events, and setFocus then makes sure the field is
        // editing whether or not the click alone gave it focus.
        QTest::mouseClick(home->textField(), Qt::LeftButton);
        home->textField()->setFocus(Qt::MouseFocusReason);
    }

    static int appliedBottomDistance(HomeController* home)
    {
        // Reads the bottom margin the layout actually uses, not the constraint's constant, so
        // tests can check that a constant change reached the layout.
        return home->textFieldContainerView()->parentWidget()->layout()->contentsMargins().bottom();
    }

    static OpenedScreen* presented(HomeController* home)
    {
        // Null both when nothing is presented and when the presented controller is not an
        // OpenedScreen.
        return qobject_cast<OpenedScreen*>(home->presentedViewController());
    }

    static QColor color(const Rgba& rgba) { return toQColor(rgba); }

    LanguageInstallation english { QStringLiteral("en") };
    int contextsMade = 0;
};

TEST_F(HomeControllerTest, TheStatusFollowsTheKeyboardState)
{
    struct Case {
        KeyboardState state;
        Status status;
        const char16_t* message;
        const Rgba& color;
        const char* icon;
    };
    // The last case shares its expectations with the missing case: full access without the
    // keyboard being added still counts as missing.
    const Case cases[] = {
        { ready, Status::ready, u"Home.KeyboardStatus.success", DynamicColor::appGreen, "icon_home_energy" },
        { partly, Status::partly, u"Home.KeyboardStatus.warning", DynamicColor::appOrange,
            "icon_home_warning" },
        { missing, Status::missing, u"Home.KeyboardStatus.fail", DynamicColor::appRed, "icon_home_error" },
        { { .added = false, .fullAccess = true }, Status::missing, u"Home.KeyboardStatus.fail",
            DynamicColor::appRed, "icon_home_error" },
    };
    for (const Case& c : cases) {
        // The icon name labels failures; the last two cases share one name, so a failure there
        // names either.
        SCOPED_TRACE(c.icon);
        setKeyboardState(c.state);
        HomeController* home = show();
        EXPECT_EQ(home->keyboardStatus(), c.status);
        const QString message = localized(c.message);
        // Guards against a vacuous pass in which both the label and the expectation hold the
        // untranslated key.
        ASSERT_NE(message, QString::fromUtf16(c.message)) << "the English catalogue is installed";
        EXPECT_EQ(home->keyboardStatusDescriptionLabel()->text(), message);
        QLabel* label = home->keyboardStatusDescriptionLabel();
        EXPECT_EQ(label->palette().color(label->foregroundRole()), color(c.color))
            << "the colour it draws in";
        // The property says which icon was chosen, and a non-null pixmap shows that the icon
        // actually loaded.
        EXPECT_EQ(home->keyboardStatusDescritionImageView()->property("imageName").toString(), c.icon);
        EXPECT_FALSE(home->keyboardStatusDescritionImageView()->pixmap().isNull());
    }
}

TEST_F(HomeControllerTest, ColoursComeFromThePalette)
{
    HomeController* home = show();
    EXPECT_EQ(home->view()->palette().color(QPalette::Window), color(DynamicColor::appBackground));
    EXPECT_EQ(
        home->topContainerView()->palette().color(QPalette::Window), color(DynamicColor::appCardBackground));
    EXPECT_EQ(
        home->textFieldContainerView()->palette().color(QPalette::Window), color(DynamicColor::appFillLight));
    for (QWidget* w :
        std::initializer_list<QWidget*> { home->keyboardStatusTitleLabel(), home->writeTitleLbael(),
            home->setupTitleLabel(), home->switchTitleLabel(), home->improveTitleLabel(), home->textField() })
        EXPECT_EQ(w->palette().color(QPalette::Text), color(DynamicColor::appTextPrimary))
            << w->objectName().toStdString();
    for (QLabel* label : { home->howToUseLabel(), home->writeDescriptionLabel(),
             home->setupDescriptionLabel(), home->switchDescriptionLabel(), home->improveDescriptionLabel() })
        EXPECT_EQ(label->palette().color(QPalette::WindowText), color(DynamicColor::appTextSecondary))
            << label->objectName().toStdString();

    EXPECT_EQ(home->textField()->placeholderText(), localized(u"Home.HowToUse.textFieldPlaceholder"));
    EXPECT_EQ(
        home->textField()->palette().color(QPalette::PlaceholderText), color(DynamicColor::appTextSecondary));
    // The try-it field draws its text 17 pixels high.
    EXPECT_EQ(home->textField()->font().pixelSize(), 17);
    EXPECT_EQ(home->howToUseLabel()->text(), localized(u"Home.HowToUse.title")) << "texts come from the file";
}

TEST_F(HomeControllerTest, ReturningToTheForegroundReadsAFreshStateContext)
{
    setKeyboardState(partly);
    HomeController* home = show();
    // Taken after show, so only contexts made by the foreground notification are counted.
    const int made = contextsMade;
    beginEditing(home);
    ASSERT_TRUE(home->textField()->hasFocus());

    setKeyboardState(ready); // full access granted in the phone's Settings
    post(applicationWillEnterForegroundNotification);

    EXPECT_EQ(contextsMade, made + 1);
    EXPECT_EQ(home->keyboardStatus(), Status::ready);
    EXPECT_EQ(home->keyboardStatusDescriptionLabel()->text(), localized(u"Home.KeyboardStatus.success"));
    // Coming back to the foreground also ends editing in the try-it field.
    EXPECT_FALSE(home->textField()->hasFocus()) << "editing ended";
}

TEST_F(HomeControllerTest, TappingTheStatusOpensTheSetUpScreenOnlyWhileSomethingIsMissing)
{
    for (const KeyboardState state : { ready, partly, missing }) {
        // The sum is 2 for ready, 1 for partly and 0 for missing, so each case is labelled
        // distinctly.
        SCOPED_TRACE(int(state.added) + int(state.fullAccess));
        setKeyboardState(state);
        HomeController* home = show();
        ASSERT_TRUE(pressAccessible(home->view(), "keyboardStatusContainerView"));
        // Advancing a second lets any presentation finish before the checks.
        queue.advance(1s);
        // While the keyboard is ready, a tap on the card opens nothing.
        if (state.added && state.fullAccess) {
            EXPECT_EQ(home->presentedViewController(), nullptr);
            continue;
        }
        ASSERT_NE(presented(home), nullptr);
        EXPECT_EQ(presented(home)->kind, "KeyboardSetupController");
        // The set-up screen is opened as outside onboarding and as reached from settings.
        EXPECT_EQ(presented(home)->arguments, "isOnboardingSession=0 cameFromSettings=1");
    }
}

TEST_F(HomeControllerTest, ATapOnTheCardTextIsATapOnTheCard)
{
    setKeyboardState(missing);
    HomeController* home = show();
    // A tap lands on the description label inside the card, yet it must open the set-up screen
    // just as a press on the card does.
    QTest::mouseClick(home->keyboardStatusDescriptionLabel(), Qt::LeftButton);
    queue.advance(1s);
    ASSERT_NE(presented(home), nullptr);
    EXPECT_EQ(presented(home)->kind, "KeyboardSetupController");
}

TEST_F(HomeControllerTest, SettingsOpensWhileATapEndsEditing)
{
    HomeController* home = show();
    beginEditing(home);
    ASSERT_TRUE(home->textField()->hasFocus());

    // A single tap must both end editing and open settings; neither effect may swallow the other.
    QTest::mouseClick(home->settingsButton(), Qt::LeftButton);
    EXPECT_FALSE(home->textField()->hasFocus()) << "the tap ended editing";
    queue.advance(1s);
    ASSERT_NE(presented(home), nullptr) << "and the button still worked";
    EXPECT_EQ(presented(home)->kind, "SettingsController");
    EXPECT_TRUE(presented(home)->isAppeared());
}

TEST_F(HomeControllerTest, ATapOutsideTheFieldEndsEditingAndOneOnItDoesNot)
{
    HomeController* home = show();
    beginEditing(home);
    // A tap anywhere inside the field's container counts as inside and keeps editing.
    QTest::mouseClick(home->textFieldContainerView(), Qt::LeftButton);
    EXPECT_TRUE(home->textField()->hasFocus());
    QTest::mouseClick(home->howToUseLabel(), Qt::LeftButton);
    EXPECT_FALSE(home->textField()->hasFocus());
}

// The clear button follows whether the latest change inserted text, not whether the field is
// empty: a backspace that leaves "a" hides it.
TEST_F(HomeControllerTest, TheClearButtonFollowsWhatEachChangeInserts)
{
    HomeController* home = show();
    QLineEdit* field = home->textField();
    QAbstractButton* clear = home->textFieldClearButton();
    QAbstractButton* cancel = home->textFieldCancelButton();
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(clear->isVisible());

    beginEditing(home);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(clear->isVisible()) << "the field is empty";

    QTest::keyClick(field, Qt::Key_A);
    EXPECT_TRUE(clear->isVisible()) << "a letter shows it";
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_TRUE(clear->isVisible());
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "a");
    EXPECT_FALSE(clear->isVisible()) << "a deletion hides it although a letter remains";
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C);
    EXPECT_EQ(field->text(), "c");
    EXPECT_TRUE(clear->isVisible()) << "replacing the selection inserts a letter";

    ASSERT_TRUE(pressAccessible(home->view(), "textFieldClearButton"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(field->hasFocus()) << "clearing keeps editing";

    QTest::keyClick(field, Qt::Key_D);
    ASSERT_TRUE(pressAccessible(home->view(), "textFieldCancelButton"));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(clear->isVisible());

    beginEditing(home);
    // Cancel ended editing but kept the text "d", so editing starts again with text and shows the
    // button at once.
    EXPECT_TRUE(clear->isVisible()) << "editing a field with text shows it at once";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->hasFocus()) << "the return key ends editing";
    EXPECT_EQ(field->text(), "d");
}

TEST_F(HomeControllerTest, ShowingAndHidingTheKeyboardTwiceLeavesTheBottomDistanceAtSixteen)
{
    HomeController* home = show();
    LayoutConstraint& bottom = home->textFieldBottomConstraint();
    // The constant and the applied margin both start at textFieldBottomSpacing.
    EXPECT_EQ(bottom.constant(), 16);
    EXPECT_EQ(appliedBottomDistance(home), 16);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        showKeyboard(300);
        queue.advance(HomeController::keyboardAnimationDuration / 2);
        // Halfway through the animation the constant lies strictly between 16 and 16 + 300.
        EXPECT_GT(bottom.constant(), 16);
        EXPECT_LT(bottom.constant(), 316) << "it animates";
        queue.advance(HomeController::keyboardAnimationDuration);
        // The final distance is the keyboard height plus the spacing: 300 + 16 = 316.
        EXPECT_EQ(bottom.constant(), 316);
        EXPECT_EQ(appliedBottomDistance(home), 316) << "the layout applies it";
        post(keyboardWillHideNotification);
        // The extra 50 ms leaves a margin past the hiding animation.
        queue.advance(HomeController::keyboardAnimationDuration + 50ms);
        EXPECT_EQ(bottom.constant(), 16);
        EXPECT_EQ(appliedBottomDistance(home), 16);
    }

    // Shown and hidden again before either animation ends.
    showKeyboard(300);
    // The notifications interrupt one another; whatever arrives last decides, so the distance
    // settles at 16.
    queue.advance(100ms);
    post(keyboardWillHideNotification);
    showKeyboard(260);
    post(keyboardWillHideNotification);
    queue.advance(1s);
    EXPECT_EQ(bottom.constant(), 16);
    EXPECT_EQ(appliedBottomDistance(home), 16);
}

TEST_F(HomeControllerTest, AKeyboardNotificationWithoutAnEndFrameIsIgnored)
{
    HomeController* home = show();
    // Null info, info without an end frame, and an end frame with only a width all leave the
    // constant at 16.
    for (const nlohmann::json& info : { nlohmann::json(nullptr), nlohmann::json { { "other", 1 } },
             nlohmann::json { { "endFrame", { { "width", 390 } } } } }) {
        post(keyboardWillShowNotification, info);
        queue.advance(1s);
        EXPECT_EQ(home->textFieldBottomConstraint().constant(), 16) << info.dump();
    }
}

TEST_F(HomeControllerTest, AShownKeyboardScrollsTheContentToTheBottomAfterTheFieldMoved)
{
    // A 560-high window leaves the content taller than the space above a 300-high keyboard, so
    // there is room to scroll.
    HomeController* home = show(QSize(390, 560));
    QScrollBar* scroll = home->scrollView()->verticalScrollBar();
    ASSERT_EQ(scroll->value(), 0);

    showKeyboard(300);
    // Ten milliseconds before the delay nothing has scrolled; after it the scroll reaches the
    // maximum.
    queue.advance(HomeController::scrollToBottomDelay - 10ms);
    EXPECT_EQ(scroll->value(), 0);
    ASSERT_GT(scroll->maximum(), 0) << "the content is taller than what is left of the scroll view";
    queue.advance(1s);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(HomeControllerTest, AppearingTwiceKeepsOneObservationOfEach)
{
    setKeyboardState(partly);
    HomeController* home = show();
    // notificationRequests counts the screen's requests; one appearance makes one request.
    EXPECT_EQ(notificationRequests, 1);

    // Covered by a full-screen screen and uncovered: it appears a second time.
    setKeyboardState(ready);
    // Presenting and dismissing a plain full-screen controller covers the home screen and makes it
    // appear a second time.
    home->present(std::make_unique<ViewController>(), false);
    queue.runUntilIdle();
    home->dismiss(false);
    queue.runUntilIdle();
    EXPECT_EQ(home->keyboardStatusDescriptionLabel()->text(), localized(u"Home.KeyboardStatus.success"))
        << "the status is read on every appearance";
    EXPECT_EQ(notificationRequests, 2) << "asked on each appearance; the platform prompts once";

    const int made = contextsMade;
    post(applicationWillEnterForegroundNotification);
    // Observations renewed on each appearance must not pile up; a leftover duplicate would make
    // two contexts here.
    EXPECT_EQ(contextsMade, made + 1) << "one foreground observation";
}

TEST_F(HomeControllerTest, AReleasedHomeScreenObservesNothing)
{
    HomeController* home = show();
    // The QPointer turns null once the screen is destroyed.
    QPointer<HomeController> watched(home);
    // Replacing the root controller releases the home screen.
    window->setRootViewController(std::make_unique<ViewController>());
    queue.runUntilIdle();
    ASSERT_TRUE(watched.isNull());
    const int made = contextsMade;
    post(applicationWillEnterForegroundNotification);
    showKeyboard(300);
    queue.advance(1s);
    // With the screen gone, neither notification may make a context or reach a handler.
    EXPECT_EQ(contextsMade, made);
}

} // namespace
} // namespace lumetta::app::testing
