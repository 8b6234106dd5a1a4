/*
 * Checks English grammar correction. It first tests the LinkParser's count of unlinked words
 * (nulls) and its refusal to score empty or over-long text, then the suggestions WritingAssistant
 * builds on that parser and on the shared speller from the writing fixtures. Most tests stop at
 * once when parser() is null. The cases cover whole sentences, rewrites that must start from the
 * corrected text, long sentences split into clauses at "," ";" ":", and what a missing parser or a
 * tiny parse budget leaves: the safe fixes only, or nothing. Several tests set the parse budget to
 * unlimited, so their outcome does not depend on parsing speed.
 */
#include "backend/tests/WritingFixtures.h"
#include "backend/writing/WritingAssistant.h"
#include "backend/writing/WritingRules.h"
#include "backend/writing/grammar/EnglishGrammar.h"
#include "backend/writing/grammar/LinkParser.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

using testing::parser;
using testing::speller;
using testing::unlimited;

TEST(LinkParser, CountsTheWordsAnUngrammaticalSentenceLeavesUnlinked)
{
    ASSERT_NE(parser(), nullptr) << "link-grammar's English dictionary is missing (scripts/setup)";
    // One wrong verb form leaves one word unlinked, while the right sentence links every word.
    const auto wrong = parser()->score("She have two brothers.");
    const auto right = parser()->score("She has two brothers.");
    ASSERT_TRUE(wrong && right);
    EXPECT_EQ(wrong->nulls, 1);
    EXPECT_EQ(right->nulls, 0);
    // Too long for a request's budget: no score rather than a slow one.
    std::string longSentence;
    // i runs from 0 to maximumWords inclusive, adding maximumWords + 1 words: one more than the
    // parser takes, so score returns nothing.
    for (int i = 0; i <= LinkParser::maximumWords; ++i)
        longSentence += "word ";
    EXPECT_FALSE(parser()->score(longSentence));
    // Empty and whitespace-only input get no score either.
    for (const char* empty : { "", " ", "\n", " \n " })
        EXPECT_FALSE(parser()->score(empty));
}

// Slips people make in English, and the sentence they meant. Each comes back first; right
// sentences (and the real words in them) come back with no suggestion.
TEST(EnglishGrammar, TheParserChoosesTheCorrection)
{
    ASSERT_NE(parser(), nullptr);
    const std::pair<std::string, std::string> cases[] = {
        { "He dont eat meat", "He doesn't eat meat." },
        { "We was at home", "We were at home." },
        { "He have a car", "He has a car." },
        { "She ate a egg", "She ate an egg." },
        { "The cat licked it's paw", "The cat licked its paw." },
        { "Your welcome to join", "You're welcome to join." },
        { "I have a grate idea.", "I have a great idea." },
        { "She is taller then me.", "She is taller than me." },
        { "He can sings very well.", "He can sing very well." },
        { "I have went there before.", "I have gone there before." },
        { "There going to the beach.", "They're going to the beach." },
        { "im happy to help.", "I'm happy to help." },
        { "The informations are wrong.", "The information is wrong." },
        { "It's to hot outside.", "It's too hot outside." },
        { "Me and him went to the game.", "He and I went to the game." },
        { "Does she knows?", "Does she know?" },
        { "Her and me were late.", "She and I were late." },
        { "The bus was full, we walked home.", "The bus was full; we walked home." },
        { "I was tired, I went to bed early.", "I was tired; I went to bed early." },
    };
    // No options are given here, so the assistant's default parse budget applies.
    WritingAssistant assistant(speller(), nullptr, parser());
    for (const auto& [input, meant] : cases) {
        const auto suggestions = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, input);
        // Each input must give its meant sentence first. The nested loops then compare every pair
        // of suggestions, so no text may appear twice for one input.
        ASSERT_FALSE(suggestions.empty()) << input;
        EXPECT_EQ(suggestions.front().response, meant) << input;
        for (std::size_t i = 0; i < suggestions.size(); ++i)
            for (std::size_t j = i + 1; j < suggestions.size(); ++j)
                EXPECT_NE(suggestions[i].response, suggestions[j].response) << input;
    }
    // Right sentences must come back with no suggestion at all. These include near-homophones such
    // as "too", "their" and "then", clauses joined by commas, and a quoted clause.
    for (const std::string right : { "She has two brothers.", "I have to go to the bank too.",
             "Their house is near the river.", "Then we went to the cinema.", "You're welcome to join us.",
             "If it rains, we stay at home.", "When the bus came, we got on.", "He asked me and her to stay.",
             "It was late, and we were tired.", "Yes, I know.", "\"I know,\" she said." })
        EXPECT_EQ(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, right).size(), 0u)
            << right;
}

