#include "platform/typing/KeyboardLayoutProvider.h"
#include "platform/typing/tests/NextLocaleProvider.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

QStringList characters(const KeyboardLayoutItemRow& row)
{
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
    const auto euro = row.indexOf(QString::fromUtf8("€"));
    ASSERT_GE(euro, 0);
    EXPECT_EQ(row.mid(euro, 3),
        (QStringList { QString::fromUtf8("€"), QString::fromUtf8("£"), QString::fromUtf8("¥") }));
}

TEST(LayoutTest, LettersRowsAreFramedByShiftBackspaceAndTheBottomRow)
{
    KeyboardContext context;
    const KeyboardLayout layout = systemBase()->keyboardLayout(context);
    ASSERT_EQ(layout.itemRows.size(), 4u);
    EXPECT_EQ(characters(layout.itemRows[0]).join(""), "qwertyuiop");
    EXPECT_EQ(layout.itemRows[2].front().action, KeyboardAction::shift());
    EXPECT_EQ(layout.itemRows[2].back().action, KeyboardAction::backspace());
    EXPECT_EQ(layout.bottomRowIndex(), 3u);
    EXPECT_TRUE(layout.find(KeyboardAction::space()).has_value());
    EXPECT_TRUE(layout.find(KeyboardAction::nextKeyboard()).has_value());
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
    EXPECT_EQ(keys, (QStringList { "en", "de", "fr", "es", "pt_PT" }));
}

TEST(LayoutTest, SubclassInsertsABottomRowItemRightAfterSpace)
{
    testing::NextLocaleProvider provider(systemBase(), standardLocalizedKeyboardLayoutProviders());
    KeyboardContext context;
    context.setLocales({ KeyboardLocale::english() });
    EXPECT_FALSE(provider.keyboardLayout(context).find(KeyboardAction::nextLocale()));
    context.setLocales({ KeyboardLocale::english(), KeyboardLocale::german() });
    const KeyboardLayout layout = provider.keyboardLayout(context);
    auto space = layout.find(KeyboardAction::space());
    auto next = layout.find(KeyboardAction::nextLocale());
    ASSERT_TRUE(space && next);
    EXPECT_EQ(next->first, *layout.bottomRowIndex());
    EXPECT_EQ(next->second, space->second + 1);
}

TEST(LayoutTest, BottomRowItemsOnlyForBottomRowActionsAndNonEmptyLayouts)
{
    KeyboardContext context;
    KeyboardLayout layout = systemBase()->keyboardLayout(context);
    EXPECT_TRUE(layout.tryCreateBottomRowItem(KeyboardAction::nextLocale()));
    EXPECT_FALSE(layout.tryCreateBottomRowItem(KeyboardAction::character("a")));
    EXPECT_FALSE(KeyboardLayout().tryCreateBottomRowItem(KeyboardAction::nextLocale()));
    EXPECT_FALSE(KeyboardLayout().bottomRowIndex());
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
    context.selectNextLocale();
    context.selectNextLocale();
    context.selectNextLocale();
    EXPECT_EQ(context.locale(), KeyboardLocale::english());
    EXPECT_EQ(published, (std::vector<std::string> { "en", "de", "fr", "en" }));
}

} // namespace
} // namespace lumetta

#include "platform/typing/AutocompleteProvider.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace lumetta {
namespace {

TEST(HunspellAutocompleteProviderTest, LocalesWithoutADictionaryGetNothing)
{
    HunspellAutocompleteProvider empty("/nonexistent-hunspell-folder");
    empty.prepare(KeyboardLocale::english());
    EXPECT_TRUE(empty.suggestions("hel", KeyboardLocale::english()).empty());
    EXPECT_EQ(empty.autocorrection("teh", KeyboardLocale::english()), std::nullopt);

    HunspellAutocompleteProvider installed;
    EXPECT_EQ(installed.dictionaryName(KeyboardLocale("xx")), std::nullopt);
    EXPECT_TRUE(installed.suggestions("hel", KeyboardLocale("xx")).empty());
}

TEST(HunspellAutocompleteProviderTest, PreparedDictionaryAnswersInTheUsersCase)
{
    HunspellAutocompleteProvider provider;
    provider.prepare(KeyboardLocale::english());
    const auto lower = provider.suggestions("hel", KeyboardLocale::english());
    ASSERT_FALSE(lower.empty());
    const auto capital = provider.suggestions("Hel", KeyboardLocale::english());
    ASSERT_FALSE(capital.empty());
    for (const QString& s : capital)
        EXPECT_TRUE(s.startsWith("Hel")) << s.toStdString();
    // Numbers and single letters are never corrected; right words neither.
    EXPECT_EQ(provider.autocorrection("42", KeyboardLocale::english()), std::nullopt);
    EXPECT_EQ(provider.autocorrection("x", KeyboardLocale::english()), std::nullopt);
    EXPECT_EQ(provider.autocorrection("house", KeyboardLocale::english()), std::nullopt);
}

// A small dictionary whose order differs between case-sensitive and case-insensitive sorting.
TEST(HunspellAutocompleteProviderTest, CompletesFromTheWordListShortestFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    std::ofstream(root / "en_US.aff") << "SET UTF-8\nFLAG long\n";
    std::ofstream(root / "en_US.dic")
        << "9\nhello\nZeta\nhelm\nhelicopter\nHelen\nhelp/AB\nand\\/or\napple\tpo:noun\nx\n";
    HunspellAutocompleteProvider provider(root);
    const KeyboardLocale english = KeyboardLocale::english();
    provider.prepare(english);
    using Words = std::vector<QString>;
    const std::pair<QString, Words> cases[] = {
        { "hel", { "helm", "help", "Helen" } },
        { "Hel", { "Helm", "Help", "Helen" } },
        { "HEL", { "HELM", "HELP", "Helen" } },
        { "helic", { "helicopter" } },
        { "ze", { "Zeta" } },
        { "ap", { "apple" } },
        { "and/", { "and/or" } },
        { "hello", { "hello" } }, // spelled right, and nothing longer
        { "q", {} },
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(provider.suggestions(typed, english), expected) << typed.toStdString();
}

} // namespace
} // namespace lumetta
