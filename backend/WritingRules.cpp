/*
 * Rule-based writing transforms over a token stream: text::tokenize splits the input into word,
 * space and mark tokens, each pass edits or rebuilds the token vector, and text::join turns it
 * back into text. applyPhrases does table-driven replacement and removal. fixGrammar fixes
 * spacing, doubled words and capitals and can add a closing mark. findMisspellings and corrected
 * drive the hunspell-based fixes. The public *Alternatives functions combine these passes per
 * feature, and each ends in distinctAlternatives, which keeps at most three distinct candidates
 * that differ from the input.
 */
#include "backend/WritingRules.h"

#include "backend/EnglishGrammar.h"
#include "backend/SpellChecker.h"
#include "backend/TextTools.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

namespace lumetta::rules {
namespace {

using text::Token;
using Kind = text::Token::Kind;

// A word as the tables spell it: lower-case, with the typographic apostrophe made plain.
std::string normalized(std::string_view word)
{
    std::string out = text::lowercase(word);
    // The typographic apostrophe is three bytes in UTF-8, hence the replace length of 3. The
    // search restarts from the front after each replacement.
    for (std::size_t at; (at = out.find("\u2019")) != std::string::npos;)
        out.replace(at, 3, "'");
    return out;
}

bool isSpaceToken(const Token& token)
{
    return token.kind == Kind::space;
}
bool isLineBreak(const Token& token)
{
    // Line breaks are space tokens that contain a newline, so isInlineSpace excludes them and
    // phrase matching never spans lines.
    return token.kind == Kind::space && token.text.find('\n') != std::string::npos;
}
bool isInlineSpace(const Token& token)
{
    return isSpaceToken(token) && !isLineBreak(token);
}
bool isMark(const Token& token, std::string_view mark)
{
    return token.kind == Kind::mark && token.text == mark;
}
bool isTerminator(const Token& token)
{
    return isMark(token, ".") || isMark(token, "!") || isMark(token, "?") || isMark(token, "\u2026");
}
bool startsWithDigit(std::string_view word)
{
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}
bool hasDigit(std::string_view word)
{
    return std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; });
}
bool hasLetter(std::string_view word)
{
    // Walks the text by code point, so a non-ASCII letter counts; nextCodePoint advances i.
    for (std::size_t i = 0; i < word.size();)
        if (text::isLetter(text::nextCodePoint(word, i)))
            return true;
    return false;
}

template <class Range> bool contains(const Range& range, std::string_view value)
{
    return std::ranges::find(range, value) != std::ranges::end(range);
}

