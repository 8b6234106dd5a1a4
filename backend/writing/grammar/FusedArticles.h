#pragma once

// A preposition and the article after it written as the one word the language requires:
// Spanish "a el" -> "al", "de el" -> "del"; Portuguese "em o" -> "no", "de a" -> "da", "a o" ->
// "ao", "por os" -> "pelos"; French "à le" -> "au", "de les" -> "des". Left alone: a capitalised
// article (a title: "de El País"), an article that is a pronoun (Spanish "el" closing a clause,
// French and Portuguese "le"/"o" before an infinitive: "de le faire", "de o ver"), and Portuguese
// "de o" opening the subject of an infinitive ("antes de o filme começar"). Pure; safe from any
// thread.

#include "backend/writing/WritingFeature.h"

#include <string>
#include <string_view>

namespace lumetta::rules {

std::string fixFusedArticles(std::string_view text, WritingLanguage language);

} // namespace lumetta::rules
