/*
 * Drives KeyboardViewController end to end against the fixture's recording HTTP server and its
 * manually advanced task queue. A test presents the controller over a host field and then taps
 * toolbar buttons or posts notifications. It advances the queue's clock and checks the panel
 * shown, the text in the field and the requests the server recorded. Three parameterised suites
 * cover how the field's text is captured, how missing full access or network is reported before
 * anything is sent, and which status panel each failed or empty answer leads to. The remaining
 * tests pin down panel fading, deferred startup, stored settings, the toolbar's layout and the
 * settings deep link.
 */
#include "keyboard/controller/KeyboardToolbar.h"
#include "keyboard/controller/tests/KeyboardControllerFixture.h"
#include "keyboard/panels/SorryView.h"
#include "keyboard/suggestions/SuggestionContentView.h"
#include "platform/typing/SystemKeyboardView.h"
#include "platform/ui/Animation.h"
#include "shared/localization/Localizable.h"

#include <QAbstractButton>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>

namespace lumetta {
namespace {

using testing::Reply;

// Canned suggestion answer with two rows. The "Hello, world!" row is the marker that rows are on
// screen, and it is also the row the round-trip test applies.
const std::string suggestions = R"({"result": true, "data": [
    {"response": "Hello, world!", "match": "Hello,"},
    {"response": "Hi world", "match": "Hi"}]})";

// Parses a recorded request's body as JSON; nlohmann throws if the body is not valid JSON, which
// fails the test.
nlohmann::json body(const testing::RecordedRequest& request)
{
    return nlohmann::json::parse(request.body);
}

class KeyboardViewControllerTest : public testing::KeyboardControllerTest {
protected:
    // Serves a successful category list and suggestion answer; tests that expect a full run call
    // it before tapping the assistant.
    void serveFeaturesAndSuggestions()
    {
        server.respond("/category", Reply::json(testing::twoFeatures));
        server.respond("/lustrel_result_v2", Reply::json(suggestions));
    }

    // The visible text of the first canned row stands for "suggestions are shown".
    bool suggestionsShown() { return visible("Hello, world!"); }

    QString title() const
    {
        // Returns "<no title>" when the label is absent, so a missing label never compares equal
        // to the empty title expected right after a row is applied.
        auto* label = controller->suggestionContentView().findChild<QLabel*>("titleLabel");
        return label != nullptr ? label->text() : QString("<no title>");
    }
};

