#pragma once

// Subject–verb agreement for German, French, Spanish and Portuguese: a subject pronoun that opens
// a clause, followed by a present-tense form of a common verb that belongs to another person, gets
// its own form ("wir ist" -> "wir sind", "Ellos tiene" -> "Ellos tienen"). Only pairs with no
// right reading are changed: forms shared with the pronoun's own person, with another verb, with
// an infinitive or a colloquial or subjunctive form are left alone, as are pronouns that may be
// objects or part of a compound subject ("Juan y yo somos"). Pure; safe from any thread.

#include "backend/writing/WritingFeature.h"

#include <string>
#include <string_view>

namespace lumetta::rules {

// `text` with its disagreeing pronoun–verb pairs fixed; the user's capitals are kept. English
// text (and text with nothing to fix) comes back unchanged.
std::string fixAgreement(std::string_view text, WritingLanguage language);

// The "they" form of the common verb whose "he" form `word` is ("tiene" -> "tienen", "ist" ->
// "sind"), or empty when `word` is none or is right for "they" on another reading.
std::string_view thirdPluralOf(std::string_view word, WritingLanguage language);

// The "he" form of the common verb whose "they" form `word` is ("tienen" -> "tiene", "haben" ->
// "hat"), or empty when `word` is none or is right for "he" on another reading.
std::string_view thirdSingularOf(std::string_view word, WritingLanguage language);

// Whether `word` (lower-case) is a present-tense form of a common verb for "you", singular or
// plural ("vienes", "queres", "sabeis"): false for English.
bool isSecondPersonForm(std::string_view word, WritingLanguage language);

} // namespace lumetta::rules