TEST(EnglishGrammar, WithoutAParserOnlyTheSafeFixesApply)
{
    // With only a speller, "dont" becomes "don't", whereas the previous test turns the same slip
    // into "doesn't" with the parser. "a egg" still becomes "an egg", and a final period is added.
    WritingAssistant assistant(speller());
    const auto suggestions
        = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, "He dont eat a egg");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().response, "He don't eat an egg.");
}

// Rewrites fix the grammar first and never leave the text parsing worse: "you're message" is
// an error to fix, not a contraction to expand.
TEST(EnglishRewrites, StartFromTheCorrectedText)
{
    ASSERT_NE(parser(), nullptr);
    WritingAssistant assistant(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    // "you're" before a noun is corrected to "your" before the formal rewrite, which also turns
    // "thanks for" into "Thank you for".
    const auto formal
        = assistant.suggest(WritingFeature::formal, WritingLanguage::english, "thanks for you're message");
    ASSERT_FALSE(formal.empty());
    EXPECT_EQ(formal.front().response, "Thank you for your message.");
    for (const WritingFeature feature : { WritingFeature::formal, WritingFeature::friendly,
             WritingFeature::shorter, WritingFeature::emojify }) {
        for (const std::string input :
            { "thanks for you're message", "He dont know if we was late, to be honest." }) {
            // Every suggestion of each rewrite feature for both inputs must not expand "you're"
            // into "you are". It must also parse no worse than the input as
            // rules::correctedForRewriting corrects it with the same speller, parser and unlimited
            // budget.
            for (const auto& suggestion : assistant.suggest(feature, WritingLanguage::english, input)) {
                EXPECT_EQ(suggestion.response.find("you are message"), std::string::npos)
                    << suggestion.response;
                EXPECT_TRUE(english::parsesNoWorse(suggestion.response,
                    rules::correctedForRewriting(
                        input, WritingLanguage::english, speller(), parser(), unlimited),
                    parser()))
                    << featureIdentifier(feature) << ": " << suggestion.response;
            }
        }
    }
}

// Sentences longer than the parser takes are parsed a clause at a time (a clause ends at "," ";"
// ":").

struct LongSentence {
    // Label for the case, printed through PrintTo.
    std::string shows;
    std::string typed;
    std::string meant; // the typed text when it is right as it is
};

// gtest uses a matching PrintTo when printing a parameter, so failures name the case by its label
// instead of dumping the strings.
void PrintTo(const LongSentence& c, std::ostream* out)
{
    *out << c.shows;
}

class LongEnglishSentences : public ::testing::TestWithParam<LongSentence> { };

// A wrong sentence comes back with exactly its fix, first; a right one with no suggestion, and
// its fix is right too.
TEST_P(LongEnglishSentences, GetExactlyTheirFixAndNothingElse)
{
    ASSERT_NE(parser(), nullptr);
    const auto& [shows, typed, meant] = GetParam();
    // An unlimited budget lets every clause be parsed, so the outcome does not hang on timing.
    WritingAssistant assistant(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    const auto suggestions = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, typed);
    // When typed equals meant, the sentence is right and must get no suggestion. The streamed
    // message is evaluated only when the expectation fails, which means the list is non-empty, so
    // front() is never reached on an empty list.
    if (typed == meant) {
        EXPECT_TRUE(suggestions.empty()) << suggestions.front().response;
        return;
    }
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().response, meant);
    // The fix itself must draw no suggestion, so correcting it a second time changes nothing.
    EXPECT_TRUE(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, meant).empty());
}

// Builds a case whose typed text is already right, with typed and meant the same string.
LongSentence right(std::string shows, std::string text)
{
    return { std::move(shows), text, text };
}

