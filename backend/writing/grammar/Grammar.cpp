/*
 * Corrections shared by every language, plus the assembly of suggestions. fixGrammar fixes the
 * spacing at punctuation, removes doubled words, sets capitals and may close the last sentence.
 * applyPhrases replaces or deletes listed word phrases. grammarAlternatives runs fixGrammar first,
 * then either the English parser-backed alternatives or the agreement rules that agreed chains for
 * other languages, and passes the results through distinctAlternatives. correctedForRewriting
 * takes the same route without the closing step and returns a single text.
 */
#include "backend/writing/WritingRules.h"
#include "backend/writing/grammar/AgreementRules.h"
#include "backend/writing/grammar/ArticleGender.h"
#include "backend/writing/grammar/Elision.h"
#include "backend/writing/grammar/EnglishGrammar.h"
#include "backend/writing/grammar/FusedArticles.h"
#include "backend/writing/grammar/NounAgreement.h"
#include "backend/writing/grammar/PredicateAgreement.h"
#include "backend/writing/grammar/Questions.h"
#include "backend/writing/spelling/SpellChecker.h"
#include "backend/writing/text/ProtectedWords.h"
#include "backend/writing/text/RuleTokens.h"

#include <array>

namespace lumetta::rules {

using namespace detail;

namespace {

// An ellipsis with a space on both sides ("100 k, 200 k ... 900 k") stands for words left out
// between two others, not for a trailing-off: its spaces are the writer's. Its length in tokens,
// or 0.
std::size_t freeStandingEllipsis(const std::vector<Token>& tokens, std::size_t i)
{
    std::size_t run = 0;
    if (isMark(tokens[i], "\u2026"))
        run = 1;
    else if (i + 2 < tokens.size() && isMark(tokens[i], ".") && isMark(tokens[i + 1], ".")
        && isMark(tokens[i + 2], "."))
        run = 3;
    // Spaced means an inline space before the run and, after it, an inline space and then a word.
    // "200 k ... 900 k" qualifies; "wait..." does not, nor does a run at the very start of the
    // text.
    const bool spaced = run > 0 && i > 0 && isInlineSpace(tokens[i - 1]) && i + run + 1 < tokens.size()
        && isInlineSpace(tokens[i + run]) && tokens[i + run + 1].kind == Kind::word;
    return spaced ? run : 0;
}

} // namespace

// At each word, every phrase in `table` is tried and the longest match wins, the first listed on a
// tie. The phrase's words must be word tokens separated by exactly one inline-space token and
// equal after normalization. A non-empty `to` replaces the match in the first word's case; an
// empty one deletes it.
std::string applyPhrases(std::string_view input, std::span<const Phrase> table)
{
    struct Compiled {
        std::vector<std::string> words;
        std::string_view to;
    };
    std::vector<Compiled> phrases;
    phrases.reserve(table.size());
    for (const auto& phrase : table)
        phrases.push_back({ split(phrase.from), phrase.to });

    const auto tokens = text::tokenize(input);
    std::vector<std::string> norms(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Kind::word)
            norms[i] = normalized(tokens[i].text);

    std::vector<Token> out;
    out.reserve(tokens.size());
    bool capitalizeNext = false;
    for (std::size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        if (token.kind != Kind::word) {
            out.push_back(token);
            ++i;
            continue;
        }
        const Compiled* best = nullptr;
        std::size_t bestEnd = i;
        for (const auto& phrase : phrases) {
            std::size_t pos = i;
            bool matched = true;
            for (std::size_t k = 0; k < phrase.words.size() && matched; ++k) {
                if (k > 0) {
                    matched = pos < tokens.size() && isInlineSpace(tokens[pos]);
                    ++pos;
                }
                matched = matched && pos < tokens.size() && tokens[pos].kind == Kind::word
                    && norms[pos] == phrase.words[k];
                ++pos;
            }
            if (matched && (!best || phrase.words.size() > best->words.size())) {
                best = &phrase;
                bestEnd = pos;
            }
        }
        if (!best) {
            Token copy = token;
            // A capital owed by a deleted sentence opener goes only to a word that begins with a
            // letter. Either way the debt ends at this word.
            if (capitalizeNext && text::isLetter([&] {
                    std::size_t o = 0;
                    return text::nextCodePoint(copy.text, o);
                }()))
                copy.text = text::capitalized(copy.text);
            capitalizeNext = false;
            out.push_back(std::move(copy));
            ++i;
            continue;
        }
        if (!best->to.empty()) {
            std::string replacement = text::withCaseOf(token.text, best->to);
            if (capitalizeNext)
                replacement = text::capitalized(replacement);
            capitalizeNext = false;
            out.push_back({ Kind::word, std::move(replacement) });
            i = bestEnd;
            continue;
        }
        // Removal: the phrase goes with a comma right after it and one space.
        capitalizeNext = capitalizeNext || text::startsUpper(token.text);
        i = bestEnd;
        if (i < tokens.size() && isMark(tokens[i], ","))
            ++i;
        // If the output does not already end in a space, the space after the phrase is skipped, so
        // nothing is doubled or left at the start. At a clause end the space and comma before the
        // phrase go instead: "tired, in fact." becomes "tired.".
        if (i < tokens.size() && isInlineSpace(tokens[i]) && (out.empty() || !isInlineSpace(out.back()))) {
            ++i;
        } else if (i >= tokens.size() || tokens[i].kind == Kind::mark || isSpaceToken(tokens[i])) {
            // At the end of a clause: the space and comma before the phrase go too ("tired, in fact.").
            if (!out.empty() && isInlineSpace(out.back()))
                out.pop_back();
            if (!out.empty() && isMark(out.back(), ",")
                && (i >= tokens.size() || tokens[i].kind != Kind::word))
                out.pop_back();
        }
    }
    return text::join(out);
}

// Three passes, each building a new token vector: spacing at punctuation, doubled words, then
// capitals. The protected-token mask is recomputed on each pass's own vector because the earlier
// passes shift indices. With options.closeLastSentence, closingOf may add a final mark.
std::string fixGrammar(std::string_view input, WritingLanguage language, GrammarOptions options)
{
    const LanguageRules& rules = languageRules(language);
    const auto tokens = text::tokenize(text::tidySpaces(input));
    const auto isClosing = [](const Token& t) {
        return isMark(t, ",") || isMark(t, ".") || isMark(t, ";") || isMark(t, ":") || isMark(t, "!")
            || isMark(t, "?") || isMark(t, "\u2026") || isMark(t, ")");
    };
    const auto isHigh
        = [](const Token& t) { return isMark(t, ";") || isMark(t, ":") || isMark(t, "!") || isMark(t, "?"); };
    const auto between = [&](std::size_t i, auto predicate) {
        return i > 0 && i + 1 < tokens.size() && predicate(tokens[i - 1]) && predicate(tokens[i + 1]);
    };
    const auto digitWord = [](const Token& t) { return t.kind == Kind::word && startsWithDigit(t.text); };

    // Spacing around punctuation, but not inside links, addresses and code.
    const auto untouchable = text::protectedTokens(tokens);
    std::vector<Token> out;
    out.reserve(tokens.size() + 4);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (isInlineSpace(token) && !out.empty() && isMark(out.back(), "("))
            continue;
        // A spaced ellipsis is copied whole and skipped, so its dots are not spaced as three
        // closing marks.
        if (const std::size_t run = freeStandingEllipsis(tokens, i); run > 0) {
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i),
                tokens.begin() + static_cast<std::ptrdiff_t>(i + run));
            i += run - 1;
            continue;
        }
        // A mark between two digit-led words ("3,5", "10.30") or inside protected text keeps its
        // spacing.
        if (isClosing(token) && !between(i, digitWord) && !untouchable[i]) {
            // With spaceBeforeHighPunctuation, ";", ":", "!" and "?" get a space when they follow
            // a word directly ("Quoi?" becomes "Quoi ?"), and an existing space is kept. Any other
            // closing mark loses the space before it, unless that space follows a line break.
            const bool frenchSpace = rules.spaceBeforeHighPunctuation && isHigh(token);
            if (frenchSpace) {
                if (!out.empty() && out.back().kind == Kind::word)
                    out.push_back({ Kind::space, " " });
            } else if (out.size() >= 2 && isInlineSpace(out.back()) && !isLineBreak(out[out.size() - 2])) {
                out.pop_back();
            }
            out.push_back(token);
            // A word glued to the mark gets one space ("Hi,you" becomes "Hi, you"), except after
            // "…" and ":".
            const bool wordFollows = i + 1 < tokens.size() && tokens[i + 1].kind == Kind::word;
            if (wordFollows && !isMark(token, "\u2026") && !isMark(token, ":"))
                out.push_back({ Kind::space, " " });
            continue;
        }
        out.push_back(token);
    }

    // Doubled words ("the the"), but not a word after the same word ending a path or link
    // ("/etc/xml/catalog catalog").
    std::vector<Token> undoubled;
    undoubled.reserve(out.size());
    const auto spaced = text::protectedTokens(out);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The word is dropped together with the space before it when the output ends in the same
        // word and one space. It must contain a letter ("1 1" stays), neither copy may be
        // protected, and the language must not allow the double. "the the the" shrinks to "the"
        // because each later copy meets the same ending.
        if (out[i].kind == Kind::word && undoubled.size() >= 2 && isInlineSpace(undoubled.back())
            && undoubled[undoubled.size() - 2].kind == Kind::word && hasLetter(out[i].text) && !spaced[i]
            && !(i >= 2 && spaced[i - 2])) {
            const std::string word = normalized(out[i].text);
            if (word == normalized(undoubled[undoubled.size() - 2].text)
                && !contains(rules.allowedDoubles, word)) {
                undoubled.pop_back();
                continue;
            }
        }
        undoubled.push_back(out[i]);
    }

    // The pronoun "I" and sentence capitals; a handle or a command keeps its case.
    bool capitalizeNext = true;
    const auto keepCase = text::protectedTokens(undoubled);
    for (std::size_t i = 0; i < undoubled.size(); ++i) {
        Token& token = undoubled[i];
        if (token.kind == Kind::word && keepCase[i]) {
            capitalizeNext = false;
        } else if (token.kind == Kind::word) {
            const std::string word = normalized(token.text);
            // Only for languages whose rules ask; it covers the bare pronoun and its four
            // contractions, compared after normalization.
            if (rules.capitalPronounI
                && (word == "i" || word == "i'm" || word == "i've" || word == "i'll" || word == "i'd"))
                token.text = text::capitalized(token.text);
            std::size_t offset = 0;
            if (capitalizeNext && text::isLetter(text::nextCodePoint(token.text, offset)))
                token.text = text::capitalized(token.text);
            capitalizeNext = false;
        } else if (isLineBreak(token)) {
            capitalizeNext = true;
        } else if (isTerminator(token)) {
            // A full stop after a listed abbreviation or after another full stop opens no
            // sentence, and neither does "…" or a full stop followed by one. So in "Wait... what"
            // none of the three dots capitalises "what".
            const bool afterAbbreviation = isMark(token, ".") && i > 0
                && ((undoubled[i - 1].kind == Kind::word
                        && contains(rules.abbreviations, normalized(undoubled[i - 1].text)))
                    || isMark(undoubled[i - 1], "."));
            const bool ellipsis
                = isMark(token, "\u2026") || (i + 1 < undoubled.size() && isMark(undoubled[i + 1], "."));
            capitalizeNext = !afterAbbreviation && !ellipsis;
        } else if (token.kind == Kind::mark && token.text.size() > 4) {
            capitalizeNext = false; // a link or an address
        }
    }

    if (options.closeLastSentence) {
        // The last token that is not a space decides. A word lets closingOf choose "?" or "."; a
        // text that already ends in a mark, or an empty one, gets nothing.
        auto last = std::find_if(
            undoubled.rbegin(), undoubled.rend(), [](const Token& t) { return !isSpaceToken(t); });
        const Closing closing = last != undoubled.rend() && last->kind == Kind::word
            ? closingOf(undoubled, rules, language)
            : Closing::unsure;
        if (closing == Closing::question && rules.spaceBeforeHighPunctuation)
            undoubled.push_back({ Kind::space, " " });
        if (closing != Closing::unsure)
            undoubled.push_back({ Kind::mark, closing == Closing::question ? "?" : "." });
    }
    return text::join(undoubled);
}