// One run: the tap sends one category request and one suggestion request, and tapping a row puts
// its response in the field. The title then types itself out, and a second tap on the same row
// restores the user's text.
TEST_F(KeyboardViewControllerTest, AssistRoundTripReplacesTheTextTypesTheTitleAndTakesItBack)
{
    serveFeaturesAndSuggestions();
    auto* field = presentOver("Hello world");
    tapAssistant();
    EXPECT_EQ(shownPanel(), "suggestionContentView");
    ASSERT_TRUE(waitFor([&] { return suggestionsShown(); })) << "no suggestion rows";

    // The category request carries the keyboard's language; the suggestion request carries the
    // first feature, the whole field text and the user id.
    const auto categories = server.requestsTo("/category");
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(body(categories[0])["language"], "en");
    const auto sent = server.requestsTo("/lustrel_result_v2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0])["category"], "grammar") << "the first feature's feature value";
    EXPECT_EQ(body(sent[0])["text"], "Hello world");
    EXPECT_EQ(body(sent[0])["user_id"], "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    EXPECT_TRUE(visible("Hi world"));
    EXPECT_TRUE(visible("grammar")) << "chips show the features";

    ASSERT_TRUE(press("Hello, world!"));
    EXPECT_EQ(field->text(), "Hello, world!");
    EXPECT_EQ(title(), "");
    // The title types one character per 0.06 s. After 5 steps (0.3 s) it reads "Hello"; after 8
    // more, 13 in all, it reads the 13-character "Hello, world!".
    queue.advance(Seconds(0.06 * 5));
    EXPECT_EQ(title(), "Hello");
    queue.advance(Seconds(0.06 * 8));
    EXPECT_EQ(title(), "Hello, world!");

    ASSERT_TRUE(press("Hello, world!"));
    EXPECT_EQ(field->text(), "Hello world") << "the second tap puts the user's text back";
    // Lets the title animation for the restored text finish before the title is read.
    queue.advanceUntilIdle(Seconds(5));
    EXPECT_EQ(title(), "Hello world");
    EXPECT_EQ(server.requestsTo("/lustrel_result_v2").size(), 1u) << "applying sends nothing";
}

// A secret field: the assistant button is off while it has the focus, and an "improveAction" that
// arrives anyway (a stale toolbar, automation) reads nothing, shows nothing and sends nothing.
TEST_F(KeyboardViewControllerTest, InASecretFieldTheAssistantIsOffAndReadsNothing)
{
    serveFeaturesAndSuggestions();
    auto* field = presentOver("hunter2secret");
    auto* assistant = controller->view()->findChild<QAbstractButton*>("assistantButton");
    ASSERT_NE(assistant, nullptr);
    EXPECT_TRUE(assistant->isEnabled());

    // Changing the echo mode alone notifies nothing; the controller sees the new traits only once
    // textDidChange is called.
    field->setEchoMode(QLineEdit::Password);
    controller->textDidChange(); // as a host does when the field's hints change
    EXPECT_FALSE(assistant->isEnabled());
    // Posted straight to the notification center, past the disabled button, to check that the
    // handler itself also refuses a secret field.
    controller->extensionServices().notificationCenter->post(improveActionNotification);
    queue.advanceUntilIdle(Seconds(5));
    EXPECT_EQ(shownPanel(), "");
    // requestCount counts both endpoints, so not even the category list was fetched.
    EXPECT_EQ(server.requestCount(), 0u);

    // Leaving password mode re-enables the button, and a normal run works again.
    field->setEchoMode(QLineEdit::Normal);
    controller->textDidChange();
    EXPECT_TRUE(assistant->isEnabled());
    tapAssistant();
    EXPECT_EQ(shownPanel(), "suggestionContentView");
}

// A field that shares no text (a Wayland program may offer none) is not an empty one: the panel
// says the keyboard cannot read it, and nothing is sent.
TEST_F(KeyboardViewControllerTest, AFieldThatSharesNoTextGetsThePanelSayingSoAndNothingIsSent)
{
    // Proxy that reports the field as unreadable. It is swapped in after presenting, so the
    // capture goes through it rather than through the host field.
    struct UnreadableField final : NullTextDocumentProxy {
        TextInputTraits textInputTraits() const override { return { .readable = false }; }
    };
    serveFeaturesAndSuggestions();
    presentOver("");
    controller->setTextDocumentProxy(std::make_shared<UnreadableField>());
    tapAssistant();
    EXPECT_EQ(shownPanel(), "sorryView");
    QLabel* description = controller->sorryView().descriptionLabel();
    ASSERT_NE(description, nullptr);
    // Compared with the localized string for the key rather than with literal text, so the check
    // holds in any UI language.
    EXPECT_EQ(description->text(), localized(QStringLiteral("Keyboard.Unreadable.description")));
    queue.advanceUntilIdle(Seconds(5));
    EXPECT_EQ(server.requestCount(), 0u);
}

// One capture scenario: the field's text, where the cursor or selection sits, the panel expected
// and the exact text that must be sent for suggestions.
struct CaptureCase {
    const char* name;
    QString text;
    int cursor; // -1: end
    std::pair<int, int> selection; // start, length; length 0: none
    QString expectedPanel;
    std::optional<std::string> sentText; // nullopt: no request at all
};

class CaptureTest : public KeyboardViewControllerTest, public ::testing::WithParamInterface<CaptureCase> { };

TEST_P(CaptureTest, ChoosesThePanelAndSendsTheCapturedText)
{
    const CaptureCase& c = GetParam();
    serveFeaturesAndSuggestions();
    // A QPlainTextEdit host, so the text may span several lines.
    auto* field = presentOver<QPlainTextEdit>(c.text, c.cursor);
    // Selects by placing the anchor at the start and moving with KeepAnchor. For example, {6, 3}
    // on "Hello world" selects offsets 6 to 9, which is "wor".
    if (c.selection.second > 0) {
        QTextCursor selection = field->textCursor();
        selection.setPosition(c.selection.first);
        selection.setPosition(c.selection.first + c.selection.second, QTextCursor::KeepAnchor);
        field->setTextCursor(selection);
    }
    tapAssistant();
    EXPECT_EQ(shownPanel(), c.expectedPanel);
    if (c.sentText) {
        // Waits for exactly one suggestion request before reading what was sent.
        ASSERT_TRUE(waitFor([&] { return server.requestsTo("/lustrel_result_v2").size() == 1; }));
        EXPECT_EQ(body(server.requestsTo("/lustrel_result_v2")[0])["text"], *c.sentText);
    } else {
        queue.advanceUntilIdle(Seconds(5));
        EXPECT_EQ(server.requestCount(), 0u);
    }
}

// Blank or whitespace-only text leads to nothingRiseView with no request. A cursor inside the text
// does not trim it, so the whole text is sent, both paragraphs included. A selection sends only
// the selected part.
INSTANTIATE_TEST_SUITE_P(Host, CaptureTest,
    ::testing::Values(CaptureCase { "empty", "", -1, { 0, 0 }, "nothingRiseView", std::nullopt },
        CaptureCase { "whiteSpaceOnly", " \n \t\n ", -1, { 0, 0 }, "nothingRiseView", std::nullopt },
        CaptureCase {
            "cursorInTheMiddle", "Hello world", 6, { 0, 0 }, "suggestionContentView", "Hello world" },
        CaptureCase { "twoParagraphs", "Dear Ann,\nsee you", 3, { 0, 0 }, "suggestionContentView",
            "Dear Ann,\nsee you" },
        CaptureCase { "selection", "Hello world", -1, { 6, 3 }, "suggestionContentView", "wor" }),
    [](const auto& test) { return std::string(test.param.name); });

// One access scenario: whether the keyboard has full access, the network path state, and the panel
// expected.
struct AccessCase {
    const char* name;
    bool fullAccess;
    PathStatus path;
    QString expectedPanel;
};

class AccessTest : public KeyboardViewControllerTest, public ::testing::WithParamInterface<AccessCase> { };

// In every case the keyboard reports the problem instead of sending, so no request, not even the
// category list, reaches the server.
TEST_P(AccessTest, FullAccessIsCheckedFirstThenTheNetworkAndNothingIsSent)
{
    const AccessCase& c = GetParam();
    serveFeaturesAndSuggestions();
    // A system state that lists the keyboard but has an empty fullAccess list leaves the keyboard
    // without full access.
    if (!c.fullAccess)
        writeSystemState(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": []})");
    // Set before presenting, so the controller sees this path state from its first check.
    pathStatus = c.path;
    presentOver("Hello world");
    tapAssistant();
    EXPECT_EQ(shownPanel(), c.expectedPanel);
    queue.advanceUntilIdle(Seconds(5));
    EXPECT_EQ(server.requestCount(), 0u);
}

// Missing full access wins over being offline. With access, both an unsatisfied path and one that
// still requires a connection are reported as no connection.
INSTANTIATE_TEST_SUITE_P(States, AccessTest,
    ::testing::Values(AccessCase { "noAccessOffline", false, PathStatus::unsatisfied, "allowFullAccessView" },
        AccessCase { "noAccessOnline", false, PathStatus::satisfied, "allowFullAccessView" },
        AccessCase { "offline", true, PathStatus::unsatisfied, "connectionView" },
        AccessCase { "waitingForConnection", true, PathStatus::requiresConnection, "connectionView" }),
    [](const auto& test) { return std::string(test.param.name); });

// One answer scenario: the reply each endpoint gives and the panel the run must end on.
struct FailureCase {
    const char* name;
    Reply categories;
    Reply suggestions;
    QString expectedPanel;
};

class FailureTest : public KeyboardViewControllerTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FailureTest, FailedOrEmptyAnswersEndInTheirStatusPanel)
{
    const FailureCase& c = GetParam();
    server.respond("/category", c.categories);
    server.respond("/lustrel_result_v2", c.suggestions);
    presentOver("Hello world");
    tapAssistant();
    // On failure, the message prints the panel actually shown.
    ASSERT_TRUE(waitFor([&] { return shownPanel() == c.expectedPanel; })) << shownPanel().toStdString();
    // A sorry view reached through a failed answer carries an empty description, unlike the
    // unreadable-field case, which fills it.
    if (c.expectedPanel == "sorryView") {
        auto* description = controller->sorryView().findChild<QLabel*>("descriptionLabel");
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->text(), "") << "every caller passes the empty message key";
    }
}

