#pragma once

// French elision: "que il" -> "qu'il", "je ai" -> "j'ai", "si il" -> "s'il", "ce est" -> "c'est", "de une" ->
// "d'une", "le ami" -> "l'ami". A short word before a word that opens with a vowel (or the pronoun "y") loses
// its vowel and takes an apostrophe; words before an "h" and the few that keep the full article ("le onze",
// "le oui") are left alone. Pure; safe from any thread.

#include <string>
#include <string_view>

namespace lumetta::rules {

std::string fixFrenchElision(std::string_view text);

} // namespace lumetta::rules
