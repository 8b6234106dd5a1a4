/*
 * Builds rule-based candidate rewrites for the formal, friendly, shorter and emojify features from
 * a language's tables. Each function rewrites the input with the matching LanguageRules table and
 * adds some variants. It then passes the list, together with the input, to distinctAlternatives.
 * The formal and friendly paths also go through fixGrammar, and the friendly path first asks
 * soundsNegative and falls back to one calm candidate. Token work goes through text::tokenize and
 * text::join, and words are compared after normalized.
 */
#include "backend/writing/WritingRules.h"
#include "backend/writing/rewrites/RewriteCheck.h"
#include "backend/writing/text/RuleTokens.h"

#include <algorithm>
#include <array>

namespace lumetta::rules {

using namespace detail;

namespace {

// Turns the last sentence into an exclamation. In Spanish, "Nos vemos mañana." becomes "¡Nos vemos
// mañana!". In French, "À demain." becomes "À demain !".
std::string exclaimed(std::string text, WritingLanguage language)
{
    // " ." is removed as a pair so a spaced stop leaves no trailing blank. A text that already
    // ends in "!" or "?" comes back unchanged.
    if (text.ends_with(" ."))
        text.resize(text.size() - 2);
    else if (text.ends_with("."))
        text.pop_back();
    else if (text.empty() || text.ends_with("!") || text.ends_with("?"))
        return text;
    auto tokens = text::tokenize(text);
    // A text whose last token is not a word gets no "!".
    if (tokens.empty() || tokens.back().kind != Kind::word)
        return text;
    if (language == WritingLanguage::spanish) {
        // Spanish opens an exclamation too: "¡" at the start of the last sentence.
        std::size_t start = tokens.size();
        // Walks back to just after the last terminator or line break, then forward past spaces. So
        // "Hola. Nos vemos" gets its "¡" before "Nos", not before "Hola".
        while (start > 0 && !isTerminator(tokens[start - 1]) && !isLineBreak(tokens[start - 1]))
            --start;
        while (start < tokens.size() && isSpaceToken(tokens[start]))
            ++start;
        if (start < tokens.size() && tokens[start].kind == Kind::word)
            tokens.insert(
                tokens.begin() + static_cast<std::ptrdiff_t>(start), Token { Kind::mark, "\u00A1" });
    }
    // French puts a space before "!", hence " !".
    tokens.push_back({ Kind::mark, language == WritingLanguage::franch ? " !" : "!" });
    return text::join(tokens);
}

// More than one sentence or line: a message that may close with a sign-off.
bool isMessage(std::string_view value)
{
    // "Gracias." is one sentence but "Gracias. Nos vemos" is a message. A terminator with no word
    // after it does not count.
    if (value.find('\n') != std::string_view::npos)
        return true;
    const auto tokens = text::tokenize(value);
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if (isTerminator(tokens[i])
            && std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1), tokens.end(),
                [](const Token& t) { return t.kind == Kind::word; }))
            return true;
    return false;
}

std::string firstWord(std::string_view value)
{
    // Returns an empty string when the text has no word token.
    for (const auto& token : text::tokenize(value))
        if (token.kind == Kind::word)
            return normalized(token.text);
    return {};
}

} // namespace

std::vector<std::string> formalAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    const std::string base = fixGrammar(applyPhrases(input, rules.formal), language);
    // A text with nothing left after trimming gives no alternatives.
    if (trimmed(base).empty())
        return {};
    // The formal closing is added on its own line only when isMessage holds and base does not
    // already end with it.
    std::vector<std::string> candidates { base };
    // A sign-off only closes a message of several sentences; a greeting is only replaced (by the
    // table), never added to a text that had none.
    if (isMessage(base) && !base.ends_with(rules.formalClosing))
        candidates.push_back(base + "\n" + std::string(rules.formalClosing));
    return distinctAlternatives(input, std::move(candidates));
}

std::vector<std::string> friendlyAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    // fixGrammar is told not to close the last sentence, and exclaimed then decides the ending.
    const std::string relaxed
        = fixGrammar(applyPhrases(input, rules.friendly), language, { .closeLastSentence = false });
    if (trimmed(relaxed).empty())
        return {};
    // Bad news and complaints stay calm: no "!", no cheerful opening, no smiley.
    if (soundsNegative(input))
        return distinctAlternatives(input, { relaxed });
    const std::string casual = exclaimed(relaxed, language);
    std::vector<std::string> candidates { casual };
    // The opening is not added when the text already starts with the opening's first word, so a
    // greeting is never doubled.
    if (firstWord(casual) != firstWord(rules.friendlyOpening))
        candidates.push_back(std::string(rules.friendlyOpening) + " " + casual);
    // This variant adds the language's friendly emoji after a space.
    candidates.push_back(casual + " " + std::string(rules.friendlyEmoji));
    return distinctAlternatives(input, std::move(candidates));
}

std::vector<std::string> shorterAlternatives(std::string_view input, WritingLanguage language)
{
    const LanguageRules& rules = languageRules(language);
    const std::string original = trimmed(input);
    // Phrases are applied to the trimmed input, and the result is trimmed again so edge spaces do
    // not count toward its length.
    const std::string shortened = trimmed(applyPhrases(original, rules.shorter));
    // Only hedges, fillers and wordy phrases go: every name, number and content word stays, so
    // neither a later sentence nor a remark in parentheses is dropped.
    std::vector<std::string> candidates { shortened };
    // The single candidate is dropped unless it keeps some text and has fewer bytes than the
    // trimmed input, so the list passed on may be empty.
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
    // Returns the emoji of the first keyword that matches, in table order, or an empty view when
    // none matches.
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
        // Each emoji is used only once, and at most five different ones per text; a later word
        // with the same emoji stays plain.
        const bool fresh
            = !emoji.empty() && std::ranges::find(found, emoji) == found.end() && found.size() < 5;
        inline_.push_back(token);
        // inline_ keeps each word and adds a space and its emoji after it, while replaced swaps
        // the word for its emoji. Every other token is copied to both.
        replaced.push_back(fresh ? Token { Kind::mark, std::string(emoji) } : token);
        if (fresh) {
            inline_.push_back({ Kind::space, " " });
            inline_.push_back({ Kind::mark, std::string(emoji) });
            found.push_back(emoji);
        }
    }
    if (found.empty()) {
        // When no keyword matched, the emoji follows the ending: "!" gives 🎉, "?" gives 🤔, and
        // anything else gets the friendly emoji.
        const std::string_view tone = original.ends_with("!") ? "🎉"
            : original.ends_with("?")                         ? "🤔"
                                                              : rules.friendlyEmoji;
        return distinctAlternatives(input, { original + " " + std::string(tone), "✨ " + original + " ✨" });
    }
    std::string trailing = original;
    // Only the first three emoji found go at the end, after one space and with none between them.
    // So "…fiesta" with 😊, 🎂 and 🎉 becomes "…fiesta 😊🎂🎉".
    for (std::size_t i = 0; i < found.size() && i < 3; ++i)
        trailing += (i == 0 ? " " : "") + std::string(found[i]);
    // The candidates go in this order: inline, trailing, replaced.
    return distinctAlternatives(input, { text::join(inline_), trailing, text::join(replaced) });
}

} // namespace lumetta::rules
