#include "backend/writing/WritingRules.h"
#include "backend/writing/languages/LanguageRules.h"
#include "backend/writing/spelling/EnglishCandidates.h"
#include "backend/writing/spelling/SpellChecker.h"
#include "backend/writing/text/ProtectedWords.h"
#include "backend/writing/text/RuleTokens.h"

#include <chrono>
#include <optional>

namespace lumetta::rules {

using namespace detail;

namespace {

struct Misspelling {
    std::size_t token;
    std::vector<std::string> candidates;
};

// The misspelled words of `tokens` with their candidates. Bounded per request: hunspell's suggest
// costs up to a few hundred milliseconds per word in the larger dictionaries.
std::vector<Misspelling> findMisspellings(
    const std::vector<Token>& tokens, WritingLanguage language, SpellChecker& speller)
{
    constexpr std::size_t maximumCorrections = 16;
    constexpr auto budget = std::chrono::milliseconds(600);
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::vector<Misspelling> found;
    // German writes every noun with a capital, so only there a capital inside a sentence is no name.
    const auto untouchable = text::protectedTokens(tokens);
    for (std::size_t index = 0; index < tokens.size() && found.size() < maximumCorrections; ++index) {
        const Token& token = tokens[index];
        if (token.kind != Kind::word || untouchable[index] || hasDigit(token.text)
            || text::isAllUpper(token.text))
            continue;
        if (language != WritingLanguage::deutsch && text::isNameInSentence(tokens, index)) {
            if (std::chrono::steady_clock::now() <= deadline)
                if (auto fix = speller.capitalSlip(language, token.text); !fix.empty())
                    found.push_back({ index, { std::move(fix) } });
            continue;
        }
        std::string word = token.text;
        for (std::size_t at; (at = word.find("\u2019")) != std::string::npos;)
            word.replace(at, 3, "'");
        std::size_t length = 0;
        for (std::size_t i = 0; i < word.size(); ++length)
            text::nextCodePoint(word, i);
        // Longer runs of letters are no words, and make hunspell's suggest very slow.
        if (length < 2 || length > 50 || speller.isCorrect(language, word))
            continue;
        if (language == WritingLanguage::english && english::isChatWord(text::lowercase(word)))
            continue;
        if (word.find('-') != std::string::npos) {
            std::string spaced = word;
            std::ranges::replace(spaced, '-', ' ');
            const auto parts = split(spaced);
            if (std::ranges::all_of(
                    parts, [&](const std::string& part) { return speller.isCorrect(language, part); }))
                continue;
        }
        if (std::chrono::steady_clock::now() > deadline)
            break;
        const bool nounMeant = language == WritingLanguage::deutsch && text::isNameInSentence(tokens, index);
        auto candidates = speller.corrections(language, word, nounMeant);
        // Names are not corrected, and one name is never traded for another ("Lukas und Greta" is
        // no "Luke und Grete"): where a capital cannot tell a name (a sentence's start, German).
        if (!candidates.empty()
            && speller.readsAsName(language, token.text, text::withCaseOf(token.text, candidates.front())))
            continue;
        // A split into pieces is only a fix when the pieces spell the word ("alot" → "a lot").
        std::erase_if(candidates, [&](const std::string& candidate) {
            if (candidate.find_first_of(" -") == std::string::npos
                || word.find_first_of(" -") != std::string::npos)
                return false;
            std::string joined = candidate;
            std::erase_if(joined, [](char c) { return c == ' ' || c == '-'; });
            return normalized(joined) != normalized(word);
        });
        if (!candidates.empty())
            found.push_back({ index, std::move(candidates) });
    }
    return found;
}

// The text with every misspelling replaced; `alternative` picks the first one's candidate.
std::optional<std::string> corrected(
    std::vector<Token> tokens, const std::vector<Misspelling>& misspellings, std::size_t alternative)
{
    if (misspellings.empty() || alternative >= misspellings.front().candidates.size())
        return std::nullopt;
    for (std::size_t i = 0; i < misspellings.size(); ++i) {
        const Misspelling& m = misspellings[i];
        Token& token = tokens[m.token];
        std::string replacement = text::withCaseOf(token.text, m.candidates[i == 0 ? alternative : 0]);
        if (token.text.find("\u2019") != std::string::npos)
            for (std::size_t at; (at = replacement.find('\'')) != std::string::npos;)
                replacement.replace(at, 1, "\u2019");
        token.text = std::move(replacement);
    }
    return text::join(tokens);
}

// `input` with the words typed in two pieces joined: each piece is a word, so the spell checker
// alone would never see them.
std::string joinedSplitWords(std::string_view input, WritingLanguage language)
{
    const auto table = languageRules(language).splitWords;
    return table.empty() ? std::string(input) : applyPhrases(input, table);
}

} // namespace

std::string fixSpelling(std::string_view input, WritingLanguage language, SpellChecker& speller)
{
    const std::string joined = joinedSplitWords(input, language);
    const auto tokens = text::tokenize(joined);
    return corrected(tokens, findMisspellings(tokens, language, speller), 0).value_or(joined);
}

std::vector<std::string> spellingAlternatives(
    std::string_view input, WritingLanguage language, SpellChecker& speller)
{
    const std::string joined = joinedSplitWords(input, language);
    const auto tokens = text::tokenize(joined);
    const auto misspellings = findMisspellings(tokens, language, speller);
    std::vector<std::string> candidates;
    for (std::size_t alternative = 0; alternative < 3; ++alternative)
        if (auto text = corrected(tokens, misspellings, alternative))
            candidates.push_back(std::move(*text));
    if (candidates.empty())
        candidates.push_back(joined); // dropped below when nothing was joined either
    return distinctAlternatives(input, std::move(candidates));
}

} // namespace lumetta::rules
