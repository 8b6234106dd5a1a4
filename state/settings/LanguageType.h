#pragma once

#include "platform/json/Json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace lumetta {

// A keyboard language. Stored by case name as {"english":{}}; the order of the cases is the order
// in which the language screen lists them.
//
// Used like an enumeration: `LanguageType lang = LanguageType::franch; if (lang == LanguageType::english)`,
// `switch (lang)`. Equality, ordering and hashing follow the case.
class LanguageType {
public:
    enum Case : std::uint8_t { portuguese, english, franch, spanish, deutsch };

    constexpr LanguageType(Case value)
        : case_(value)
    {
    } // NOLINT: converts like the enumeration it is
    constexpr operator Case() const { return case_; } // NOLINT

    static constexpr std::array<LanguageType, 5> allCases()
    {
        return { portuguese, english, franch, spanish, deutsch };
    }

    std::string_view caseName() const;
    // "pt_PT", "en", "fr", "es", "de": how the keyboard names its locales.
    std::string_view localeIdentifier() const;
    // Key of the display name in the "Localizable" table ("KeyboardLanguages.Language.french" for
    // `franch`). The lookup itself (`localizedName`) belongs to the localization layer of the UI.
    std::string_view displayNameKey() const;

    // An object whose only case member names the language; its value must be an object (its
    // contents are ignored). Members that name no case are ignored; none, or two case members,
    // do not decode.
    static Decoded<LanguageType> decode(const Json& json);
    Json encode() const;

private:
    Case case_;
};

} // namespace lumetta

template <> struct std::hash<lumetta::LanguageType> {
    std::size_t operator()(lumetta::LanguageType language) const noexcept
    {
        return std::hash<int> {}(static_cast<int>(static_cast<lumetta::LanguageType::Case>(language)));
    }
};
