/*
 * Joins a short French word to the vowel-initial word after it with an apostrophe. It walks the
 * token list from text::tokenize, merges each matching word–space–word triple into one token in
 * place, and rejoins the tokens at the end.
 */
#include "backend/writing/grammar/Elision.h"

#include "backend/writing/text/RuleTokens.h"

#include <array>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

bool opensWithVowel(std::string_view word)
{
    static constexpr std::array vowels { "a"sv, "e"sv, "i"sv, "o"sv, "u"sv, "é"sv, "è"sv, "ê"sv, "à"sv, "â"sv,
        "î"sv, "ô"sv, "û"sv };
    const std::string lower = text::lowercase(word.substr(0, std::min<std::size_t>(word.size(), 2)));
    return std::ranges::any_of(vowels, [&](std::string_view v) { return lower.starts_with(v); });
}

} // namespace

std::string fixFrenchElision(std::string_view input)
{
    static constexpr std::array elided { "je"sv, "me"sv, "te"sv, "se"sv, "le"sv, "la"sv, "ne"sv, "de"sv,
        "que"sv, "jusque"sv, "lorsque"sv, "puisque"sv };
    static constexpr std::array fullBefore { "oui"sv, "onze"sv, "onzième"sv, "ouate"sv, "ouistiti"sv,
        "uhlan"sv };
    auto tokens = text::tokenize(input);
    // Each match needs a word, an inline space and another word. After a merge the index still
    // advances, so the merged token is never tried again as a first word.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word)
            continue;
        const std::string word = normalized(tokens[i].text);
        const std::string next = normalized(tokens[i + 2].text);
        // Skips a next word that starts with a digit, a first word typed in all capitals, and the
        // words that keep the full form ("le onze").
        if (startsWithDigit(next) || text::isAllUpper(tokens[i].text) || contains(fullBefore, next))
            continue;
        std::string shortened;
        // "y" elides "je" or "que" ("je y" -> "j'y") but never the articles "le" or "la".
        if (contains(elided, word) && (opensWithVowel(next) || (next == "y" && word != "le" && word != "la")))
            shortened = tokens[i].text.substr(0, tokens[i].text.size() - 1) + "'";
        else if (word == "ce" && (next == "est" || next == "était" || next == "étaient"))
            shortened = tokens[i].text.substr(0, 1) + "'";
        else if (word == "si" && (next == "il" || next == "ils"))
            shortened = tokens[i].text.substr(0, 1) + "'";
        if (shortened.empty())
            continue;
        // "je", " ", "ai" become one token "j'ai": the space and the second word are erased.
        tokens[i].text = shortened + tokens[i + 2].text;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
            tokens.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return text::join(tokens);
}

} // namespace lumetta::rules
