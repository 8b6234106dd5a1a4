#include "platform/json/JsonParser.h"

#include "platform/runtime/HexDigit.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace lumetta {
namespace {

// Bytes a string copies as they stand: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> kPlainStringByte = [] {
    std::array<bool, 256> table {};
    for (int c = 0x20; c < 0x80; ++c)
        table[c] = c != '"' && c != '\\';
    return table;
}();

// The first byte from `p` that a string cannot copy as it stands (or `end`), eight bytes at a
// time: a quote, a backslash, a control character or non-ASCII. In each mask the lowest flagged
// byte is exact (borrows only flag bytes above a true hit), which is the one wanted.
const unsigned char* skipPlainStringBytes(const unsigned char* p, const unsigned char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const auto hasByteBelow
        = [](std::uint64_t word, unsigned char n) { return (word - kOnes * n) & ~word & kHighBits; };
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t special = hasByteBelow(word ^ (kOnes * '"'), 1)
            | hasByteBelow(word ^ (kOnes * '\\'), 1) | hasByteBelow(word, 0x20) | (word & kHighBits);
        if (special)
            return p + std::countr_zero(special) / 8;
        p += 8;
    }
    while (p != end && kPlainStringByte[*p])
        ++p;
    return p;
}

constexpr bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isWhitespace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        const char bytes[]
            = { static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F)) };
        out.append(bytes, 2);
    } else if (codePoint < 0x10000) {
        const char bytes[] = { static_cast<char>(0xE0 | (codePoint >> 12)),
            static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F)) };
        out.append(bytes, 3);
    } else {
        const char bytes[] = { static_cast<char>(0xF0 | (codePoint >> 18)),
            static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F)) };
        out.append(bytes, 4);
    }
}

// Containers being filled, innermost last. Shallow documents, the usual ones, need no allocation.
class OpenContainers {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    Json& back() const { return *(size_ <= kInlineCount ? inline_[size_ - 1] : spilled_.back()); }
    void push(Json& container)
    {
        if (size_ < kInlineCount)
            inline_[size_] = &container;
        else
            spilled_.push_back(&container);
        ++size_;
    }
    void pop()
    {
        if (size_ > kInlineCount)
            spilled_.pop_back();
        --size_;
    }

private:
    static constexpr std::size_t kInlineCount = 32;
    std::array<Json*, kInlineCount> inline_; // only the first size_ are set
    std::vector<Json*> spilled_; // the ones deeper than kInlineCount
    std::size_t size_ = 0;
};

class Parser {
public:
    explicit Parser(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data()))
        , end_(p_ + text.size())
    {
    }

    std::expected<Json, JsonTextError> parse();

private:
    // Reads one value into `slot`; an opened container is pushed and left for the loop to fill.
    bool readValue(Json& slot);
    // After a value: closes finished containers and returns the slot of the next element, or
    // nullptr at the end of the top-level value (`failed_` tells an error apart).
    Json* nextSlot();
    // Reads `"key":` of the innermost object and returns the slot its value goes to.
    Json* readMember(Json::object_t& object);
    // Reads a string after its opening quote: a view of the input when nothing needed decoding,
    // else of scratch_. nullopt when invalid.
    std::optional<std::string_view> readString();
    bool readEscape();
    bool readCodePointEscape();
    bool skipUtf8Sequence();
    bool readNumber(Json& slot);
    // Reads `literal` into `slot` as `value`; false, reading nothing, when the text is not it.
    bool readLiteral(std::string_view literal, Json& slot, Json value);
    void skipWhitespace()
    {
        while (p_ != end_ && isWhitespace(*p_))
            ++p_;
    }

    const unsigned char* p_;
    const unsigned char* const end_;
    OpenContainers open_;
    std::string scratch_; // decoded text of strings with escapes
    bool failed_ = false;
    bool tooDeep_ = false;
};

std::expected<Json, JsonTextError> Parser::parse()
{
    const auto refused
        = [this] { return std::unexpected(tooDeep_ ? JsonTextError::tooDeep : JsonTextError::invalid); };
    static constexpr unsigned char kByteOrderMark[] = { 0xEF, 0xBB, 0xBF };
    if (end_ - p_ >= 3 && std::memcmp(p_, kByteOrderMark, 3) == 0)
        p_ += 3;

    Json root;
    Json* slot = &root;
    while (slot) {
        if (!readValue(*slot))
            return refused();
        slot = nextSlot();
        if (failed_)
            return refused();
    }
    skipWhitespace();
    // nlohmann reads a NUL byte as the end of the input.
    if (p_ != end_ && *p_ != '\0')
        return refused();
    return root;
}

