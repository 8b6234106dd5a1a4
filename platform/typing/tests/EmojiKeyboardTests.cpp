/*
 * Drives the emoji keyboard through the typing fixture. The tests cover opening it from the
 * letters' bottom row and returning, typing tapped emoji with recorded click feedback,
 * accessibility names and press actions, and the category bar jumping to a section and following
 * the scroll. They also check colour drawing with the emoji font and that the keyboard is absent
 * when its option is off. openEmojis and tapEmoji are the helpers most tests go through after
 * attaching a host line edit. Two plain TESTs check the built-in catalogue and the JSON category
 * parser without a keyboard.
 */
#include "platform/typing/EmojiKeyboard.h"
#include "platform/typing/FeedbackHandler.h"
#include "platform/typing/tests/TypingFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFontDatabase>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextBoundaryFinder>
#include <fstream>

namespace lumetta::testing {
namespace {

// Each is one grapheme of two code points (a base with a skin-tone modifier, or two regional
// indicators), so backspace and the catalogue checks must treat several code units as one emoji.
const QString thumbs = QString::fromUtf8("\U0001F44D\U0001F3FD"); // 👍🏽
const QString germany = QString::fromUtf8("\U0001F1E9\U0001F1EA"); // 🇩🇪

class EmojiKeyboardTest : public TypingTest {
protected:
    // Opens the emoji keyboard with its key and returns it.
    EmojiKeyboard& openEmojis()
    {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT_* macros only work in functions
        // returning void.
        tap("emojis");
        EXPECT_EQ(controller->keyboardContext().keyboardType(), KeyboardType::emojis);
        EmojiKeyboard* emojis = keyboard().emojiKeyboard();
        EXPECT_NE(emojis, nullptr);
        return *emojis;
    }
    void tapEmoji(const QString& emoji)
    {
        EmojiKey* k = keyboard().emojiKeyboard()->emojiKey(emoji);
        // An ASSERT here returns only from this helper, not from the calling test.
        ASSERT_NE(k, nullptr) << emoji.toStdString();
        QTest::mouseClick(k, Qt::LeftButton);
    }
};

TEST_F(EmojiKeyboardTest, EmojiKeyReplacesTheKeysAndTheLettersKeyBringsThemBack)
{
    auto* edit = attachHost<QLineEdit>();
    // The emoji key sits in the letters' bottom row, after the numbers key.
    const auto& bottom = keyboard().keys();
    // Finds the numbers key, then checks that the key right after it is the emoji key.
    auto numbers
        = std::ranges::find_if(bottom, [](KeyboardKey* k) { return k->accessibleName() == "numbers"; });
    ASSERT_NE(numbers, bottom.end());
    ASSERT_NE(std::next(numbers), bottom.end());
    EXPECT_EQ((*std::next(numbers))->accessibleName(), "emojis");

    EmojiKeyboard& emojis = openEmojis();
    EXPECT_TRUE(emojis.isVisible());
    // keys() lists only the letter rows, yet key() below still finds backspace, so it searches
    // beyond keys().
    EXPECT_TRUE(keyboard().keys().empty()); // no letter keys under it
    EXPECT_EQ(keyboard().key("a"), nullptr);
    EXPECT_TRUE(keyboard().toolbar()->isVisible());
    // The emoji area starts at or below the toolbar's bottom edge, so the two do not overlap.
    EXPECT_GE(emojis.geometry().top(), keyboard().toolbar()->geometry().bottom());
    EXPECT_NE(keyboard().key("backspace"), nullptr);

    tap("letters");
    EXPECT_EQ(controller->keyboardContext().keyboardType(), KeyboardType::alphabetic);
    EXPECT_FALSE(emojis.isVisible());
    EXPECT_NE(keyboard().key("a"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(EmojiKeyboardTest, TappedEmojiAreTypedWithFeedbackAndEndTheSuggestions)
{
    auto* edit = attachHost<QLineEdit>();
    // Turns on feedback recording, so each click is written as a line to the recorder's file and
    // counted below.
    writeSystemState(R"({"recordFeedback": true})");
    controller->feedbackContext() = FeedbackContext { true, false, HapticFeedback::none };
    typeByKeys("hel");
    ASSERT_FALSE(controller->autocompleteContext().suggestions().empty());
    openEmojis();
    tapEmoji(thumbs);
    tapEmoji(germany);
    EXPECT_EQ(edit->text(), "hel" + thumbs + germany);
    EXPECT_TRUE(controller->autocompleteContext().suggestions().empty()); // no word being typed
    FeedbackRecorder& recorder = controller->services().feedbackHandler->recorder();
    recorder.flush();
    std::ifstream sounds(recorder.options().file);
    int clicks = 0;
    for (std::string line; std::getline(sounds, line);)
        ++clicks;
    // Six lines in total: three letter taps, one emoji key tap and two emoji taps.
    EXPECT_EQ(clicks, 3 + 1 + 2); // three letters, the emoji key, two emoji

    // The flag is four UTF-16 units and the thumb with its tone is four more; each backspace must
    // remove all of one.
    tap("backspace"); // one whole flag, then one whole thumb with its skin tone
    EXPECT_EQ(edit->text(), "hel" + thumbs);
    tap("backspace");
    EXPECT_EQ(edit->text(), "hel");
    // Typing stays in the emoji keyboard until the letters key.
    EXPECT_EQ(controller->keyboardContext().keyboardType(), KeyboardType::emojis);
}

TEST_F(EmojiKeyboardTest, EmojiKeysAreNamedByTheirEmojiAndPressable)
{
    auto* edit = attachHost<QLineEdit>();
    EmojiKeyboard& emojis = openEmojis();
    EmojiKey* k = emojis.emojiKey(thumbs);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->focusPolicy(), Qt::NoFocus);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(k);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), thumbs);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press goes through the accessibility action, as a screen reader would trigger it, not
    // through a mouse click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press animates for a moment of real time before it clicks.
    EXPECT_TRUE(pumpUntil(queue, [&] { return edit->text() == thumbs; }));

    QSet<QString> names;
    for (EmojiKey* each : emojis.emojiKeys()) {
        EXPECT_EQ(each->accessibleName(), each->text());
        names.insert(each->accessibleName());
    }
    // If any emoji appeared twice, the set would be smaller than the key count.
    EXPECT_EQ(names.size(), qsizetype(emojis.emojiKeys().size())); // each emoji once
    for (EmojiCategoryButton* button : emojis.categoryButtons()) {
        EXPECT_FALSE(button->accessibleName().isEmpty());
        QAccessibleInterface* category = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(category, nullptr);
        ASSERT_NE(category->actionInterface(), nullptr);
        EXPECT_TRUE(
            category->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << button->accessibleName().toStdString();
    }
}

TEST_F(EmojiKeyboardTest, CategoryBarJumpsToItsSectionAndFollowsTheScroll)
{
    attachHost<QLineEdit>();
    EmojiKeyboard& emojis = openEmojis();
    QApplication::processEvents(); // lays the shown keyboard out
    const auto& categories = emojis.categories();
    const auto animals = std::ranges::find_if(categories, [](const auto& c) { return c.id == "animals"; });
    ASSERT_NE(animals, categories.end());
    // The buttons are in the same order as the categories, so the iterator distance indexes both.
    const std::size_t index = std::size_t(animals - categories.begin());
    EmojiCategoryButton* button = emojis.categoryButtons()[index];
    EXPECT_EQ(button->accessibleName(), "Animals & Nature");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(emojis.currentCategory(), index);
    EXPECT_TRUE(button->isCurrent());
    EXPECT_EQ(std::ranges::count_if(emojis.categoryButtons(), [](auto* b) { return b->isCurrent(); }), 1);
    // The section's first emoji is at the top of the visible grid, under its header.
    EmojiKey* first = emojis.emojiKey(animals->emojis.front());
    const QPoint inViewport = first->mapTo(emojis.scrollArea()->viewport(), QPoint(0, 0));
    // The section header occupies the top headerHeight pixels of the viewport, so the first emoji
    // sits directly below it.
    EXPECT_EQ(inViewport.y(), EmojiKeyboard::headerHeight);

    // Changing the scroll bar value alone must update the current category, with no button
    // pressed.
    emojis.scrollArea()->verticalScrollBar()->setValue(0); // dragged back to the top
    EXPECT_EQ(emojis.currentCategory(), 0u);
    EXPECT_TRUE(emojis.categoryButtons().front()->isCurrent());
    QTest::mouseClick(emojis.categoryButtons().back(), Qt::LeftButton);
    EXPECT_EQ(emojis.currentCategory(), categories.size() - 1);
    EXPECT_EQ(emojis.emojiKey(categories.back().emojis.front())
                  ->mapTo(emojis.scrollArea()->viewport(), QPoint(0, 0))
                  .y(),
        EmojiKeyboard::headerHeight);
}

TEST_F(EmojiKeyboardTest, EmojiAreDrawnInColourWithTheEmojiFont)
{
    if (!QFontDatabase::families().contains("Noto Color Emoji"))
        GTEST_SKIP() << "fonts-noto-color-emoji is not installed (scripts/setup installs it)";
    EXPECT_TRUE(emojiFont(20).families().contains("Noto Color Emoji"));
    attachHost<QLineEdit>();
    EmojiKeyboard& emojis = openEmojis();
    EmojiKey* grinning = emojis.emojiKey(QString::fromUtf8("\U0001F600"));
    ASSERT_NE(grinning, nullptr);
    // The key is rendered offscreen, and its pixels are counted as yellow when red > 200, green >
    // 140 and blue < 90; more than 50 such pixels are required.
    const QImage image = grinning->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 140 && c.blue() < 90)
                ++yellow;
        }
    }
    EXPECT_GT(yellow, 50); // a colour glyph, not an outline or an empty box
}