std::vector<std::string> split(std::string_view phrase)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    // Splits on single spaces and drops empty pieces, so "in  fact" gives {"in", "fact"}. For "a
    // b", the piece "a" ends at 1 and start moves to 2; the next find fails, so end becomes 3,
    // giving "b".
    while (start <= phrase.size()) {
        const auto end = std::min(phrase.find(' ', start), phrase.size());
        if (end > start)
            words.emplace_back(phrase.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string trimmed(std::string_view value)
{
    return text::tidySpaces(value);
}

// The last sentence of `tokens` (from after the last terminator or line break), lower-case.
std::string lastSentence(const std::vector<Token>& tokens)
{
    std::size_t start = tokens.size();
    // Walks back to just after the last terminator or line break; with neither, the whole text is
    // the sentence.
    while (start > 0 && !isTerminator(tokens[start - 1]) && !isLineBreak(tokens[start - 1]))
        --start;
    std::vector<Token> sentence(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end());
    return text::tidySpaces(normalized(text::join(sentence)));
}

bool isQuestion(const std::vector<Token>& tokens, const LanguageRules& rules)
{
    const std::string sentence = lastSentence(tokens);
    // A sentence opening with "¿" is a question outright.
    if (sentence.starts_with("\u00BF"))
        return true;
    // The sentence or its last clause ("..., can you come") opens with a question word.
    const auto comma = sentence.rfind(", ");
    const std::string clause = comma == std::string::npos ? std::string() : sentence.substr(comma + 2);
    for (const auto word : rules.questionWords) {
        for (const std::string& part : { sentence, clause }) {
            // A question word counts only as a whole word at the start, ending the part or
            // followed by a space or comma. Without a comma the clause is empty, so only the
            // sentence is tested.
            if (part.starts_with(word)
                && (part.size() == word.size() || part[word.size()] == ' ' || part[word.size()] == ','))
                return true;
        }
    }
    return false;
}

std::string exclaimed(std::string text, WritingLanguage language)
{
    // A trailing period, or a space and period, is dropped first. An empty text, or one already
    // ending in "!" or "?", comes back as is.
    if (text.ends_with(" ."))
        text.resize(text.size() - 2);
    else if (text.ends_with("."))
        text.pop_back();
    else if (text.empty() || text.ends_with("!") || text.ends_with("?"))
        return text;
    auto tokens = text::tokenize(text);
    // Only a text ending in a word gets the mark. Otherwise it comes back with its period removed
    // but no "!" added.
    if (tokens.empty() || tokens.back().kind != Kind::word)
        return text;
    if (language == WritingLanguage::spanish) {
        // Spanish opens an exclamation too: "¡" at the start of the last sentence.
        std::size_t start = tokens.size();
        // This is the same walk as lastSentence, then past leading spaces, and the mark goes in
        // only before a word. Example: "Hola. gracias." becomes "Hola. ¡gracias!".
        while (start > 0 && !isTerminator(tokens[start - 1]) && !isLineBreak(tokens[start - 1]))
            --start;
        while (start < tokens.size() && isSpaceToken(tokens[start]))
            ++start;
        if (start < tokens.size() && tokens[start].kind == Kind::word)
            tokens.insert(
                tokens.begin() + static_cast<std::ptrdiff_t>(start), Token { Kind::mark, "\u00A1" });
    }
    // For WritingLanguage::franch the mark token carries a leading space.
    tokens.push_back({ Kind::mark, language == WritingLanguage::franch ? " !" : "!" });
    return text::join(tokens);
}

std::string firstWord(std::string_view value)
{
    // Gives the first word token lower-cased, or empty when there is none; callers use it to
    // compare a text's opening with a table's.
    for (const auto& token : text::tokenize(value))
        if (token.kind == Kind::word)
            return normalized(token.text);
    return {};
}

// Pronoun and verb that cannot go together, and the form that agrees; only pairs with one
// reading.
std::span<const Phrase> agreementFixes(WritingLanguage language)
{
    static constexpr std::array<Phrase, 6> deutsch { { { "ich bist", "ich bin" }, { "ich ist", "ich bin" },
        { "du bin", "du bist" }, { "du ist", "du bist" }, { "er bist", "er ist" },
        { "sie bist", "sie ist" } } };
    static constexpr std::array<Phrase, 4> franch { { { "je es", "je suis" }, { "je est", "je suis" },
        { "tu suis", "tu es" }, { "nous est", "nous sommes" } } };
    static constexpr std::array<Phrase, 6> spanish { { { "yo eres", "yo soy" }, { "yo es", "yo soy" },
        { "tú soy", "tú eres" }, { "yo estás", "yo estoy" }, { "yo está", "yo estoy" },
        { "tú estoy", "tú estás" } } };
    static constexpr std::array<Phrase, 6> portuguese { { { "eu és", "eu sou" }, { "eu é", "eu sou" },
        { "tu sou", "tu és" }, { "eu estás", "eu estou" }, { "eu está", "eu estou" },
        { "tu estou", "tu estás" } } };
    // English has no table here and gets an empty span, so applyPhrases leaves the text as it is.
    switch (language) {
    case WritingLanguage::deutsch:
        return deutsch;
    case WritingLanguage::franch:
        return franch;
    case WritingLanguage::spanish:
        return spanish;
    case WritingLanguage::portuguese:
        return portuguese;
    case WritingLanguage::english:
        break;
    }
    return {};
}

} // namespace

// Table words are compared with normalized tokens, so a `from` that contains capitals never
// matches.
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
    // At each word every phrase is tried and the longest match wins. Among matches of equal length
    // the earlier table entry wins, because only a strictly longer match replaces it.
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
                    // The words of a phrase must be separated by exactly one inline space token,
                    // so a phrase never matches across punctuation or a line break.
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
            // The word after a removed capitalized phrase takes over its capital, if it starts
            // with a letter.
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
            // The replacement copies the case of the first matched word, and the whole matched
            // span is skipped.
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
        // A following space is eaten only when the output does not already end in one, so no
        // doubled space remains.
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
    // True when the tokens on both sides satisfy predicate. A mark between two digit-led words, as
    // in a decimal or a time, is kept out of the spacing rules.
    const auto between = [&](std::size_t i, auto predicate) {
        return i > 0 && i + 1 < tokens.size() && predicate(tokens[i - 1]) && predicate(tokens[i + 1]);
    };
    const auto digitWord = [](const Token& t) { return t.kind == Kind::word && startsWithDigit(t.text); };

    // Spacing around punctuation.
    std::vector<Token> out;
    out.reserve(tokens.size() + 4);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        // Drops a space just inside an opening parenthesis.
        if (isInlineSpace(token) && !out.empty() && isMark(out.back(), "("))
            continue;
        if (isClosing(token) && !between(i, digitWord)) {
            // With spaceBeforeHighPunctuation, ";", ":", "!" and "?" get a space after a word.
            // Other closing marks lose the inline space before them, unless the token before that
            // space is a line break.
            const bool frenchSpace = rules.spaceBeforeHighPunctuation && isHigh(token);
            if (frenchSpace) {
                if (!out.empty() && out.back().kind == Kind::word)
                    out.push_back({ Kind::space, " " });
            } else if (out.size() >= 2 && isInlineSpace(out.back()) && !isLineBreak(out[out.size() - 2])) {
                out.pop_back();
            }
            out.push_back(token);
            const bool wordFollows = i + 1 < tokens.size() && tokens[i + 1].kind == Kind::word;
            // A space is added after the mark when a word follows, except after an ellipsis or a
            // colon.
            if (wordFollows && !isMark(token, "\u2026") && !isMark(token, ":"))
                out.push_back({ Kind::space, " " });
            continue;
        }
        out.push_back(token);
    }

    // Doubled words ("the the").
    std::vector<Token> undoubled;
    undoubled.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A word equal, ignoring case, to the word two tokens back across one inline space is
        // dropped with that space, so "the the cat" becomes "the cat". Words without letters, such
        // as "10 10", and words in allowedDoubles stay.
        if (out[i].kind == Kind::word && undoubled.size() >= 2 && isInlineSpace(undoubled.back())
            && undoubled[undoubled.size() - 2].kind == Kind::word && hasLetter(out[i].text)) {
            const std::string word = normalized(out[i].text);
            if (word == normalized(undoubled[undoubled.size() - 2].text)
                && !contains(rules.allowedDoubles, word)) {
                undoubled.pop_back();
                continue;
            }
        }
        undoubled.push_back(out[i]);
    }

    // The pronoun "I" and sentence capitals.
    bool capitalizeNext = true;
    for (std::size_t i = 0; i < undoubled.size(); ++i) {
        Token& token = undoubled[i];
        if (token.kind == Kind::word) {
            const std::string word = normalized(token.text);
            // Only these forms of the pronoun are capitalized, and only in languages with
            // capitalPronounI.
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
            // A period after a listed abbreviation does not start a sentence, nor does a period
            // beside another period, nor an ellipsis character.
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
        // The closing mark is added only when the last non-space token is a word, so text already
        // ending in punctuation keeps its own.
        auto last = std::find_if(
            undoubled.rbegin(), undoubled.rend(), [](const Token& t) { return !isSpaceToken(t); });
        if (last != undoubled.rend() && last->kind == Kind::word) {
            const bool question = isQuestion(undoubled, rules);
            // With spaceBeforeHighPunctuation a question ends in " ?", while a statement always
            // gets "." with no space.
            if (rules.spaceBeforeHighPunctuation && question)
                undoubled.push_back({ Kind::space, " " });
            undoubled.push_back({ Kind::mark, question ? "?" : "." });
        }
    }
    return text::join(undoubled);
}

