/*
 * Drives the keyboard end to end through the TypingTest fixture: a controller is attached to a
 * real Qt text widget and keys are tapped or pressed by name. The fixture's queue is advanced to
 * step timers such as double-tap, key repeat and long press. The checks cover typed text in each
 * host type, shift and caps lock, held backspace, and locale switching with the next-locale key
 * and the space menu. They also cover autocomplete and autocorrect, feedback recording gated by
 * the device state, key names and focus, and the globe handler. A recording controller subclass
 * checks the lifecycle hook order, a custom toolbar and overlays, and an unreachable URL router
 * checks that opening a link reports failure later.
 */
#include "platform/analytics/FeedbackRecorder.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/FeedbackHandler.h"
#include "platform/typing/KeyboardLayoutProvider.h"
#include "platform/typing/tests/NextLocaleProvider.h"
#include "platform/typing/tests/TypingFixture.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <fstream>

namespace lumetta::testing {
namespace {

using namespace std::chrono_literals;

class SystemKeyboardViewTest : public TypingTest { };

template <class Host> QString hostText(QWidget* w)
{
    // QLineEdit holds one line through text(); the other hosts expose their content through
    // toPlainText().
    if constexpr (std::is_same_v<Host, QLineEdit>)
        return static_cast<QLineEdit*>(w)->text();
    else
        return static_cast<Host*>(w)->toPlainText();
}

template <class Host> void typeSentenceInto(SystemKeyboardViewTest& test, Host* host, const QString& sentence)
{
    test.typeByKeys(sentence);
    EXPECT_EQ(hostText<Host>(host), sentence) << typeid(Host).name();
}

TEST_F(SystemKeyboardViewTest, TypesASentenceIntoALineEdit)
{
    // Autocorrect is off so that every typed word reaches the field as tapped; with it on, a space
    // can replace a misspelt word.
    controller->autocompleteContext().setAutocorrectEnabled(false);
    auto* edit = attachHost<QLineEdit>();
    typeByKeys("Hello World, 42 cats!");
    EXPECT_EQ(edit->text(), "Hello World, 42 cats!");
    // Focus stays on the field after all the taps, because keys never take focus.
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

// Automation, screen readers and the tests press keys through their accessible interface: the
// key types at once, not on Qt's animated-click timer a tenth of a second later.
TEST_F(SystemKeyboardViewTest, AKeyPressedThroughAccessibilityTypesAtOnce)
{
    controller->autocompleteContext().setAutocorrectEnabled(false);
    auto* edit = attachHost<QLineEdit>();
    for (const QString name : { QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("space") }) {
        // Each key is found by its accessible name, which is also its key name.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(key(name));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::Button);
        EXPECT_EQ(node->text(QAccessible::Name), name);
        ASSERT_NE(node->actionInterface(), nullptr);
        // No queue advance follows, so each press must type immediately.
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(edit->text(), "hi ");
}

TEST_F(SystemKeyboardViewTest, TypesLinesIntoATextEdit)
{
    controller->autocompleteContext().setAutocorrectEnabled(false);
    auto* edit = attachHost<QTextEdit>();
    typeByKeys("Dear Ann\nSee you");
    EXPECT_EQ(edit->toPlainText(), "Dear Ann\nSee you");
}

TEST_F(SystemKeyboardViewTest, TypesLinesIntoAPlainTextEdit)
{
    controller->autocompleteContext().setAutocorrectEnabled(false);
    auto* edit = attachHost<QPlainTextEdit>();
    typeByKeys("Hi there\nBye");
    EXPECT_EQ(edit->toPlainText(), "Hi there\nBye");
}

TEST_F(SystemKeyboardViewTest, ShiftCapitalisesOneLetterAndDoubleTapLocksCaps)
{
    auto* edit = attachHost<QLineEdit>();
    tap("shift");
    // After shift, the keyboard shows an A key, so taps go by the uppercase name.
    EXPECT_NE(keyboard().key("A"), nullptr); // the keys show the case they type
    tap("A");
    // Shift applies to one letter only: after A the keys are lowercase again, so b is typed small.
    tap("b");
    tap("shift");
    // 0.1 s here counts as a double tap and 0.5 s below does not, so the interval lies between the
    // two.
    queue.advance(0.1s);
    tap("shift"); // within the double-tap interval: caps lock
    EXPECT_EQ(controller->keyboardContext().keyboardCase(), KeyboardCase::capsLocked);
    tap("C");
    tap("D");
    tap("shift"); // unlocks
    tap("e");
    // Two taps further apart than the interval are two single shifts.
    tap("shift");
    queue.advance(0.5s);
    // The second single tap turns shift back off, which is why f is typed lowercase.
    tap("shift");
    tap("f");
    EXPECT_EQ(edit->text(), "AbCDef");
}

TEST_F(SystemKeyboardViewTest, HeldBackspaceRepeatsOnSchedule)
{
    auto* edit = attachHost<QLineEdit>();
    edit->setText("abcdefghij");
    KeyboardKey* backspace = key("backspace");
    // The press itself deletes one character at once; repeating starts only after repeatDelay.
    QTest::mousePress(backspace, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "abcdefghi");
    queue.advance(KeyboardActionHandler::repeatDelay - 0.01s);
    EXPECT_EQ(edit->text(), "abcdefghi");
    queue.advance(0.01s);
    EXPECT_EQ(edit->text(), "abcdefgh");
    queue.advance(KeyboardActionHandler::repeatInterval);
    EXPECT_EQ(edit->text(), "abcdefg");
    // Three more intervals delete three more characters, taking abcdefg to abcd.
    queue.advance(KeyboardActionHandler::repeatInterval * 3);
    EXPECT_EQ(edit->text(), "abcd");
    QTest::mouseRelease(backspace, Qt::LeftButton);
    // After release, two seconds pass with no further deletion, so the repeat has stopped.
    queue.advance(2s);
    EXPECT_EQ(edit->text(), "abcd");
}

TEST_F(SystemKeyboardViewTest, BackspaceKeyDeletesWholeEmoji)
{
    auto* edit = attachHost<QLineEdit>();
    edit->setText(QString::fromUtf8("ok\U0001F44D\U0001F3FD"));
    // The thumbs-up with skin tone is four UTF-16 units, and one tap removes all of them.
    tap("backspace");
    EXPECT_EQ(edit->text(), "ok");
}

class LocaleSwitchingTest : public SystemKeyboardViewTest {
protected:
    void SetUp() override
    {
        SystemKeyboardViewTest::SetUp();
        auto& context = controller->keyboardContext();
        // English presentation makes the locale menu name its entries English and German.
        context.setLocalePresentationLocale(QLocale("en"));
        context.setSpaceLongPressBehavior(SpaceLongPressBehavior::openLocaleContextMenu);
        context.setLocales({ KeyboardLocale::english(), KeyboardLocale::german() });
        // NextLocaleProvider adds the next-locale key after space because two locales are set; the
        // host is attached only once this provider is in place.
        controller->setLayoutProvider(std::make_shared<NextLocaleProvider>(
            std::make_shared<EnglishKeyboardLayoutProvider>(), standardLocalizedKeyboardLayoutProviders()));
        edit = attachHost<QLineEdit>();
    }
    QLineEdit* edit = nullptr;
};

TEST_F(LocaleSwitchingTest, NextLocaleKeyMovesToTheNextLanguageAndItsLayout)
{
    // The English layout has no ü key; after switching, the German layout has both ü and z.
    EXPECT_EQ(keyboard().key(QString::fromUtf8("ü")), nullptr);
    tap("nextLocale");
    EXPECT_EQ(controller->keyboardContext().locale(), KeyboardLocale::german());
    tap(QString::fromUtf8("ü"));
    tap("z");
    EXPECT_EQ(edit->text(), QString::fromUtf8("üz"));
    tap("nextLocale");
    EXPECT_EQ(controller->keyboardContext().locale(), KeyboardLocale::english());
}

TEST_F(LocaleSwitchingTest, HoldingSpaceOpensTheLanguageMenuWithoutTypingASpace)
{
    KeyboardKey* space = key("space");
    QTest::mousePress(space, Qt::LeftButton);
    // Just short of longPressDelay no menu exists; the last 0.01 s opens it while the key is still
    // held.
    queue.advance(KeyboardActionHandler::longPressDelay - 0.01s);
    EXPECT_EQ(keyboard().localeMenu(), nullptr);
    queue.advance(0.01s);
    QMenu* menu = keyboard().localeMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseRelease(space, Qt::LeftButton);
    // The long press takes the place of the tap, so releasing space types nothing.
    EXPECT_EQ(edit->text(), "");

    QStringList names;
    QAction* german = nullptr;
    for (QAction* action : menu->actions()) {
        names << action->text();
        if (action->text() == "German")
            german = action;
    }
    // Menu entries follow the order of the context's locales.
    EXPECT_EQ(names, (QStringList { "English", "German" }));
    ASSERT_NE(german, nullptr);
    german->trigger();
    EXPECT_EQ(controller->keyboardContext().locale(), KeyboardLocale::german());
}

TEST_F(LocaleSwitchingTest, MovingTheCursorBehaviourOpensNoMenu)
{
    controller->keyboardContext().setSpaceLongPressBehavior(SpaceLongPressBehavior::moveInputCursor);
    KeyboardKey* space = key("space");
    QTest::mousePress(space, Qt::LeftButton);
    // With the cursor-moving behaviour, even a one-second hold opens no menu, and the release
    // types an ordinary space.
    queue.advance(1s);
    QTest::mouseRelease(space, Qt::LeftButton);
    EXPECT_EQ(keyboard().localeMenu(), nullptr);
    EXPECT_EQ(edit->text(), " ");
}

TEST_F(SystemKeyboardViewTest, AutocompleteOffersCompletionsOfThePrefixAndTapReplacesTheWord)
{
    auto* edit = attachHost<QLineEdit>();
    typeByKeys("I hel");
    auto* toolbar = qobject_cast<AutocompleteToolbar*>(keyboard().toolbar());
    ASSERT_NE(toolbar, nullptr);
    const auto buttons = toolbar->suggestionButtons();
    ASSERT_FALSE(buttons.empty());
    // At most three suggestions are shown, each extending the typed prefix hel in any letter case.
    EXPECT_LE(buttons.size(), 3u);
    for (auto* b : buttons)
        EXPECT_TRUE(b->text().startsWith("hel", Qt::CaseInsensitive)) << b->text().toStdString();
    const QString chosen = buttons.front()->text();
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    // Tapping a suggestion replaces the partial word hel and adds a space after it.
    EXPECT_EQ(edit->text(), "I " + chosen + " ");
}

TEST_F(SystemKeyboardViewTest, AutocompleteFollowsTheLocaleDictionary)
{
    attachHost<QLineEdit>();
    controller->keyboardContext().setLocale(KeyboardLocale::german());
    typeByKeys("Stra");
    // German loads at the first key press; the bar fills in when it is there.
    const auto& suggestions = controller->autocompleteContext().suggestions();
    ASSERT_TRUE(pumpUntil(
        queue, [&] { return !suggestions.empty(); }, 20000));
    EXPECT_TRUE(suggestions.front().startsWith("Stra"));
}

TEST_F(SystemKeyboardViewTest, AutocompleteOffShowsNoSuggestions)
{
    controller->autocompleteContext().setAutocompleteEnabled(false);
    attachHost<QLineEdit>();
    typeByKeys("hel");
    EXPECT_TRUE(controller->autocompleteContext().suggestions().empty());
}

TEST_F(SystemKeyboardViewTest, SpaceAutocorrectsOnlyWhenEnabled)
{
    auto* edit = attachHost<QLineEdit>();
    auto* provider = controller->services().autocompleteProvider.get();
    // The expected correction is taken from the provider itself, so the expected text follows
    // whatever the dictionary returns.
    const auto correction = provider->autocorrection("teh", KeyboardLocale::english());
    ASSERT_TRUE(correction.has_value());
    typeByKeys("teh ");
    EXPECT_EQ(edit->text(), *correction + " ");
    edit->clear();
    typeByKeys("good "); // a right word stays
    EXPECT_EQ(edit->text(), "good ");

    edit->clear();
    controller->autocompleteContext().setAutocorrectEnabled(false);
    typeByKeys("teh ");
    EXPECT_EQ(edit->text(), "teh ");
}

TEST_F(SystemKeyboardViewTest, FeedbackIsRecordedOnlyWhenTheDeviceAsksAndOnlyForTheSwitchesThatAreOn)
{
    attachHost<QLineEdit>();
    auto& feedback = controller->feedbackContext();
    FeedbackRecorder& recorder = controller->services().feedbackHandler->recorder();
    const auto file = recorder.options().file;
    // Flushes pending records first, so the file holds everything recorded so far, then returns
    // its lines.
    auto lines = [&] {
        recorder.flush();
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };

    // Sound and haptics on, but the device has not asked: no trace of the key presses.
    feedback = FeedbackContext { true, true, HapticFeedback::lightImpact };
    tap("a");
    EXPECT_TRUE(lines().empty());
    // While recording is off, not even an empty file is created.
    EXPECT_FALSE(std::filesystem::exists(file));

    // The device state is written after the controller exists, and recording applies from then on
    // without a new controller.
    writeSystemState(R"({"recordFeedback": true})");
    feedback = FeedbackContext { false, false, HapticFeedback::none };
    tap("a");
    feedback = FeedbackContext { false, true, HapticFeedback::none }; // haptics on, but no haptic per key
    tap("a");
    EXPECT_TRUE(lines().empty());

    feedback = FeedbackContext { true, true, HapticFeedback::lightImpact };
    tap("a");
    tap("backspace");
    const auto recorded = lines();
    // Two taps give four lines; the first two, for a, are the sound record and then the light
    // haptic impact.
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_NE(recorded[0].find(R"("client":"sound","name":"keyClick")"), std::string::npos) << recorded[0];
    EXPECT_NE(recorded[1].find(R"("client":"haptics","name":"impact","parameters":{"style":"light"})"),
        std::string::npos)
        << recorded[1];
    // The click played where there is sound hardware is built in.
    EXPECT_TRUE(QFile::exists(":/lumetta/typing/keyclick.wav"));
}

TEST_F(SystemKeyboardViewTest, EveryKeyIsNamedAndNeverTakesFocus)
{
    auto* edit = attachHost<QLineEdit>();
    const QStringList functionNames { "shift", "backspace", "space", "return", "nextKeyboard", "nextLocale",
        "numbers", "symbols", "letters", "emojis" };
    // Each keyboard type is checked, since numeric and symbolic keyboards have their own function
    // keys.
    for (auto type : { KeyboardType::alphabetic, KeyboardType::numeric, KeyboardType::symbolic }) {
        controller->keyboardContext().setKeyboardType(type);
        for (KeyboardKey* k : keyboard().keys()) {
            const QString name = k->accessibleName();
            const bool character = k->item().action.kind == KeyboardAction::Kind::character;
            // Character keys are named by the text they type; every other key must carry one of
            // the function names.
            EXPECT_TRUE(character ? name == k->item().action.text : functionNames.contains(name))
                << name.toStdString();
            EXPECT_EQ(k->focusPolicy(), Qt::NoFocus) << name.toStdString();
        }
    }
    controller->keyboardContext().setKeyboardType(KeyboardType::alphabetic);
    for (const char* name : { "shift", "backspace", "space", "return", "nextKeyboard", "numbers", "emojis" })
        EXPECT_NE(keyboard().key(name), nullptr) << name;
    // numbers switches to the numeric keyboard, which offers symbols and letters keys.
    tap("numbers");
    EXPECT_NE(keyboard().key("symbols"), nullptr);
    EXPECT_NE(keyboard().key("letters"), nullptr);
    // Focus is still on the field after switching keyboards.
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(SystemKeyboardViewTest, GlobeKeyAsksTheHostForTheNextKeyboard)
{
    attachHost<QLineEdit>();
    int asked = 0;
    controller->setNextKeyboardHandler([&] { ++asked; });
    tap("nextKeyboard");
    // The handler runs once per globe tap.
    EXPECT_EQ(asked, 1);
}

// A controller that records its hooks and installs its own keyboard view with its own toolbar.
class RecordingController final : public KeyboardInputViewController {
public:
    using KeyboardInputViewController::KeyboardInputViewController;
    // Hook names, in the order they ran.
    std::vector<std::string> calls;

protected:
    void viewDidLoad() override { calls.push_back("viewDidLoad"); }
    void viewWillSetupKeyboard() override
    {
        calls.push_back("viewWillSetupKeyboard");
        // setup takes a factory for the keyboard view and a completion callback; the recorded
        // order shows the callback runs before viewWillAppear.
        setup(
            [](KeyboardInputViewController& c) {
                return new SystemKeyboardView(c, [](SystemKeyboardView& view) {
                    // The toolbar builder returns a custom bar holding a named label, with the
                    // standard autocomplete toolbar reparented into it.
                    auto* bar = new QWidget();
                    auto* label = new QLabel("mine", bar);
                    label->setObjectName("customToolbarLabel");
                    view.makeStandardAutocompleteToolbar()->setParent(bar);
                    return bar;
                });
            },
            [this] { calls.push_back("completion"); });
    }
    void viewWillAppear() override { calls.push_back("viewWillAppear"); }
    void viewDidAppear() override { calls.push_back("viewDidAppear"); }
    void viewWillDisappear() override { calls.push_back("viewWillDisappear"); }
    void viewDidDisappear() override { calls.push_back("viewDidDisappear"); }
};

TEST_F(SystemKeyboardViewTest, LifecycleHooksRunInOrderAndTheToolbarIsReplaceable)
{
    RecordingController recording(environment());
    recording.present();
    // A second present on a shown controller runs no hooks, so each hook appears once in the list.
    recording.present(); // already shown: nothing again
    recording.dismiss();
    EXPECT_EQ(recording.calls,
        (std::vector<std::string> { "viewDidLoad", "viewWillSetupKeyboard", "completion", "viewWillAppear",
            "viewDidAppear", "viewWillDisappear", "viewDidDisappear" }));
    // An overlay covers the whole keyboard and follows the view's size.
    auto* overlay = new QWidget();
    recording.addOverlayView(overlay);
    recording.view()->show();
    recording.view()->resize(400, 300);
    // The overlay fills the view after it is resized to 400 by 300.
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 400, 300));
    // As the last child, the overlay sits above the keyboard in stacking order.
    EXPECT_EQ(recording.view()->children().last(), overlay); // on top

    auto* view = qobject_cast<SystemKeyboardView*>(recording.keyboardView());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->toolbar()->findChild<QLabel*>("customToolbarLabel"), nullptr);
    // The custom bar still gets the standard toolbar height.
    EXPECT_EQ(view->toolbar()->height(), SystemKeyboardView::toolbarHeight);
}

TEST_F(SystemKeyboardViewTest, ExtensionContextOpensThroughTheRouterAndFailsQuietly)
{
    UrlRouter::Options options;
    // The socket name includes the process id and names no listener, and the xdg-mime command does
    // not exist, so every way of opening fails.
    options.deviceSocketName = "lumetta-test-nobody-" + QString::number(QCoreApplication::applicationPid());
    options.xdgMime = "lumetta-no-such-xdg-mime";
    UrlRouter router(options);
    auto e = environment();
    e.urlRouter = &router;
    KeyboardInputViewController withRouter(e);
    std::optional<bool> opened;
    withRouter.extensionContext().open("zylDeepLink://open=settings", [&](bool ok) { opened = ok; });
    // The callback arrives only once the queue is pumped, and it reports false.
    EXPECT_FALSE(opened.has_value()); // never inside the call
    ASSERT_TRUE(pumpUntil(queue, [&] { return opened.has_value(); }));
    EXPECT_FALSE(*opened);
}

} // namespace
} // namespace lumetta::testing
