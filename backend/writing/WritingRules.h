#pragma once

// The rule-based writing features: pure functions from a text to its alternatives, best first.
// Each list holds distinct texts that differ from the input, at most three; an empty list means
// the feature has nothing to change. Safe from any thread (the spell checker locks itself).

#include "backend/writing/WritingFeature.h"
#include "backend/writing/grammar/EnglishGrammar.h"
#include "backend/writing/languages/LanguageRules.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

class LinkParser;
class SpellChecker;

namespace rules {

// Replaces whole-word phrases of `table` (longest first), keeping the capitalization of the
// replaced words; an empty replacement removes the phrase with its space.
std::string applyPhrases(std::string_view text, std::span<const Phrase> table);

struct GrammarOptions {
    bool closeLastSentence = true; // "." or "?" after a final word; none where it may be either
};
// Spaces, punctuation spacing, doubled words, the English pronoun "I", sentence capitals and
// (optionally) the closing mark.
std::string fixGrammar(std::string_view text, WritingLanguage language, GrammarOptions options = {});

// Misspelled words replaced by the dictionary's first candidates (at most sixteen words, and
// only as many as the dictionary suggests for within 600 ms).
std::string fixSpelling(std::string_view text, WritingLanguage language, SpellChecker& speller);

// The alternatives differ in the candidate taken for the first misspelled word.
std::vector<std::string> spellingAlternatives(
    std::string_view text, WritingLanguage language, SpellChecker& speller);
// English: the parser chooses among rule and confusion-set candidates (see EnglishGrammar.h),
// within `parseBudget` of the thread's CPU time; `parser` may be null.
std::vector<std::string> grammarAlternatives(std::string_view text, WritingLanguage language,
    SpellChecker& speller, const LinkParser* parser = nullptr,
    std::chrono::microseconds parseBudget = english::defaultParseBudget);
// The text the rewrites start from: grammar and spelling errors fixed as the grammar feature's
// first suggestion fixes them, but no closing mark added.
std::string correctedForRewriting(std::string_view text, WritingLanguage language, SpellChecker& speller,
    const LinkParser* parser, std::chrono::microseconds parseBudget = english::defaultParseBudget);
std::vector<std::string> formalAlternatives(std::string_view text, WritingLanguage language);
std::vector<std::string> friendlyAlternatives(std::string_view text, WritingLanguage language);
std::vector<std::string> shorterAlternatives(std::string_view text, WritingLanguage language);
std::vector<std::string> emojifyAlternatives(std::string_view text, WritingLanguage language);

// Keeps the first three distinct, non-empty candidates that differ from `original`.
std::vector<std::string> distinctAlternatives(std::string_view original, std::vector<std::string> candidates);

} // namespace rules
} // namespace lumetta
