// Word dictionaries: loaded by prepare() alone, at the keyboard's first key press, and never
// waited for.
#include "TypingFixture.h"
#include "platform/typing/AutocompleteToolbar.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace lumetta::testing {

using namespace std::chrono_literals;
namespace {

// The provider alone: it answers only from a dictionary that has arrived, and prepare() alone loads.
class HunspellAutocompleteProviderTest : public VirtualTimeTest {
protected:
    bool arrives(AutocompleteProvider& provider, const KeyboardLocale& locale)
    {
        return pumpUntil(
            queue, [&] { return provider.isReady(locale); }, 20000);
    }
};

TEST_F(HunspellAutocompleteProviderTest, LocalesWithoutADictionaryAreReadyAndGetNothing)
{
    HunspellAutocompleteProvider empty("/nonexistent-hunspell-folder");
    empty.prepare(KeyboardLocale::english());
    EXPECT_TRUE(empty.isReady(KeyboardLocale::english()));
    EXPECT_TRUE(empty.suggestions("hel", KeyboardLocale::english()).empty());
    EXPECT_EQ(empty.autocorrection("teh", KeyboardLocale::english()), std::nullopt);

    HunspellAutocompleteProvider installed;
    EXPECT_EQ(installed.dictionaryName(KeyboardLocale("xx")), std::nullopt);
    installed.prepare(KeyboardLocale("xx"));
    EXPECT_TRUE(installed.isReady(KeyboardLocale("xx")));
    EXPECT_TRUE(installed.suggestions("hel", KeyboardLocale("xx")).empty());
}

TEST_F(HunspellAutocompleteProviderTest, AnswersNothingUntilPreparedAndLoadedThenInTheUsersCase)
{
    HunspellAutocompleteProvider provider;
    const KeyboardLocale english = KeyboardLocale::english();
    int told = 0;
    provider.whenReady(english, [&] { ++told; }); // asked before anything loads
    // Asking never loads: nothing arrives, however long the queue runs.
    EXPECT_TRUE(provider.suggestions("hel", english).empty());
    EXPECT_EQ(provider.autocorrection("teh", english), std::nullopt);
    queue.advance(10s);
    EXPECT_FALSE(provider.isReady(english));
    EXPECT_EQ(told, 0);

    provider.prepare(english);
    EXPECT_FALSE(provider.isReady(english)); // on the worker, not in the call
    EXPECT_TRUE(provider.suggestions("hel", english).empty());
    ASSERT_TRUE(arrives(provider, english));
    queue.runUntilIdle();
    EXPECT_EQ(told, 1);
    provider.whenReady(english, [&] { ++told; });
    EXPECT_EQ(told, 1); // posted, never run inside the call
    queue.runUntilIdle();
    EXPECT_EQ(told, 2);

    const auto lower = provider.suggestions("hel", english);
    ASSERT_FALSE(lower.empty());
    const auto capital = provider.suggestions("Hel", english);
    ASSERT_FALSE(capital.empty());
    for (const QString& s : capital)
        EXPECT_TRUE(s.startsWith("Hel")) << s.toStdString();
    EXPECT_TRUE(provider.autocorrection("teh", english).has_value());
    // Numbers and single letters are never corrected; right words neither.
    EXPECT_EQ(provider.autocorrection("42", english), std::nullopt);
    EXPECT_EQ(provider.autocorrection("x", english), std::nullopt);
    EXPECT_EQ(provider.autocorrection("house", english), std::nullopt);
}

// A small dictionary whose order differs between case-sensitive and case-insensitive sorting.
TEST_F(HunspellAutocompleteProviderTest, CompletesFromTheWordListShortestFirst)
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
    ASSERT_TRUE(arrives(provider, english));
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

// The installed hunspell dictionaries, counting the loads the keyboard asks for.
class CountingProvider final : public AutocompleteProvider {
public:
    std::vector<QString> suggestions(const QString& word, const KeyboardLocale& locale) override
    {
        return real.suggestions(word, locale);
    }
    std::optional<QString> autocorrection(const QString& word, const KeyboardLocale& locale) override
    {
        return real.autocorrection(word, locale);
    }
    void prepare(const KeyboardLocale& locale) override
    {
        ++prepared;
        real.prepare(locale);
    }
    bool isReady(const KeyboardLocale& locale) const override { return real.isReady(locale); }
    void whenReady(const KeyboardLocale& locale, MainQueue::Task ready) override
    {
        real.whenReady(locale, std::move(ready));
    }

    HunspellAutocompleteProvider real;
    int prepared = 0;
};

// A keyboard with a provider of its own, whose dictionary nothing has loaded yet.
class DictionaryLoadingTest : public TypingTest {
protected:
    void SetUp() override
    {
        TypingTest::SetUp();
        auto e = environment();
        e.autocompleteProvider = provider;
        controller = std::make_unique<KeyboardInputViewController>(e);
    }

    std::vector<QString> suggestions() const { return controller->autocompleteContext().suggestions(); }

    std::shared_ptr<CountingProvider> provider = std::make_shared<CountingProvider>();
};

TEST_F(DictionaryLoadingTest, AKeyboardShownOverTextAndNeverTouchedLoadsNothing)
{
    auto* edit = attachHost<QLineEdit>();
    edit->setText(QStringLiteral("Hello wor"));
    controller->textDidChange();
    controller->keyboardContext().setLocale(KeyboardLocale::german());
    queue.advance(10s);
    EXPECT_EQ(provider->prepared, 0);
    EXPECT_TRUE(suggestions().empty());

    // The next appearance starts untouched again.
    tap("a");
    EXPECT_EQ(provider->prepared, 1);
    controller->dismiss();
    present();
    controller->keyboardContext().setLocale(KeyboardLocale::english());
    queue.advance(10s);
    EXPECT_EQ(provider->prepared, 1);
}

TEST_F(DictionaryLoadingTest, KeysTypeAtOnceAndTheBarFillsInWhenTheDictionaryArrives)
{
    auto* edit = attachHost<QLineEdit>();
    const KeyboardLocale english = KeyboardLocale::english();
    // The dictionary reaches the keyboard through the main queue, which has not run yet: every
    // key below is handled before it is there.
    typeByKeys("teh ");
    EXPECT_EQ(provider->prepared, 1);
    EXPECT_FALSE(provider->isReady(english));
    EXPECT_EQ(edit->text(), "teh "); // committed, and not corrected
    typeByKeys("hel");
    EXPECT_EQ(edit->text(), "teh hel");
    EXPECT_TRUE(suggestions().empty());

    ASSERT_TRUE(pumpUntil(
        queue, [&] { return !suggestions().empty(); }, 20000))
        << "no suggestions once the dictionary loaded";
    for (const QString& s : suggestions())
        EXPECT_TRUE(s.startsWith("hel", Qt::CaseInsensitive)) << s.toStdString();
    auto* toolbar = qobject_cast<AutocompleteToolbar*>(keyboard().toolbar());
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->suggestionButtons().size(), suggestions().size());
    EXPECT_EQ(provider->prepared, 1);

    // Ready now: the same misspelling is corrected at the space.
    const auto correction = provider->autocorrection("teh", english);
    ASSERT_TRUE(correction.has_value());
    edit->clear();
    typeByKeys("teh ");
    EXPECT_EQ(edit->text(), *correction + " ");
}

} // namespace
} // namespace lumetta::testing