bool Parser::readValue(Json& slot)
{
    skipWhitespace();
    if (p_ == end_)
        return false;
    switch (*p_) {
    case '{':
    case '[': {
        const bool isObject = *p_ == '{';
        // The new container sits one level below every container still open.
        if (open_.size() + 1 > kMaxJsonDepth) {
            tooDeep_ = true;
            return false;
        }
        ++p_;
        slot = Json(isObject ? Json::value_t::object : Json::value_t::array);
        skipWhitespace();
        if (p_ != end_ && *p_ == (isObject ? '}' : ']')) {
            ++p_; // empty: complete already
            return true;
        }
        open_.push(slot);
        return true;
    }
    case '"': {
        ++p_;
        const auto text = readString();
        if (!text)
            return false;
        slot = Json(Json::value_t::string);
        slot.get_ptr<Json::string_t*>()->assign(*text);
        return true;
    }
    case 't':
        return readLiteral("true", slot, true);
    case 'f':
        return readLiteral("false", slot, false);
    case 'n':
        return readLiteral("null", slot, nullptr);
    default:
        return readNumber(slot);
    }
}

Json* Parser::nextSlot()
{
    while (!open_.empty()) {
        Json& container = open_.back();
        skipWhitespace();
        if (p_ == end_)
            break;
        if (auto* array = container.get_ptr<Json::array_t*>()) {
            // A container just opened has no element yet: it wants its first one.
            if (array->empty())
                return &array->emplace_back();
            if (*p_ == ',') {
                ++p_;
                return &array->emplace_back();
            }
            if (*p_ == ']') {
                ++p_;
                open_.pop();
                continue;
            }
            break;
        }
        auto& object = *container.get_ptr<Json::object_t*>();
        if (object.empty())
            return readMember(object);
        if (*p_ == ',') {
            ++p_;
            return readMember(object);
        }
        if (*p_ == '}') {
            ++p_;
            open_.pop();
            continue;
        }
        break;
    }
    failed_ = !open_.empty();
    return nullptr;
}

Json* Parser::readMember(Json::object_t& object)
{
    skipWhitespace();
    if (p_ == end_ || *p_ != '"') {
        failed_ = true;
        return nullptr;
    }
    ++p_;
    const auto key = readString();
    if (!key) {
        failed_ = true;
        return nullptr;
    }
    // A repeated key keeps its entry; the new value overwrites the old one, as in nlohmann.
    // emplace makes the fewest key comparisons, which dominate for small objects.
    const auto it
        = object.emplace(std::piecewise_construct, std::forward_as_tuple(*key), std::forward_as_tuple())
              .first;
    skipWhitespace();
    if (p_ == end_ || *p_ != ':') {
        failed_ = true;
        return nullptr;
    }
    ++p_;
    return &it->second;
}

std::optional<std::string_view> Parser::readString()
{
    const unsigned char* start = p_;
    bool decoding = false; // scratch_ holds the text before `start`
    for (;;) {
        p_ = skipPlainStringBytes(p_, end_);
        if (p_ == end_)
            return std::nullopt;
        const unsigned char c = *p_;
        if (c == '"') {
            const auto* spanStart = reinterpret_cast<const char*>(start);
            const auto spanSize = static_cast<std::size_t>(p_ - start);
            ++p_;
            if (!decoding)
                return std::string_view(spanStart, spanSize);
            scratch_.append(spanStart, spanSize);
            return std::string_view(scratch_);
        }
        if (c == '\\') {
            if (!decoding)
                scratch_.clear();
            decoding = true;
            scratch_.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
            ++p_;
            if (!readEscape())
                return std::nullopt;
            start = p_;
            continue;
        }
        if (c < 0x20 || !skipUtf8Sequence())
            return std::nullopt;
    }
}

bool Parser::readEscape()
{
    if (p_ == end_)
        return false;
    const char c = static_cast<char>(*p_++);
    if (c == 'u')
        return readCodePointEscape();
    static constexpr std::string_view kEscapes = "\"\\/bfnrt";
    static constexpr std::string_view kDecoded = "\"\\/\b\f\n\r\t";
    const std::size_t index = kEscapes.find(c);
    if (index == std::string_view::npos)
        return false;
    scratch_.push_back(kDecoded[index]);
    return true;
}