namespace {

// A misspelled word, held as its index into the token vector, with its hunspell candidates after
// filtering.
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
    // At most 16 misspellings are collected per text.
    for (std::size_t index = 0; index < tokens.size() && found.size() < maximumCorrections; ++index) {
        const Token& token = tokens[index];
        // Words with digits and all-capital words are never checked.
        if (token.kind != Kind::word || hasDigit(token.text) || text::isAllUpper(token.text))
            continue;
        std::string word = token.text;
        // The apostrophe is made plain but case is kept, so hunspell sees the word's own
        // capitalization.
        for (std::size_t at; (at = word.find("\u2019")) != std::string::npos;)
            word.replace(at, 3, "'");
        std::size_t length = 0;
        // Length is counted in code points, not bytes, for the 2 to 50 limit below.
        for (std::size_t i = 0; i < word.size(); ++length)
            text::nextCodePoint(word, i);
        // Longer runs of letters are no words, and make hunspell's suggest very slow.
        if (length < 2 || length > 50 || speller.isCorrect(language, word))
            continue;
        // A hyphenated word counts as correct when every part is correct.
        if (word.find('-') != std::string::npos) {
            std::string spaced = word;
            std::ranges::replace(spaced, '-', ' ');
            const auto parts = split(spaced);
            if (std::ranges::all_of(
                    parts, [&](const std::string& part) { return speller.isCorrect(language, part); }))
                continue;
        }
        // The deadline is checked only before a suggest call. Once it has passed, the scan stops
        // and keeps the misspellings found so far.
        if (std::chrono::steady_clock::now() > deadline)
            break;
        auto candidates = speller.suggestions(language, word);
        // A split into pieces is only a fix when the pieces spell the word ("alot" → "a lot").
        std::erase_if(candidates, [&](const std::string& candidate) {
            if (candidate.find_first_of(" -") == std::string::npos
                || word.find_first_of(" -") != std::string::npos)
                return false;
            std::string joined = candidate;
            std::erase_if(joined, [](char c) { return c == ' ' || c == '-'; });
            return normalized(joined) != normalized(word);
        });
        // A word with no candidates left is not reported.
        if (!candidates.empty())
            found.push_back({ index, std::move(candidates) });
    }
    return found;
}

