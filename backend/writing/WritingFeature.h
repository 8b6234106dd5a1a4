#pragma once

// The writing features the backend offers, their identifiers and their names in the five
// languages the keyboard speaks. Pure data; safe from any thread.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

enum class WritingLanguage { english, deutsch, franch, spanish, portuguese };

inline constexpr std::array allWritingLanguages { WritingLanguage::english, WritingLanguage::deutsch,
    WritingLanguage::franch, WritingLanguage::spanish, WritingLanguage::portuguese };

// "en", "de", "fr", "es", "pt_PT" (also "de_DE", "pt-PT", "EN"...); anything else is English.
WritingLanguage writingLanguage(std::string_view code);
// "en", "de", "fr", "es", "pt_PT".
std::string_view languageCode(WritingLanguage language);
// Dictionary base name under the hunspell folder: "en_US", "de_DE", "fr", "es_ES", "pt_PT".
std::string_view dictionaryName(WritingLanguage language);
// Another spelling of the language whose words are right too, though candidates come from
// dictionaryName()'s: "en_GB" for English ("colour", "cancelled"), "" for the others.
std::string_view alsoRightDictionaryName(WritingLanguage language);

enum class WritingFeature { spelling, grammar, formal, friendly, shorter, emojify };

inline constexpr std::array allWritingFeatures { WritingFeature::spelling, WritingFeature::grammar,
    WritingFeature::formal, WritingFeature::friendly, WritingFeature::shorter, WritingFeature::emojify };

// The `feature` value on the wire, also the icon's file name: "spelling", "grammar", ...
std::string_view featureIdentifier(WritingFeature feature);
// The display name in one language ("More Formal", "Förmlicher", ...).
std::string_view featureName(WritingFeature feature, WritingLanguage language);
// A feature by its identifier or by its name in any language, ignoring case and surrounding space.
std::optional<WritingFeature> findWritingFeature(std::string_view featureOrName);
// Whether the feature rewrites the text freely (and may ask a language model first).
bool isRewriting(WritingFeature feature);

} // namespace lumetta
