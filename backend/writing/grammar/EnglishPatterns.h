#pragma once

// English constructions that are wrong wherever they stand, found by their words alone: a
// pronoun and a verb that disagree ("he don't", "Do he know", "they was"), a pronoun with a
// bare participle ("I seen"), "have" with a simple past ("has wrote"), "this" with a plural
// ("This are mine", "This books are old"), a double negative ("doesn't have no time") and a
// doubled comparative ("more taller than"), a contraction after a preposition ("for you're
// help"). The parser still has the last word on all but the last: EnglishGrammar keeps such an
// edit only when the sentence parses no worse with it (the last is never right as typed, and is
// marked Edit::Kind::confusion). An edit that makes one of these is no correction either. Known right
// constructions are left alone: the subjunctive ("if she were"), questions ("Does he have"), objects ("let it
// go"). Pure functions; safe from any thread.

#include "backend/writing/spelling/EnglishCandidates.h"

#include <optional>
#include <vector>

namespace lumetta::english {

// The first pattern edit in the sentence [begin, end) of `tokens` at a word token at or after
// `from`, if any.
std::optional<Edit> nextPatternEdit(
    const std::vector<Token>& tokens, std::size_t begin, std::size_t end, std::size_t from);

} // namespace lumetta::english
