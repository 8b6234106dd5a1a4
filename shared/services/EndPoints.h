#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// Key of one endpoint-table row. In JSON it is one text value in its coded form, which for
// `lustrel` differs from the raw value ("textLustrel" vs "lustrel"): stored tables depend on it.
enum class EndPoints { category, lustrel, userCreation, suggestedApps, noneOf };

std::string_view rawValue(EndPoints key);
std::string_view codedForm(EndPoints key);
std::optional<EndPoints> endPointFromCodedForm(std::string_view text);

template <> struct JsonCoding<EndPoints> {
    // Any text other than a coded form fails with "Invalid value: <text>".
    static Decoded<EndPoints> decode(const Json& json, std::string_view path);
    static Json encode(EndPoints key) { return std::string(codedForm(key)); }
};

} // namespace lumetta