// Any failure from the category endpoint ends on sorryView: a server error, an empty list, a
// feature with only some fields, or a non-JSON page. So does a server error from the suggestion
// endpoint. A suggestion answer with no rows or with result false is not an error and ends on
// nothingRiseView.
INSTANTIATE_TEST_SUITE_P(Answers, FailureTest,
    ::testing::Values(
        FailureCase { "featuresFail", Reply::empty(500), Reply::json(suggestions), "sorryView" },
        FailureCase { "featuresEmpty", Reply::json(R"({"result": true, "data": []})"),
            Reply::json(suggestions), "sorryView" },
        FailureCase { "featuresIncomplete",
            Reply::json(R"({"result": true, "data": [{"feature": "x", "name": "X"}]})"),
            Reply::json(suggestions), "sorryView" },
        FailureCase {
            "featuresNotJson", Reply::html(200, "<html>busy</html>"), Reply::json(suggestions), "sorryView" },
        FailureCase { "suggestionsFail", Reply::json(testing::twoFeatures), Reply::empty(502), "sorryView" },
        FailureCase { "suggestionsEmpty", Reply::json(testing::twoFeatures),
            Reply::json(R"({"result": true, "data": []})"), "nothingRiseView" },
        FailureCase { "suggestionsWithoutData", Reply::json(testing::twoFeatures),
            Reply::json(R"({"result": false})"), "nothingRiseView" }),
    [](const auto& test) { return std::string(test.param.name); });

