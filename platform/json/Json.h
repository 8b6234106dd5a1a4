#pragma once

// JSON decode/encode helpers over nlohmann/json. Decoding returns a value or a DecodingError with
// a readable description; nothing throws out of these helpers.
//
// A record decodes itself with a static `decode(const Json&) -> Decoded<Record>` and encodes
// itself with `encode() const -> Json`; the helpers below read and write its members:
//
//   static Decoded<Row> decode(const Json& json) {
//       auto url = optionalMember<std::string>(json, "url");
//       if (!url) return std::unexpected(url.error());
//       return Row{*url};
//   }

#include <concepts>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumetta {

using Json = nlohmann::json;

struct DecodingError {
    std::string description;
    bool operator==(const DecodingError&) const = default;
};

template <class T> using Decoded = std::expected<T, DecodingError>;

// Parses text; invalid JSON is a DecodingError, never an exception.
Decoded<Json> parseJson(std::string_view text);
// "String", "Bool", "number", ... as used in descriptions.
std::string jsonKindName(const Json& json);
// Compact JSON text (invalid UTF-8 is replaced, never thrown).
std::string dumpJson(const Json& json);

template <class T> struct JsonCoding; // decode(const Json&, path) for each supported type

namespace detail {
DecodingError typeMismatch(std::string_view expected, const Json& found, std::string_view path);
template <class T>
concept SelfDecoding = requires(const Json& json)
{
    {
        T::decode(json)
        } -> std::same_as<Decoded<T>>;
};
template <class T>
concept SelfEncoding = requires(const T& value)
{
    {
        value.encode()
        } -> std::convertible_to<Json>;
};
} // namespace detail

template <> struct JsonCoding<std::string> {
    static Decoded<std::string> decode(const Json& json, std::string_view path);
    static Json encode(const std::string& value) { return value; }
};

template <> struct JsonCoding<bool> {
    static Decoded<bool> decode(const Json& json, std::string_view path);
    static Json encode(bool value) { return value; }
};

template <> struct JsonCoding<double> {
    static Decoded<double> decode(const Json& json, std::string_view path);
    static Json encode(double value) { return value; }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct JsonCoding<T> {
    static Decoded<T> decode(const Json& json, std::string_view path)
    {
        // A whole float such as 3.0 is accepted; 3.5 or a text is not.
        if (json.is_number_integer()) {
            if constexpr (std::is_unsigned_v<T>) {
                if (json.is_number_unsigned())
                    return static_cast<T>(json.get<std::uint64_t>());
                return std::unexpected(detail::typeMismatch("unsigned integer", json, path));
            } else {
                return static_cast<T>(json.get<std::int64_t>());
            }
        }
        if (json.is_number_float()) {
            const double d = json.get<double>();
            if (d == static_cast<double>(static_cast<T>(d)))
                return static_cast<T>(d);
        }
        return std::unexpected(detail::typeMismatch("Int", json, path));
    }
    static Json encode(T value) { return value; }
};

template <detail::SelfDecoding T> struct JsonCoding<T> {
    // A record's own errors pass through unchanged: some are texts the system shows as they
    // stand ("Invalid value: lustrel").
    static Decoded<T> decode(const Json& json, std::string_view) { return T::decode(json); }
    static Json encode(const T& value) requires detail::SelfEncoding<T> { return value.encode(); }
};

template <class T> struct JsonCoding<std::vector<T>> {
    static Decoded<std::vector<T>> decode(const Json& json, std::string_view path)
    {
        if (!json.is_array())
            return std::unexpected(detail::typeMismatch("Array", json, path));
        std::vector<T> out;
        out.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            auto element = JsonCoding<T>::decode(json[i], std::string(path) + "[" + std::to_string(i) + "]");
            if (!element)
                return std::unexpected(element.error());
            out.push_back(std::move(*element));
        }
        return out;
    }
    static Json encode(const std::vector<T>& values)
    {
        Json out = Json::array();
        for (const auto& v : values)
            out.push_back(JsonCoding<T>::encode(v));
        return out;
    }
};

template <class T> struct JsonCoding<std::map<std::string, T>> {
    static Decoded<std::map<std::string, T>> decode(const Json& json, std::string_view path)
    {
        if (!json.is_object())
            return std::unexpected(detail::typeMismatch("Dictionary", json, path));
        std::map<std::string, T> out;
        for (const auto& [key, value] : json.items()) {
            auto element = JsonCoding<T>::decode(value, std::string(path) + "." + key);
            if (!element)
                return std::unexpected(element.error());
            out.emplace(key, std::move(*element));
        }
        return out;
    }
    static Json encode(const std::map<std::string, T>& values)
    {
        Json out = Json::object();
        for (const auto& [k, v] : values)
            out[k] = JsonCoding<T>::encode(v);
        return out;
    }
};

// Decodes a whole value (the top level of a document).
template <class T> Decoded<T> decodeJson(const Json& json)
{
    return JsonCoding<T>::decode(json, "");
}

template <class T> Decoded<T> decodeJson(std::string_view text)
{
    auto json = parseJson(text);
    if (!json)
        return std::unexpected(json.error());
    return decodeJson<T>(*json);
}

// A std::string converts to both Json and string_view; it is always text to parse.
template <class T> Decoded<T> decodeJson(const std::string& text)
{
    return decodeJson<T>(std::string_view(text));
}

template <class T> Decoded<T> decodeJson(const char* text)
{
    return decodeJson<T>(std::string_view(text));
}

// A member that must be present and not null, of type T.
template <class T> Decoded<T> requiredMember(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return std::unexpected(detail::typeMismatch("Dictionary", object, ""));
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::unexpected(
            DecodingError { "No value associated with key \"" + std::string(key) + "\"." });
    return JsonCoding<T>::decode(*it, key);
}

// A member that may be absent or null (both give nullopt); when present it must be a T.
template <class T> Decoded<std::optional<T>> optionalMember(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return std::unexpected(detail::typeMismatch("Dictionary", object, ""));
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::optional<T> {};
    auto value = JsonCoding<T>::decode(*it, key);
    if (!value)
        return std::unexpected(value.error());
    return std::optional<T>(std::move(*value));
}

// Writes `value` under `key` unless it is absent.
template <class T> void encodeMember(Json& object, std::string_view key, const std::optional<T>& value)
{
    if (value)
        object[std::string(key)] = JsonCoding<T>::encode(*value);
}

template <class T> void encodeMember(Json& object, std::string_view key, const T& value)
{
    object[std::string(key)] = JsonCoding<T>::encode(value);
}

template <class T> Json encodeJson(const T& value)
{
    return JsonCoding<T>::encode(value);
}

} // namespace lumetta
