#pragma once

// UTF-8 text helpers for the writing features: code points, letter case for the Latin scripts
// of the five languages, a token stream of words, spaces and marks, and the "changed part" that
// the keyboard highlights. Pure functions; safe from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace lumetta::text {

// Decodes one code point at `offset` and advances it; invalid bytes decode as U+FFFD, one byte each.
char32_t nextCodePoint(std::string_view text, std::size_t& offset);
void appendCodePoint(std::string& out, char32_t cp);

// Letters as the features understand them: ASCII letters and the Latin-1 / Latin Extended
// letters, plus other scripts' letters treated as letters (anything that is not a known mark).
bool isLetter(char32_t cp);
bool isDigit(char32_t cp);
bool isSpace(char32_t cp);
// Emoji and pictographs (also the variation selector and the zero-width joiner).
bool isEmoji(char32_t cp);

char32_t toUpper(char32_t cp);
char32_t toLower(char32_t cp);
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);
// First letter upper-case, the rest as it was.
std::string capitalized(std::string_view text);
bool startsUpper(std::string_view text);
// More than one letter and no lower-case letter ("ASAP").
bool isAllUpper(std::string_view text);
// Gives `replacement` the capitalization of `original` (capitalized or all upper-case).
std::string withCaseOf(std::string_view original, std::string_view replacement);

struct Token {
    enum class Kind { word, space, mark };
    Kind kind;
    std::string text;
};

// Words (letters and digits, with inner apostrophes, hyphens and dots between letters),
// runs of white space, and single marks (punctuation, emoji, symbols).
std::vector<Token> tokenize(std::string_view text);
std::string join(const std::vector<Token>& tokens);

// The part of `suggestion` that changed first against `original`: the first run of
// white-space-separated pieces of the suggestion that the original does not have at that place.
// A pure deletion gives the two pieces around the gap; equal texts give the empty text.
std::string changedPart(std::string_view original, std::string_view suggestion);

// Collapses runs of spaces and tabs to one space and trims both ends (line breaks are kept).
std::string tidySpaces(std::string_view text);

} // namespace lumetta::text