bool Parser::readCodePointEscape()
{
    // Reads the four hex digits after "\u"; -1 when they are not there.
    const auto readHex4 = [this]() -> long {
        if (end_ - p_ < 4)
            return -1;
        long value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(p_[i]);
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        p_ += 4;
        return value;
    };
    const long first = readHex4();
    if (first < 0)
        return false;
    if (first >= 0xDC00 && first <= 0xDFFF)
        return false;
    if (first < 0xD800 || first > 0xDBFF) {
        appendUtf8(scratch_, static_cast<std::uint32_t>(first));
        return true;
    }
    // A high surrogate must be followed by an escaped low one.
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
        return false;
    p_ += 2;
    const long second = readHex4();
    if (second < 0xDC00 || second > 0xDFFF)
        return false;
    appendUtf8(scratch_, static_cast<std::uint32_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00)));
    return true;
}

bool Parser::skipUtf8Sequence()
{
    // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
    const unsigned char lead = *p_;
    int continuationCount = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationCount = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationCount = 2;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationCount = 3;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return false;
    }
    if (end_ - p_ <= continuationCount)
        return false;
    if (p_[1] < secondMin || p_[1] > secondMax)
        return false;
    for (int i = 2; i <= continuationCount; ++i) {
        if (p_[i] < 0x80 || p_[i] > 0xBF)
            return false;
    }
    p_ += continuationCount + 1;
    return true;
}

// The power of ten of the leading digit of a number whose float conversion is out of range,
// which tells an overflow (positive) from an underflow (negative). Exponents saturate, since only
// the sign matters.
long long decimalMagnitude(std::string_view token)
{
    std::size_t i = token.front() == '-' ? 1 : 0;
    long long magnitude = 0;
    if (token[i] == '0') {
        // "0.000ddd": every leading zero of the fraction lowers the magnitude.
        i += 2;
        magnitude = -1;
        while (i < token.size() && token[i] == '0') {
            --magnitude;
            ++i;
        }
    } else {
        const std::size_t intStart = i;
        while (i < token.size() && isDigit(static_cast<unsigned char>(token[i])))
            ++i;
        magnitude = static_cast<long long>(i - intStart) - 1;
    }
    const std::size_t e = token.find_first_of("eE");
    if (e == std::string_view::npos)
        return magnitude;
    std::size_t j = e + 1;
    bool negative = false;
    if (token[j] == '+' || token[j] == '-')
        negative = token[j++] == '-';
    constexpr long long kSaturation = 1LL << 50;
    long long exponent = 0;
    for (; j < token.size() && exponent < kSaturation; ++j)
        exponent = exponent * 10 + (token[j] - '0');
    return magnitude + (negative ? -exponent : exponent);
}

bool Parser::readNumber(Json& slot)
{
    const unsigned char* start = p_;
    const bool negative = *p_ == '-';
    if (negative)
        ++p_;
    if (p_ == end_)
        return false;
    if (*p_ == '0') {
        ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
        while (p_ != end_ && isDigit(*p_))
            ++p_;
    } else {
        return false;
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
        ++p_;
        if (p_ == end_ || !isDigit(*p_))
            return false;
        while (p_ != end_ && isDigit(*p_))
            ++p_;
        integral = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (p_ == end_ || !isDigit(*p_))
            return false;
        while (p_ != end_ && isDigit(*p_))
            ++p_;
        integral = false;
    }

    const auto* first = reinterpret_cast<const char*>(start);
    const auto* last = reinterpret_cast<const char*>(p_);
    if (integral) {
        // An integer that does not fit its 64-bit type becomes a float, as in nlohmann.
        if (negative) {
            std::int64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc {}) {
                slot = value;
                return true;
            }
        } else {
            std::uint64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc {}) {
                slot = value;
                return true;
            }
        }
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports both ends of the range; nlohmann (through strtod) rejects an
        // infinite value and keeps a signed zero for an underflow.
        if (decimalMagnitude(std::string_view(first, static_cast<std::size_t>(last - first))) > 0)
            return false;
        value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc {} || result.ptr != last) {
        return false;
    }
    slot = value;
    return true;
}

bool Parser::readLiteral(std::string_view literal, Json& slot, Json value)
{
    if (static_cast<std::size_t>(end_ - p_) < literal.size()
        || std::memcmp(p_, literal.data(), literal.size()) != 0)
        return false;
    p_ += literal.size();
    slot = std::move(value);
    return true;
}

} // namespace

std::expected<Json, JsonTextError> parseJsonText(std::string_view text)
{
    return Parser(text).parse();
}

} // namespace lumetta
