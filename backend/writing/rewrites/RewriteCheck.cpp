/*
 * Decides whether a candidate rewrite keeps its source's meaning and keeps to its feature.
 * rewriteProblem tokenises both texts and checks three things in turn. The source's names and
 * numbers must survive, the negation count must stay the same, and one feature-specific rule must
 * hold. It returns the first problem as text. soundsNegative also serves friendlyAlternatives,
 * which uses it to keep bad news calm. Negations and negative stems are compared after normalized,
 * so case and curly apostrophes make no difference to them.
 */
#include "backend/writing/rewrites/RewriteCheck.h"

#include "backend/writing/text/ProtectedWords.h"
#include "backend/writing/text/TextTools.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumetta {
namespace {

using text::Token;
using Kind = Token::Kind;

// Lowercases the word and turns each U+2019 right quote, three bytes in UTF-8, into "'", so
// "don’t" and "don't" compare equal.
std::string normalized(std::string_view word)
{
    std::string out = text::lowercase(word);
    for (std::size_t at; (at = out.find("\u2019")) != std::string::npos;)
        out.replace(at, 3, "'");
    return out;
}

// Forty single words across the five languages. English contractions ending in "n't" are counted
// separately in negations.
constexpr std::array<std::string_view, 40> negationWords { "not", "no", "never", "nothing", "nobody", "none",
    "nowhere", "neither", "nor", "cannot", "without", "nope", "nah", "nicht", "kein", "keine", "keinen",
    "keinem", "keiner", "nie", "niemals", "nichts", "niemand", "pas", "jamais", "rien", "personne", "aucun",
    "aucune", "nunca", "nada", "nadie", "ni", "ninguno", "ninguna", "não", "nem", "ninguém", "nenhum",
    "nenhuma" };

int negations(const std::vector<Token>& tokens)
{
    int count = 0;
    for (const auto& token : tokens) {
        if (token.kind != Kind::word)
            continue;
        const std::string word = normalized(token.text);
        count += std::ranges::find(negationWords, word) != negationWords.end();
        // Contractions such as "can't" add one here, while "cannot" is counted through the list.
        count += word.ends_with("n't");
    }
    return count;
}

// Names and numbers: what a rewrite must keep word for word.
std::vector<std::string> fixedWords(const std::vector<Token>& tokens, WritingLanguage language)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind != Kind::word)
            continue;
        // Any digit makes a token fixed, so "3pm" and "2024" must survive unchanged.
        const bool number = std::ranges::any_of(token.text, [](char c) { return c >= '0' && c <= '9'; });
        // German capitalises every noun, so there only numbers count. "I" and its contractions are
        // capitalised without being names.
        const bool name = language != WritingLanguage::deutsch && text::isNameInSentence(tokens, i)
            && token.text != "I" && !token.text.starts_with("I'") && !token.text.starts_with("I\u2019");
        if (number || name)
            out.push_back(token.text);
    }
    std::ranges::sort(out);
    return out;
}

// Counts sentences: a run of words ended by ".", "!", "?" or a line break counts once, and a final
// run without an ending counts too. "Hi. How are you" gives 2.
std::size_t sentences(std::string_view value)
{
    std::size_t count = 0;
    bool words = false;
    for (const auto& token : text::tokenize(value)) {
        if (token.kind == Kind::word) {
            words = true;
        } else if (words
            && (token.text == "." || token.text == "!" || token.text == "?"
                || token.text.find('\n') != std::string::npos)) {
            ++count;
            words = false;
        }
    }
    return count + (words ? 1 : 0);
}

} // namespace

bool soundsNegative(std::string_view value)
{
    // Each stem is a prefix. A stem containing a space is searched for as a phrase anywhere in the
    // lowercased text.
    static constexpr std::array stems { "sorry", "unfortunat", "problem", "issue", "broke", "fail", "error",
        "wrong", "late", "delay", "cancel", "complain", "disappoint", "upset", "angry", "annoy", "terrible",
        "awful", "worse", "worst", "refund", "damage", "funeral", "passed away", "died", "sick", "hurt",
        "miss", "lost", "leider", "entschuldig", "désolé", "malheureusement", "lo siento", "desafortunad",
        "lamentablemente", "infelizmente", "desculp" };
    const std::string lower = normalized(value);
    const auto tokens = text::tokenize(lower);
    // Any negation at all makes the text negative, so "not working" and "can't come" count.
    if (negations(tokens) > 0)
        return true;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word)
            continue;
        // A stem longer than four letters matches any word it begins. A shorter stem matches only
        // a word at most two letters longer, so "fail" matches "failed" but not "failure", and
        // "miss" matches "missed" but not "mission".
        for (const std::string_view stem : stems) {
            if (stem.find(' ') != std::string_view::npos) {
                if (lower.find(stem) != std::string::npos)
                    return true;
            } else if (tokens[i].text.starts_with(stem)
                && (stem.size() > 4 || tokens[i].text.size() <= stem.size() + 2)) {
                return true;
            }
        }
        // These words are checked whole, since a prefix test would also match words such as
        // "badge" or "illness".
        if (tokens[i].text == "bad" || tokens[i].text == "sad" || tokens[i].text == "poor"
            || tokens[i].text == "ill")
            return true;
    }
    return false;
}

std::optional<std::string> rewriteProblem(
    std::string_view candidate, std::string_view source, WritingFeature feature, WritingLanguage language)
{
    const auto before = text::tokenize(source);
    const auto after = text::tokenize(candidate);
    // Collects the names and numbers of the source, then those of the candidate; German texts
    // contribute numbers only.
    const auto kept = fixedWords(before, language);
    auto found = fixedWords(after, language);
    for (const auto& word : kept) {
        const auto at = std::ranges::find(found, word);
        if (at == found.end()) {
            // A name that now opens a sentence is still there.
            if (std::ranges::none_of(
                    after, [&](const Token& t) { return t.kind == Kind::word && t.text == word; }))
                return "drops \"" + word + "\"";
        } else {
            // Erasing the match makes a repeated word use up a separate entry in the candidate's
            // list before the any-word fallback applies.
            found.erase(at);
        }
    }
    // Only the counts are compared, so "do not" → "don't" passes, while dropping or adding a "not"
    // fails.
    if (negations(after) != negations(before))
        return "changes the negations";
    switch (feature) {
    case WritingFeature::shorter:
        // Compares byte lengths after tidying spaces, so removing extra spaces alone can still
        // count as shorter.
        if (text::tidySpaces(candidate).size() >= text::tidySpaces(source).size())
            return "is not shorter";
        break;
    case WritingFeature::friendly:
        // Only a "!" that the source lacked counts; a source with its own "!" may keep one.
        if (soundsNegative(source) && candidate.find('!') != std::string_view::npos
            && source.find('!') == std::string_view::npos)
            return "cheers bad news";
        break;
    case WritingFeature::formal:
        // Extra line breaks on a one-sentence source mean that a greeting or sign-off line was
        // added.
        if (sentences(source) <= 1 && std::ranges::count(candidate, '\n') > std::ranges::count(source, '\n'))
            return "adds a greeting or a sign-off to one sentence";
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace lumetta
