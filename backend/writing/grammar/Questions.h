#pragma once

// Whether the last sentence of a text asks, says, or might do either, for the closing mark the
// grammar feature adds when the writer left it out. A question word, a German or French inverted
// verb ("Kommst du", "As-tu", "Vient-il") or "est-ce que" make it a question; a sentence that
// opens with a second-person pronoun or verb ("Tu viens demain", "Queres vir connosco") may be
// either, asked by its tone alone, so it gets no mark at all. Pure; safe from any thread.

#include "backend/writing/WritingFeature.h"
#include "backend/writing/languages/LanguageRules.h"
#include "backend/writing/text/TextTools.h"

#include <vector>

namespace lumetta::rules {

enum class Closing { statement, question, unsure };

Closing closingOf(
    const std::vector<text::Token>& tokens, const LanguageRules& rules, WritingLanguage language);

} // namespace lumetta::rules