namespace {

// Elision, prepositions fused with their article, agreement after pronoun and noun subjects,
// article gender, predicate adjectives: the rules of the languages without a parser, each sure of its own
// change.
std::string agreed(std::string_view text, WritingLanguage language, SpellChecker& speller)
{
    // French elision runs only for WritingLanguage::franch, before fused articles. The four
    // agreement passes then run innermost first: fixAgreement, fixNounAgreement, fixArticleGender,
    // fixPredicateAgreement.
    const std::string elided = fixFusedArticles(
        language == WritingLanguage::franch ? fixFrenchElision(text) : std::string(text), language);
    const auto isWord = [&](std::string_view word) { return speller.isCorrect(language, word); };
    return fixPredicateAgreement(
        fixArticleGender(fixNounAgreement(fixAgreement(elided, language), language, isWord), language),
        language, isWord);
}

} // namespace

// Keeps candidates in their order and drops empty ones, repeats, and those equal to the input or
// the trimmed input; it stops at three. For an input of "x", ["", "a", "b", "a", "c", "d"] gives
// ["a", "b", "c"].
std::vector<std::string> distinctAlternatives(std::string_view original, std::vector<std::string> candidates)
{
    std::vector<std::string> out;
    for (auto& candidate : candidates) {
        if (candidate.empty() || candidate == original || candidate == trimmed(original))
            continue;
        if (std::ranges::find(out, candidate) != out.end())
            continue;
        out.push_back(std::move(candidate));
        if (out.size() == 3)
            break;
    }
    return out;
}

