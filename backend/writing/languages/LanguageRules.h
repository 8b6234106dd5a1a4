#pragma once

// The per-language word tables behind the rule-based writing features: phrase replacements for
// the formal, friendly and shorter rewrites, emoji keywords, question words and the like.
// Constant data; safe from any thread.

#include "backend/writing/WritingFeature.h"

#include <span>
#include <string_view>

namespace lumetta {

// Words of `from` are lower-case and separated by one space; apostrophes are written "'".
// An empty `to` removes the phrase.
struct Phrase {
    std::string_view from;
    std::string_view to;
};

// A word that starts with `stem` (when the stem ends in "*") or equals it gets `emoji`.
struct EmojiKeyword {
    std::string_view stem;
    std::string_view emoji;
};

struct LanguageRules {
    std::span<const Phrase> formal; // contractions and informal words → formal
    std::span<const Phrase> friendly; // formal words → casual
    std::span<const Phrase> shorter; // wordy phrases → short, fillers → nothing
    std::span<const EmojiKeyword> emoji;
    std::span<const std::string_view> questionWords; // a sentence starting so ends with "?"
    std::span<const std::string_view> allowedDoubles; // doubled words that are good grammar
    std::span<const std::string_view> abbreviations; // a "." after these ends no sentence
    std::string_view formalOpening;
    std::string_view formalClosing;
    std::string_view friendlyOpening;
    std::string_view friendlyEmoji;
    // French puts a space before ; : ! ? instead of removing it.
    bool spaceBeforeHighPunctuation = false;
    // English writes the lone pronoun "i" as "I".
    bool capitalPronounI = false;
    // Words typed in two pieces that are never right apart ("with out" → "without").
    std::span<const Phrase> splitWords {};
};

const LanguageRules& languageRules(WritingLanguage language);

} // namespace lumetta