// The right cases name in their labels the wrong form a clause read alone would prefer. The wrong
// cases put the error after a semicolon or colon, in the last of several clauses, beside a clause
// too long to parse, or in each sentence of a two-sentence message.
INSTANTIATE_TEST_SUITE_P(Grammar, LongEnglishSentences,
    ::testing::Values(
        // Right as typed: a clause read alone parses better with a wrong form.
        right("a subject ahead of a late clause (not \"it am late\")",
            "Sorry, I know it is late, but the man who fixed our washing machine last month came back "
            "today with the wrong part, and he doesn't know when the right one will arrive."),
        right("a clause without its subject (not \"driven\")",
            "I left work early on Friday, drove to the coast with my sister, and we found a small hotel by "
            "the sea, but the rooms were tiny."),
        right("a plural between clauses (not \"boxes is\")",
            "We moved into the new flat last week, the boxes are still everywhere, and the kitchen is a "
            "mess; "
            "the neighbors upstairs have two loud dogs."),
        right("a plural in a reported clause (not \"parts has\")",
            "I talked to the manager this morning about the broken heater in our office, and she told me "
            "that the new parts have not arrived yet, so we will have to wait."),
        right("\"and then\" opening a clause (not \"and than\")",
            "After the meeting we walked to the station together, talked about the project for a while, and "
            "then my colleague said that he doesn't like the new plan."),
        right("\"and still\" opening a clause (not \"stills\")",
            "We left the house early to avoid the traffic, stopped for breakfast in a small town on the way, "
            "and still arrived at the airport with almost two hours to spare."),
        right("\"he has\" after a semicolon",
            "If you need anything while we are away, just call my brother; he has a spare key and lives "
            "around the corner."),
        right("agreement in late clauses (not \"food were\", \"kids was\")",
            "We had dinner at the new place on the corner with my parents last night, the food was "
            "delicious, but the kids were too tired to stay for dessert."),
        right("a comparison in a late clause (not \"higher then\")",
            "She sold the old car last week after a long search for a buyer, and the price was higher than "
            "she hoped, so she is happy."),
        right("British spellings",
            "Our neighbours cancelled the party, and we realised that the centre of "
            "town was closed for the parade."),
        // Wrong in a late clause: reached and fixed.
        LongSentence { "an error after a semicolon and a comma",
            "It rained all day, so we stayed inside and played cards with the kids; by the evening everyone "
            "was bored, and my brother were asleep on the sofa.",
            "It rained all day, so we stayed inside and played cards with the kids; by the evening everyone "
            "was bored, and my brother was asleep on the sofa." },
        LongSentence { "an error after a colon",
            "The museum was closed on Monday, we went to the park instead; the kids loved it: they has asked "
            "to go back every weekend since then.",
            "The museum was closed on Monday, we went to the park instead; the kids loved it: they have "
            "asked "
            "to go back every weekend since then." },
        LongSentence { "an error in the last of four clauses",
            "I waited for the bus for twenty minutes, it never came; I walked home in the rain, and now my "
            "shoes is completely wet.",
            "I waited for the bus for twenty minutes, it never came; I walked home in the rain, and now my "
            "shoes are completely wet." },
        LongSentence { "an error in the last of five short clauses",
            "Hi Sam, the keys are under the mat; the dog has eaten, the plants are watered: the cat were "
            "fed at six.",
            "Hi Sam, the keys are under the mat; the dog has eaten, the plants are watered: the cat was "
            "fed at six." },
        LongSentence { "an error in the last clause, after one too long to parse",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box were empty.",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box was empty." },
        LongSentence { "errors in the first and the last clause, with one too long to parse between",
            "My brother have a new job, and he says the office that his company moved into at the start of "
            "the year is close to the river and the station, but his boss were rude to him.",
            "My brother has a new job, and he says the office that his company moved into at the start of "
            "the year is close to the river and the station, but his boss was rude to him." },
        LongSentence { "each long sentence of a message",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box were empty. My brother have a new job, and he "
            "says the office that his company moved into at the start of the year is close to the river.",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box was empty. My brother has a new job, and he "
            "says the office that his company moved into at the start of the year is close to the river." }));

// Out of budget before any parse, the text keeps its safe fixes and nothing is half-corrected.
TEST(EnglishGrammar, ATinyBudgetLeavesTheTextAsTyped)
{
    ASSERT_NE(parser(), nullptr);
    // A budget of one microsecond runs out before any parse can finish.
    WritingAssistant assistant(
        speller(), nullptr, parser(), { .grammarParseBudget = std::chrono::microseconds(1) });
    const std::string typed
        = "My brother have a new job, and he says the office that his company moved into at "
          "the start of the year is close to the river and the station, but his boss were "
          "rude to him.";
    // The long sentence's errors ("have", "were") are left as typed, with no suggestion at all
    // rather than a partly fixed text. The short input still gets the same parser-free fixes as
    // when there is no parser.
    EXPECT_TRUE(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, typed).empty());
    const auto safe
        = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, "He dont have a egg");
    ASSERT_FALSE(safe.empty());
    EXPECT_EQ(safe.front().response, "He don't have an egg.");
}

// "I" is never made a verb; "meat" becomes "meet" or stays.
TEST(EnglishGrammar, LeavesPronounsAndBritishSpellingsAlone)
{
    ASSERT_NE(parser(), nullptr);
    WritingAssistant assistant(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    // An empty list passes as well; the only allowed suggestion is the sentence with "meet".
    const auto meat = assistant.suggest(
        WritingFeature::grammar, WritingLanguage::english, "I will meat you at the station.");
    for (const auto& suggestion : meat)
        EXPECT_EQ(suggestion.response, "I will meet you at the station.");
    // Each British spelling must draw no suggestion from either the grammar or the spelling
    // feature.
    for (const std::string british :
        { "The neighbours cancelled the trip.", "We realised our favourite colour is grey.",
            "The theatre is in the centre of town.", "He is travelling to see his family." })
        for (const WritingFeature feature : { WritingFeature::grammar, WritingFeature::spelling })
            EXPECT_TRUE(assistant.suggest(feature, WritingLanguage::english, british).empty())
                << featureIdentifier(feature) << ": " << british;
}

} // namespace
} // namespace lumetta
