/*
 * Holds one suite value as a variant whose alternative is its kind, and maps each kind to and from
 * the name written in the suite. The factories build the variant, `kind()` reads its index, and
 * each accessor returns a value only when the variant holds its own alternative.
 */
#include "platform/storage/StoredValue.h"

#include <array>
#include <utility>

namespace lumetta {
namespace {
constexpr std::array<std::pair<StoredValue::Kind, std::string_view>, 4> kindNames { {
    { StoredValue::Kind::data, "data" },
    { StoredValue::Kind::boolean, "bool" },
    { StoredValue::Kind::number, "number" },
    { StoredValue::Kind::string, "string" },
} };
} // namespace

StoredValue StoredValue::data(std::string bytes)
{
    // Data is wrapped in Bytes so that it is a separate alternative from a native string; the
    // defaulted equality compares alternatives first, so data "true" and string "true" differ.
    return StoredValue(Bytes { std::move(bytes) });
}
StoredValue StoredValue::boolean(bool value)
{
    return StoredValue(Storage(std::in_place_type<bool>, value));
}
StoredValue StoredValue::number(double value)
{
    return StoredValue(Storage(std::in_place_type<double>, value));
}
StoredValue StoredValue::string(std::string value)
{
    return StoredValue(Storage(std::in_place_type<std::string>, std::move(value)));
}

StoredValue::Kind StoredValue::kind() const
{
    // Works only while the variant's alternatives stay in the enum's order: Bytes 0 data, bool 1
    // boolean, double 2 number, std::string 3 string.
    return static_cast<Kind>(value_.index());
}

std::optional<std::string_view> StoredValue::dataBytes() const
{
    if (const auto* bytes = std::get_if<Bytes>(&value_))
        return std::string_view(bytes->bytes);
    return std::nullopt;
}

std::optional<bool> StoredValue::boolValue() const
{
    if (const auto* value = std::get_if<bool>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<double> StoredValue::numberValue() const
{
    if (const auto* value = std::get_if<double>(&value_))
        return *value;
    return std::nullopt;
}

std::optional<std::string_view> StoredValue::stringValue() const
{
    if (const auto* value = std::get_if<std::string>(&value_))
        return std::string_view(*value);
    return std::nullopt;
}

std::string_view StoredValue::kindName(Kind kind)
{
    for (const auto& [k, name] : kindNames) {
        if (k == kind)
            return name;
    }
    // Reached only for a Kind value outside the four listed, which is then named as data.
    return "data";
}

std::optional<StoredValue::Kind> StoredValue::kindFromName(std::string_view name)
{
    for (const auto& [k, n] : kindNames) {
        if (n == name)
            return k;
    }
    // Unknown or differently cased names such as "Bool" give nullopt.
    return std::nullopt;
}

} // namespace lumetta
