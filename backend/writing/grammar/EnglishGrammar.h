#pragma once

// English grammar corrections chosen by the parser. Safe fixes (contractions typed without
// their apostrophe, misspelled non-words, "a"/"an", uncountable plurals) apply directly; then,
// sentence by sentence, candidate edits from rules and confusion sets (agreement, modal + base
// form, past participles, its/it's, your/you're, there/their/they're, then/than, to/too and
// real-word slips like grate/great) are parsed, and an edit is kept only when the sentence
// parses better with it: fewer unlinked words, or a clearly lower cost. No better parse, no
// change. Sentences too long to parse whole are read clause by clause, under stricter rules (see
// EnglishGrammar.cpp). Parsing stops when the request's budget of the calling thread's CPU time
// is spent (CPU time, so that the answer does not change with the machine's load); what was not
// reached keeps the safe fixes. Safe from any thread (the parser and the spell checker are).

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

class LinkParser;
class SpellChecker;

namespace english {

// The parse budget a request has unless its caller sets one.
inline constexpr std::chrono::microseconds defaultParseBudget { 15'000 };

// Up to three corrected texts, best first; each differs from `text` (which `tidied` already has
// its spacing, capitals and closing mark fixed: it is the starting point). `parser` may be
// null (then only the safe fixes apply). `parseBudget` is CPU time of the calling thread.
std::vector<std::string> grammarAlternatives(std::string_view tidied, const LinkParser* parser,
    SpellChecker& speller, std::chrono::microseconds parseBudget = defaultParseBudget);

// `text` leaves no more words unlinked than `source`, sentence by sentence (sentences too long
// to parse count as fine); true when there is no parser.
bool parsesNoWorse(std::string_view text, std::string_view source, const LinkParser* parser);

} // namespace english
} // namespace lumetta
