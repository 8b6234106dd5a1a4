/*
 * Backs LanguageType's accessors with one table row per case and converts languages to and from
 * the {"caseName":{}} JSON form.
 */
#include "state/settings/LanguageType.h"

#include <optional>

namespace lumetta {
namespace {

struct LanguageRow {
    std::string_view caseName;
    std::string_view localeIdentifier;
    std::string_view displayNameKey;
};

// Must stay in the order of LanguageType::Case, since rowOf indexes by the case value: franch (2)
// reads the third row.
constexpr std::array<LanguageRow, 5> rows { {
    { "portuguese", "pt_PT", "KeyboardLanguages.Language.portuguese" },
    { "english", "en", "KeyboardLanguages.Language.english" },
    { "franch", "fr", "KeyboardLanguages.Language.french" },
    { "spanish", "es", "KeyboardLanguages.Language.spanish" },
    { "deutsch", "de", "KeyboardLanguages.Language.deutsch" },
} };

const LanguageRow& rowOf(LanguageType language)
{
    return rows[static_cast<std::size_t>(static_cast<LanguageType::Case>(language))];
}

} // namespace

std::string_view LanguageType::caseName() const
{
    return rowOf(*this).caseName;
}
std::string_view LanguageType::localeIdentifier() const
{
    return rowOf(*this).localeIdentifier;
}
std::string_view LanguageType::displayNameKey() const
{
    return rowOf(*this).displayNameKey;
}

Decoded<LanguageType> LanguageType::decode(const Json& json)
{
    if (!json.is_object())
        return std::unexpected(detail::typeMismatch("Dictionary", json, ""));
    std::optional<LanguageType> found;
    int caseMembers = 0;
    for (const LanguageType language : allCases()) {
        auto member = json.find(language.caseName());
        if (member == json.end())
            continue;
        ++caseMembers;
        // A case member that is not an object fails at once, before the count check.
        if (!member->is_object())
            return std::unexpected(detail::typeMismatch("Dictionary", *member, language.caseName()));
        found = language;
    }
    // {} counts 0 and {"english":{},"spanish":{}} counts 2, and both fail; {"english":{},"x":1}
    // counts 1 and gives english.
    if (caseMembers != 1)
        return std::unexpected(DecodingError { "Invalid number of keys found, expected one." });
    return *found;
}

Json LanguageType::encode() const
{
    Json json = Json::object();
    json[std::string(caseName())] = Json::object();
    return json;
}

} // namespace lumetta
