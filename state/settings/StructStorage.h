#pragma once

// JSON values kept as data in a key–value suite: every setting is stored as the UTF-8 JSON text of
// its value, and read back by decoding that text. A value of another kind (a native bool, number
// or string) or text that does not decode reads as nothing.

#include "platform/json/Json.h"
#include "platform/storage/KeyValueSuite.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

namespace detail {

template <class T> struct StoredCoding {
    static Decoded<T> decode(const Json& json) { return decodeJson<T>(json); }
    static Json encode(const T& value) { return encodeJson(value); }
};

// An optional is its value, or JSON null when absent.
template <class T> struct StoredCoding<std::optional<T>> {
    static Decoded<std::optional<T>> decode(const Json& json)
    {
        if (json.is_null())
            return std::optional<T> {};
        auto value = StoredCoding<T>::decode(json);
        if (!value)
            return std::unexpected(value.error());
        return std::optional<T>(std::move(*value));
    }
    static Json encode(const std::optional<T>& value)
    {
        return value ? StoredCoding<T>::encode(*value) : Json(nullptr);
    }
};

} // namespace detail

// Decodes stored bytes as T; nothing when they are not JSON or not a T.
template <class T> std::optional<T> decodeStoredJson(std::string_view bytes)
{
    auto json = parseJson(bytes);
    if (!json)
        return std::nullopt;
    auto value = detail::StoredCoding<T>::decode(*json);
    if (!value)
        return std::nullopt;
    return std::optional<T>(std::move(*value));
}

// The compact JSON text of `value`; nothing when it cannot be encoded (a string that is not
// valid UTF-8).
template <class T> std::optional<std::string> encodeStoredJson(const T& value)
{
    try {
        return detail::StoredCoding<T>::encode(value).dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// The T under `key`, or nothing when the key holds no data value, the data does not decode as T,
// or the suite cannot be read.
template <class T> std::optional<T> structData(const KeyValueSuite& suite, std::string_view key)
{
    auto stored = suite.value(key);
    if (!stored || !*stored)
        return std::nullopt;
    auto bytes = (*stored)->dataBytes();
    if (!bytes)
        return std::nullopt;
    return decodeStoredJson<T>(*bytes);
}

// Stores the JSON text of `value` as data under `key` (an absent value as "null"). When the value
// cannot be encoded nothing is stored and any earlier value is removed.
template <class T>
StorageResult<void> setStruct(KeyValueSuite& suite, const std::optional<T>& value, std::string_view key)
{
    auto text = encodeStoredJson(value);
    if (!text) {
        auto removed = suite.remove(key);
        if (!removed)
            return std::unexpected(removed.error());
        return {};
    }
    return suite.setData(key, *text);
}

} // namespace lumetta
