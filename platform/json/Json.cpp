/*
 * Turns text into Json, and wrong-kind values into readable DecodingError texts. parseJson hands
 * the text to parseJsonText and maps its two failure kinds to messages. typeMismatch builds the
 * sentence that the string, bool and double decoders return, naming the found value through
 * jsonKindName. dumpJson writes compact text that does not throw on bad UTF-8.
 */
#include "platform/json/Json.h"

#include "platform/json/JsonParser.h"

#include <utility>

namespace lumetta {

Decoded<Json> parseJson(std::string_view text)
{
    auto json = parseJsonText(text);
    if (json)
        return std::move(*json);
    // Only nesting past kMaxJsonDepth gets its own message, which states the limit; every other
    // parse failure shares the generic text below.
    if (json.error() == JsonTextError::tooDeep)
        return std::unexpected(DecodingError { "The given data was not valid JSON: it nests more than "
            + std::to_string(kMaxJsonDepth) + " levels deep." });
    return std::unexpected(DecodingError { "The given data was not valid JSON." });
}

std::string jsonKindName(const Json& json)
{
    // All three numeric kinds give "a number", so 3, 3u and 3.5 read alike; the default covers
    // kinds such as binary and discarded.
    switch (json.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "a dictionary";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

std::string dumpJson(const Json& json)
{
    // Indent -1 gives one line with no spaces added, false keeps non-ASCII as raw UTF-8, and the
    // replace handler substitutes bad UTF-8 instead of throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace detail {
DecodingError typeMismatch(std::string_view expected, const Json& found, std::string_view path)
{
    // Example: expected "Bool", a string found, path "flags[2]" gives: Expected to decode Bool but
    // found a string instead at "flags[2]". An empty path leaves out the location.
    std::string text
        = "Expected to decode " + std::string(expected) + " but found " + jsonKindName(found) + " instead";
    if (!path.empty())
        text += " at \"" + std::string(path) + "\"";
    return DecodingError { text + "." };
}
} // namespace detail

Decoded<std::string> JsonCoding<std::string>::decode(const Json& json, std::string_view path)
{
    if (!json.is_string())
        return std::unexpected(detail::typeMismatch("String", json, path));
    return json.get<std::string>();
}

Decoded<bool> JsonCoding<bool>::decode(const Json& json, std::string_view path)
{
    if (!json.is_boolean())
        return std::unexpected(detail::typeMismatch("Bool", json, path));
    return json.get<bool>();
}

Decoded<double> JsonCoding<double>::decode(const Json& json, std::string_view path)
{
    // is_number also holds for integers, so 3 decodes as 3.0.
    if (!json.is_number())
        return std::unexpected(detail::typeMismatch("Double", json, path));
    return json.get<double>();
}

} // namespace lumetta
