#pragma once

// Article gender for German, French, Spanish and Portuguese, where the noun's ending tells its
// gender for certain: "la problème" -> "le problème", "un question" -> "une question", "el
// canción" -> "la canción", "a problema" -> "o problema", "das Zeitung" -> "die Zeitung". Only an
// article right before a lower-case noun (a capital German noun) whose ending admits one gender,
// minus the known exceptions ("la crème", "el artista"); an article that may be an object pronoun
// ("je la partage", "ella la programa") or a preposition ("dia a dia") is left alone. Besides the
// endings, a short list of everyday nouns of one gender ("coche", "voiture", "casa"); in German
// only the article that opens a sentence before a singular verb, where it is nominative ("Die
// Auto ist" -> "Das Auto ist"). Other nouns are left as typed. Pure; safe from any thread.

#include "backend/writing/WritingFeature.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumetta::rules {

// `text` with its articles made to agree with the nouns they open; the user's capitals are kept.
// English text (and text with nothing to fix) comes back unchanged.
std::string fixArticleGender(std::string_view text, WritingLanguage language);

// Whether a French, Spanish or Portuguese noun (lower-case, singular) is feminine, where its
// ending or the everyday noun lists tell; nothing for other nouns and for German.
std::optional<bool> isFeminineNoun(std::string_view noun, WritingLanguage language);

// The nominative article ("der", "die", "das") of a German singular noun the article check knows.
std::optional<std::string_view> germanArticle(std::string_view noun);

// Whether a German noun (capitalised, singular) is one of the everyday masculine or neuter nouns
// the article check knows ("Lehrer", "Zimmer"): after "die" it is plural.
bool isGermanMasculineOrNeuter(std::string_view noun);

} // namespace lumetta::rules