std::vector<std::string> grammarAlternatives(std::string_view input, WritingLanguage language,
    SpellChecker& speller, const LinkParser* parser, std::chrono::microseconds parseBudget)
{
    const std::string full = fixGrammar(input, language);
    if (language == WritingLanguage::english) {
        auto candidates = english::grammarAlternatives(full, parser, speller, parseBudget);
        // The same without the closing mark that the rules added, for a message that needs none.
        const std::string open = fixGrammar(input, language, { .closeLastSentence = false });
        // When the two runs differ only by a tail such as "." and the first candidate ends with
        // that tail, the same candidate without it is added. If the first candidate is "He goes
        // home.", "He goes home" follows it.
        if (!candidates.empty() && open != full && full.starts_with(open)) {
            const std::string added = full.substr(open.size());
            if (candidates.front().ends_with(added))
                candidates.push_back(candidates.front().substr(0, candidates.front().size() - added.size()));
        }
        return distinctAlternatives(input, std::move(candidates));
    }
    // When the agreement rules change something, their result leads and the plain text follows.
    // Otherwise the choices are the plain text, the text spell-checked first, and the text without
    // a closing mark.
    const std::string fixed = agreed(full, language, speller);
    if (fixed != full)
        return distinctAlternatives(input, { fixed, full });
    return distinctAlternatives(input,
        { full, fixGrammar(fixSpelling(input, language, speller), language),
            fixGrammar(input, language, { .closeLastSentence = false }) });
}

// Built without the closing step, so no end mark is added. Other languages get agreed; English
// gets the first parser candidate, or the open text when there is none.
std::string correctedForRewriting(std::string_view input, WritingLanguage language, SpellChecker& speller,
    const LinkParser* parser, std::chrono::microseconds parseBudget)
{
    const std::string open = fixGrammar(input, language, { .closeLastSentence = false });
    if (language != WritingLanguage::english)
        return agreed(open, language, speller);
    auto corrected = english::grammarAlternatives(open, parser, speller, parseBudget);
    return corrected.empty() ? open : corrected.front();
}

} // namespace lumetta::rules
