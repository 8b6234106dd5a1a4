/*
 * Tests the keyboard layout providers: the base provider's letter, number and symbol rows, and the
 * standard provider's choice of a localized layout per locale. It also tests the KeyboardLayout
 * helpers a subclass uses to add a bottom-row key next to space. Layouts are built from a
 * KeyboardContext and read through characters(), which keeps only character keys so rows compare
 * as plain strings. The last test checks that stepping through locales wraps around and publishes
 * each primary language.
 */
#include "platform/typing/KeyboardLayoutProvider.h"
#include "platform/typing/tests/NextLocaleProvider.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

QStringList characters(const KeyboardLayoutItemRow& row)
{
    // Function keys such as shift and backspace are skipped, so the base layout's top letters row
    // joins to qwertyuiop.
    QStringList out;
    for (const auto& item : row) {
        if (item.action.kind == KeyboardAction::Kind::character)
            out << item.action.text;
    }
    return out;
}

std::shared_ptr<const KeyboardLayoutProvider> systemBase()
{
    return std::make_shared<StandardBaseKeyboardLayoutProvider>();
}

TEST(LayoutTest, NumericAndSymbolicKeyboardsShowTheirCurrencies)
{
    KeyboardContext context;
    auto provider = systemBase();
    context.setKeyboardType(KeyboardType::numeric);
    EXPECT_TRUE(characters(provider->keyboardLayout(context).itemRows[1]).contains("$"));
    context.setKeyboardType(KeyboardType::symbolic);
    const QStringList row = characters(provider->keyboardLayout(context).itemRows[1]);
    // The three currencies must sit side by side, starting at the euro's position in the second
    // row.
    const auto euro = row.indexOf(QString::fromUtf8("€"));
    ASSERT_GE(euro, 0);
    EXPECT_EQ(row.mid(euro, 3),
        (QStringList { QString::fromUtf8("€"), QString::fromUtf8("£"), QString::fromUtf8("¥") }));
}

TEST(LayoutTest, LettersRowsAreFramedByShiftBackspaceAndTheBottomRow)
{
    KeyboardContext context;
    const KeyboardLayout layout = systemBase()->keyboardLayout(context);
    // There are four rows: three of letters plus the bottom row, whose index 3 is what
    // bottomRowIndex reports.
    ASSERT_EQ(layout.itemRows.size(), 4u);
    EXPECT_EQ(characters(layout.itemRows[0]).join(""), "qwertyuiop");
    EXPECT_EQ(layout.itemRows[2].front().action, KeyboardAction::shift());
    EXPECT_EQ(layout.itemRows[2].back().action, KeyboardAction::backspace());
    EXPECT_EQ(layout.bottomRowIndex(), 3u);
    EXPECT_TRUE(layout.find(KeyboardAction::space()).has_value());
    EXPECT_TRUE(layout.find(KeyboardAction::nextKeyboard()).has_value());
    // When the input-mode switch key is not needed, a freshly built layout leaves out the
    // next-keyboard key.
    context.setNeedsInputModeSwitchKey(false);
    EXPECT_FALSE(systemBase()->keyboardLayout(context).find(KeyboardAction::nextKeyboard()).has_value());
}

TEST(LayoutTest, StandardProviderUsesTheLocalizedProviderOfTheLocale)
{
    StandardKeyboardLayoutProvider provider(systemBase(), standardLocalizedKeyboardLayoutProviders());
    struct Case {
        const char* locale;
        const char* topRow;
        const char* mark; // a letter only that layout has
    };
    const Case cases[] = { { "en", "qwertyuiop", "m" }, { "de", "qwertzuiopü", "ö" },
        { "fr", "azertyuiop", "m" }, { "es", "qwertyuiop", "ñ" }, { "pt_PT", "qwertyuiop", "ç" },
        { "it", "qwertyuiop", "m" } }; // no Italian provider: the base
    for (const Case& c : cases) {
        KeyboardContext context;
        context.setLocale(KeyboardLocale(c.locale));
        const KeyboardLayout layout = provider.keyboardLayout(context);
        EXPECT_EQ(characters(layout.itemRows[0]).join(""), QString::fromUtf8(c.topRow)) << c.locale;
        // The mark letter may sit in the second or third row, so both are searched.
        EXPECT_TRUE(characters(layout.itemRows[1]).contains(QString::fromUtf8(c.mark))
            || characters(layout.itemRows[2]).contains(QString::fromUtf8(c.mark)))
            << c.locale;
    }
}