// The fade-in is partly done at 0.15 s and complete at 0.3 s. On fade-out the container is still
// visible at 0.49 s and hidden by 0.51 s, after which the toolbar shows again.
TEST_F(KeyboardViewControllerTest, PanelsFadeInOverTheKeysAndOutToTheKeyboard)
{
    presentOver("");
    QWidget& container = controller->contentContainerView();
    EXPECT_TRUE(container.isHidden()) << "every appearance starts on the keyboard";
    EXPECT_EQ(container.parentWidget(), controller->view());
    EXPECT_EQ(container.geometry(), controller->view()->rect()) << "the container covers keys and toolbar";

    // An empty field sends nothing, so this run lands on nothingRiseView without needing any
    // served replies.
    ASSERT_TRUE(press("assistantButton"));
    EXPECT_TRUE(container.isVisible());
    queue.advance(Seconds(0.15));
    EXPECT_GT(alpha(container), 0.0);
    EXPECT_LT(alpha(container), 1.0);
    queue.advance(Seconds(0.15));
    EXPECT_DOUBLE_EQ(alpha(container), 1.0);
    EXPECT_EQ(shownPanel(), "nothingRiseView");
    auto* assistant = controller->view()->findChild<QWidget*>("assistantButton");
    ASSERT_NE(assistant, nullptr);
    // Hit test at the assistant button's centre: the widget found there belongs to the container,
    // so taps reach the panel and not the toolbar.
    QWidget* onTop
        = controller->view()->childAt(assistant->mapTo(controller->view(), assistant->rect().center()));
    EXPECT_TRUE(container.isAncestorOf(onTop)) << "the toolbar is covered while a panel shows";

    ASSERT_TRUE(press("keyboardButton"));
    queue.advance(Seconds(0.49));
    EXPECT_TRUE(container.isVisible());
    queue.advance(Seconds(0.02));
    EXPECT_TRUE(container.isHidden());
    EXPECT_EQ(controller->visiblePanel(), nullptr);
    EXPECT_TRUE(visible("assistantButton"));
}

// Panels are made lazily. The container starts with no children, and the first assistant tap
// creates exactly the one panel it shows, sized to the container.
TEST_F(KeyboardViewControllerTest, OnlyTheContainerExistsUntilAPanelIsShownAndThenOnlyThatPanel)
{
    presentOver("");
    QWidget& container = controller->contentContainerView();
    EXPECT_TRUE(container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).empty()) << "nothing preloaded";
    tapAssistant();
    const auto made = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->accessibleName(), "nothingRiseView");
    EXPECT_EQ(made.front()->geometry(), container.rect()) << "a panel fills the container";
}

// A tap 0.2 s into the fade-out shows a panel again. The pending end of that fade-out must not
// hide it, so once everything settles the panel is up at full opacity.
TEST_F(KeyboardViewControllerTest, APanelShownWhileTheKeyboardFadesBackStaysOnScreen)
{
    presentOver("");
    tapAssistant();
    ASSERT_TRUE(press("keyboardButton"));
    queue.advance(Seconds(0.2));
    ASSERT_TRUE(press("assistantButton")) << "the fading panel lets taps through to the toolbar";
    queue.advanceUntilIdle(Seconds(5));
    EXPECT_EQ(shownPanel(), "nothingRiseView");
    EXPECT_DOUBLE_EQ(alpha(controller->contentContainerView()), 1.0);
}

