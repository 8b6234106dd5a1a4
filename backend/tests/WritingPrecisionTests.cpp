// Writing precision: right text comes back untouched by every feature, the kinds of slip people
// really make come back corrected, and rewrites keep what the text means.

#include "backend/tests/WritingFixtures.h"
#include "backend/writing/WritingAssistant.h"
#include "backend/writing/rewrites/RewriteCheck.h"
#include "backend/writing/text/ProtectedWords.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

using testing::parser;
using testing::speller;
using testing::unlimited;

WritingAssistant& assistant()
{
    static WritingAssistant instance(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    return instance;
}

std::string firstOf(
    WritingFeature feature, std::string_view text, WritingLanguage language = WritingLanguage::english)
{
    const auto suggestions = assistant().suggest(feature, language, text);
    return suggestions.empty() ? std::string(text) : suggestions.front().response;
}

// Right sentences with the things no dictionary knows, and known right constructions that look
// like slips: spelling and grammar leave each alone, and no rewrite changes a word of it that is
// not its feature's.
TEST(WritingPrecision, RightTextComesBackUnchanged)
{
    ASSERT_NE(parser(), nullptr);
    const char* right[] = {
        "We met Anjali and Tomasz at the station.",
        "The docs are at https://example.org/guide/setup_steps?lang=en now.",
        "Write to anna.k@example.com before Friday.",
        "Thanks @mariek, see #release-notes for the details.",
        "Call parse_config() before you read cfg.maxRetries.",
        "Run zpipe -d with the --verbose flag.",
        "The build needs libxslt and zlib installed.",
        "We ordered 3x4 tiles and 12kg of grout.",
        "If she were here, she would help us.",
        "I wish it were over already.",
        "The staff have left for the day.",
        "They worked hard, and they won.",
        "He drives fast and arrives late.",
        "I wonder whether it will rain tomorrow.",
        "Thanks for your help with the move.",
        "The stylesheet is precompiled at startup.",
        "There is one element per field of the record.",
        // Terms of computing prose one slip from a common word, and "write" as a noun.
        "There is one element per field of the struct.",
        "The pipe reads from stdin and writes to stdout.",
        "The array is allocated with calloc and freed later.",
        "Allow file write only within the subtree.",
        // Singular nouns an -s would make wrong, "than" after a comparison, a plural the
        // dictionary lacks.
        "The results are written to standard output.",
        "Handlers should not allocate memory while parsing.",
        "Set handler for comment tags.",
        "The new parser is more robust in this respect than the old one.",
        "The talk is on 12 March at noon.",
        "Pass the globals to the worker.",
        // A noun or adjective of a real-word pair where no verb goes.
        "Friends lent tools, gave advice and were kind.",
        "The effect was small, but the loose wire was fixed.",
        // An -ing form before its noun takes no -s.
        "To use it, the main parsing loop of a program must allow it.",
        // Singular subjects joined by "or" take a singular verb.
        "If other options are given, no encryption or decryption is performed.",
    };
    for (const char* text : right) {
        for (const auto feature : { WritingFeature::spelling, WritingFeature::grammar }) {
            const auto suggestions = assistant().suggest(feature, WritingLanguage::english, text);
            // A closing mark is the only change grammar may offer a right sentence that lacks one.
            EXPECT_TRUE(suggestions.empty())
                << featureIdentifier(feature) << ": " << text << " -> " << suggestions.front().response;
        }
        // Rewrites start from the text as typed, so no grammar slip spreads into them.
        for (const auto feature :
            { WritingFeature::formal, WritingFeature::friendly, WritingFeature::shorter })
            for (const auto& suggestion : assistant().suggest(feature, WritingLanguage::english, text))
                EXPECT_EQ(suggestion.response.find("you're"), std::string::npos) << suggestion.response;
    }
}

// The word-level pieces the features must not touch, and the prose around them they still read.
TEST(WritingPrecision, ProtectedWordsAreTheLinksAddressesCodeAndNames)
{
    const auto flags = [](std::string_view value) {
        const auto tokens = text::tokenize(value);
        const auto protectedFlags = text::protectedTokens(tokens);
        std::string out;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].kind == text::Token::Kind::word && protectedFlags[i])
                out += (out.empty() ? "" : " ") + tokens[i].text;
        return out;
    };
    // Links, addresses, handles and tags are single tokens already (TextTools.h); code is words.
    EXPECT_EQ(flags("call getValue() in utils.cpp"), "getValue utils.cpp");
    EXPECT_EQ(flags("set max_retries or run make --jobs"), "max retries jobs");
    EXPECT_EQ(flags("I came home.Then I slept"), "");
    EXPECT_EQ(flags("E.g. this one, at 5pm"), "5pm");
    const auto tokens = text::tokenize("Yes. Anna met Bob");
    EXPECT_FALSE(text::isNameInSentence(tokens, 3)); // opens its sentence
    EXPECT_TRUE(text::isNameInSentence(tokens, 7));
    // The slip beside a link is still fixed; the link is not.
    EXPECT_EQ(firstOf(WritingFeature::spelling, "The guide at https://ex.org/setpu is helpfull."),
        "The guide at https://ex.org/setpu is helpful.");
}

