/*
 * Checks parseJsonText against nlohmann's own non-throwing parse as the reference. Each entry in
 * the accepted and rejected tables is first confirmed with nlohmann, so a wrong table entry fails
 * loudly. Accepted entries are then compared by value, by dumped text and by number type. Further
 * tests pin integer signedness and the overflow to float, the nesting limit with its tooDeep error
 * and parseJson's messages. Helpers turn binary inputs into readable traces and build deeply
 * nested texts.
 */
#include "platform/json/JsonParser.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace lumetta {
namespace {

using namespace std::string_view_literals;

Json parsedByNlohmann(std::string_view text)
{
    // With allow_exceptions false, a refused text comes back as a discarded value instead of an
    // exception, which is what the is_discarded() checks below rely on.
    return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

std::string dumped(const Json& json)
{
    // Compact output (indent -1); the replace handler substitutes bytes that are not valid UTF-8
    // instead of throwing, so any two values can always be dumped and compared as text.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `==` treats 1, 1u and 1.0 as equal; the number types must match too.
bool sameTypes(const Json& a, const Json& b)
{
    // Comparing sizes first keeps the lockstep walks below from stepping past the end of b. Two
    // scalars of the same type return true without their values being compared; value equality is
    // left to ==.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // Keys are compared pairwise in iteration order, so two objects match only when they yield
        // the same keys in the same order.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !sameTypes(*ia, *ib))
                return false;
        }
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTypes(a[i], b[i]))
                return false;
        }
    }
    return true;
}

// Builds the trace label for a table entry from at most its first 80 bytes. Printable ASCII is
// kept, and every other byte, including NUL and any non-ASCII byte, becomes \xHH, so gtest output
// stays readable for binary inputs.
std::string printable(std::string_view text)
{
    std::string out;
    for (const unsigned char c : text.substr(0, 80)) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // High nibble, then low nibble: byte 0x1F becomes "\x1F".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    // The ellipsis marks that bytes past the first 80 were left out.
    return text.size() > 80 ? out + "…" : out;
}

// Reserves the whole length once, since the nesting tests build texts of up to 300,000 pieces.
std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// kLongInteger is 1e400, which overflows even a double: it is refused alone, but with e-300 it is
// accepted as 1e100. kLongFraction is 1e-401, so e400 brings it to 0.1, while e800 makes it 1e399,
// which is out of range.
const std::string kLongInteger = "1" + std::string(400, '0');
const std::string kLongFraction = "0." + std::string(400, '0') + "1";

TEST(JsonParserTest, AcceptsWhatNlohmannAcceptsWithTheSameValue)
{
    const std::string accepted[] = { // Literals, containers, whitespace.
        "true", "false", "null", "{}", "[]", " \t\r\n[ 1 , 2 ]\n\t\r ", "[[],{},[[]],{\"a\":{}}]",
        R"({"result":true,"responseMessage":"ok","data":"x"})",
        R"({"b":1,"a":[true,false,null,"s",1.5,-2,{"c":[]}]})",
        // A repeated key keeps the last value, whatever its kind.
        R"({"a":1,"a":2})", R"({"a":[1,2],"b":0,"a":{"c":3}})", R"({"a":{"x":1},"a":"s"})",
        // Every escape; \u with both hex cases, a NUL, and surrogate pairs.
        R"("\" \\ \/ \b \f \n \r \t")", R"("\u0041\u00e9\u00E9\u20AC\uffff")", R"("a\u0000b")",
        R"("\ud83d\ude00")", R"("\uD800\uDC00 \uDBFF\uDFFF")", R"({"k\u00e9y\n":"v"})",
        // Well-formed UTF-8 at the edges of each length, and DEL.
        "\"\x7F\"", "\"\xC2\x80 \xDF\xBF\"", "\"\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF\"",
        "\"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\"", "\"caf\xC3\xA9\\n\xE2\x82\xAC\"",
        // Numbers and their types.
        "0", "-0", "-0.0", "1E+2", "1e2", "1e-2", "-1.5e-3", "0.5", "10", "123456789", "9223372036854775807",
        "9223372036854775808", "-9223372036854775808", "-9223372036854775809", "18446744073709551615",
        "18446744073709551616", "-18446744073709551616", "1.7976931348623157e308", "4.9406564584124654e-324",
        "2e-324", "-1e-400", "1e-99999999999999999999", "0e999999999999999999", "-0.000e-400", kLongFraction,
        kLongInteger + "e-300", kLongFraction + "e400", "123456789012345678901234567890", "[1,-1,1.0]",
        // A byte order mark at the very start, then whitespace.
        "\xEF\xBB\xBF{}", "\xEF\xBB\xBF \n1",
        // nlohmann ends the input at a NUL byte.
        std::string("[1]\0xyz", 7), std::string("1 \0", 3), std::string("{}\0\0", 4)
    };
    for (const auto& text : accepted) {
        SCOPED_TRACE(printable(text));
        const Json expected = parsedByNlohmann(text);
        // ASSERT stops the test at a bad table entry instead of comparing against a discarded
        // value.
        ASSERT_FALSE(expected.is_discarded()) << "the table is wrong";
        const auto parsed = parseJsonText(text);
        ASSERT_TRUE(parsed.has_value());
        // The three checks complement each other. == treats 1, 1u and 1.0 as equal, dumped text
        // catches differences in how floats print, and sameTypes catches a signed or unsigned
        // integer where the other has a float.
        EXPECT_EQ(*parsed, expected);
        EXPECT_EQ(dumped(*parsed), dumped(expected));
        EXPECT_TRUE(sameTypes(*parsed, expected));
    }
}