// Each assistant tap starts a fresh run: the field's current text is read again and the category
// list is fetched again. Two runs therefore make two requests to each endpoint.
TEST_F(KeyboardViewControllerTest, TappingTheAssistantAgainStartsANewRunWithTheTextCapturedAfresh)
{
    serveFeaturesAndSuggestions();
    auto* field = presentOver("Hello world");
    tapAssistant();
    ASSERT_TRUE(waitFor([&] { return suggestionsShown(); }));
    ASSERT_TRUE(press("keyboardButton"));
    // Waiting the whole hide duration lets the first panel finish leaving before the text changes.
    queue.advance(KeyboardViewController::hideDuration);
    field->setText("Good morning");
    tapAssistant();
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/lustrel_result_v2").size() == 2; }));
    EXPECT_EQ(body(server.requestsTo("/lustrel_result_v2")[1])["text"], "Good morning");
    EXPECT_EQ(server.requestsTo("/category").size(), 2u);
}

// The request context is prepared once, when the keyboard appears. A second run still picks up the
// endpoint table and language that a second settings connection stored in between.
TEST_F(KeyboardViewControllerTest, AnEndpointTableAndLanguageStoredBetweenTwoRunsReachTheSecond)
{
    serveFeaturesAndSuggestions();
    // The new table sends suggestions to this path, so the reply must be served there too.
    server.respond("/v2/lustrel", Reply::json(suggestions));
    presentOver("Hello world");
    EXPECT_EQ(requestContextRefreshes, 1) << "prepared once as the keyboard appears";
    tapAssistant();
    ASSERT_TRUE(waitFor([&] { return suggestionsShown(); }));

    // The companion application, with connections of its own to the suite, stores a new remote
    // configuration and language while the keyboard stays up.
    UserDefaultsUtility app(home.path() / "shared.db", home.path() / "app.db");
    // New table: the suggestion endpoint moves to /v2/lustrel, and both endpoints get the token
    // "n3w", which the request carries in the access-token header.
    ASSERT_TRUE(app.setValue(remoteConfigDataSetting,
        RemoteConfigData { std::vector<ApiEndpointsModel> {
                               { EndPoints::lustrel, server.url("/v2/lustrel"), "access-token", "n3w" },
                               { EndPoints::category, server.url("/category"), "access-token", "n3w" } },
            std::nullopt }));
    ASSERT_TRUE(app.setPersistedLocaleId(std::string("de")));
    ASSERT_TRUE(press("keyboardButton"));
    queue.advance(KeyboardViewController::hideDuration);
    tapAssistant();
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/v2/lustrel").size() == 1; }));
    const auto sent = server.requestsTo("/v2/lustrel")[0];
    EXPECT_EQ(sent.header("access-token"), "n3w");
    EXPECT_EQ(body(sent)["language"], "de");
    EXPECT_EQ(body(sent)["user_id"], "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    // Still one refresh: the new values were read when the run started, not by preparing the
    // context again.
    EXPECT_EQ(requestContextRefreshes, 1);
}

// Startup work waits one second of queue time. Nothing has started at 0.99 s; by 1.01 s all four
// services have started in this order, followed by the auto-correction and predictive state
// events.
TEST_F(KeyboardViewControllerTest, DeferredStartRunsOneSecondAfterSetUpInOrder)
{
    ASSERT_TRUE(settings.setAutoCorrection(true));
    presentOver("");
    EXPECT_EQ(events, (std::vector<std::string> { "keyboardLanguageChanged{}" }))
        << "the language subscription reports the current value at once";
    EXPECT_TRUE(started.empty());
    queue.advance(Seconds(0.99));
    EXPECT_TRUE(started.empty());
    queue.advance(Seconds(0.02));
    EXPECT_EQ(
        started, (std::vector<std::string> { "attribution", "analytics", "remoteConfig", "networkMonitor" }));
    EXPECT_EQ(events,
        (std::vector<std::string> { "keyboardLanguageChanged{}", R"(autoCorrectionState{"isEnable":true})",
            R"(predictiveState{"isEnable":false})" }));

    // A later locale change adds exactly one more language event, four in all.
    controller->keyboardContext().setLocale(KeyboardLocale("de"));
    EXPECT_EQ(events.back(), "keyboardLanguageChanged{}");
    EXPECT_EQ(events.size(), 4u);
}

// The network monitor starts a second after the keyboard loads; a tap before then must not be
// told there is no connection.
TEST_F(KeyboardViewControllerTest, TheAssistantAskedInTheFirstSecondFindsTheNetwork)
{
    serveFeaturesAndSuggestions();
    presentOver("Hello world");
    tapAssistant();
    EXPECT_EQ(shownPanel(), "suggestionContentView");
    // A tap that needs the network starts the monitor early. The deferred start then skips it, so
    // the monitor appears only once.
    EXPECT_EQ(started, (std::vector<std::string> { "networkMonitor" }));
    queue.advance(Seconds(1.01));
    EXPECT_EQ(
        started, (std::vector<std::string> { "networkMonitor", "attribution", "analytics", "remoteConfig" }))
        << "the deferred start does not start it twice";
}

// The controller is destroyed before its second is up, so when the deferred start's time comes it
// starts nothing.
TEST_F(KeyboardViewControllerTest, DeferredStartDoesNothingOnceTheControllerIsGone)
{
    presentOver("");
    controller.reset();
    queue.advanceUntilIdle(Seconds(5));
    EXPECT_TRUE(started.empty());
}

// Stored settings map onto the contexts: German first of two languages, haptics on and sound off.
// Auto-correction off turns off both autocomplete and autocorrect.
TEST_F(KeyboardViewControllerTest, StoredSettingsDriveTheKeyboardAndTheLocaleIsPersistedOnDismiss)
{
    ASSERT_TRUE(settings.setLanguageTypes({ LanguageType::deutsch, LanguageType::english }));
    ASSERT_TRUE(settings.setPersistedLocaleId("de"));
    ASSERT_TRUE(settings.setTapHaptic(true));
    ASSERT_TRUE(settings.setTapVoice(false));
    ASSERT_TRUE(settings.setAutoCorrection(false));
    presentOver("");
    EXPECT_EQ(controller->keyboardContext().locale().identifier(), "de");
    EXPECT_EQ(controller->keyboardContext().locales().size(), 2u);
    EXPECT_TRUE(controller->feedbackContext().isHapticFeedbackEnabled);
    EXPECT_FALSE(controller->feedbackContext().isAudioFeedbackEnabled);
    EXPECT_FALSE(controller->autocompleteContext().isAutocompleteEnabled());
    EXPECT_FALSE(controller->autocompleteContext().isAutocorrectEnabled());
    auto* keyboard = qobject_cast<SystemKeyboardView*>(controller->keyboardView());
    ASSERT_NE(keyboard, nullptr);
    EXPECT_NE(keyboard->key("nextLocale"), nullptr) << "two languages: a next-language key";

    // With German then English stored, the next locale after "de" is "en", and dismissing writes
    // it back to the settings.
    controller->keyboardContext().selectNextLocale();
    controller->dismiss();
    EXPECT_EQ(settings.persistedLocaleId(), "en");
}

TEST_F(KeyboardViewControllerTest, ToolbarHoldsTheAssistantTheWordSuggestionsAndTheSettingsButton)
{
    presentOver("");
    auto* keyboard = qobject_cast<SystemKeyboardView*>(controller->keyboardView());
    ASSERT_NE(keyboard, nullptr);
    QWidget* toolbar = keyboard->toolbar();
    ASSERT_NE(toolbar, nullptr);
    // Layout in pixels: the toolbar is 50 high. A 36×46 assistant button sits 6 from the left and
    // a 33×46 settings button 6 from the right. The word suggestions fill the gap with 2 on each
    // side.
    EXPECT_EQ(toolbar->height(), 50);
    auto* assistant = toolbar->findChild<QAbstractButton*>("assistantButton");
    auto* settingsButton = toolbar->findChild<QAbstractButton*>("settingsToolbarButton");
    ASSERT_NE(assistant, nullptr);
    ASSERT_NE(settingsButton, nullptr);
    EXPECT_EQ(assistant->size(), QSize(36, 46));
    EXPECT_EQ(settingsButton->size(), QSize(33, 46));
    EXPECT_EQ(assistant->geometry().left(), 6);
    // QRect::right() is left + width − 1, hence the + 1. The assistant's right edge is 6 + 36 − 1
    // = 41, so the words start at 41 + 1 + 2 = 44.
    EXPECT_EQ(toolbar->width() - settingsButton->geometry().right() - 1, 6);
    auto* words = toolbar->findChild<AutocompleteToolbar*>();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->geometry().left(), assistant->geometry().right() + 1 + 2);
    EXPECT_EQ(words->geometry().right() + 1 + 2, settingsButton->geometry().left())
        << "the words take the rest";

    // The icons are drawn: the button is not just its background.
    QImage image = assistant->grab().toImage();
    // The pixel at x = 2 on the middle row stands for the background. Any differing pixel between
    // x = 10 and x = 25 on that row counts as a drawn icon.
    const QColor corner = image.pixelColor(2, image.height() / 2);
    bool iconPixel = false;
    for (int x = 10; x < 26 && !iconPixel; ++x)
        iconPixel = image.pixelColor(x, image.height() / 2) != corner;
    EXPECT_TRUE(iconPixel);
}

