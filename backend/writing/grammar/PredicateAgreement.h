#pragma once

// A predicate adjective after "to be" agrees with its subject: Spanish "La casa es muy bonito" ->
// "bonita", Portuguese "As calças são largo" -> "largas", French "Les fleurs sont belle" ->
// "belles". Only a subject that opens a clause (a determiner and a lower-case noun whose gender
// the article tables know, a "de" phrase or a short "que" clause after it), a third-person form of
// ser/estar/ficar/être of the subject's number, at most two degree words, and an adjective whose
// wanted form the dictionary knows. Pure; safe from any thread.

#include "backend/writing/WritingFeature.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumetta::rules {

// `isWord` says whether the language's dictionary knows a word.
std::string fixPredicateAgreement(
    std::string_view text, WritingLanguage language, const std::function<bool(std::string_view)>& isWord);

} // namespace lumetta::rules