TEST(JsonParserTest, RejectsWhatNlohmannRejects)
{
    const std::string rejected[] = { // Empty, whitespace only, trailing garbage, more than one value.
        "", " \n", "{} x", "[1] [2]", "1 2", "\"a\"\"b\"", std::string("\0", 1), std::string(" \0[]", 4),
        "\f1", "\v1",
        "\xC2\xA0"
        "1",
        // Literals and their truncations or misspellings.
        "t", "tru", "truex", "f", "fals", "n", "nul", "nulll", "True", "NULL", "nan", "Infinity",
        // Broken containers.
        "[", "]", "{", "}", "[1,]", "[,1]", "[1 2]", "{\"a\"}", "{\"a\":}", "{\"a\" 1}", "{\"a\":1,}", "{,}",
        "{1:2}", "{'a':1}", "[1}", "{\"a\":1]", std::string("[1,\0]", 5),
        // Numbers.
        "-", "--1", "+1", "01", "-01", "00", "1.", ".1", "-.1", "1e", "1e+", "1E-", "1.e1", "0x1", "1e400",
        "-1e400", "1.7976931348623159e308", kLongInteger, "-" + kLongInteger, kLongFraction + "e800",
        // Strings: unterminated, bad escapes, raw control characters.
        "\"", "\"abc", "\"\\", "\"\\x\"", "\"\\U0041\"", "\"\\'\"", "\"\\u12\"", "\"\\u12G4\"", "\"a\x01\"",
        "\"\t\"", "\"\n\"", std::string("\"\0\"", 3), "\"\x1F\"",
        // Surrogate escapes: lone high, lone low, high followed by something that is not a low one.
        R"("\ud800")", R"("\ud800x")", R"("\udc00")", R"("\uDFFF\uD800")", R"("\ud800\u0041")",
        R"("\ud800\ud800")", R"("\ud800\n")", R"("\ud800\")", R"("\ud800\u")",
        // Ill-formed UTF-8: stray continuation, overlong, encoded surrogates, above U+10FFFF,
        // truncated, F5-FF.
        "\"\x80\"", "\"\xBF\"", "\"\xC0\xAF\"", "\"\xC1\xBF\"", "\"\xE0\x80\xAF\"", "\"\xE0\x9F\xBF\"",
        "\"\xF0\x80\x80\xAF\"", "\"\xF0\x8F\xBF\xBF\"", "\"\xED\xA0\x80\"", "\"\xED\xBF\xBF\"",
        "\"\xF4\x90\x80\x80\"", "\"\xC3\"", "\"\xC3", "\"\xE2\x82\"", "\"\xF0\x9F\x98\"", "\"\xE2\x28\xA1\"",
        "\"\xF5\x80\x80\x80\"", "\"\xF8\"", "\"\xFE\"", "\"\xFF\"", "{\"\xFF\":1}",
        // A byte order mark anywhere else, or incomplete.
        " \xEF\xBB\xBF{}", "[\xEF\xBB\xBF]", "{}\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "\xEF\xBB{}",
        "\xEF\xBB\xBF"
    };
    for (const auto& text : rejected) {
        SCOPED_TRACE(printable(text));
        // The same guard as above: every rejected entry must also be refused by nlohmann.
        ASSERT_TRUE(parsedByNlohmann(text).is_discarded()) << "the table is wrong";
        EXPECT_FALSE(parseJsonText(text).has_value());
    }
}