// A slip to a neighbouring key, a missing or doubled letter or a swap beats a change to the
// word's skeleton, however common that word is; fixed run-togethers split.
TEST(WritingPrecision, SpellingPrefersTheNearWord)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Wich one is yours?", "Which one is yours?" },
        { "I have alot of work.", "I have a lot of work." },
        { "It was a good yeer.", "It was a good year." },
        { "My colleage is here.", "My colleague is here." },
        { "I left my jaket there.", "I left my jacket there." },
        { "They love eachother.", "They love each other." },
        { "She came eventhough she was tired.", "She came even though she was tired." },
        { "It was cheap, infact it was free.", "It was cheap, in fact it was free." },
        { "I need a new keybaord.", "I need a new keyboard." },
    };
    for (const auto& [typed, meant] : cases)
        EXPECT_EQ(firstOf(WritingFeature::spelling, typed), meant) << typed;
}

// A capitalised unknown word inside a sentence is a name, unless it is a common word written with
// a capital, two letters swapped; a name near a lower-case word stays a name.
TEST(WritingPrecision, ASwappedWeekdayOrMonthIsNoName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "See you on Satruday.", "See you on Saturday." },
        { "The course starts in Febraury.", "The course starts in February." },
        { "We met Anjali and Marica there.", "We met Anjali and Marica there." },
        { "Ask Tomasz on Monday.", "Ask Tomasz on Monday." },
    };
    for (const auto& [typed, meant] : cases) {
        EXPECT_EQ(firstOf(WritingFeature::spelling, typed), meant) << typed;
        EXPECT_EQ(firstOf(WritingFeature::grammar, typed), meant) << typed;
    }
}

// Real words in the wrong place and the grammar people get wrong, each fixed only with the
// parser's agreement.
TEST(WritingPrecision, GrammarFixesRealWordSlipsAndCommonMistakes)
{
    ASSERT_NE(parser(), nullptr);
    const std::pair<const char*, const char*> cases[] = {
        { "I have a grate idea.", "I have a great idea." },
        { "I am so exited about the trip.", "I am so excited about the trip." },
        { "Thanks for you're help.", "Thanks for your help." },
        { "This phone is cheaper then the old one.", "This phone is cheaper than the old one." },
        { "I seen it yesterday.", "I saw it yesterday." },
        { "This are mine.", "These are mine." },
        { "Do he know?", "Does he know?" },
        { "This books are old.", "These books are old." },
        { "He doesn't have no time.", "He doesn't have any time." },
        { "He is more taller than me.", "He is taller than me." },
        { "She has wrote a letter.", "She has written a letter." },
        { "My shoes is wet.", "My shoes are wet." },
        { "They was late.", "They were late." },
        // "do" takes the base form: after the subject of its question, and after its negation.
        { "Does it takes long?", "Does it take long?" },
        { "Did they watches the game?", "Did they watch the game?" },
        { "Why does she tries so hard?", "Why does she try so hard?" },
        { "She doesn't needs help.", "She doesn't need help." },
        { "We didn't misses the bus.", "We didn't miss the bus." },
        { "I advice you to wait.", "I advise you to wait." },
        // "did" takes the base form of a past too; "the most" no second superlative.
        { "Did you finished the report?", "Did you finish the report?" },
        { "Did they went home early?", "Did they go home early?" },
        { "We didn't stopped at the station.", "We didn't stop at the station." },
        { "It was the most biggest storm in years.", "It was the biggest storm in years." },
        { "The trip took longer then we planned.", "The trip took longer than we planned." },
        { "She earns more then her brother.", "She earns more than her brother." },
    };
    for (const auto& [typed, meant] : cases)
        EXPECT_EQ(firstOf(WritingFeature::grammar, typed), meant) << typed;
    // Words in -s after "do" that are no verb, and a subject that is a phrase.
    for (const char* right : { "Does he always win?", "Do you guys want pizza?", "Does it matter?",
             "He doesn't mind.", "Did she perhaps forget?", "Does this work?", "Did he need help?",
             "She is the most honest person here.", "We will know more then.",
             "Things were simpler then, and slower." })
        EXPECT_EQ(firstOf(WritingFeature::grammar, right), right) << right;
}

