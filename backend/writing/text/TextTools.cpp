/*
 * UTF-8 decoding and encoding, letter tests and case mapping for a fixed set of code-point ranges,
 * and a tokenizer that feeds the rule helpers. `tokenize` splits the text into alternating runs of
 * white space and non-space, then `tokenizeChunk` cuts each non-space run into words and marks.
 * Both push contiguous substrings, so `join` of the tokens gives back the exact input bytes.
 * `changedPart` compares white-space pieces of two texts with a bounded longest-common-subsequence
 * table. `tidySpaces` normalizes spacing.
 */
#include "backend/writing/text/TextTools.h"

#include <algorithm>

namespace lumetta::text {

// Reads `text[offset]` unchecked, so callers must keep `offset < text.size()`. For "é" (0xC3
// 0xA9), the lead gives 0x03 and the continuation gives 0x29, so cp = 0xC0 | 0x29 = 0xE9 and
// offset advances by 2.
char32_t nextCodePoint(std::string_view text, std::size_t& offset)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++offset;
        return 0xFFFD;
    }
    // A truncated or broken sequence advances only one byte, so the next call resynchronizes on
    // the following byte instead of skipping valid text.
    if (offset + length > text.size()) {
        ++offset;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            ++offset;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    offset += length;
    return cp;
}

// Picks the byte count from the value's range. U+2019 falls in the three-byte case and becomes
// 0xE2 0x80 0x99.
void appendCodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isEmoji(char32_t cp)
{
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF)
        || (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2B00 && cp <= 0x2BFF) || cp == 0xFE0F || cp == 0x200D;
}

bool isSpace(char32_t cp)
{
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f' || cp == '\v' || cp == 0x00A0
        || cp == 0x202F || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x3000;
}

bool isDigit(char32_t cp)
{
    return cp >= '0' && cp <= '9';
}

// Any code point from U+00C0 up to U+1F000 counts as a letter unless it is in one of the listed
// punctuation, symbol or selector ranges. Combining marks U+0300–U+036F therefore also pass.
bool isLetter(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7 || cp == 0xFFFD)
        return false;
    if (cp >= 0x2000 && cp <= 0x2BFF)
        return false;
    if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFF00 && cp <= 0xFF0F))
        return false;
    return !isEmoji(cp) && cp < 0x1F000;
}

// Latin-1 lower-case letters sit 0x20 above their capitals, except ÷ (0xF7). ÿ maps out of the
// block to Ÿ (0x178). In Latin Extended-A the lower-case letter is the odd member of a pair in
// some ranges and the even member in others, so ą (0x105) becomes 0x104. ß (0xDF) is below 0xE0
// and stays unchanged.
char32_t toUpper(char32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 0x20;
    if (cp < 0xE0)
        return cp;
    if (cp <= 0xFE)
        return cp == 0xF7 ? cp : cp - 0x20;
    if (cp == 0xFF)
        return 0x178;
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
        return (cp % 2 == 1) ? cp - 1 : cp;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
        return (cp % 2 == 0) ? cp - 1 : cp;
    if (cp >= 0x430 && cp <= 0x44F)
        return cp - 0x20;
    return cp;
}

// This is the mirror of `toUpper` over the same ranges. Ł (0x141) is odd in 0x139–0x148, so it
// becomes ł (0x142).
char32_t toLower(char32_t cp)
{
    if (cp >= 'A' && cp <= 'Z')
        return cp + 0x20;
    if (cp < 0xC0)
        return cp;
    if (cp <= 0xDE)
        return cp == 0xD7 ? cp : cp + 0x20;
    if (cp == 0x178)
        return 0xFF;
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
        return (cp % 2 == 0) ? cp + 1 : cp;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
        return (cp % 2 == 1) ? cp + 1 : cp;
    if (cp >= 0x410 && cp <= 0x42F)
        return cp + 0x20;
    return cp;
}

