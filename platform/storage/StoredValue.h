#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumetta {

// One value of a key–value suite together with its kind. A data value (raw bytes) and a native
// boolean, number or string are different things even when they spell the same text: the data
// "true" is not the boolean true, and readers that expect one kind treat the other as absent.
class StoredValue {
public:
    enum class Kind { data, boolean, number, string };

    static StoredValue data(std::string bytes);
    static StoredValue boolean(bool value);
    static StoredValue number(double value);
    static StoredValue string(std::string value);

    Kind kind() const;
    // Each accessor answers only for its own kind and is empty for the others.
    std::optional<std::string_view> dataBytes() const;
    std::optional<bool> boolValue() const;
    std::optional<double> numberValue() const;
    std::optional<std::string_view> stringValue() const;

    // "data", "bool", "number", "string": the kind as written in the suite and by tools.
    static std::string_view kindName(Kind kind);
    static std::optional<Kind> kindFromName(std::string_view name);

    bool operator==(const StoredValue&) const = default;

private:
    struct Bytes {
        std::string bytes;
        bool operator==(const Bytes&) const = default;
    };
    using Storage = std::variant<Bytes, bool, double, std::string>;
    explicit StoredValue(Storage value)
        : value_(std::move(value))
    {
    }

    Storage value_;
};

} // namespace lumetta
