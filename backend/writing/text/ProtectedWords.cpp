#include "backend/writing/text/ProtectedWords.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lumetta::text {
namespace {

bool hasDigit(std::string_view word)
{
    return std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

bool isAsciiLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// A lower-case letter followed by an upper-case one ("xmlDocPtr", "iPhone").
bool isCamelCase(std::string_view word)
{
    for (std::size_t i = 1; i < word.size(); ++i)
        if (isAsciiLower(word[i - 1]) && isAsciiUpper(word[i]))
            return true;
    return false;
}

// Closing punctuation of a sentence or clause that may follow a link or a name without being
// part of it.
bool isTrailingMark(char c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '"'
        || c == '\'';
}

bool isOpeningMark(char c)
{
    return c == '(' || c == '"' || c == '\'';
}

// Whether a white-space-separated piece (its surrounding punctuation removed) is something other
// than prose.
bool isCodeLike(std::string_view piece)
{
    if (piece.empty())
        return false;
    // Abbreviations of prose are words: a sentence may open with "E.g." or "I.e.".
    static constexpr std::array<std::string_view, 8> abbreviations { "e.g", "e.g.", "i.e", "i.e.", "a.m",
        "a.m.", "p.m", "p.m." };
    if (std::ranges::find(abbreviations, lowercase(piece)) != abbreviations.end())
        return false;
    if (piece.find("://") != std::string_view::npos || piece.starts_with("www."))
        return true;
    if (piece.size() > 1 && (piece.front() == '@' || piece.front() == '#'))
        return true;
    if (piece.find('@') != std::string_view::npos)
        return true; // an e-mail address
    if (piece.starts_with('-') && piece.size() > 1)
        return true; // a command-line option
    static constexpr std::string_view codeMarks = "_/\\=<>{}[]`$~|*^";
    if (piece.find_first_of(codeMarks) != std::string_view::npos)
        return true;
    if (piece.find("::") != std::string_view::npos || piece.find("()") != std::string_view::npos
        || piece.find("->") != std::string_view::npos)
        return true;
    // A dot before a lower-case letter: a file or host name ("globals.h", "example.com"), or an
    // abbreviation, which is left alone too ("home.Then" is a missed space).
    for (std::size_t i = 1; i + 1 < piece.size(); ++i)
        if (piece[i] == '.' && piece[i - 1] != '.' && piece[i + 1] != '.' && !isAsciiUpper(piece[i + 1]))
            return true;
    return isCamelCase(piece) || hasDigit(piece);
}

} // namespace

std::vector<bool> protectedTokens(const std::vector<Token>& tokens)
{
    std::vector<bool> out(tokens.size(), false);
    for (std::size_t begin = 0; begin < tokens.size();) {
        if (tokens[begin].kind == Token::Kind::space) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        std::string piece;
        while (end < tokens.size() && tokens[end].kind != Token::Kind::space)
            piece += tokens[end++].text;
        // The piece without its surrounding punctuation, and the tokens that hold it.
        std::size_t first = begin, last = end;
        std::size_t from = 0, to = piece.size();
        while (last > first && tokens[last - 1].kind == Token::Kind::mark && tokens[last - 1].text.size() == 1
            && isTrailingMark(tokens[last - 1].text[0])) {
            --last;
            --to;
        }
        while (first < last && tokens[first].kind == Token::Kind::mark && tokens[first].text.size() == 1
            && isOpeningMark(tokens[first].text[0])) {
            ++first;
            ++from;
        }
        if (isCodeLike(std::string_view(piece).substr(from, to - from)))
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(first),
                out.begin() + static_cast<std::ptrdiff_t>(last), true);
        for (std::size_t i = begin; i < end; ++i)
            if (tokens[i].kind == Token::Kind::word && hasDigit(tokens[i].text))
                out[i] = true;
        begin = end;
    }
    return out;
}

bool opensSentence(const std::vector<Token>& tokens, std::size_t index)
{
    for (std::size_t i = index; i-- > 0;) {
        const Token& token = tokens[i];
        if (token.kind == Token::Kind::space) {
            if (token.text.find('\n') != std::string::npos)
                return true;
            continue;
        }
        if (token.kind == Token::Kind::word)
            return false;
        if (token.text == "." || token.text == "!" || token.text == "?" || token.text == "\u2026"
            || token.text == "\u00BF" || token.text == "\u00A1")
            return true;
        if (token.text.size() == 1 && isOpeningMark(token.text[0]))
            continue;
        return false;
    }
    return true;
}

bool isNameInSentence(const std::vector<Token>& tokens, std::size_t index)
{
    return tokens[index].kind == Token::Kind::word && startsUpper(tokens[index].text)
        && !opensSentence(tokens, index);
}

} // namespace lumetta::text