TEST_F(EmojiKeyboardTest, WithoutTheOptionThereIsNoEmojiKeyboard)
{
    class PlainController final : public KeyboardInputViewController {
    public:
        using KeyboardInputViewController::KeyboardInputViewController;

    protected:
        void viewWillSetupKeyboard() override
        {
            // The factory builds the system keyboard view with standardEmojiKeyboard off; all
            // other options keep their defaults.
            setup([](KeyboardInputViewController& c) {
                return new SystemKeyboardView(
                    c, {}, SystemKeyboardView::Options { .standardEmojiKeyboard = false });
            });
        }
    };
    controller = std::make_unique<PlainController>(environment());
    attachHost<QLineEdit>();
    EXPECT_EQ(keyboard().key("emojis"), nullptr);
    // Requesting the emoji type anyway leaves the letter keys shown, with no emoji view created.
    controller->keyboardContext().setKeyboardType(KeyboardType::emojis); // asked anyway: the letters
    EXPECT_EQ(keyboard().emojiKeyboard(), nullptr);
    EXPECT_NE(keyboard().key("a"), nullptr);
}

// Every entry of the built-in data is one emoji as a person sees it.
TEST(EmojiCatalogTest, StandardDataHoldsWholeEmojiInTheExpectedCategories)
{
    const auto& categories = standardEmojiCategories();
    QStringList ids;
    std::size_t total = 0;
    QSet<QString> all;
    for (const EmojiCategory& category : categories) {
        ids << category.id;
        EXPECT_FALSE(category.name.isEmpty());
        EXPECT_FALSE(category.symbol.isEmpty());
        for (const QString& emoji : category.emojis) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, emoji);
            // The first grapheme boundary must be the end of the string; a two-emoji entry would
            // stop earlier and fail.
            EXPECT_EQ(finder.toNextBoundary(), emoji.size()) << emoji.toStdString() << " is not one emoji";
            EXPECT_FALSE(all.contains(emoji)) << emoji.toStdString() << " twice";
            all.insert(emoji);
            ++total;
        }
    }
    // The category order is fixed, and the category bar shows it in the same order.
    EXPECT_EQ(ids,
        (QStringList { "smileys", "animals", "food", "activity", "travel", "objects", "symbols", "flags" }));
    EXPECT_GE(total, 300u);
    // The list includes a heart with a variation selector and a second skin tone, which are forms
    // a per-code-point catalogue would miss.
    for (const QString& needed : { thumbs, germany, QString::fromUtf8("\u2764\uFE0F"),
             QString::fromUtf8("\U0001F44D\U0001F3FF"), QString::fromUtf8("\U0001F1FA\U0001F1F8") })
        EXPECT_TRUE(all.contains(needed)) << needed.toStdString();
}

TEST(EmojiCatalogTest, MalformedDataGivesNoCategoriesAndIncompleteEntriesAreSkipped)
{
    EXPECT_TRUE(parseEmojiCategories("not json").empty());
    EXPECT_TRUE(parseEmojiCategories("[1, 2]").empty());
    // Category "a" is dropped for having no emojis, and the second entry for having no id; in "b",
    // the number and the empty string are skipped.
    const auto parsed = parseEmojiCategories(R"({"categories": [
        {"id": "a", "name": "A", "symbol": "x", "emojis": []},
        {"name": "no id", "emojis": ["y"]},
        {"id": "b", "emojis": ["z", 3, ""]}]})");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].id, "b");
    EXPECT_EQ(parsed[0].name, "b"); // the id stands in for a missing name
    // With no symbol given, the category's first emoji becomes its symbol.
    EXPECT_EQ(parsed[0].symbol, "z");
    EXPECT_EQ(parsed[0].emojis, (std::vector<QString> { "z" }));
}

} // namespace
} // namespace lumetta::testing
