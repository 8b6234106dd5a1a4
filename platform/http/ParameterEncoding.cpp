/*
 * Turns a JSON parameter object into a URL query string, appends such a query to a URL, and writes
 * JSON body text. collect() walks nested objects and arrays into a flat list of escaped key–value
 * pairs, with brackets added to the keys, and encodeQuery() joins those pairs with "&".
 */
#include "platform/http/ParameterEncoding.h"

#include <charconv>
#include <utility>
#include <vector>

namespace lumetta {
namespace {

bool allowedInQuery(unsigned char c)
{
    // Any byte not listed here, including space and bytes of 0x80 and above, is percent-escaped.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/' || c == '?';
}

std::string scalarText(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    if (value.is_string())
        return value.get_ref<const std::string&>();
    // Checked before is_number_integer, which is also true for unsigned numbers, so values above
    // the int64 range print correctly.
    if (value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) {
        char buffer[64];
        // to_chars without a precision gives the shortest text that reads back the same, for
        // example 0.1 gives "0.1". A failure gives an empty value.
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        return error == std::errc {} ? std::string(buffer, end) : std::string();
    }
    return {}; // null
}

using Components = std::vector<std::pair<std::string, std::string>>;

// Brackets are added before escaping, so {"a":{"b":1}} gives a%5Bb%5D=1, and "ids":[1,2] gives
// ids%5B%5D=1&ids%5B%5D=2. An empty array or object adds no pair at all.
void collect(const std::string& key, const Json& value, Components& out)
{
    if (value.is_object()) {
        for (const auto& [member, inner] : value.items()) // nlohmann keeps objects sorted
            collect(key + "[" + member + "]", inner, out);
    } else if (value.is_array()) {
        for (const auto& element : value)
            collect(key + "[]", element, out);
    } else {
        out.emplace_back(escapeQueryComponent(key), escapeQueryComponent(scalarText(value)));
    }
}

} // namespace

std::string escapeQueryComponent(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (allowedInQuery(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // For example, a space gives %20 and the UTF-8 bytes C3 A9 give %C3%A9.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::string encodeQuery(const Json& parameters)
{
    if (!parameters.is_object())
        return {};
    Components components;
    for (const auto& [key, value] : parameters.items())
        collect(key, value, components);
    std::string query;
    for (const auto& [key, value] : components) {
        if (!query.empty())
            query.push_back('&');
        query += key;
        query.push_back('=');
        query += value;
    }
    return query;
}

std::string appendQuery(std::string_view url, std::string_view query)
{
    if (query.empty())
        return std::string(url);
    const auto hash = url.find('#');
    const std::string_view base = url.substr(0, hash);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    std::string out(base);
    const auto question = base.find('?');
    if (question == std::string_view::npos)
        out.push_back('?');
    else if (question + 1 < base.size() && base.back() != '&')
        out.push_back('&');
    out += query;
    out += fragment;
    return out;
}

std::string encodeJsonBody(const Json& parameters)
{
    // Compact output, non-ASCII left as it is, and invalid UTF-8 replaced with U+FFFD instead of
    // throwing.
    return parameters.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace lumetta