// The text with every misspelling replaced; `alternative` picks the first one's candidate.
std::optional<std::string> corrected(
    std::vector<Token> tokens, const std::vector<Misspelling>& misspellings, std::size_t alternative)
{
    // Returns nothing when there are no misspellings, or when the first one has too few candidates
    // for `alternative`.
    if (misspellings.empty() || alternative >= misspellings.front().candidates.size())
        return std::nullopt;
    for (std::size_t i = 0; i < misspellings.size(); ++i) {
        const Misspelling& m = misspellings[i];
        Token& token = tokens[m.token];
        // Only the first misspelling varies; the rest always take their top candidate. With
        // candidates {a1, a2} and {b1}, alternative 1 gives a2 and b1.
        std::string replacement = text::withCaseOf(token.text, m.candidates[i == 0 ? alternative : 0]);
        // A word typed with the typographic apostrophe gets that apostrophe back in its
        // replacement.
        if (token.text.find("\u2019") != std::string::npos)
            for (std::size_t at; (at = replacement.find('\'')) != std::string::npos;)
                replacement.replace(at, 1, "\u2019");
        token.text = std::move(replacement);
    }
    return text::join(tokens);
}

} // namespace

std::string fixSpelling(std::string_view input, WritingLanguage language, SpellChecker& speller)
{
    const auto tokens = text::tokenize(input);
    // With no fixable misspelling the input comes back unchanged.
    return corrected(tokens, findMisspellings(tokens, language, speller), 0).value_or(std::string(input));
}