TEST_F(KeyboardViewControllerTest, SettingsButtonOpensTheSettingsDeepLinkOnceAndStaysOnTheKeyboard)
{
    // A stand-in for the device's URL socket, as the router speaks to it.
    QLocalServer device;
    // The socket name is unique per process, so parallel test runs do not collide.
    const QString socketName
        = QStringLiteral("lumetta-test-device-%1").arg(QCoreApplication::applicationPid());
    // Removes a socket file left behind by an earlier run, which would otherwise make listen fail.
    QLocalServer::removeServer(socketName);
    ASSERT_TRUE(device.listen(socketName));
    std::vector<QByteArray> lines;
    // Records every line the router writes and answers each one with an opened reply.
    QObject::connect(&device, &QLocalServer::newConnection, &device, [&] {
        QLocalSocket* socket = device.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [&lines, socket] {
            while (socket->canReadLine()) {
                lines.push_back(socket->readLine().trimmed());
                socket->write("{\"opened\": true}\n");
            }
        });
    });
    UrlRouter router(UrlRouter::Options { .deviceSocketName = socketName, .bundleId = "app.lumetta.keys" });
    // Built by hand instead of through presentOver, so the environment can carry a router that
    // talks to this socket.
    auto* field = new QLineEdit();
    hostWidget.reset(field);
    auto environment = this->environment();
    environment.urlRouter = &router;
    controller = std::make_unique<KeyboardViewController>(environment, services());
    controller->present();
    controller->view()->show();

    ASSERT_TRUE(press("settingsToolbarButton"));
    ASSERT_TRUE(testing::pumpUntil(queue, [&] { return !lines.empty(); }));
    // A further second of queue time and an event pass must bring no second line, which shows the
    // link is opened only once.
    queue.advance(Seconds(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(lines.size(), 1u);
    const auto sent = nlohmann::json::parse(lines[0].toStdString());
    EXPECT_EQ(sent["open"], "zylDeepLink://open=settings");
    EXPECT_EQ(sent["from"], "app.lumetta.keys");
    EXPECT_EQ(controller->visiblePanel(), nullptr);
    EXPECT_FALSE(controller->openURL("zylDeepLink://open=settings"))
        << "no application object up a keyboard's chain";
}

// Observers are removed with their controller. After one controller is destroyed and another
// presented, the posted notification is answered by the new one alone.
TEST_F(KeyboardViewControllerTest, ObserversGoWithTheControllerSoTheNextAppearanceIsTheOnlyOneToAnswer)
{
    presentOver("");
    controller.reset();
    presentOver("");
    center.post(improveActionNotification);
    queue.advance(KeyboardViewController::showDuration);
    EXPECT_EQ(shownPanel(), "nothingRiseView");
}

TEST_F(KeyboardViewControllerTest, DeleteTextBeforeCursorRemovesWholeCharactersAndKeepsTheRest)
{
    // The cursor sits at UTF-16 offset 11: 3 for "Hi " plus 2 for each of the four surrogate-pair
    // code points, just before "|". Deleting leaves exactly "|after", with no lone surrogate left
    // behind.
    auto* field = presentOver(QString::fromUtf8("Hi 👍🏽🇩🇪|after"), 11);
    deleteTextBeforeCursor(controller->textDocumentProxy());
    EXPECT_EQ(field->text(), QString::fromUtf8("|after"));
}

} // namespace
} // namespace lumetta
