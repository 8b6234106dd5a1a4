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

} // namespace lumetta::rules