std::vector<std::string> spellingAlternatives(
    std::string_view input, WritingLanguage language, SpellChecker& speller)
{
    const auto tokens = text::tokenize(input);
    const auto misspellings = findMisspellings(tokens, language, speller);
    std::vector<std::string> candidates;
    // Up to three texts that differ only in the first misspelling's candidate.
    for (std::size_t alternative = 0; alternative < 3; ++alternative)
        if (auto text = corrected(tokens, misspellings, alternative))
            candidates.push_back(std::move(*text));
    return distinctAlternatives(input, std::move(candidates));
}

std::vector<std::string> distinctAlternatives(std::string_view original, std::vector<std::string> candidates)
{
    std::vector<std::string> out;
    for (auto& candidate : candidates) {
        // Comparison is exact and byte-wise. Input order is kept, and the list stops at three.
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

std::vector<std::string> grammarAlternatives(
    std::string_view input, WritingLanguage language, SpellChecker& speller, const LinkParser* parser)
{
    const std::string full = fixGrammar(input, language);
    if (language == WritingLanguage::english) {
        auto candidates = english::grammarAlternatives(full, parser, speller);
        // The same without the closing mark that the rules added, for a message that needs none.
        const std::string open = fixGrammar(input, language, { .closeLastSentence = false });
        // If the rules turned "how are you" into "How are you?", open is "How are you" and added
        // is "?". When the first English candidate ends in "?", the same text without it is
        // offered too.
        if (!candidates.empty() && open != full && full.starts_with(open)) {
            const std::string added = full.substr(open.size());
            if (candidates.front().ends_with(added))
                candidates.push_back(candidates.front().substr(0, candidates.front().size() - added.size()));
        }
        return distinctAlternatives(input, std::move(candidates));
    }
    // In other languages an agreement fix, when one applies, comes first, followed by the plain
    // grammar fix.
    const std::string agreed = applyPhrases(full, agreementFixes(language));
    if (agreed != full)
        return distinctAlternatives(input, { agreed, full });
    // Otherwise the candidates are the grammar fix, the same after spelling correction, and the
    // version without a closing mark.
    return distinctAlternatives(input,
        { full, fixGrammar(fixSpelling(input, language, speller), language),
            fixGrammar(input, language, { .closeLastSentence = false }) });
}

std::string correctedForRewriting(
    std::string_view input, WritingLanguage language, SpellChecker& speller, const LinkParser* parser)
{
    // Text prepared for a model rewrite gets no closing mark. For English, the first grammar
    // candidate is used when there is one.
    const std::string open = fixGrammar(input, language, { .closeLastSentence = false });
    if (language != WritingLanguage::english)
        return applyPhrases(open, agreementFixes(language));
    auto corrected = english::grammarAlternatives(open, parser, speller);
    return corrected.empty() ? open : corrected.front();
}

std::vector<std::string> formalAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    // Formal phrases are applied before grammar, so the replacements are then spaced and
    // capitalized and the sentence is closed.
    const std::string base = fixGrammar(applyPhrases(input, rules.formal), language);
    if (trimmed(base).empty())
        return {};
    std::vector<std::string> candidates { base };
    // The closing goes on its own line unless the text already ends with it. The opening is
    // prepended unless the text's first word already matches the opening's first word, ignoring
    // case.
    if (!base.ends_with(rules.formalClosing))
        candidates.push_back(base + "\n" + std::string(rules.formalClosing));
    if (firstWord(base) != firstWord(rules.formalOpening))
        candidates.push_back(std::string(rules.formalOpening) + "\n" + base);
    return distinctAlternatives(input, std::move(candidates));
}

std::vector<std::string> friendlyAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    // No closing mark is added, so exclaimed can end the text with "!" instead.
    const std::string casual = exclaimed(
        fixGrammar(applyPhrases(input, rules.friendly), language, { .closeLastSentence = false }), language);
    if (trimmed(casual).empty())
        return {};
    std::vector<std::string> candidates { casual };
    // The candidates are the exclaimed text, the same behind the friendly opening unless it
    // already starts with that word, and the same followed by the friendly emoji.
    if (firstWord(casual) != firstWord(rules.friendlyOpening))
        candidates.push_back(std::string(rules.friendlyOpening) + " " + casual);
    candidates.push_back(casual + " " + std::string(rules.friendlyEmoji));
    return distinctAlternatives(input, std::move(candidates));
}