// The checks every rewrite passes, the model's answers included.
TEST(WritingPrecision, RewriteCheckKeepsNamesNumbersAndNegations)
{
    using enum WritingFeature;
    const auto english = WritingLanguage::english;
    const std::string source = "Tell Anna I can't come at 5 pm.";
    EXPECT_FALSE(rewriteProblem("Tell Anna I cannot come at 5 pm.", source, formal, english));
    EXPECT_TRUE(rewriteProblem("Tell her I cannot come at 5 pm.", source, formal, english));
    EXPECT_TRUE(rewriteProblem("Tell Anna I cannot come at 6 pm.", source, formal, english));
    EXPECT_TRUE(rewriteProblem("Tell Anna I can come at 5 pm.", source, formal, english));
    EXPECT_TRUE(rewriteProblem("Tell Anna I can't come at 5 pm.\nKind regards.", source, formal, english));
    EXPECT_TRUE(rewriteProblem("Tell Anna I can't come at 5 pm!", source, friendly, english));
    EXPECT_TRUE(rewriteProblem(source, source, shorter, english));
    // German writes every noun with a capital: they are no names to keep.
    EXPECT_FALSE(rewriteProblem(
        "Danke für die Nachricht!", "Vielen Dank für die Nachricht.", friendly, WritingLanguage::deutsch));
    EXPECT_TRUE(soundsNegative("The parcel arrived damaged."));
    EXPECT_FALSE(soundsNegative("Thanks for the lovely dinner."));
}

// German writes every noun with a capital, so a capital cannot tell a name there: a name the
// English dictionary knows, or one whose nearest word is such a name far off, stays as typed,
// while a noun one slip away is still corrected beside it.
TEST(WritingPrecision, GermanNamesStayNamesAndNounsBesideThemAreFixed)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Marta und Ingrid wohnen jetzt in Hamburg.", "Marta und Ingrid wohnen jetzt in Hamburg." },
        { "Wir haben Greta gestern im Park getroffen.", "Wir haben Greta gestern im Park getroffen." },
        { "Am Samstag haben Helga und Sven zusammen gekocht.",
            "Am Samstag haben Helga und Sven zusammen gekocht." },
        { "Wir treffen uns am Dienstga im Café.", "Wir treffen uns am Dienstag im Café." },
        { "Marta sagt, das Fenstre ist offen.", "Marta sagt, das Fenster ist offen." },
    };
    for (const auto& [typed, meant] : cases) {
        EXPECT_EQ(firstOf(WritingFeature::spelling, typed, WritingLanguage::deutsch), meant) << typed;
        EXPECT_EQ(firstOf(WritingFeature::grammar, typed, WritingLanguage::deutsch), meant) << typed;
    }
}

// A three-letter word is corrected only for a neighbouring key, a swap or a left-out or doubled
// letter: one changed vowel away lie several words, and lower-case tool names ("the nix store").
TEST(WritingPrecision, ThreeLetterWordsNeedASureSlip)
{
    EXPECT_EQ(firstOf(WritingFeature::spelling, "We use the tup tool and the nix store."),
        "We use the tup tool and the nix store.");
    EXPECT_EQ(firstOf(WritingFeature::spelling, "I saw teh dog adn the cat."), "I saw the dog and the cat.");
}

} // namespace
} // namespace lumetta
