#pragma once

// Subject–verb agreement after a plural noun subject, for German, French, Spanish and
// Portuguese: "Los niños juega" -> "Los niños juegan", "Os meus pais mora" -> "Os meus pais
// moram", "Les étudiants travaille" -> "… travaillent", "Die Kinder spielt" -> "Die Kinder
// spielen". Only a plural determiner and its noun that open a clause, followed at once (French:
// after its object pronouns and "ne") by the singular present of a verb, whose plural is the
// common verb's own form or the regular one the dictionary knows. Nouns of time ("Los domingos
// trabaja"), function words after the noun ("Los regalos para Ana") and a German verb with its own
// subject after it ("Die Kinder sieht er") are left alone. Pure; safe from any thread.

#include "backend/writing/WritingFeature.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumetta::rules {

// `isWord` says whether the language's dictionary knows a word.
std::string fixNounAgreement(
    std::string_view text, WritingLanguage language, const std::function<bool(std::string_view)>& isWord);

} // namespace lumetta::rules