TEST(JsonParserTest, IntegersKeepTheirSignednessAndBecomeFloatsPastTheirRange)
{
    struct Case {
        std::string_view text;
        Json::value_t type;
    };
    const Case cases[] = {
        { "0", Json::value_t::number_unsigned },
        { "-0", Json::value_t::number_integer },
        { "18446744073709551615", Json::value_t::number_unsigned },
        { "18446744073709551616", Json::value_t::number_float },
        { "-9223372036854775808", Json::value_t::number_integer },
        { "-9223372036854775809", Json::value_t::number_float },
        { "1.0", Json::value_t::number_float },
        { "1e2", Json::value_t::number_float },
    };
    for (const auto& [text, type] : cases) {
        const auto parsed = parseJsonText(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->type(), type) << text;
    }
    // 2^64 is one past the uint64 maximum, so it is stored as a float, and this value is exactly
    // representable as a double.
    EXPECT_EQ(parseJsonText("18446744073709551616")->get<double>(), 18446744073709551616.0);
    // -1e-400 underflows to zero but keeps its sign, so it dumps as -0.0, not 0.
    EXPECT_EQ(dumped(*parseJsonText("-1e-400")), "-0.0");
}

// Depth of a chain of single-element arrays, walked without recursion.
std::size_t arrayDepth(const Json& json)
{
    // Follows the first element down and stops at an empty array, so "[[]]" gives 2.
    std::size_t depth = 0;
    const Json* node = &json;
    while (node->is_array()) {
        ++depth;
        if (node->empty())
            break;
        node = &node->front();
    }
    return depth;
}

TEST(JsonParserTest, NestingUpToTheLimitIsReadAndDumpedPastItIsRefused)
{
    const auto arrays = [](std::size_t depth) { return repeated("[", depth) + repeated("]", depth); };
    const auto objects
        = [](std::size_t depth) { return repeated(R"({"a":)", depth) + "1" + repeated("}", depth); };

    // Exactly kMaxJsonDepth levels must be accepted, and dumping the value must reproduce the
    // input text.
    const auto deepest = parseJsonText(arrays(kMaxJsonDepth));
    ASSERT_TRUE(deepest.has_value());
    EXPECT_EQ(arrayDepth(*deepest), kMaxJsonDepth);
    EXPECT_EQ(dumpJson(*deepest), arrays(kMaxJsonDepth));
    // Each {"a": counts as one level, so 512 objects around the 1 is also the limit.
    const auto deepestObjects = parseJsonText(objects(kMaxJsonDepth));
    ASSERT_TRUE(deepestObjects.has_value());
    EXPECT_EQ(dumpJson(*deepestObjects), objects(kMaxJsonDepth));

    // One level more, however it is spelt, and an answer deep enough to overflow the stack of
    // any recursive routine (300,000 levels in about 600 KB).
    for (const std::string& text : { arrays(kMaxJsonDepth + 1), objects(kMaxJsonDepth + 1),
             repeated("[", kMaxJsonDepth) + "{}" + repeated("]", kMaxJsonDepth), arrays(300'000),
             repeated("[", 300'000) }) {
        // Each text here is refused with tooDeep rather than invalid. This includes 512 arrays
        // around an object, which mixes container kinds to reach 513 levels. It also includes the
        // unterminated run of 300,000 brackets, so the depth is reported before the missing end of
        // the input is found.
        const auto parsed = parseJsonText(text);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), JsonTextError::tooDeep);
    }
    // parseJson turns tooDeep into a message that names the 512-level limit.
    const auto failed = parseJson(arrays(300'000));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(
        failed.error().description, "The given data was not valid JSON: it nests more than 512 levels deep.");
}

TEST(JsonParserTest, ParseJsonGivesTheValueOrItsUsualError)
{
    const auto parsed = parseJson(R"({"result":true,"data":[1,"x"]})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, (Json { { "result", true }, { "data", { 1, "x" } } }));
    const auto failed = parseJson("1e400");
    ASSERT_FALSE(failed.has_value());
    // An out-of-range number is merely invalid, so it gets the generic message rather than the
    // depth one.
    EXPECT_EQ(failed.error().description, "The given data was not valid JSON.");
}

} // namespace
} // namespace lumetta
