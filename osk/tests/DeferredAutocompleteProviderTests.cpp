// The dictionary of an on-screen keyboard loads at the first touch, not when it shows.
#include "osk/input/DeferredAutocompleteProvider.h"

#include <gtest/gtest.h>

namespace lumetta::osk {
namespace {

// Records what reaches the real provider.
class RecordingProvider final : public AutocompleteProvider {
public:
    // Records the word and answers with something derived from it ("hel" gives "hel!"), so a test
    // can tell the answer came from this provider.
    std::vector<QString> suggestions(const QString& word, const KeyboardLocale&) override
    {
        asked.push_back(word);
        return { word + "!" };
    }
    std::optional<QString> autocorrection(const QString& word, const KeyboardLocale&) override
    {
        asked.push_back(word);
        // Upper-cases the word, so "teh" comes back as "TEH".
        return word.toUpper();
    }
    // Only the locale's identifier is kept, so expectations compare plain strings such as "de".
    void prepare(const KeyboardLocale& locale) override { prepared.push_back(locale.identifier()); }

    // One entry for each prepare that reached this provider, in order; its size counts loads.
    std::vector<std::string> prepared;
    std::vector<QString> asked;
};

TEST(DeferredAutocompleteProvider, PreparesOnlyTheLastLocaleAskedForOnceArmedThenAtOnce)
{
    auto inner = std::make_shared<RecordingProvider>();
    DeferredAutocompleteProvider provider(inner);
    // Two requests before arming; neither may reach the inner provider.
    provider.prepare(KeyboardLocale::english());
    provider.prepare(KeyboardLocale::german());
    EXPECT_TRUE(inner->prepared.empty()) << "loaded on show";

    // Arming prepares only the most recent locale, German, and drops English.
    provider.arm();
    EXPECT_EQ(inner->prepared, std::vector<std::string> { "de" });
    // A second arm must not load the dictionary again.
    provider.arm();
    EXPECT_EQ(inner->prepared.size(), 1u) << "a second touch prepares again";

    // Once armed, prepare passes straight through and appends "fr".
    provider.prepare(KeyboardLocale::french());
    EXPECT_EQ(inner->prepared, (std::vector<std::string> { "de", "fr" }));
}

TEST(DeferredAutocompleteProvider, ArmedWithNothingAskedPreparesNothing)
{
    auto inner = std::make_shared<RecordingProvider>();
    DeferredAutocompleteProvider provider(inner);
    // Arming with no earlier prepare call has nothing to load.
    provider.arm();
    EXPECT_TRUE(inner->prepared.empty());
}

TEST(DeferredAutocompleteProvider, SuggestionsAndCorrectionsPassThroughBeforeAndAfterArming)
{
    auto inner = std::make_shared<RecordingProvider>();
    DeferredAutocompleteProvider provider(inner);
    // Queries are forwarded even before arming; only prepare is deferred.
    EXPECT_EQ(provider.suggestions("hel", KeyboardLocale::english()), std::vector<QString> { "hel!" });
    provider.arm();
    EXPECT_EQ(provider.autocorrection("teh", KeyboardLocale::english()), std::optional<QString>("TEH"));
    EXPECT_EQ(inner->asked, (std::vector<QString> { "hel", "teh" }));
}

} // namespace
} // namespace lumetta::osk
