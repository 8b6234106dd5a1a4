/*
 * Parses colour strings into Rgba the two ways the platform and the toolkit read them. Both trim
 * by UTF-8 scalar, not by byte, using a small decoder that treats a malformed byte as a one-byte
 * scalar of its own value, so trimming never stalls. Both then read hex with a saturating 64-bit
 * scanner and divide each 8-bit channel by 255.
 */
#include "state/remoteconfig/ColorParsers.h"

#include "platform/runtime/HexDigit.h"

#include <cstdint>
#include <limits>
#include <string>

namespace lumetta {
namespace {

// One UTF-8 scalar: its value and byte length. A malformed byte reads as itself, length 1.
struct Scalar {
    char32_t value;
    std::size_t length;
};

Scalar scalarAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 110xxxxx means two bytes, 1110xxxx three and
    // 11110xxx four; a stray continuation byte or other byte gives 0 and takes the fallback below.
    std::size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6         ? 2
        : (lead >> 4) == 0xE         ? 3
        : (lead >> 3) == 0x1E        ? 4
                                     : 0;
    if (length == 0 || i + length > text.size())
        return { lead, 1 };
    // 0x7F >> length keeps the lead's payload bits. For example, C3 A9 gives 0xC3 & 0x1F = 3, then
    // (3 << 6) | 0x29 = 0xE9.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return { lead, 1 };
        value = (value << 6) | (next & 0x3F);
    }
    return { value, length };
}

// Start of the scalar that ends at byte `end` (exclusive).
std::size_t scalarStartBefore(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    // Steps back over at most three continuation bytes, then checks that the scalar found there
    // ends exactly at `end`; if it does not, the last byte stands alone, matching how scalarAt
    // splits malformed input.
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    if (scalarAt(text, start).length != end - start)
        return end - 1;
    return start;
}

bool isWhitespaceOrNewline(char32_t c)
{
    switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Letters and digits as the toolkit parser keeps them; other scripts' letters are not expected
// in a colour and count as trimmable.
bool isAsciiAlphanumeric(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

template <class Predicate> std::string_view trim(std::string_view text, Predicate trimmable)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Scalar s = scalarAt(text, begin);
        if (!trimmable(s.value))
            break;
        begin += s.length;
    }
    std::size_t end = text.size();
    // end > begin stops the back scan from crossing what the front scan removed, so an
    // all-trimmable string yields an empty view.
    while (end > begin) {
        const std::size_t start = scalarStartBefore(text, end);
        if (!trimmable(scalarAt(text, start).value))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// Reads hex digits from the start up to the first other character; none gives 0. A value too
// large for 64 bits saturates, as the platform's scanner does.
std::uint64_t scanHex(std::string_view text)
{
    std::uint64_t value = 0;
    bool overflow = false;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        // The check comes before the shift, because a value above max >> 4 would lose its top
        // digit; seventeen F digits saturate.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

std::size_t scalarCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += scalarAt(text, i).length)
        ++count;
    return count;
}

double component(std::uint64_t value)
{
    return static_cast<double>(value) / 255.0;
}

} // namespace

std::optional<Rgba> color(std::string_view hex, double alpha)
{
    if (hex.empty())
        return std::nullopt;
    std::string digits;
    // Iterates the bytes of the trimmed text, dropping '#' anywhere, not only at the front. For
    // example, "#037AFF" scans as 0x037AFF: red 3/255, green 122/255, blue 255/255.
    for (char c : trim(hex, isWhitespaceOrNewline)) {
        if (c != '#')
            digits += c;
    }
    const std::uint64_t rgb = scanHex(digits);
    return Rgba { component((rgb >> 16) & 0xFF), component((rgb >> 8) & 0xFF), component(rgb & 0xFF), alpha };
}

std::optional<Rgba> toolkitColor(std::string_view hex)
{
    if (hex.empty())
        return std::nullopt;
    const std::string_view trimmed = trim(hex, [](char32_t c) { return !isAsciiAlphanumeric(c); });
    const std::uint64_t n = scanHex(trimmed);
    std::uint64_t a = 1, r = 1, g = 1, b = 0;
    // The length counts scalars of the trimmed text, while scanHex stops at the first non-hex one,
    // so interior non-hex characters still count toward the length.
    switch (scalarCount(trimmed)) {
    case 8:
        a = (n >> 24) & 0xFF, r = (n >> 16) & 0xFF, g = (n >> 8) & 0xFF, b = n & 0xFF;
        break;
    case 6:
        a = 255, r = n >> 16, g = (n >> 8) & 0xFF, b = n & 0xFF;
        break;
    case 3:
        // Multiplying a digit by 17 repeats it: "F0A" gives red 15 * 17 = 255, green 0 and blue 10
        // * 17 = 170.
        a = 255, r = (n >> 8) * 17, g = ((n >> 4) & 0xF) * 17, b = (n & 0xF) * 17;
        break;
    default:
        break;
    }
    return Rgba { component(r), component(g), component(b), component(a) };
}

} // namespace lumetta