namespace {

// Re-encodes every decoded code point. An invalid byte therefore comes out as the three-byte
// U+FFFD, and the result can be longer than the input.
template <class Map> std::string mapped(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendCodePoint(out, map(nextCodePoint(text, i)));
    return out;
}

bool isJoiner(char32_t cp)
{
    return cp == '\'' || cp == 0x2019 || cp == '-' || cp == '.';
}

bool isWordPart(char32_t cp)
{
    return isLetter(cp) || isDigit(cp);
}

// Pieces that the rules must leave alone: links, e-mail addresses, mentions and hashtags.
bool isVerbatim(std::string_view chunk)
{
    if (chunk.find("://") != std::string_view::npos || chunk.starts_with("www."))
        return true;
    // A lone "@" or "#" has size 1 and falls through, so it is tokenized as an ordinary mark.
    if (chunk.size() > 1 && (chunk.front() == '@' || chunk.front() == '#'))
        return true;
    const auto at = chunk.find('@');
    return at != std::string_view::npos && at > 0 && chunk.find('.', at) != std::string_view::npos;
}

// `chunk` holds no white space. A verbatim chunk becomes a single mark, so rules that look only at
// word tokens skip it.
void tokenizeChunk(std::string_view chunk, std::vector<Token>& out)
{
    if (isVerbatim(chunk)) {
        out.push_back({ Token::Kind::mark, std::string(chunk) });
        return;
    }
    std::size_t i = 0;
    while (i < chunk.size()) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(chunk, i);
        if (!isWordPart(cp)) {
            std::size_t end = i;
            // Keep an emoji sequence (with its modifiers and joiners) in one mark.
            if (isEmoji(cp)) {
                while (end < chunk.size()) {
                    std::size_t probe = end;
                    const char32_t next = nextCodePoint(chunk, probe);
                    // Extends the mark over VS16, the ZWJ and skin-tone modifiers. It swallows a
                    // further emoji only when the run so far ends in a ZWJ, so two adjacent emoji
                    // without a joiner stay two marks.
                    if (!(next == 0xFE0F || next == 0x200D || (next >= 0x1F3FB && next <= 0x1F3FF)
                            || (isEmoji(next) && chunk.substr(start, end - start).ends_with("\u200D"))))
                        break;
                    end = probe;
                }
            }
            out.push_back({ Token::Kind::mark, std::string(chunk.substr(start, end - start)) });
            i = end;
            continue;
        }
        std::size_t end = i;
        char32_t last = cp;
        while (end < chunk.size()) {
            std::size_t probe = end;
            const char32_t next = nextCodePoint(chunk, probe);
            // Combining marks are accepted inside a word so that a decomposed accent stays
            // attached to its letter.
            if (isWordPart(next) || (next >= 0x300 && next <= 0x36F)) {
                end = probe;
                last = next;
                continue;
            }
            // The joiner must be followed by another code point, so a trailing apostrophe or dot
            // stays outside the word.
            if (isJoiner(next) && probe < chunk.size()) {
                std::size_t after = probe;
                const char32_t following = nextCodePoint(chunk, after);
                // "e.g", "3.14", "U.S" stay one word; "end.Next" is a missing space.
                const bool joins = next != '.' || isDigit(following) || isDigit(last)
                    || toLower(following) == following || toUpper(last) == last;
                // For "end.Next", the following code point is upper-case, the last one is
                // lower-case and neither is a digit, so `joins` is false and the word stops at
                // "end". For "U.S", `last` 'U' is already upper-case, so the dot joins.
                if (isWordPart(following) && joins) {
                    end = probe;
                    continue;
                }
            }
            break;
        }
        out.push_back({ Token::Kind::word, std::string(chunk.substr(start, end - start)) });
        i = end;
    }
}

// `offset` is the piece's byte position in the source text, which lets `changedPart` cut spans
// that include the original spacing between pieces.
struct Piece {
    std::string_view text;
    std::size_t offset;
};

std::vector<Piece> pieces(std::string_view text)
{
    std::vector<Piece> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t probe = i;
        if (isSpace(nextCodePoint(text, probe))) {
            i = probe;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size()) {
            probe = i;
            if (isSpace(nextCodePoint(text, probe)))
                break;
            i = probe;
        }
        out.push_back({ text.substr(start, i - start), start });
    }
    return out;
}

} // namespace

std::string lowercase(std::string_view text)
{
    return mapped(text, toLower);
}
std::string uppercase(std::string_view text)
{
    return mapped(text, toUpper);
}

// Leading non-letters are copied unchanged, so "«élan»" becomes "«Élan»".
std::string capitalized(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool done = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = nextCodePoint(text, i);
        if (!done && isLetter(cp)) {
            cp = toUpper(cp);
            done = true;
        }
        appendCodePoint(out, cp);
    }
    return out;
}

// Skips non-letters and decides on the first letter only. Text with no letter gives false.
bool startsUpper(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodePoint(text, i);
        if (isLetter(cp))
            return toLower(cp) != cp;
    }
    return false;
}

bool isAllUpper(std::string_view text)
{
    int letters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodePoint(text, i);
        if (!isLetter(cp))
            continue;
        if (toUpper(cp) != cp)
            return false;
        ++letters;
    }
    // Requiring more than one letter makes a single capital such as "I" count as capitalized
    // rather than all upper-case.
    return letters > 1;
}

// "ASAP" passes its all-caps to the replacement, "Teh" gives its capital to "the" as "The", and
// anything else returns the replacement unchanged.
std::string withCaseOf(std::string_view original, std::string_view replacement)
{
    if (isAllUpper(original))
        return uppercase(replacement);
    if (startsUpper(original))
        return capitalized(replacement);
    return std::string(replacement);
}