TEST(LayoutTest, ToolkitOrderOfLocalizedProvidersIsFixed)
{
    QStringList keys;
    for (const auto& p : standardLocalizedKeyboardLayoutProviders())
        keys << QString::fromStdString(p->localeKey());
    // The comparison is against the exact list, so adding, removing or reordering a provider fails
    // it.
    EXPECT_EQ(keys, (QStringList { "en", "de", "fr", "es", "pt_PT" }));
}

TEST(LayoutTest, SubclassInsertsABottomRowItemRightAfterSpace)
{
    testing::NextLocaleProvider provider(systemBase(), standardLocalizedKeyboardLayoutProviders());
    KeyboardContext context;
    context.setLocales({ KeyboardLocale::english() });
    // With a single locale, no next-locale key is added.
    EXPECT_FALSE(provider.keyboardLayout(context).find(KeyboardAction::nextLocale()));
    context.setLocales({ KeyboardLocale::english(), KeyboardLocale::german() });
    const KeyboardLayout layout = provider.keyboardLayout(context);
    auto space = layout.find(KeyboardAction::space());
    auto next = layout.find(KeyboardAction::nextLocale());
    ASSERT_TRUE(space && next);
    // find returns the row and the position within it; the new key lands in the bottom row, one
    // position after space.
    EXPECT_EQ(next->first, *layout.bottomRowIndex());
    EXPECT_EQ(next->second, space->second + 1);
}

TEST(LayoutTest, BottomRowItemsOnlyForBottomRowActionsAndNonEmptyLayouts)
{
    KeyboardContext context;
    KeyboardLayout layout = systemBase()->keyboardLayout(context);
    // nextLocale is a bottom-row action, so an item is created. A character action yields none,
    // and so does an empty layout, which has no bottom row index.
    EXPECT_TRUE(layout.tryCreateBottomRowItem(KeyboardAction::nextLocale()));
    EXPECT_FALSE(layout.tryCreateBottomRowItem(KeyboardAction::character("a")));
    EXPECT_FALSE(KeyboardLayout().tryCreateBottomRowItem(KeyboardAction::nextLocale()));
    EXPECT_FALSE(KeyboardLayout().bottomRowIndex());
    // Both insertions report failure: one with a question-mark anchor in the bottom row, one at
    // row 9, past the four rows.
    EXPECT_FALSE(layout.insertItem({ KeyboardAction::nextLocale() }, KeyboardAction::character("?"), 3));
    EXPECT_FALSE(layout.insertItem({ KeyboardAction::nextLocale() }, KeyboardAction::space(), 9));
}

TEST(KeyboardContextTest, NextLocaleWrapsAndPublishesThePrimaryLanguage)
{
    KeyboardContext context;
    std::vector<std::string> published;
    auto subscription
        = context.primaryLanguagePublisher().sink([&](const std::string& l) { published.push_back(l); });
    context.setLocales({ KeyboardLocale::english(), KeyboardLocale::german(), KeyboardLocale::french() });
    // Three steps over three locales go to German, then French, then back to English.
    context.selectNextLocale();
    context.selectNextLocale();
    context.selectNextLocale();
    EXPECT_EQ(context.locale(), KeyboardLocale::english());
    // There are four entries: English first, before any step, then one per step, ending on English
    // after the wrap.
    EXPECT_EQ(published, (std::vector<std::string> { "en", "de", "fr", "en" }));
}

} // namespace
} // namespace lumetta