std::vector<std::string> shorterAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    const std::string original = trimmed(input);
    // Phrases apply to the trimmed text, and the result is trimmed again.
    const std::string shortened = trimmed(applyPhrases(original, rules.shorter));
    std::vector<std::string> candidates { shortened };

    // The first sentence alone, when there are more.
    const auto tokens = text::tokenize(shortened);
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        // The cut falls at the first terminator followed by a space, and is offered only when a
        // word comes after it.
        if (isTerminator(tokens[i]) && isSpaceToken(tokens[i + 1])) {
            const bool more = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.end(),
                [](const Token& t) { return t.kind == Kind::word; });
            if (more)
                candidates.push_back(
                    text::join({ tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(i + 1) }));
            break;
        }
    }
    // Without remarks in parentheses.
    if (const auto open = shortened.find(" ("); open != std::string::npos) {
        if (const auto close = shortened.find(')', open); close != std::string::npos)
            candidates.push_back(trimmed(shortened.substr(0, open) + shortened.substr(close + 1)));
    }
    // Any candidate not strictly shorter in bytes than the trimmed input, or blank, is dropped. An
    // input with nothing to shorten therefore gets no suggestions.
    std::erase_if(
        candidates, [&](const std::string& c) { return c.size() >= original.size() || trimmed(c).empty(); });
    return distinctAlternatives(input, std::move(candidates));
}

std::vector<std::string> emojifyAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    const std::string original = trimmed(input);
    if (original.empty())
        return {};
    // A stem ending in "*" matches any word that starts with the rest of it; other stems must
    // equal the whole normalized word. The first matching table entry wins.
    const auto emojiFor = [&](const std::string& word) -> std::string_view {
        for (const auto& keyword : rules.emoji) {
            const bool prefix = keyword.stem.ends_with('*');
            const std::string_view stem
                = prefix ? keyword.stem.substr(0, keyword.stem.size() - 1) : keyword.stem;
            if (prefix ? std::string_view(word).starts_with(stem) : word == stem)
                return keyword.emoji;
        }
        return {};
    };

    const auto tokens = text::tokenize(original);
    std::vector<Token> inline_, replaced;
    std::vector<std::string_view> found;
    for (const auto& token : tokens) {
        const std::string_view emoji
            = token.kind == Kind::word ? emojiFor(normalized(token.text)) : std::string_view {};
        // Each emoji is used once, and a text gets at most five distinct ones; later words whose
        // emoji is already used stay plain.
        const bool fresh
            = !emoji.empty() && std::ranges::find(found, emoji) == found.end() && found.size() < 5;
        // inline_ puts the emoji after its word with a space, and replaced puts it in place of the
        // word; both keep every other token.
        inline_.push_back(token);
        replaced.push_back(fresh ? Token { Kind::mark, std::string(emoji) } : token);
        if (fresh) {
            inline_.push_back({ Kind::space, " " });
            inline_.push_back({ Kind::mark, std::string(emoji) });
            found.push_back(emoji);
        }
    }
    if (found.empty()) {
        // With no keyword found, the emoji depends on the text's last character: one for "!", one
        // for "?", and otherwise the language's friendly emoji.
        const std::string_view tone = original.ends_with("!") ? "🎉"
            : original.ends_with("?")                         ? "🤔"
                                                              : rules.friendlyEmoji;
        return distinctAlternatives(input, { original + " " + std::string(tone), "✨ " + original + " ✨" });
    }
    std::string trailing = original;
    // trailing appends the first three emoji found after one space, with no spaces between them.
    for (std::size_t i = 0; i < found.size() && i < 3; ++i)
        trailing += (i == 0 ? " " : "") + std::string(found[i]);
    return distinctAlternatives(input, { text::join(inline_), trailing, text::join(replaced) });
}

} // namespace lumetta::rules
