/*
 * Exercises the text helpers that the writing features build on. changedPart finds the edited run
 * inside a suggestion, tokenize splits text into pieces that join back to the exact input, the
 * case functions map accented Latin letters, nextCodePoint steps through UTF-8, and tidySpaces
 * normalises whitespace.
 */
#include "backend/writing/text/TextTools.h"

#include <gtest/gtest.h>

namespace lumetta::text {
namespace {

TEST(ChangedPart, IsTheFirstRunOfChangedPiecesInTheSuggestion)
{
    struct Case {
        std::string original, suggestion, match;
    };
    // The match is always taken from the suggestion, never the original. For a removal it spans
    // the words on both sides of the gap, and identical texts give an empty match.
    const Case cases[] = {
        { "teh cat sat on teh mat", "the cat sat on the mat", "the" },
        { "i has a dog", "I have a dog", "I have" },
        { "hello world", "hello world.", "world." },
        { "I just really want it", "I want it", "I want" }, // removal: both sides of the gap
        { "Basically I want it", "I want it", "I" }, // removal at the start
        { "I want it now", "I want it", "it" }, // removal at the end
        { "same text", "same text", "" },
        { "a b c", "x a b c", "x" },
        { "Ich bin müde", "Ich bin sehr müde", "sehr" },
        { "I love pizza", "I ❤️ 🍕", "❤️ 🍕" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(changedPart(c.original, c.suggestion), c.match) << c.original << " → " << c.suggestion;
}

TEST(ChangedPart, IsAlwaysPartOfTheSuggestionEvenForLongRewrites)
{
    std::string original, suggestion;
    // The loop builds 800 words in which every word differs, which checks that a long, fully
    // changed rewrite still yields a non-empty match.
    for (int i = 0; i < 800; ++i) {
        original += "word" + std::to_string(i) + " ";
        suggestion += "other" + std::to_string(i) + " ";
    }
    const std::string match = changedPart(original, suggestion);
    EXPECT_FALSE(match.empty());
    // The match must occur verbatim in the suggestion, however long the input.
    EXPECT_NE(suggestion.find(match), std::string::npos);
}

TEST(Tokenize, KeepsLinksAddressesAndInnerPunctuationTogether)
{
    const auto tokens = tokenize("Mail me@example.com or see https://x.org/a, don’t e.g. 3.14 end.Next");
    std::vector<std::string> texts;
    // Space tokens are skipped, so the expected list holds only words, punctuation and
    // kept-together runs such as the address, the link and the number.
    for (const auto& t : tokens)
        if (t.kind != Token::Kind::space)
            texts.push_back(t.text);
    const std::vector<std::string> expected { "Mail", "me@example.com", "or", "see", "https://x.org/a,",
        "don’t", "e.g", ".", "3.14", "end", ".", "Next" };
    EXPECT_EQ(texts, expected);
    // Joining all tokens, spaces included, must reproduce the input byte for byte.
    EXPECT_EQ(join(tokens), "Mail me@example.com or see https://x.org/a, don’t e.g. 3.14 end.Next");
}

TEST(Case, MapsTheLatinLettersOfTheFiveLanguages)
{
    EXPECT_EQ(uppercase("ça été über año ação œuvre"), "ÇA ÉTÉ ÜBER AÑO AÇÃO ŒUVRE");
    EXPECT_EQ(lowercase("ÇA ÉTÉ ÜBER AÑO"), "ça été über año");
    EXPECT_EQ(capitalized("élan"), "Élan");
    EXPECT_EQ(capitalized("¿qué"), "¿Qué");
    EXPECT_EQ(uppercase("straße"), "STRAßE"); // no single upper-case ß
    EXPECT_EQ(withCaseOf("Hey", "hello"), "Hello");
    EXPECT_EQ(withCaseOf("ASAP", "as soon as possible"), "AS SOON AS POSSIBLE");
    EXPECT_EQ(withCaseOf("hey", "hello"), "hello");
}

// The loop ends only if nextCodePoint advances the offset on every call, even over malformed
// bytes. The count checks how many steps it takes.
TEST(Utf8, InvalidBytesNeverCrashAndCountOnce)
{
    const std::string bad = "a\xC3\xff\xE2\x82";
    std::size_t offset = 0;
    int count = 0;
    while (offset < bad.size()) {
        nextCodePoint(bad, offset);
        ++count;
    }
    EXPECT_EQ(count, 5);
    // Tokenising malformed input must still round-trip exactly through join.
    EXPECT_EQ(join(tokenize(bad)), bad);
}

// Runs of spaces and tabs collapse to one space and the ends are trimmed, but newlines survive
// with the spaces around them removed.
TEST(TidySpaces, CollapsesRunsAndTrimsButKeepsLines)
{
    EXPECT_EQ(tidySpaces("  a   b \t c  "), "a b c");
    EXPECT_EQ(tidySpaces("first  \n  second"), "first\nsecond");
}

} // namespace
} // namespace lumetta::text
