/*
 * Drives a SuggestionContentView through the SuggestionPanelTest fixture. A run starts with
 * setUserText, the scripted services hold each feature and suggestion request until a test answers
 * or fails it, and presses go through the accessibility tree the way a user's taps would. The
 * tests check several things: the (feature, text) pairs sent, which chips and rows are visible by
 * accessible name, and the isSelected flags in categoryData and resultData. They also check the
 * title typing on the virtual queue, the layout geometry, the panel states handed to the host, and
 * console printing of envelopes. The last test sets the DynamicColor globals, checks that a new
 * view picks them up, and then puts them back.
 */
#include "SuggestionFixture.h"
#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/suggestions/CategoryContainerCell.h"
#include "keyboard/suggestions/SuggestionCategoryCell.h"
#include "keyboard/suggestions/SuggestionResultCell.h"
#include "platform/runtime/Console.h"
#include "platform/ui/ShimmerView.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

namespace lumetta::testing {
namespace {

using Call = std::pair<std::string, std::string>;
using Calls = std::vector<Call>;
using Kind = KeyboardPanelState::Kind;

// Each pair is a response and its match, as answerSuggestions takes them; rows are named by the
// response.
const std::vector<std::pair<std::string, std::string>> twoSuggestions {
    { "Hello, dear world!", "dear" },
    { "Hi world", "Hi" },
};

// Every shimmering chip and row carries the accessible name "placeholder", so a waiting strip
// shows 8 of them and a waiting list shows 7.
QStringList placeholders(int count)
{
    return QStringList(count, QStringLiteral("placeholder"));
}

TEST_F(SuggestionPanelTest, ARunStartsWithTheTextAndShimmeringPlaceholders)
{
    startRun("Hello world");
    EXPECT_EQ(title(), "Hello world");
    EXPECT_EQ(panel->userPreDefinedText(), QString("Hello world"));
    EXPECT_EQ(panel->selectedText(), QString("Hello world"));
    // Stays true until the first suggestions answer arrives, as the next test checks.
    EXPECT_TRUE(panel->isInitalRequest());
    EXPECT_EQ(scripted.categoryRequests, 1);
    EXPECT_TRUE(scripted.suggestionCalls.empty());
    EXPECT_EQ(chipNames(), placeholders(8));
    EXPECT_EQ(rowNames(), placeholders(7));
    EXPECT_TRUE(host.states.empty());
}

TEST_F(SuggestionPanelTest, TheFirstAnswerSendsTheFirstFeatureValueAndSelectsItsChipWhenSuggestionsArrive)
{
    startRun("Hello world");
    answerCategories({ featureRecord("Formal", "formal"), featureRecord("Casual", "casual") });
    // The first request carries the record's feature ("formal"), not its name ("Formal").
    EXPECT_EQ(scripted.sent(), (Calls { { "formal", "Hello world" } }));
    EXPECT_EQ(panel->selectedCategory(), QString("formal"));
    // The strip keeps its placeholders until the suggestions come.
    EXPECT_EQ(chipNames(), placeholders(8));
    ASSERT_EQ(panel->categoryData().size(), 2u);
    // The records are already in place, but no chip is marked selected until suggestions arrive.
    EXPECT_FALSE(panel->categoryData()[0]->isSelected);

    answerSuggestions(0, twoSuggestions);
    EXPECT_EQ(chipNames(), (QStringList { "formal", "casual" }));
    EXPECT_EQ(rowNames(), (QStringList { "Hello, dear world!", "Hi world" }));
    EXPECT_TRUE(panel->categoryData()[0]->isSelected);
    EXPECT_FALSE(panel->categoryData()[1]->isSelected);
    EXPECT_FALSE(panel->isInitalRequest());
    EXPECT_TRUE(host.states.empty());
}

TEST_F(SuggestionPanelTest, AChipTapSendsTheTappedChipsNameAndShowsPlaceholderRows)
{
    startAndShow("Hello world", twoSuggestions);
    press("casual");
    // The chip is found by its label "casual", which shows the feature, yet the request carries
    // the record's name "Casual". The first request carried the feature instead.
    EXPECT_EQ(scripted.sent(), (Calls { { "formal", "Hello world" }, { "Casual", "Hello world" } }));
    EXPECT_EQ(rowNames(), placeholders(7));
    EXPECT_FALSE(panel->categoryData()[0]->isSelected);
    EXPECT_TRUE(panel->categoryData()[1]->isSelected);

    answerSuggestions(1, { { "Hey world", "Hey" } });
    EXPECT_EQ(rowNames(), QStringList { "Hey world" });
    EXPECT_TRUE(panel->categoryData()[1]->isSelected)
        << "only the first answer of a run selects the first chip";
}

TEST_F(SuggestionPanelTest, TappingTheSelectedChipSendsNothingAndKeepsTheList)
{
    startAndShow("Hello world", twoSuggestions);
    press("formal");
    // Only the request from the start of the run exists; the tap added none.
    EXPECT_EQ(scripted.sent().size(), 1u);
    EXPECT_EQ(rowNames(), (QStringList { "Hello, dear world!", "Hi world" }));
}

TEST_F(SuggestionPanelTest, RefreshGoesBackToTheFirstFeatureAndSelectsItsChipAgain)
{
    startAndShow("Hello world", twoSuggestions);
    press("casual");
    answerSuggestions(1, twoSuggestions);

    // Refresh asks for features again, so categoryRequests goes to 2, and puts back the
    // placeholders and the initial state. The next features answer then sends the first feature
    // again as request 2.
    press("refreshButton");
    EXPECT_TRUE(panel->isInitalRequest());
    EXPECT_EQ(chipNames(), placeholders(8));
    EXPECT_EQ(rowNames(), placeholders(7));
    EXPECT_EQ(scripted.categoryRequests, 2);
    answerCategories({ featureRecord("Formal", "formal"), featureRecord("Casual", "casual") });
    EXPECT_EQ(scripted.sent().back(), (Call("formal", "Hello world")));
    answerSuggestions(2, twoSuggestions);
    EXPECT_TRUE(panel->categoryData()[0]->isSelected);
    EXPECT_FALSE(panel->categoryData()[1]->isSelected);
}

TEST_F(SuggestionPanelTest, ASuggestionTapWritesItAndTappingItAgainRestoresTheUsersText)
{
    startAndShow("Hello world", twoSuggestions);
    press("Hello, dear world!");
    EXPECT_EQ(host.field.text(), "Hello, dear world!");
    EXPECT_EQ(panel->selectedText(), QString("Hello, dear world!"));
    EXPECT_TRUE(panel->resultData()[0]->isSelected);

    // A second tap on the selected row writes back the captured text and leaves no row selected.
    press("Hello, dear world!");
    EXPECT_EQ(host.field.text(), "Hello world");
    EXPECT_EQ(panel->selectedText(), QString("Hello world"));
    EXPECT_FALSE(panel->resultData()[0]->isSelected);
    EXPECT_FALSE(panel->resultData()[1]->isSelected);
}

TEST_F(SuggestionPanelTest, ASecondSuggestionReplacesTheFirst)
{
    startAndShow("Hello world", twoSuggestions);
    press("Hello, dear world!");
    press("Hi world");
    EXPECT_EQ(host.field.text(), "Hi world");
    EXPECT_FALSE(panel->resultData()[0]->isSelected);
    EXPECT_TRUE(panel->resultData()[1]->isSelected);
}

TEST_F(SuggestionPanelTest, AfterAnApplicationChipTapsAndRefreshSendTheAppliedText)
{
    startAndShow("Hello world", twoSuggestions);
    press("Hi world");
    press("casual");
    // After "Hi world" is applied, selectedText is what chip taps and refresh send, while
    // userPreDefinedText keeps the text captured at the start.
    EXPECT_EQ(scripted.sent().back(), (Call("Casual", "Hi world")));
    press("refreshButton");
    answerCategories({ featureRecord("Formal", "formal") });
    EXPECT_EQ(scripted.sent().back(), (Call("formal", "Hi world")));
    EXPECT_EQ(panel->userPreDefinedText(), QString("Hello world")) << "the capture stays";
}

TEST_F(SuggestionPanelTest, TheTitleTypesTheSuggestionOneCharacterEvery60Milliseconds)
{
    // Forty one-character steps fill the title. A 41st tick stops the timer and leaves nothing on
    // the queue.
    const std::string forty = "abcdefghij klmnopqrst uvwxyz0123 4567890";
    ASSERT_EQ(forty.size(), 40u);
    startAndShow("Hello world", { { forty, "abc" }, { "Second one", "one" } });
    press(QString::fromStdString(forty));
    // The press clears the title at once, before the first tick.
    EXPECT_EQ(title(), "");
    for (int step = 1; step <= 40; ++step) {
        queue.advance(Seconds(0.06));
        ASSERT_EQ(title(), QString::fromStdString(forty).left(step)) << "step " << step;
    }
    ASSERT_TRUE(panel->timer());
    queue.advance(Seconds(0.06));
    EXPECT_FALSE(panel->timer()->isValid()) << "the timer stops once the text is out";
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(SuggestionPanelTest, AnotherTapStopsTheTypingAndStartsFromAnEmptyTitle)
{
    const QString first = "abcdefghij klmnopqrst uvwxyz0123 4567890";
    startAndShow("Hello world", { { first.toStdString(), "abc" }, { "Second one", "one" } });
    press(first);
    queue.advance(Seconds(0.06 * 10));
    EXPECT_EQ(title(), first.left(10));
    // The first timer is kept so the test can check that the next tap invalidates it.
    const auto firstTimer = panel->timer();
    press("Second one");
    EXPECT_FALSE(firstTimer->isValid());
    EXPECT_EQ(title(), "");
    queue.advance(Seconds(0.06));
    EXPECT_EQ(title(), "S");
    // Twenty steps are more than the ten characters need; the title stops at the full text.
    queue.advance(Seconds(0.06 * 20));
    EXPECT_EQ(title(), "Second one");
}

TEST_F(SuggestionPanelTest, RowsAre36HighUntilTheTitleNeedsMoreThenMeasuredPlus16)
{
    const QString longTitle = "This suggestion is long enough to wrap over several lines of the panel, "
                              "so its row grows with it instead of cutting it off.";
    startAndShow("Hello world", { { "Short", "S" }, { longTitle.toStdString(), "long" } });
    // The width of 375 comes from the fixture's resize.
    const double width = panel->collectionView()->viewport()->width();
    ASSERT_EQ(width, 375);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(17);
    // The long title is measured with a 17 px system font, wrapped at the row width less 28, and
    // rounded up. Its row is this height plus 16, so a measured 40 gives 56, while a short title
    // keeps 36.
    const double measured
        = std::ceil(QFontMetricsF(font)
                        .boundingRect(QRectF(0, 0, width - 28, 1e6), Qt::TextWordWrap, longTitle)
                        .height());
    ASSERT_GE(measured, 38) << "the long title must wrap";

    auto* shortRow = panel->collectionView()->cellForItem({ 1, 0 });
    auto* longRow = panel->collectionView()->cellForItem({ 1, 1 });
    ASSERT_TRUE(shortRow && longRow);
    EXPECT_EQ(shortRow->height(), 36);
    EXPECT_EQ(longRow->height(), measured + 16);
    // Rows are 375 - 26 = 349 wide, which leaves 13 on each side.
    EXPECT_EQ(shortRow->width(), 375 - 26);
    EXPECT_EQ(shortRow->x(), 13) << "a row alone on its line is centred";
    // QRect::bottom() is y + height - 1, so the +1 gives the first row's end and the 7 is the gap
    // between rows.
    EXPECT_EQ(longRow->y(), shortRow->geometry().bottom() + 1 + 7);
    auto* strip = panel->collectionView()->cellForItem({ 0, 0 });
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 375, 50));
    // The strip fills the first 50 pixels, and its section's bottom inset of 8 puts the first row
    // at y 58.
    EXPECT_EQ(shortRow->y(), 50 + 8) << "the strip's section is inset 8 at the bottom";
}

TEST_F(SuggestionPanelTest, PlaceholderChipsAre80WideAndShimmerRealChipsFitTheirName)
{
    startRun("Hello world");
    auto* strip = qobject_cast<CategoryContainerCell*>(panel->collectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(strip);
    auto* chip = qobject_cast<SuggestionCategoryCell*>(strip->collectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(chip);
    // Placeholder chips have a fixed 80 × 33 size and start 13 in from the left.
    EXPECT_EQ(chip->size(), QSize(80, 33));
    EXPECT_TRUE(chip->placeholderView()->isVisible());
    EXPECT_TRUE(chip->placeholderView()->isShimmering());
    EXPECT_EQ(chip->x(), 13);

    answerCategories({ featureRecord("A considerably long name", "formal") });
    answerSuggestions(0, twoSuggestions);
    chip = qobject_cast<SuggestionCategoryCell*>(strip->collectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(chip);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(17);
    // A real chip's width is the name's advance at 17 px plus 46, even though its label shows the
    // feature.
    EXPECT_NEAR(chip->width(), QFontMetricsF(font).horizontalAdvance("A considerably long name") + 46, 1.0)
        << "the width comes from the name, not the feature shown";
    EXPECT_EQ(chip->height(), 33);
    EXPECT_FALSE(chip->placeholderView()->isVisible());
    EXPECT_EQ(chip->titleLabel()->text(), "formal");
}

TEST_F(SuggestionPanelTest, RecordsMissingAFieldAreDropped)
{
    startRun("Hello world");
    // Records missing an icon URL, a feature or a name are all dropped, so only "Kept" remains,
    // and its feature is sent first.
    answerCategories({
        featureRecord("No icon", "noicon", std::nullopt),
        CategoryItemResponseModel { std::nullopt, "No feature", "https://icons.test/a.png" },
        CategoryItemResponseModel { "noname", std::nullopt, "https://icons.test/b.png" },
        featureRecord("Kept", "kept"),
    });
    ASSERT_EQ(panel->categoryData().size(), 1u);
    EXPECT_EQ(panel->categoryData()[0]->name, "Kept");
    EXPECT_EQ(scripted.sent(), (Calls { { "kept", "Hello world" } })) << "the first complete record is first";

    // Suggestion records missing a response or a match are dropped, leaving only "Kept".
    AssistServices::Suggestions records { { "Kept", "K" }, { std::nullopt, "x" },
        { "No match", std::nullopt } };
    // The completion is called directly, instead of through answerSuggestions, so the answer can
    // carry result false.
    auto completion = std::move(scripted.suggestionCalls[0].completion);
    completion(BaseResponseModel<AssistServices::Suggestions> { false, "ignored", records });
    EXPECT_EQ(rowNames(), QStringList { "Kept" }) << "result false with a usable list is shown";
}

TEST_F(SuggestionPanelTest, FailuresAndEmptyAnswersShowTheirPanels)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        KeyboardPanelState expected;
        std::size_t requests;
    };
    // Each case gives an action, the one panel state the host should then get, and how many
    // suggestion requests should exist. A feature failure, or no complete feature, sends no
    // suggestion request at all.
    const std::vector<Case> cases {
        { "features fail", [&] { failCategories(); }, KeyboardPanelState::sorry(), 0 },
        { "no feature", [&] { answerCategories({}); }, KeyboardPanelState::sorry(), 0 },
        { "no complete feature", [&] { answerCategories({ featureRecord("A", "a", std::nullopt) }); },
            KeyboardPanelState::sorry(), 0 },
        { "suggestions fail",
            [&] {
                answerCategories({ featureRecord("A", "a") });
                failSuggestions(scripted.suggestionCalls.size() - 1);
            },
            KeyboardPanelState::sorry(), 1 },
        { "no suggestion",
            [&] {
                answerCategories({ featureRecord("A", "a") });
                answerSuggestions(scripted.suggestionCalls.size() - 1, {});
            },
            KeyboardPanelState::nothingRise(), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are cleared before each case, so the counts checked belong to that case
        // alone.
        host.states.clear();
        scripted.suggestionCalls.clear();
        startRun("Hello world");
        c.act();
        ASSERT_EQ(host.states.size(), 1u);
        EXPECT_EQ(host.states[0], c.expected);
        EXPECT_TRUE(host.states[0].messageKey().isEmpty());
        EXPECT_EQ(scripted.suggestionCalls.size(), c.requests);
    }
    // The last case left an empty answer, and the list shows no rows for it.
    EXPECT_TRUE(rowNames().isEmpty()) << "an empty answer shows an empty list";
}

TEST_F(SuggestionPanelTest, WithoutANetworkNothingIsSentAndTheConnectionPanelShows)
{
    // Both unconnected statuses stop the suggestion request after the features arrive, and the
    // host is shown the connection panel instead.
    for (PathStatus status : { PathStatus::unsatisfied, PathStatus::requiresConnection }) {
        SCOPED_TRACE(std::string(toString(status)));
        host.states.clear();
        scripted.suggestionCalls.clear();
        scripted.status = status;
        startRun("Hello world");
        answerCategories({ featureRecord("Formal", "formal") });
        EXPECT_TRUE(scripted.suggestionCalls.empty());
        EXPECT_EQ(host.states, std::vector { KeyboardPanelState::connection() });
    }

    scripted.status = PathStatus::satisfied;
    host.states.clear();
    startAndShow("Hello world", twoSuggestions);
    // The status is checked again at each chip tap, not only when the run starts.
    scripted.status = PathStatus::unsatisfied;
    const auto before = scripted.suggestionCalls.size();
    press("casual");
    EXPECT_EQ(scripted.suggestionCalls.size(), before);
    EXPECT_EQ(host.states, std::vector { KeyboardPanelState::connection() });
}

TEST_F(SuggestionPanelTest, OverlappingAnswersAreEachShownSoTheLastToArriveWins)
{
    startAndShow("Hello world", twoSuggestions);
    press("casual"); // request 1
    press("formal"); // request 2
    // Request 0 comes from startAndShow, 1 from casual and 2 from formal. Answers are shown in the
    // order they arrive, so the older answer to request 1 replaces the newer one.
    ASSERT_EQ(scripted.suggestionCalls.size(), 3u);
    answerSuggestions(2, { { "From formal", "formal" } });
    EXPECT_EQ(rowNames(), QStringList { "From formal" });
    answerSuggestions(1, { { "From casual", "casual" } });
    EXPECT_EQ(rowNames(), QStringList { "From casual" });
}

TEST_F(SuggestionPanelTest, PlaceholdersCannotBeTapped)
{
    startRun("Hello world");
    answerCategories({ featureRecord("Formal", "formal"), featureRecord("Casual", "casual") });
    // Before suggestions arrive the strip shows placeholders; pressing one sends nothing and
    // selects nothing.
    press("placeholder"); // a chip of the strip, still shimmering
    EXPECT_EQ(scripted.sent().size(), 1u);
    EXPECT_FALSE(categoryPlaceholders().front()->isSelected);

    answerSuggestions(0, twoSuggestions);
    press("casual");
    // After the casual tap the rows are placeholders again, and pressing one writes nothing and
    // starts no typing timer.
    press("placeholder"); // now a row
    EXPECT_EQ(host.field.text(), "Hello world");
    EXPECT_EQ(panel->selectedText(), QString("Hello world"));
    EXPECT_EQ(panel->timer(), nullptr);
}

TEST_F(SuggestionPanelTest, AnswersForAPanelThatIsGoneAreDropped)
{
    startRun("Hello world");
    answerCategories({ featureRecord("Formal", "formal") });
    // The panel is destroyed while a suggestion request waits; its later answer must not reach the
    // host.
    panel.reset();
    answerSuggestions(0, twoSuggestions);
    EXPECT_TRUE(host.states.empty());
}

TEST_F(SuggestionPanelTest, TheKeyboardButtonReturnsToTheKeyboard)
{
    press("keyboardButton");
    EXPECT_EQ(host.keyboardShown, 1);
}

TEST_F(SuggestionPanelTest, AHostMustImplementBothProtocols)
{
    QObject notAHost;
    // An object that is not a host is refused, and the delegate is left null.
    panel->setDelegate(&notAHost);
    EXPECT_EQ(panel->delegate(), nullptr);
    panel->setDelegate(&host);
    EXPECT_EQ(panel->delegate(), &host);
}

TEST_F(SuggestionPanelTest, EnvelopesCarryTheUsersTextSoTheConsoleGetsNoneByDefault)
{
    // Console::Capture collects console lines for as long as it exists.
    Console::Capture console;
    startRun("Hello world");
    answerCategories({ featureRecord("Formal", "formal") });
    answerSuggestions(0, { { "Hi world", "Hi" } });
    EXPECT_EQ(console.lines(), std::vector<std::string> {});
}

TEST_F(SuggestionPanelTest, EachEnvelopeIsPrintedToTheConsoleWhenADeveloperAsks)
{
    AssistServices printing = scripted.services();
    printing.printEnvelopes = true;
    // Replaces the fixture's panel with one whose services print envelopes; the fixture's
    // destructor still resets it before the host goes away.
    panel = std::make_unique<SuggestionContentView>(printing);
    panel->setDelegate(&host);
    Console::Capture console;
    startRun("Hello world");
    answerCategories({ featureRecord("Formal", "formal") });
    answerSuggestions(0, { { "Hi world", "Hi" } });
    const auto lines = console.lines();
    // Two lines are printed: the request envelope with its feature, and the response envelope with
    // the suggestion.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"feature\":\"formal\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"response\":\"Hi world\""), std::string::npos) << lines[1];
}

TEST_F(SuggestionPanelTest, TheStripHintsOnceThatItScrolls)
{
    startAndShow("Hello world", twoSuggestions);
    auto* strip = qobject_cast<CategoryContainerCell*>(panel->collectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(strip);
    // Once suggestions are shown the strip is no longer in its initial state, which lets the hint
    // play.
    EXPECT_FALSE(strip->isInitial());
    CollectionView* chips = strip->collectionView();
    // The hint waits 1 s, moves the chips to about 30 by 1.5 s, and is back at 0 by 2 s.
    queue.advance(Seconds(1.0));
    EXPECT_EQ(chips->contentOffset().x(), 0);
    queue.advance(Seconds(0.5));
    EXPECT_NEAR(chips->contentOffset().x(), 30, 0.5);
    queue.advance(Seconds(0.5));
    EXPECT_NEAR(chips->contentOffset().x(), 0, 0.5);

    press("refreshButton");
    answerCategories({ featureRecord("Formal", "formal") });
    answerSuggestions(1, twoSuggestions);
    // After a refresh and a new answer, nothing moves at 1.25 s, so the hint does not play a
    // second time.
    queue.advance(Seconds(1.25));
    EXPECT_EQ(chips->contentOffset().x(), 0) << "the hint plays once";
}

TEST(SuggestionPanelAppearanceTest, TakesTheThemeColoursAtConstruction)
{
    using keyboard::DynamicColor;
    // The colours are process-wide globals, so they are saved here and put back at the end for the
    // tests that follow.
    const auto saved
        = std::tuple { DynamicColor::keyboardBackgroundPrimary, DynamicColor::keyboardBackgroundSecondry,
              DynamicColor::keyboardLabelPrimary, DynamicColor::keyboardOpenKeyboardButtonbackgroundColor };
    DynamicColor::keyboardBackgroundPrimary = Rgba { 0.1, 0.2, 0.3, 1 };
    DynamicColor::keyboardBackgroundSecondry = Rgba { 0.4, 0.5, 0.6, 1 };
    DynamicColor::keyboardLabelPrimary = Rgba { 0.9, 0.1, 0.1, 1 };
    DynamicColor::keyboardOpenKeyboardButtonbackgroundColor = Rgba { 0.2, 0.8, 0.2, 1 };
    {
        // The view lives in its own scope, so it is destroyed before the colours are restored.
        SuggestionContentView view(AssistServices {});
        EXPECT_EQ(view.toolbarView()->palette().color(QPalette::Window),
            toQColor(DynamicColor::keyboardBackgroundPrimary));
        EXPECT_EQ(view.contentView()->palette().color(QPalette::Window),
            toQColor(DynamicColor::keyboardBackgroundSecondry));
        EXPECT_EQ(view.collectionView()->viewport()->palette().color(QPalette::Window),
            toQColor(DynamicColor::keyboardBackgroundSecondry));
        EXPECT_EQ(view.titleLabel()->palette().color(QPalette::WindowText),
            toQColor(DynamicColor::keyboardLabelPrimary));
        EXPECT_EQ(view.refreshButton()->palette().color(QPalette::Button),
            toQColor(DynamicColor::keyboardBackgroundSecondry));
        EXPECT_EQ(view.keyboardButton()->palette().color(QPalette::Button),
            toQColor(DynamicColor::keyboardOpenKeyboardButtonbackgroundColor));
        EXPECT_EQ(view.accessibleName(), "suggestionContentView");
        // Each outlet is looked up by object name, and its accessible name must match it.
        for (const char* outlet :
            { "toolbarView", "titleLabel", "refreshButton", "keyboardButton", "collectionView" })
            EXPECT_EQ(view.findChild<QWidget*>(outlet)->accessibleName(), outlet);
    }
    std::tie(DynamicColor::keyboardBackgroundPrimary, DynamicColor::keyboardBackgroundSecondry,
        DynamicColor::keyboardLabelPrimary, DynamicColor::keyboardOpenKeyboardButtonbackgroundColor)
        = saved;
}

} // namespace
} // namespace lumetta::testing