std::vector<Token> tokenize(std::string_view text)
{
    std::vector<Token> out;
    std::size_t i = 0;
    // Each pass takes the longest run of the same space-ness. A space run becomes one token, line
    // breaks included.
    while (i < text.size()) {
        const std::size_t start = i;
        std::size_t probe = i;
        const bool space = isSpace(nextCodePoint(text, probe));
        while (i < text.size()) {
            probe = i;
            if (isSpace(nextCodePoint(text, probe)) != space)
                break;
            i = probe;
        }
        const std::string_view chunk = text.substr(start, i - start);
        if (space)
            out.push_back({ Token::Kind::space, std::string(chunk) });
        else
            tokenizeChunk(chunk, out);
    }
    return out;
}

std::string join(const std::vector<Token>& tokens)
{
    std::string out;
    for (const auto& token : tokens)
        out += token.text;
    return out;
}

// Worked example: "She have two brothers" against "She has two brothers." keeps "She" as the
// prefix and has no common suffix. In the middle, "have" is taken as deleted and "has" as
// inserted, and the walk stops at the matching "two", returning "has".
std::string changedPart(std::string_view original, std::string_view suggestion)
{
    const auto a = pieces(original);
    const auto b = pieces(suggestion);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix].text == b[prefix].text)
        ++prefix;
    // Equal piece sequences return empty even when only the white space between the pieces
    // differs.
    if (prefix == a.size() && prefix == b.size())
        return {};
    std::size_t suffix = 0;
    // The suffix is bounded by what the prefix left over, so the two never overlap.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
        && a[a.size() - 1 - suffix].text == b[b.size() - 1 - suffix].text)
        ++suffix;

    // Longest common subsequence over the differing middle, bounded so a huge rewrite stays cheap.
    const std::size_t n = std::min<std::size_t>(a.size() - prefix - suffix, 300);
    const std::size_t m = std::min<std::size_t>(b.size() - prefix - suffix, 300);
    // With at most 300 pieces a side, an LCS length never exceeds 300 and fits in unsigned short.
    // Pieces past the cap are not compared.
    std::vector<std::vector<unsigned short>> lcs(n + 1, std::vector<unsigned short>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = a[prefix + i].text == b[prefix + j].text ? lcs[i + 1][j + 1] + 1
                                                                 : std::max(lcs[i + 1][j], lcs[i][j + 1]);

    std::size_t i = 0, j = 0;
    // Skips leading pieces that lie on a longest common path before looking for the first
    // difference.
    while (i < n && j < m && a[prefix + i].text == b[prefix + j].text && lcs[i][j] == lcs[i + 1][j + 1] + 1) {
        ++i;
        ++j;
    }
    // Walk the first run of differences: deletions from the original, insertions into the suggestion.
    std::size_t firstInserted = m, lastInserted = m;
    while (i < n || j < m) {
        if (i < n && j < m && a[prefix + i].text == b[prefix + j].text && lcs[i][j] == lcs[i + 1][j + 1] + 1)
            break;
        // On a tie it prefers deleting from the original, so an inserted piece is reported as late
        // as the table allows.
        if (j >= m || (i < n && lcs[i + 1][j] >= lcs[i][j + 1])) {
            ++i;
        } else {
            if (firstInserted == m)
                firstInserted = j;
            lastInserted = j;
            ++j;
        }
    }
    const auto spanOf = [&](std::size_t from, std::size_t to) {
        const Piece& first = b[from];
        const Piece& last = b[to];
        return std::string(suggestion.substr(first.offset, last.offset + last.text.size() - first.offset));
    };
    if (firstInserted != m)
        return spanOf(prefix + firstInserted, prefix + lastInserted);
    // Only something removed: the pieces on both sides of the gap.
    const std::size_t gap = prefix + j;
    if (b.empty())
        return {};
    if (gap == 0)
        return spanOf(0, 0);
    if (gap >= b.size())
        return spanOf(b.size() - 1, b.size() - 1);
    return spanOf(gap - 1, gap);
}

// Spaces and tabs only set a pending flag, which is emitted as one space before the next other
// character unless the output is empty or sits at a line start. A newline clears it, so spaces
// before a line break vanish. Other white space such as "\r" or a no-break space is copied as is,
// and runs of newlines are kept. Example: "  a \t b \n c  " becomes "a b\nc".
std::string tidySpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(text, i);
        if (cp == ' ' || cp == '\t') {
            pendingSpace = true;
            continue;
        }
        if (cp == '\n') {
            pendingSpace = false;
            out += '\n';
            continue;
        }
        if (pendingSpace && !out.empty() && out.back() != '\n')
            out += ' ';
        pendingSpace = false;
        out.append(text.substr(start, i - start));
    }
    // Both ends are then trimmed of the newlines and single spaces left in the output.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    std::size_t lead = 0;
    while (lead < out.size() && (out[lead] == '\n' || out[lead] == ' '))
        ++lead;
    return out.substr(lead);
}

} // namespace lumetta::text
