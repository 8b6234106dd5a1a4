#pragma once

// Whether a rewrite keeps its source's meaning and keeps to its feature, for the rules' own
// candidates and for a model's answers alike: the same names (capitalised words inside a
// sentence), the same numbers and as many negations ("not", "n't", "never", "no" … in the five
// languages; German capitalises every noun, so there only numbers count); "shorter" is shorter; "friendly"
// puts no "!" on bad news or a complaint; "formal" adds no sign-off to a single sentence. Whether it parses
// no worse is EnglishGrammar's parsesNoWorse. Pure functions; safe from any thread.

#include "backend/writing/WritingFeature.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// Why `candidate` is no fit rewrite of `source` for `feature`, or nothing when it is.
std::optional<std::string> rewriteProblem(
    std::string_view candidate, std::string_view source, WritingFeature feature, WritingLanguage language);

// Whether `text` gives bad news or complains (a negation counts: "not working", "can't come").
bool soundsNegative(std::string_view text);

} // namespace lumetta
