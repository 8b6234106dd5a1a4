/*
 * Maps writing languages to language codes and dictionary names, and writing features to their
 * wire identifiers and display names, and parses both back from strings. One table, featureTexts,
 * drives featureIdentifier, featureName and findWritingFeature: its rows are indexed by the
 * WritingFeature value, and each row's names by the WritingLanguage value. Parsing trims
 * surrounding space, tab and newline and lowercases before comparing, so unknown language codes
 * fall back to English and unknown feature strings give no feature.
 */
#include "backend/writing/WritingFeature.h"

#include "backend/writing/text/TextTools.h"

namespace lumetta {
namespace {

// One row per feature: the identifier used on the wire and the display name in each language.
struct FeatureText {
    WritingFeature feature;
    std::string_view identifier;
    std::array<std::string_view, 5> names; // in the order of allWritingLanguages
};

// Rows must stay in WritingFeature enum order, and names in WritingLanguage order, because the
// lookups below index this array by the enum's numeric value rather than searching it.
constexpr std::array featureTexts {
    FeatureText { WritingFeature::spelling, "spelling",
        { "Fix Spelling", "Rechtschreibung", "Orthographe", "Ortografía", "Ortografia" } },
    FeatureText { WritingFeature::grammar, "grammar",
        { "Fix Grammar", "Grammatik", "Grammaire", "Gramática", "Gramática" } },
    FeatureText { WritingFeature::formal, "formal",
        { "More Formal", "Förmlicher", "Plus formel", "Más formal", "Mais formal" } },
    FeatureText { WritingFeature::friendly, "friendly",
        { "More Friendly", "Freundlicher", "Plus amical", "Más amigable", "Mais amigável" } },
    FeatureText { WritingFeature::shorter, "shorter",
        { "Shorter", "Kürzer", "Plus court", "Más corto", "Mais curto" } },
    FeatureText { WritingFeature::emojify, "emojify",
        { "Emojify", "Mit Emojis", "Émojis", "Con emojis", "Com emojis" } },
};

// Only space, tab and newline are stripped; a carriage return or other whitespace stays part of
// the code or name.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

} // namespace

WritingLanguage writingLanguage(std::string_view code)
{
    const std::string lower = text::lowercase(trimmed(code));
    // Keeps the primary subtag: "PT-pt" lowercases to "pt-pt", the first '-' is at 2, giving "pt";
    // with no '_' or '-' find_first_of returns npos and the whole string is kept.
    const std::string_view primary = std::string_view(lower).substr(0, lower.find_first_of("_-"));
    if (primary == "de")
        return WritingLanguage::deutsch;
    if (primary == "fr")
        return WritingLanguage::franch;
    if (primary == "es")
        return WritingLanguage::spanish;
    if (primary == "pt")
        return WritingLanguage::portuguese;
    // Empty input and any other primary subtag land here.
    return WritingLanguage::english;
}

std::string_view languageCode(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::english:
        return "en";
    case WritingLanguage::deutsch:
        return "de";
    case WritingLanguage::franch:
        return "fr";
    case WritingLanguage::spanish:
        return "es";
    case WritingLanguage::portuguese:
        // Portuguese is the one code that carries its region, matching its dictionary name below.
        return "pt_PT";
    }
    // Reached only for a value outside the enumerators.
    return "en";
}

std::string_view dictionaryName(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::english:
        return "en_US";
    case WritingLanguage::deutsch:
        return "de_DE";
    case WritingLanguage::franch:
        return "fr";
    case WritingLanguage::spanish:
        return "es_ES";
    case WritingLanguage::portuguese:
        return "pt_PT";
    }
    return "en_US";
}

std::string_view alsoRightDictionaryName(WritingLanguage language)
{
    return language == WritingLanguage::english ? "en_GB" : "";
}

std::string_view featureIdentifier(WritingFeature feature)
{
    // No bounds check: the cast value must be a valid enumerator, so it indexes a row that exists.
    return featureTexts[static_cast<std::size_t>(feature)].identifier;
}

std::string_view featureName(WritingFeature feature, WritingLanguage language)
{
    return featureTexts[static_cast<std::size_t>(feature)].names[static_cast<std::size_t>(language)];
}

std::optional<WritingFeature> findWritingFeature(std::string_view featureOrName)
{
    // Matching is against the lowercased, trimmed input, so " Fix Grammar " and "GRAMMAR" both
    // find grammar.
    const std::string wanted = text::lowercase(trimmed(featureOrName));
    if (wanted.empty())
        return std::nullopt;
    // Rows are searched in table order and the first hit wins; within a row the identifier is
    // tried before the display names.
    for (const auto& entry : featureTexts) {
        if (entry.identifier == wanted)
            return entry.feature;
        for (const auto name : entry.names)
            if (text::lowercase(name) == wanted)
                return entry.feature;
    }
    return std::nullopt;
}

bool isRewriting(WritingFeature feature)
{
    return feature == WritingFeature::formal || feature == WritingFeature::friendly
        || feature == WritingFeature::shorter || feature == WritingFeature::emojify;
}

} // namespace lumetta
