#pragma once

// Token helpers shared by the rule files (grammar/Grammar.cpp, spelling/Spelling.cpp,
// rewrites/Rewrites.cpp). Pure functions; safe from any thread.

#include "backend/writing/text/TextTools.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta::rules::detail {

using text::Token;
using Kind = text::Token::Kind;

// A word as the tables spell it: lower-case, with the typographic apostrophe made plain.
inline std::string normalized(std::string_view word)
{
    std::string out = text::lowercase(word);
    for (std::size_t at; (at = out.find("\u2019")) != std::string::npos;)
        out.replace(at, 3, "'");
    return out;
}

inline bool isSpaceToken(const Token& token)
{
    return token.kind == Kind::space;
}
inline bool isLineBreak(const Token& token)
{
    return token.kind == Kind::space && token.text.find('\n') != std::string::npos;
}
inline bool isInlineSpace(const Token& token)
{
    return isSpaceToken(token) && !isLineBreak(token);
}
inline bool isMark(const Token& token, std::string_view mark)
{
    return token.kind == Kind::mark && token.text == mark;
}
inline bool isTerminator(const Token& token)
{
    return isMark(token, ".") || isMark(token, "!") || isMark(token, "?") || isMark(token, "\u2026");
}
inline bool startsWithDigit(std::string_view word)
{
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}
inline bool hasDigit(std::string_view word)
{
    return std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; });
}
inline bool hasLetter(std::string_view word)
{
    for (std::size_t i = 0; i < word.size();)
        if (text::isLetter(text::nextCodePoint(word, i)))
            return true;
    return false;
}

template <class Range> inline bool contains(const Range& range, std::string_view value)
{
    return std::ranges::find(range, value) != std::ranges::end(range);
}

// The word after token `i` across one inline space, if there is one.
inline std::optional<std::size_t> wordAfter(const std::vector<Token>& tokens, std::size_t i)
{
    if (i + 2 < tokens.size() && isInlineSpace(tokens[i + 1]) && tokens[i + 2].kind == Kind::word)
        return i + 2;
    return std::nullopt;
}

// Whether token `i` opens a clause: at the text's or a line's start, after a sentence's or a
// clause's mark (an opening "¿" or "¡" too), or after one of `openers` ("que", "weil").
template <class Range>
inline bool opensClause(const std::vector<Token>& tokens, std::size_t i, const Range& openers)
{
    std::size_t k = i;
    if (k > 0 && isInlineSpace(tokens[k - 1]))
        --k;
    if (k == 0 || isLineBreak(tokens[k - 1]))
        return true;
    const Token& before = tokens[k - 1];
    if (before.kind == Kind::mark)
        return isTerminator(before) || isMark(before, ",") || isMark(before, ";") || isMark(before, ":")
            || isMark(before, "\u00BF") || isMark(before, "\u00A1");
    return contains(openers, normalized(before.text));
}

inline std::vector<std::string> split(std::string_view phrase)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= phrase.size()) {
        const auto end = std::min(phrase.find(' ', start), phrase.size());
        if (end > start)
            words.emplace_back(phrase.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

inline std::string trimmed(std::string_view value)
{
    return text::tidySpaces(value);
}

} // namespace lumetta::rules::detail
