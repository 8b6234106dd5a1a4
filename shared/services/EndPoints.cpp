/*
 * Maps each endpoint key to its raw name and its coded JSON form, and decodes a JSON text back to
 * a key by matching only coded forms.
 */
#include "shared/services/EndPoints.h"

#include <array>
#include <utility>

namespace lumetta {
namespace {

struct Names {
    EndPoints key;
    std::string_view raw;
    std::string_view coded;
};

// Entries must stay in the enum's declaration order, because namesOf indexes this array by the
// key's underlying value.
constexpr std::array<Names, 5> names { {
    { EndPoints::category, "category", "category" },
    { EndPoints::lustrel, "lustrel", "textLustrel" },
    { EndPoints::userCreation, "userCreation", "userCreation" },
    { EndPoints::suggestedApps, "suggestedApps", "suggestedApps" },
    { EndPoints::noneOf, "noneOf", "noneOf" },
} };

const Names& namesOf(EndPoints key)
{
    return names[static_cast<std::size_t>(std::to_underlying(key))];
}

} // namespace

std::string_view rawValue(EndPoints key)
{
    return namesOf(key).raw;
}

std::string_view codedForm(EndPoints key)
{
    return namesOf(key).coded;
}

std::optional<EndPoints> endPointFromCodedForm(std::string_view text)
{
    // Only coded forms match, and they are compared exactly, so "lustrel" or "Category" finds
    // nothing.
    for (const auto& n : names) {
        if (n.coded == text)
            return n.key;
    }
    return std::nullopt;
}

Decoded<EndPoints> JsonCoding<EndPoints>::decode(const Json& json, std::string_view path)
{
    auto text = JsonCoding<std::string>::decode(json, path);
    if (!text)
        return std::unexpected(text.error());
    if (auto key = endPointFromCodedForm(*text))
        return *key;
    // The text is decoded first, so a value that is not text fails with the string decoder's error
    // instead of this one.
    return std::unexpected(DecodingError { "Invalid value: " + *text });
}

} // namespace lumetta
